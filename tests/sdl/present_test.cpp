// The window's picture enlarged as SDL's own scaling enlarged it (whole factors nearest, then
// linear).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/window/picture_changes.h"
#include "platform/window/picture_scaler.h"
#include "platform/window/window_palette.h"
#include "window/picture_pattern.h"

namespace {

// The enlargement as the desktop showed it before it drew its own: the picture enlarged by
// whole factors with nearest neighbour, then SDL's linear stretch to the layout's rectangle.
std::vector<uint32_t> SdlsEnlargement(const Picture& p, const ScreenLayout& l) {
    // The size between the two steps: with scaleY 2, the 350 rows become 700, which the linear
    // stretch then brings to l.h.
    const int ew = kScreenWidth * l.scaleX, eh = kScreenHeight * l.scaleY;
    SDL_Surface* enlarged = SDL_CreateRGBSurfaceWithFormat(0, ew, eh, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, l.w, l.h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < eh; ++y) {
        // Rows are found by pitch, counted in bytes, since a surface's row may be longer than its
        // pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(enlarged->pixels) +
                                                static_cast<size_t>(y) * enlarged->pitch);
        for (int x = 0; x < ew; ++x) {
            // Integer division repeats each picture pixel over a block of scaleX by scaleY: with
            // scaleX 2, x 0 and 1 read column 0, x 2 and 3 column 1.
            row[x] = 0xFF000000u |
                     kPalette[p[static_cast<size_t>(y / l.scaleY) * kScreenWidth + x / l.scaleX]];
        }
    }
    // The stretch needs both surfaces in the same 32-bit format. An ASSERT cannot stand here, as
    // the function returns a value.
    EXPECT_EQ(SDL_SoftStretchLinear(enlarged, nullptr, out, nullptr), 0) << SDL_GetError();
    std::vector<uint32_t> pixels(static_cast<size_t>(l.w) * l.h);
    // Copied row by row to leave out any padding, so that pixel (x, y) lies at y * l.w + x.
    for (int y = 0; y < l.h; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * l.w],
                    static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch,
                    static_cast<size_t>(l.w) * 4);
    }
    SDL_FreeSurface(enlarged);
    SDL_FreeSurface(out);
    return pixels;
}


TEST(PictureScaler, LooksAsSdlsWholeFactorThenLinearEnlargement) {
    const Picture p = Pattern(3);
    for (const auto& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        PictureScaler s = ScalerFor(size);
        const std::vector<uint32_t> ours = DrawWhole(s, p);
        // Taking the scaler's own layout gives both pictures the same factors and rectangle.
        const std::vector<uint32_t> sdls = SdlsEnlargement(p, s.Layout());
        // The loop indexes both vectors by the size of ours, so unequal sizes must end the test
        // here.
        ASSERT_EQ(ours.size(), sdls.size());
        size_t differ = 0;
        int worst = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            if (ours[i] == sdls[i]) continue;
            ++differ;
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(Channel(ours[i], k) - Channel(sdls[i], k)));
        }
        EXPECT_LE(worst, 2) << differ << " pixels differ";
        // At most one pixel in fifty may differ at all: 24576 of the 1228800 in a 1280x960
        // picture.
        EXPECT_LE(differ, ours.size() / 50);
    }
}


}  // namespace
