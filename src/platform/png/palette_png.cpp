#include "platform/png/palette_png.h"

#include <png.h>

#include <vector>

#include "platform/graphics/palette.h"

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

void NoFlush(png_structp) {}

// libpng's errors jump back here; `row` holds width bytes and is made by the caller, since no
// object that is built or changed after the jump's mark may be relied on.
bool Encode(int width, int height, const std::function<void(int, uint8_t*)>& fillRow,
            png_byte* row, std::string& out) {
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
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i].red = static_cast<png_byte>(kPalette[i] >> 16);
        colours[i].green = static_cast<png_byte>(kPalette[i] >> 8);
        colours[i].blue = static_cast<png_byte>(kPalette[i]);
    }
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    png_set_packing(png);  // one colour index a byte in, two a byte out
    for (int y = 0; y < height; ++y) {
        fillRow(y, row);
        for (int x = 0; x < width; ++x) {
            row[x] &= 15;
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool EncodePalettePng(int width, int height, const std::function<void(int, uint8_t*)>& fillRow,
                      std::string& png) {
    png.clear();
    std::vector<png_byte> row(static_cast<size_t>(width));
    if (!Encode(width, height, fillRow, row.data(), png)) {
        png.clear();
        return false;
    }
    return true;
}
