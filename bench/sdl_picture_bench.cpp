// What showing a picture costs the window back ends before the window system's part: the whole
// window drawn (after an expose or a resize) at three sizes, and a frame of play where the
// crosshair moved: finding the change, then drawing the window pixels it touches; each in the
// three picture modes (smooth, sharp, scanlines).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/palette.h"
#include "platform/window/picture_changes.h"
#include "platform/window/picture_scaler.h"
#include "platform/window/screen_view.h"

namespace {

const int kSizes[][2] = {{640, 480}, {1280, 960}, {3840, 2160}};

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> p(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (size_t i = 0; i < p.size(); ++i) {
        p[i] = static_cast<uint8_t>((i / 7 + i / kScreenWidth / 5) % 16);
    }
    return p;
}

std::array<uint32_t, 16> Colours() {
    std::array<uint32_t, 16> c{};
    for (size_t i = 0; i < 16; ++i) c[i] = 0xFF000000u | kPalette[i];
    return c;
}

// A window of the benchmark's size (its first argument picks one of kSizes) and the scaler laid
// out for it in a picture mode (the second picks one of kPictureModes).
struct Window {
    explicit Window(benchmark::State& state)
        : w(kSizes[state.range(0)][0]), h(kSizes[state.range(0)][1]),
          pixels(static_cast<size_t>(w) * h) {
        const PictureMode mode = kPictureModes[state.range(1)];
        scaler.SetLayout(LayoutFor(w, h));
        scaler.SetMode(mode);
        state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + " " +
                       std::string(PictureModeName(mode)));
    }
    // Draws the window pixels of `rect` from the picture.
    void Draw(const std::vector<uint8_t>& picture, const WindowRect& rect) {
        scaler.Draw(picture.data(), Colours(), rect,
                    reinterpret_cast<uint8_t*>(pixels.data() + static_cast<size_t>(rect.y0) * w +
                                               rect.x0),
                    static_cast<size_t>(w) * 4);
    }
    const int w, h;
    PictureScaler scaler;
    std::vector<uint32_t> pixels;
};

void BM_DrawWholeWindow(benchmark::State& state) {
    Window window(state);
    const std::vector<uint8_t> picture = Picture();
    const WindowRect whole = window.scaler.Whole();
    for (auto _ : state) {
        window.Draw(picture, whole);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawWholeWindow)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

void BM_ShowCrosshairMove(benchmark::State& state) {
    Window window(state);
    std::vector<uint8_t> picture = Picture();
    ShownPicture shown;
    shown.Take(picture.data(), true);
    int x = 100;
    for (auto _ : state) {
        // The 3x3 plus erased at x and drawn at x + 2 (the laser turned a degree).
        for (int k = 0; k < 2; ++k, x += 2) {
            for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}) {
                picture[static_cast<size_t>(60 + dy) * kScreenWidth + (x % 500) + dx] ^= 15;
            }
        }
        x -= 2;
        for (const PictureRect& r : shown.Take(picture.data(), false)) {
            window.Draw(picture, window.scaler.Touched(r));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShowCrosshairMove)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

}  // namespace
