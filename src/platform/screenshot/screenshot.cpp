#include "platform/screenshot/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string_view>

#include "platform/graphics/graphics.h"
#include "platform/graphics/palette.h"
#include "platform/replay/replay_files.h"

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

void NoFlush(png_structp) {}

#ifndef _WIN32
// The pictures folder the desktop's user-dirs.dirs names, as XDG_PICTURES_DIR="$HOME/...".
std::string UserDirsPictures(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file = (config != nullptr && config[0] == '/' ? std::string(config)
                                                                      : home + "/.config") +
                             "/user-dirs.dirs";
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
    const char* profile = std::getenv("USERPROFILE");
    if (profile != nullptr && *profile != '\0') {
        return std::string(profile) + "\\Pictures\\Kovra";
    }
    why = "USERPROFILE is not set";
    return {};
#else
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures != nullptr && pictures[0] == '/') {
        return std::string(pictures) + "/Kovra";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        why = "neither XDG_PICTURES_DIR nor HOME names a folder";
        return {};
    }
    const std::string named = UserDirsPictures(home);
    return (named.empty() ? std::string(home) + "/Pictures" : named) + "/Kovra";
#endif
}

bool EncodeScreenshot(const uint8_t* pixels, std::string& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    static png_byte row[kScreenshotWidth];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, kScreenshotWidth, kScreenshotHeight, 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i].red = static_cast<png_byte>(kPalette[i] >> 16);
        colours[i].green = static_cast<png_byte>(kPalette[i] >> 8);
        colours[i].blue = static_cast<png_byte>(kPalette[i]);
    }
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    png_set_packing(png);  // one colour index a byte in, two a byte out
    for (int y = 0; y < kScreenshotHeight; ++y) {
        const uint8_t* src = pixels + static_cast<size_t>(ScreenshotSourceRow(y)) * kScreenWidth;
        for (int x = 0; x < kScreenshotWidth; ++x) {
            row[x] = src[x / 2] & 15;
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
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
    const std::time_t now = std::time(nullptr);
    std::tm t{};
#ifdef _WIN32
    localtime_s(&t, &now);
#else
    localtime_r(&now, &t);
#endif
    char name[64];
    std::snprintf(name, sizeof name, "kovra_%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    char written[1024];
    const int e = WriteNewFile(folder.c_str(), name, ".png", png, nullptr, {}, written,
                               sizeof written);
    if (e != 0) {
        why = "cannot write into '" + folder + "': " + std::strerror(e);
        return false;
    }
    path = written;
    return true;
}
