// The adapter's sixteen colours, as 0xRRGGBB: what each colour index of the framebuffer looks like.
// The window back ends, the runner's PNG shots, the tools and the tests all take them from here.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
