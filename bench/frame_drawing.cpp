// The drawing a frame of play does, piece by piece, with the game's own images: an XOR put of each
// image size, the gauge pointers, the clearing of the two scan windows at a warp, and the stroked
// text of the briefing page.
#include <benchmark/benchmark.h>

#include <string>

#include "cockpit/cockpit.h"
#include "cockpit/cockpit_layout.h"
#include "platform/backend.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "shell/shell.h"
#include "sim/sim.h"
#include "world/game_state.h"

namespace {

HeadlessBackend backend;

void StartScreen() {
    InstallBackend(&backend);
    game = GameState{};
    StartGraphics();
    RegisterFonts();
    CreateSprites();
}

// One XOR put a call, at a place that steps across the short-range window, as the marks do.
void BM_PutImageXor(benchmark::State& state, Bitmap GameState::*image) {
    StartScreen();
    DrawCockpitPanel();
    UseWindow(kShortRangeWindow);
    const uint8_t* bitmap = (game.*image).data();
    int x = 0, y = 0;
    for (auto _ : state) {
        PutImage(x, y, bitmap, kXorPut);
        x = x + 7 >= 600 ? 0 : x + 7;
        y = y + 3 >= 130 ? 0 : y + 3;
        benchmark::ClobberMemory();
    }
    const auto* p = bitmap;
    state.SetLabel(std::to_string((p[0] | p[1] << 8) + 1) + "x" +
                   std::to_string((p[2] | p[3] << 8) + 1));
}
BENCHMARK_CAPTURE(BM_PutImageXor, ShortRangeEnemy, &GameState::srEnemyImage);
BENCHMARK_CAPTURE(BM_PutImageXor, LongRangeEnemy, &GameState::lrEnemyImage);
BENCHMARK_CAPTURE(BM_PutImageXor, Crosshair, &GameState::crosshairImage);
BENCHMARK_CAPTURE(BM_PutImageXor, HorizontalTick, &GameState::horizontalTickImage);
BENCHMARK_CAPTURE(BM_PutImageXor, VerticalTick, &GameState::verticalTickImage);
BENCHMARK_CAPTURE(BM_PutImageXor, GaugePointer, &GameState::gaugePointerImage);

// The ship-systems update with every pointer moving in every call (the worst a frame can do: six
// pointers, the LiqOxy gauge's included, each erased and drawn again, twelve XOR puts), and with
// none moving.
void BM_GaugePointers(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    StartScreen();
    DrawCockpitPanel();
    game.laserOn = false;
    game.laserUsable = true;
    game.antiHydrogen = game.hydrogen = game.contField = 100;
    game.laserTemp = game.hullTemp = 50;
    UpdateShipSystems();
    int step = 0;
    for (auto _ : state) {
        if (moving) {
            step ^= 1;
            game.laserTemp = 50 + 2 * step;
            game.contField = 100 - 2 * step;
            game.antiHydrogen = 100 - 2 * step;
            game.hydrogen = 100 - 2 * step;
            game.hullTemp = 50 + 2 * step;
        } else {
            game.laserTemp = 50;
            game.contField = 100;
        }
        UpdateShipSystems();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GaugePointers)->ArgName("moving")->Arg(1)->Arg(0);

// The warp blanks the short-range window with ClearViewPort; the long-range window's square
// (inside it the disc) is cleared the same way by anyone who blanks it whole.
void BM_ClearViewPort(benchmark::State& state, ScreenRect window) {
    StartScreen();
    UseWindow(window);
    for (auto _ : state) {
        ClearViewPort();
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_ClearViewPort, ShortRangeScan, kShortRangeWindow);
BENCHMARK_CAPTURE(BM_ClearViewPort, LongRangeScan, kLongRangeWindow);

// The briefing as the player sees it: the question, then the page (white ground, emblem, the
// sixteen lines of the broadcast in the small stroked font), left with Esc; and the same followed
// by the user guide.
void BM_Briefing(benchmark::State& state) {
    const bool guide = state.range(0) != 0;
    StartScreen();
    backend.TypeKey('x');
    ShowTitleScreen();
    for (auto _ : state) {
        // What the title leaves for the question: the small font, centred, white.
        SetTextStyle(kSmallFont, kHorizDir, 4);
        SetTextJustify(kCenterText, kCenterText);
        SetColor(15);
        backend.TypeKey('y');
        backend.TypeKey(guide ? 'x' : 27);
        if (guide) backend.TypeKey('x');
        ShowBriefing();
        benchmark::ClobberMemory();
    }
    if (backend.PendingBytes() != 0 || game.lastKey != (guide ? 'x' : 27)) {
        state.SkipWithError("the briefing did not read its keys");
    }
}
BENCHMARK(BM_Briefing)->ArgName("withGuide")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
