#include "platform/screenshot/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string_view>

#include "platform/graphics/graphics.h"
#include "platform/png/palette_png.h"
#include "platform/replay/replay_files.h"

namespace {

#ifndef _WIN32
// The pictures folder the desktop's user-dirs.dirs names, as XDG_PICTURES_DIR="$HOME/...".
std::string UserDirsPictures(const std::string& home) {
    const char* config = FolderFromEnvironment("XDG_CONFIG_HOME");
    const std::string file =
        (config != nullptr ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME/", 0) == 0) {
            value = home + value.substr(5);
        } else if (value == "$HOME") {
            value = home;
        }
        return value.size() > 1 && value[0] == '/' && value != home ? value : std::string();
    }
    return {};
}
#endif

}  // namespace

int ScreenshotSourceRow(int y) {
    return static_cast<int>((2LL * y + 1) * kScreenHeight / (2LL * kScreenshotHeight));
}

std::string ScreenshotFolder(std::string& why) {
#ifdef _WIN32
    if (const char* profile = FolderFromEnvironment("USERPROFILE")) {
        return std::string(profile) + "\\Pictures\\Kovra";
    }
    why = "USERPROFILE is not set";
#else
    if (const char* pictures = FolderFromEnvironment("XDG_PICTURES_DIR")) {
        return std::string(pictures) + "/Kovra";
    }
    if (const char* home = FolderFromEnvironment("HOME")) {
        const std::string named = UserDirsPictures(home);
        return (named.empty() ? std::string(home) + "/Pictures" : named) + "/Kovra";
    }
    why = "neither XDG_PICTURES_DIR nor HOME names a folder";
#endif
    return {};
}

bool EncodeScreenshot(const uint8_t* pixels, std::string& out) {
    return EncodePalettePng(
        kScreenshotWidth, kScreenshotHeight,
        [pixels](int y, uint8_t* row) {
            const uint8_t* src =
                pixels + static_cast<size_t>(ScreenshotSourceRow(y)) * kScreenWidth;
            for (int x = 0; x < kScreenshotWidth; ++x) {
                row[x] = src[x / 2];
            }
        },
        out);
}

bool SaveScreenshot(const uint8_t* pixels, std::string& path, std::string& why) {
    std::string png;
    if (!EncodeScreenshot(pixels, png)) {
        why = "the picture could not be made";
        return false;
    }
    const std::string folder = ScreenshotFolder(why);
    if (folder.empty() || !MakeFolder(folder, why)) {
        if (!folder.empty()) why = "cannot write the folder '" + folder + "': " + why;
        return false;
    }
    const std::string name = StampedName(LocalTimeNow());
    char written[1024];
    const int e = WriteNewFile(folder.c_str(), name.c_str(), ".png", png, nullptr, {}, written,
                               sizeof written);
    if (e != 0) {
        why = "cannot write into '" + folder + "': " + std::strerror(e);
        return false;
    }
    path = written;
    return true;
}
