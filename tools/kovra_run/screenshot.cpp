#include "screenshot.h"

#include "platform/graphics/graphics.h"
#include "platform/graphics/palette.h"

#ifdef KOVRA_HAVE_PNG
#include <png.h>
#endif

bool WritePgm(std::FILE* f, const uint8_t* pixels) {
    // Plain PGM keeps its lines under 70 characters: 20 values a line.
    std::fprintf(f, "P2\n%d %d\n15\n", kScreenWidth, kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) {
            std::fprintf(f, "%d%c", row[x] & 15, (x % 20 == 19) ? '\n' : ' ');
        }
    }
    return std::fflush(f) == 0 && !std::ferror(f);
}

#ifdef KOVRA_HAVE_PNG
bool WritePng(std::FILE* f, const uint8_t* pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 4, PNG_COLOR_TYPE_PALETTE,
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
    png_byte row[kScreenWidth];
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            row[x] = pixels[static_cast<size_t>(y) * kScreenWidth + x] & 15;
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(f) == 0 && !std::ferror(f);
}
#else
bool WritePng(std::FILE*, const uint8_t*) {
    return false;
}
#endif
