// The sixteen colours as a window shows them: the adapter's own, and the same dimmed (each
// channel halved) for a picture shown as paused. Nothing here knows about SDL or the browser.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics/palette.h"

// kPalette with every channel halved (rounded down), as 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> kDimPalette = [] {
    std::array<uint32_t, 16> dim{};
    for (size_t i = 0; i < dim.size(); ++i) {
        dim[i] = (kPalette[i] >> 1) & 0x7F7F7F;
    }
    return dim;
}();

// The palette a window shows: the dimmed one while `dimmed`.
inline constexpr const std::array<uint32_t, 16>& WindowPalette(bool dimmed) {
    return dimmed ? kDimPalette : kPalette;
}
