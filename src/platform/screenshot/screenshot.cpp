/*
 * Enlarges the screen into a PNG in memory, then writes it under a time-stamped name in the
 * pictures folder. Encoding comes first, so a picture that cannot be made leaves no folder or file
 * behind.
 */
#include "platform/screenshot/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/files/safe_file.h"
#include "platform/files/time_stamp.h"
#include "platform/files/user_folders.h"
#include "platform/graphics/graphics.h"
#include "platform/png/palette_png.h"

std::string ScreenshotFolder(std::string& why) {
    return UserFolderPath(UserFolder::Pictures, why);
}

bool EncodeScreenshot(const uint8_t* pixels, std::string& out) {
    return EncodePalettePng(
        kScreenshotWidth, kScreenshotHeight,
        [pixels](int y, uint8_t* row) {
            // 350 rows spread over 960, so each is shown two or three times: rows 0 to 2 show
            // screen row 0, rows 3 and 4 show row 1.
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
        // With no folder known, `why` already holds ScreenshotFolder's reason and is kept.
        if (!folder.empty()) why = "cannot write the folder '" + folder + "': " + why;
        return false;
    }
    const std::string name = StampedName(LocalTimeNow());
    char written[1024];
    CleanStalePartFiles(folder);
    const int e = WriteNewFile(folder.c_str(), name.c_str(), ".png", TextContent(png), written,
                               sizeof written);
    if (e != 0) {
        why = "cannot write into '" + folder + "': " + std::strerror(e);
        return false;
    }
    // Set only on success; a failed save leaves the caller's `path` alone.
    path = written;
    return true;
}
