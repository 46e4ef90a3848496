// A picture to test the picture's path with: blocks of colour with edges in every direction, as
// the game's pictures have, the same for the same seed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/graphics/graphics.h"

using Picture = std::vector<uint8_t>;

inline Picture Pattern(unsigned seed) {
    // Blocks of colour with edges in every direction, as the game's pictures have.
    Picture p(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    std::mt19937 rng(seed);
    for (auto& v : p) v = 0;
    for (int n = 0; n < 400; ++n) {
        const int x = static_cast<int>(rng() % kScreenWidth),
                  y = static_cast<int>(rng() % kScreenHeight);
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 20);
        const auto c = static_cast<uint8_t>(rng() % 16);
        for (int yy = y; yy < std::min(kScreenHeight, y + h); ++yy) {
            for (int xx = x; xx < std::min(kScreenWidth, x + w); ++xx) {
                p[static_cast<size_t>(yy) * kScreenWidth + xx] = c;
            }
        }
    }
    return p;
}
