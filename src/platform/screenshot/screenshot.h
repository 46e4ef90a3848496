// The screenshot key's picture: the 640x350 screen as a 4:3 PNG of 1280x960, each pixel enlarged
// as the window shows it at that size but without smoothing, in the palette's colours; kept in
// the user's pictures folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/graphics.h"

constexpr int kScreenshotWidth = 1280;
constexpr int kScreenshotHeight = 960;

// The screen row that row y of the screenshot shows (nearest, by the rows' centres); a column x
// shows screen column x / 2. Here, for the page too, which draws its screenshots by it.
constexpr int ScreenshotSourceRow(int y) {
    return static_cast<int>((2LL * y + 1) * kScreenHeight / (2LL * kScreenshotHeight));
}

// The folder for screenshots: $XDG_PICTURES_DIR/Kovra, else the pictures folder that the desktop's
// user-dirs.dirs names, else ~/Pictures/Kovra (on Windows %USERPROFILE%\Pictures\Kovra). Empty,
// with the reason, when no home is known.
std::string ScreenshotFolder(std::string& why);

// The screen (colour indices) as a PNG file's bytes: 1280x960, 4 bits a pixel with the palette.
bool EncodeScreenshot(const uint8_t* pixels, std::string& png);

// Saves the screen as a new PNG in the screenshot folder: true with the file's path, or false
// with the reason.
bool SaveScreenshot(const uint8_t* pixels, std::string& path, std::string& why);
