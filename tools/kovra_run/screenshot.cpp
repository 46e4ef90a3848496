/*
 * Writes a row-major screen of one byte per pixel to a file that the caller has opened and must
 * still close.
 */
#include "screenshot.h"

#include "platform/graphics/graphics.h"

#ifdef KOVRA_HAVE_PNG
#include <cstring>
#include <string>

#include "platform/png/palette_png.h"
#endif

bool WritePgm(std::FILE* f, const uint8_t* pixels) {
    // Plain PGM keeps its lines under 70 characters: 20 values a line.
    std::fprintf(f, "P2\n%d %d\n15\n", kScreenWidth, kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) {
            // The mask holds values to the declared maximum, so 17 prints as 1. At width 640 the
            // last x, 639, also gives 19, so each row ends its line.
            std::fprintf(f, "%d%c", row[x] & 15, (x % 20 == 19) ? '\n' : ' ');
        }
    }
    // The fprintf results go unchecked; a failed write shows here, in the flush or the stream's
    // error flag.
    return std::fflush(f) == 0 && !std::ferror(f);
}

#ifdef KOVRA_HAVE_PNG
bool WritePng(std::FILE* f, const uint8_t* pixels) {
    std::string png;
    const bool made = EncodePalettePng(
        kScreenWidth, kScreenHeight,
        [pixels](int y, uint8_t* row) {
            std::memcpy(row, pixels + static_cast<size_t>(y) * kScreenWidth, kScreenWidth);
        },
        png);
    return made && std::fwrite(png.data(), 1, png.size(), f) == png.size() &&
           std::fflush(f) == 0 && !std::ferror(f);
}
#else
// Without PNG support this always fails and leaves the file untouched.
bool WritePng(std::FILE*, const uint8_t*) {
    return false;
}
#endif
