/*
 * Builds a whole PNG in memory and writes it in one go, with the image data stored uncompressed so
 * that no compression library is needed. SaveIndexedPng passes each part through Chunk, which
 * frames it with its length, type and check value; the header, palette, data and end chunks must
 * go in that order. SaveShotIfAsked is the way in for tests and does nothing unless the
 * environment names a folder.
 */
#include "support/screens_png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/palette.h"

namespace {

// Looks up one byte at a time in a table built on the first call. Returns the running value
// without the final inversion, which Chunk applies.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // The check value covers the type and the data but not the length, so these two are joined
    // first.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

}  // namespace

bool SaveIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed colour
    Chunk(png, "IHDR", header);
    std::vector<uint8_t> palette;
    for (const uint32_t c : kPalette) {
        palette.insert(palette.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                       static_cast<uint8_t>(c)});
    }
    Chunk(png, "PLTE", palette);

    // The image data as a zlib stream of stored blocks: one filter byte and a row per line.
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) raw.push_back(pixels[y * width + x] & 15);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes. A 640x350 picture gives 641 * 350 = 224350 bytes:
    // three full blocks and a last one of 27745. With no rows, one final block of length 0 is
    // still written.
    for (size_t at = 0; at < raw.size() || raw.empty();) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, then its complement, unlike the big-endian numbers of
        // the PNG itself.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    // The Adler-32 sum that ends a zlib stream, taken over the raw bytes without the block
    // headers.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing flushes what is still buffered, so it can fail after a full fwrite; the file is
    // closed even when the write fell short.
    return std::fclose(f) == 0 && ok;
}

void SaveShotIfAsked(const std::string& name, const uint8_t* pixels) {
    const char* dir = std::getenv("KOVRA_SCREEN_SHOTS");
    if (dir == nullptr || *dir == '\0') return;
    SaveIndexedPng(std::string(dir) + "/" + name + ".png", pixels, kScreenWidth, kScreenHeight);
}
