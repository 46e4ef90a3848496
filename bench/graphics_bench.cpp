// The cost of the drawing the game does during play and at a warp: XOR marks, clearing the scan
// panel, the long-range disc's repaint, and the panel's bevels. (Text output is measured beside the
// fonts, in text.cpp.)
#include <benchmark/benchmark.h>

#include <vector>

#include "cockpit/cockpit_layout.h"
#include "platform/graphics/graphics.h"

namespace {

// The short-range mark, captured as the game captures it.
std::vector<uint8_t> EnemyMark() {
    SetGraphMode(kMode640x350);
    SetViewPort(0, 0, 9, 9, true);
    SetColor(12);
    Line(0, 1, 3, 1);
    Line(1, 0, 2, 0);
    Line(0, 2, 3, 2);
    std::vector<uint8_t> bitmap(ImageSize(0, 0, 3, 2));
    GetImage(0, 0, 3, 2, bitmap.data());
    ClearViewPort();
    UseWindow(kShortRangeWindow);
    return bitmap;
}

// Times `draw`, done again and again.
template <typename Draw>
void Repeat(benchmark::State& state, Draw draw) {
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
}

// A fresh screen, drawn on in the cockpit's panel.
void SetUpPanel() {
    SetGraphMode(kMode640x350);
    UseWindow(kCockpitArea);
}

void BM_PutImageXor4x3(benchmark::State& state) {
    const std::vector<uint8_t> mark = EnemyMark();
    int x = 0;
    for (auto _ : state) {
        PutImage(x, 60, mark.data(), kXorPut);
        x = (x + 7) % 600;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutImageXor4x3);

void BM_PutImageXorOutside(benchmark::State& state) {
    const std::vector<uint8_t> mark = EnemyMark();
    // The first erase of a mark not yet drawn.
    Repeat(state, [&] { PutImage(10000, 10000, mark.data(), kXorPut); });
}
BENCHMARK(BM_PutImageXorOutside);

void BM_ClearViewPortPanel(benchmark::State& state) {
    SetUpPanel();
    Repeat(state, [] { ClearViewPort(); });
}
BENCHMARK(BM_ClearViewPortPanel);

void BM_PieSliceWarpRepaint(benchmark::State& state) {
    SetUpPanel();
    SetColor(0);
    SetFillStyle(kSolidFill, 0);
    Repeat(state, [] { PieSlice(kDiscCentreX, kDiscCentreY, 0, 360, kDiscRadius - 1); });
}
BENCHMARK(BM_PieSliceWarpRepaint);

void BM_CircleRim(benchmark::State& state) {
    SetUpPanel();
    Repeat(state, [] { Circle(kDiscCentreX, kDiscCentreY, kDiscRadius); });
}
BENCHMARK(BM_CircleRim);

void BM_FillPolyBevels(benchmark::State& state) {
    const PointType bevels[4][4] = {{{0, 0}, {12, 12}, {627, 12}, {639, 0}},
                                    {{0, 0}, {12, 12}, {12, 150}, {0, 319}},
                                    {{639, 0}, {627, 12}, {627, 150}, {639, 319}},
                                    {{0, 319}, {12, 150}, {627, 150}, {639, 319}}};
    SetUpPanel();
    Repeat(state, [&] {
        for (const auto& polygon : bevels) FillPoly(4, polygon);
    });
}
BENCHMARK(BM_FillPolyBevels);

void BM_LineAcrossTheScreen(benchmark::State& state) {
    SetGraphMode(kMode640x350);
    Repeat(state, [] { Line(0, 0, 639, 349); });
}
BENCHMARK(BM_LineAcrossTheScreen);

}  // namespace
