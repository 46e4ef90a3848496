/*
 * Works out where the program's data, settings and pictures belong, and creates such folders.
 * UserFolderPath picks a rule table, and FirstNamed takes the first rule whose environment
 * variable FolderFromEnvironment accepts. Outside Windows, the pictures lookup also reads the
 * desktop's own settings before settling for the home default. Finding a path touches no folder,
 * so a caller passes the result to MakeFolder before writing there.
 */
#include "platform/files/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/files/path_text.h"
#include "platform/files/safe_file.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// One place a folder may be named: the environment variable, and what follows its value.
struct Rule {
    const char* variable;
    const char* below;
};

#ifdef _WIN32
constexpr Rule kData[] = {{"APPDATA", "\\Kovra"}};
constexpr Rule kConfig[] = {{"APPDATA", "\\Kovra"}};
constexpr Rule kPictures[] = {{"USERPROFILE", "\\Pictures\\Kovra"}};
#else
// Order is preference: HOME comes last as the fallback, and FirstNamed's failure message names the
// first and last entries.
constexpr Rule kData[] = {{"XDG_DATA_HOME", "/kovra"}, {"HOME", "/.local/share/kovra"}};
constexpr Rule kConfig[] = {{"XDG_CONFIG_HOME", "/kovra"}, {"HOME", "/.config/kovra"}};
constexpr Rule kPictures[] = {{"XDG_PICTURES_DIR", "/Kovra"}, {"HOME", "/Pictures/Kovra"}};

// user-dirs.dirs is a few lines; anything larger is not one.
constexpr size_t kLargestUserDirs = 64 * 1024;

// The pictures folder the desktop's user-dirs.dirs names, as XDG_PICTURES_DIR="$HOME/..."; empty
// when it names none (or the file is missing, not a regular file, or too large to be one).
std::string UserDirsPictures(const std::string& home) {
    // A relative XDG_CONFIG_HOME comes back as null here, so it falls back to .config under home
    // just like an unset one.
    const char* config = FolderFromEnvironment("XDG_CONFIG_HOME");
    const std::string file =
        (config != nullptr ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::string text, why;
    if (!ReadUserFile(file, kLargestUserDirs, text, why)) {
        return {};
    }
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline still counts; the step past its end then stops the loop.
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        // The length test stops the key's own opening quote from passing as the closing one, which
        // would make the value's length below wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        std::string value(line.substr(key.size(), line.size() - key.size() - 1));
        if (value.rfind("$HOME/", 0) == 0) {
            // Dropping five characters removes "$HOME" but keeps the slash: with home /home/u,
            // "$HOME/Pics" becomes /home/u/Pics.
            value = home + value.substr(5);
        } else if (value == "$HOME") {
            value = home;
        }
        // The first well-formed line decides. A relative path, the root or the home folder itself
        // counts as no pictures folder.
        return value.size() > 1 && value[0] == '/' && value != home ? value : std::string();
    }
    return {};
}
#endif

template <size_t N>
std::string FirstNamed(const Rule (&rules)[N], bool pictures, std::string& why) {
    for (const Rule& rule : rules) {
        const char* value = FolderFromEnvironment(rule.variable);
        if (value == nullptr) {
            continue;
        }
#ifndef _WIN32
        // Reached only when XDG_PICTURES_DIR named no absolute path, so the environment outranks
        // user-dirs.dirs, which in turn outranks the default below home.
        if (pictures && std::strcmp(rule.variable, "HOME") == 0) {
            const std::string named = UserDirsPictures(value);
            if (!named.empty()) {
                return named + "/Kovra";
            }
        }
#else
        (void)pictures;
#endif
        return std::string(value) + rule.below;
    }
    if (N == 1) {
        why = std::string(rules[0].variable) + " is not set";
    } else {
        why = std::string("neither ") + rules[0].variable + " nor " + rules[N - 1].variable +
              " names a folder";
    }
    return {};
}

}  // namespace

const char* FolderFromEnvironment(const char* name) {
    // The pointer belongs to the environment and may be invalidated by a later change to it, so
    // copy the value if it must last.
    const char* value = std::getenv(name);
#ifdef _WIN32
    return value != nullptr && *value != '\0' ? value : nullptr;
#else
    return value != nullptr && value[0] == '/' ? value : nullptr;
#endif
}

std::string UserFolderPath(UserFolder which, std::string& why) {
    switch (which) {
        case UserFolder::Data:
            return FirstNamed(kData, false, why);
        case UserFolder::Config:
            return FirstNamed(kConfig, false, why);
        case UserFolder::Pictures:
            return FirstNamed(kPictures, true, why);
    }
    return {};
}

const char* FolderSeparator() {
#ifdef _WIN32
    return "\\";
#else
    return "/";
#endif
}

bool MakeFolder(const std::string& path, std::string& why) {
    std::error_code ec;
    // An already existing folder makes this return false without an error, so the error code is
    // tested, not the result.
    std::filesystem::create_directories(PathOfText(path), ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(PathOfText(path), ec)) {
        why = "not a folder";
        return false;
    }
#ifndef _WIN32
    // An existing folder may belong to someone else; creating files in it takes both write and
    // search permission.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        why = std::strerror(errno);
        return false;
    }
#endif
    return true;
}
