/*
 * Halves the three colour bytes of each pixel in place with a single shift, stepping rows by
 * pitch.
 */
#include "platform/window/dim.h"

#include <cstddef>

void DimPixels(uint32_t* pixels, int width, int height, int pitch) {
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            // The mask clears the bit each byte receives from its neighbour, so 0xFF becomes 0x7F.
            row[x] = 0xFF000000u | ((row[x] >> 1) & 0x007F7F7Fu);
        }
    }
}
