// kovra-icon: makes the desktop icon from the game's own title artwork.
//
// It reads a plain PGM screenshot of the title screen (grey levels = colour indices 0..15, as the
// headless runner writes them), takes the bounding box of the title word (the light red pixels in
// the top rows), centres it on a black square and writes it, box-filtered, as a PNG of each size;
// sizes up to 48 show the initial alone.
//
//   kovra-icon TITLE.pgm SIZE OUT.png [SIZE OUT.png ...]
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kTitleRgb[3] = {0xFF, 0x55, 0x55};  // light red, as the palette shows it
constexpr int kTitleColour = 12;  // light red
constexpr int kTitleRows = 100;   // the title word stands in the top rows of the screen

struct Image {
    int width = 0;
    int height = 0;
    std::vector<int> pixels;  // colour indices
};

bool ReadPgm(const char* path, Image& image) {
    std::ifstream in(path);
    std::string magic;
    int maxval = 0;
    if (!(in >> magic >> image.width >> image.height >> maxval) || magic != "P2" ||
        image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096) {
        return false;
    }
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int& p : image.pixels) {
        if (!(in >> p) || p < 0 || p > 15) {
            return false;
        }
    }
    return true;
}

bool WritePng(const char* path, int size, const std::vector<unsigned char>& rgba) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) {
        png_write_row(png, rgba.data() + static_cast<size_t>(y) * size * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: kovra-icon TITLE.pgm SIZE OUT.png [SIZE OUT.png ...]\n");
        return 2;
    }
    Image title;
    if (!ReadPgm(argv[1], title)) {
        std::fprintf(stderr, "kovra-icon: %s is not a plain PGM screenshot\n", argv[1]);
        return 1;
    }
    int x1 = title.width, y1 = title.height, x2 = -1, y2 = -1;
    for (int y = 0; y < std::min(kTitleRows, title.height); ++y) {
        for (int x = 0; x < title.width; ++x) {
            if (title.pixels[static_cast<size_t>(y) * title.width + x] == kTitleColour) {
                x1 = std::min(x1, x);
                x2 = std::max(x2, x);
                y1 = std::min(y1, y);
                y2 = std::max(y2, y);
            }
        }
    }
    if (x2 < 0) {
        std::fprintf(stderr, "kovra-icon: no title word found in %s\n", argv[1]);
        return 1;
    }
    // The screen's pixels are 1.371 times as tall as wide on a 4:3 display: keep that shape.
    constexpr double kPixelAspect = (640.0 / 350.0) / (4.0 / 3.0);
    // The first letter alone: the columns up to the first empty column after the word's start.
    auto columnHasInk = [&](int x) {
        for (int y = y1; y <= y2; ++y) {
            if (title.pixels[static_cast<size_t>(y) * title.width + x] == kTitleColour) return true;
        }
        return false;
    };
    int letterX2 = x1;
    while (letterX2 < x2 && columnHasInk(letterX2 + 1)) ++letterX2;
    const int wordX2 = x2;
    for (int i = 2; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "kovra-icon: bad size %s\n", argv[i]);
            return 2;
        }
        // Small icons show the initial only: the whole word would be a blur.
        x2 = size <= 48 ? letterX2 : wordX2;
        const double wordW = x2 - x1 + 1;
        const double wordH = (y2 - y1 + 1) * kPixelAspect;
        // Fit the word into the square with a margin, centred.
        const double scale = std::min(size * 0.9 / wordW, size * 0.9 / wordH);
        const double offX = (size - wordW * scale) / 2;
        const double offY = (size - wordH * scale) / 2;
        std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
        constexpr int kSub = 4;  // samples per output pixel along each axis
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                int covered = 0;
                for (int sy = 0; sy < kSub; ++sy) {
                    for (int sx = 0; sx < kSub; ++sx) {
                        const double wx = (x + (sx + 0.5) / kSub - offX) / scale;
                        const double wy = (y + (sy + 0.5) / kSub - offY) / scale / kPixelAspect;
                        int c = 0;
                        if (wx >= 0 && wy >= 0 && wx < wordW && wy < y2 - y1 + 1) {
                            const int px = x1 + static_cast<int>(wx);
                            const int py = y1 + static_cast<int>(wy);
                            c = title.pixels[static_cast<size_t>(py) * title.width + px];
                        }
                        covered += c == kTitleColour ? 1 : 0;
                    }
                }
                unsigned char* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
                // The strokes are one pixel thin: strengthen their coverage so that they stay
                // visible when scaled down.
                const double ink = std::min(1.0, 2.5 * covered / (kSub * kSub));
                for (int k = 0; k < 3; ++k) {
                    out[k] = static_cast<unsigned char>(kTitleRgb[k] * ink + 0.5);
                }
                out[3] = 255;
            }
        }
        if (!WritePng(argv[i + 1], size, rgba)) {
            std::fprintf(stderr, "kovra-icon: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
