#include "platform/settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/replay/replay_files.h"

#ifdef _WIN32
#include <io.h>
#endif

namespace fs = std::filesystem;

std::string SettingsPath(std::string& why) {
#ifdef _WIN32
    if (const char* appData = FolderFromEnvironment("APPDATA")) {
        return std::string(appData) + "\\Kovra\\settings.ini";
    }
    why = "APPDATA is not set";
#else
    if (const char* config = FolderFromEnvironment("XDG_CONFIG_HOME")) {
        return std::string(config) + "/kovra/settings.ini";
    }
    if (const char* home = FolderFromEnvironment("HOME")) {
        return std::string(home) + "/.config/kovra/settings.ini";
    }
    why = "neither XDG_CONFIG_HOME nor HOME names a folder";
#endif
    return {};
}

void SettingsStore::Load(std::vector<std::string>& messages) {
    document_ = SettingsDocument();
    current_ = Settings();
    if (path_.empty()) {
        return;
    }
    std::error_code ec;
    if (!fs::exists(path_, ec) && !ec) {
        return;  // no file: the defaults
    }
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    if (in) {
        text << in.rdbuf();
    }
    if (!in || in.bad() || fs::is_directory(path_, ec)) {
        messages.push_back(path_ + ": the settings cannot be read (" +
                           (ec ? ec.message() : std::string(std::strerror(errno))) +
                           "); this run plays with the defaults");
        return;
    }
    document_ = SettingsDocument::Parse(text.str(), path_, messages);
    current_ = document_.Read();
}

bool SettingsStore::Save(const Settings& s, std::string& why) {
    if (s == current_) {
        return true;
    }
    if (path_.empty()) {
        why = "no folder for settings";
        return false;
    }
    const std::string text = document_.Text(s);
    if (!ReplaceFileWhole(path_, text, why)) {
        return false;
    }
    std::vector<std::string> ignored;
    document_ = SettingsDocument::Parse(text, path_, ignored);
    current_ = s;
    return true;
}

namespace {

// The file a path names, following symbolic links (a relative link from the link's own folder).
bool FollowLinks(fs::path& p, std::string& why) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) {
            return true;
        }
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    why = "too many levels of symbolic links";
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t n = text.size();
    while (n > 0) {
#ifdef _WIN32
        const int w = ::_write(fd, p, static_cast<unsigned>(n));
#else
        const ssize_t w = ::write(fd, p, n);
#endif
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, const std::string& text, std::string& why) {
    fs::path target(path);
    if (!FollowLinks(target, why)) {
        return false;
    }
    const fs::path folder = target.parent_path();
    if (!folder.empty() && !MakeFolder(folder.string(), why)) {
        return false;
    }
    // The file keeps its permissions; a new one is the player's alone to change.
    int mode = 0644;
#ifndef _WIN32
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        mode = static_cast<int>(st.st_mode & 07777);
    }
#endif
    std::string temporary;
    int fd = -1;
    for (int k = 0; k < 100 && fd < 0; ++k) {
        std::string name = ".";
        name += target.filename().string();
        name += '.';
        name += std::to_string(::getpid());
        name += '-';
        name += std::to_string(k);
        name += ".tmp";
        temporary = (folder / name).string();
#ifdef _WIN32
        fd = ::_open(temporary.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, 0644);
#else
        fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC,
                    static_cast<mode_t>(mode));
#endif
        if (fd < 0 && errno != EEXIST) {
            why = std::strerror(errno);
            return false;
        }
    }
    if (fd < 0) {
        why = "no free temporary name";
        return false;
    }
    bool ok = WriteAll(fd, text);
    int error = errno;
#ifdef _WIN32
    ok = ::_close(fd) == 0 && ok;
#else
    if (ok && (::fchmod(fd, static_cast<mode_t>(mode)) != 0 || ::fsync(fd) != 0)) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
#endif
    std::error_code ec;
    if (ok) {
        fs::rename(temporary, target, ec);
        if (!ec) {
            return true;
        }
    }
    why = ec ? ec.message() : std::string(std::strerror(error != 0 ? error : EIO));
    fs::remove(temporary, ec);
    return false;
}
