// The cost of drawing a line of text: the briefing's 74-character lines in the small font, and a
// location line in the 8x8 font.
#include <benchmark/benchmark.h>

#include "platform/graphics/graphics.h"

namespace {

void SetUpScreen(int16_t font, int16_t size, int16_t horizontal, int16_t vertical) {
    SetGraphMode(kMode640x350);
    for (const void* f : {kGothicFontData, kSansSerifFontData, kSmallFontData, kTriplexFontData}) {
        RegisterBGIfont(f);
    }
    SetTextStyle(font, kHorizDir, size);
    SetTextJustify(horizontal, vertical);
}

// Draws the line at (x, y) again and again, in each of the sixteen colours in turn.
void DrawInTurningColours(benchmark::State& state, int16_t x, int16_t y, const char* line) {
    int16_t color = 0;
    for (auto _ : state) {
        SetColor(color);
        color = static_cast<int16_t>((color + 1) & 15);
        OutTextXY(x, y, line);
        benchmark::ClobberMemory();
    }
}

void BM_OutTextXY_SmallFont74(benchmark::State& state) {
    SetUpScreen(kSmallFont, 4, kCenterText, kCenterText);
    DrawInTurningColours(
        state, 320, 140,
        "ment Act of 2271, this craft has had its warp system computer reprogrammed");
}
BENCHMARK(BM_OutTextXY_SmallFont74);

void BM_OutTextXY_BitmapLocationLine(benchmark::State& state) {
    SetUpScreen(kDefaultFont, 1, kLeftText, kTopText);
    DrawInTurningColours(state, 5, 308,
                         "1-Schpum 2-Gorki  3-Ara\xA4"
                         "a  4-Conon  5-Gate 2");
}
BENCHMARK(BM_OutTextXY_BitmapLocationLine);

void BM_OutTextXY_TriplexTitle(benchmark::State& state) {
    SetUpScreen(kTriplexFont, 6, kCenterText, kCenterText);
    for (auto _ : state) {
        OutTextXY(320, 45, "KOVRA");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OutTextXY_TriplexTitle);

}  // namespace
