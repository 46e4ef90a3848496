// Pictures to test the picture's path with (blocks of colour with edges in every direction, as the
// game's pictures have, the same for the same seed), and the scaler's whole window drawn from one.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/window/picture_scaler.h"
#include "platform/window/window_palette.h"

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

// The palette as the scaler's ARGB pixels.
inline std::array<uint32_t, 16> Argb(bool dimmed) {
    std::array<uint32_t, 16> c{};
    for (size_t i = 0; i < 16; ++i) c[i] = 0xFF000000u | WindowPalette(dimmed)[i];
    return c;
}

inline std::vector<uint32_t> DrawWhole(PictureScaler& s, const Picture& p, bool dimmed = false) {
    const ScreenLayout& l = s.Layout();
    std::vector<uint32_t> px(static_cast<size_t>(l.w) * l.h);
    s.Draw(p.data(), Argb(dimmed), s.Whole(), reinterpret_cast<uint8_t*>(px.data()),
           static_cast<size_t>(l.w) * 4);
    return px;
}

// A scaler laid out for a window of size[0] x size[1], then set to `mode` where one is given (else
// in the mode a new scaler starts in).
inline PictureScaler ScalerFor(const int (&size)[2],
                               std::optional<PictureMode> mode = std::nullopt) {
    PictureScaler s;
    s.SetLayout(LayoutFor(size[0], size[1]));
    if (mode) s.SetMode(*mode);
    return s;
}

inline int Channel(uint32_t c, int k) {
    return static_cast<int>((c >> (8 * k)) & 255);
}

inline constexpr int kSizes[][2] = {{640, 480},   {1000, 500},  {1000, 760}, {1280, 960},
                         {1920, 1080}, {3840, 2160}, {300, 200}};
