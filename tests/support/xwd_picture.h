// Pictures taken with xwd (a window's dump in the X Window Dump format, as 0xRRGGBB pixels), for
// the window tests and the Windows build's picture check: true-colour dumps of 24 or 32 bits a
// pixel in either byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

namespace xwd_picture {

inline uint32_t Be32(const std::string& d, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(d[at + i]);
    return v;
}

// The channel's value in a pixel, as 0 to 255 however its mask lies.
inline uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    pixel &= mask;
    while ((mask & 1) == 0) {
        mask >>= 1;
        pixel >>= 1;
    }
    return pixel;
}

}  // namespace xwd_picture

// The picture of an xwd file; nothing when the file is not a true-colour dump, is cut short, or
// claims a side over 16384 pixels.
inline std::optional<Capture> ReadXwd(const std::string& path) {
    using xwd_picture::Be32;
    using xwd_picture::Channel;
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 100) return std::nullopt;
    const uint32_t headerSize = Be32(d, 0), format = Be32(d, 8), width = Be32(d, 16),
                   height = Be32(d, 20), byteOrder = Be32(d, 28), bitsPerPixel = Be32(d, 44),
                   bytesPerLine = Be32(d, 48), red = Be32(d, 56), green = Be32(d, 60),
                   blue = Be32(d, 64), colours = Be32(d, 76);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width > 16384 ||
        height > 16384) {
        return std::nullopt;
    }
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (d.size() < start + static_cast<size_t>(bytesPerLine) * height) return std::nullopt;
    Capture c;
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    c.pixels.resize(static_cast<size_t>(width) * height);
    const size_t bytes = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = start + static_cast<size_t>(y) * bytesPerLine + x * bytes;
            uint32_t p = 0;
            for (size_t b = 0; b < bytes; ++b) {
                const uint32_t v = static_cast<unsigned char>(d[at + b]);
                p |= byteOrder == 0 ? v << (8 * b) : v << (8 * (bytes - 1 - b));
            }
            c.pixels[static_cast<size_t>(y) * width + x] =
                (Channel(p, red) << 16) | (Channel(p, green) << 8) | Channel(p, blue);
        }
    }
    return c;
}
