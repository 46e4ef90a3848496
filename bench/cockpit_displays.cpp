// The display steps of one frame: both scans, the thrust marks and kill accounting, with three
// ships and the tanker at the gate on both scans. Either every craft moves each frame (each mark is
// erased and drawn again) or all keep still (only the crosshair is redrawn).
#include <benchmark/benchmark.h>

#include "cockpit/cockpit.h"
#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/world.h"

namespace {

void SetUpGateWithCraft() {
    game = GameState{};
    SetGraphMode(kMode640x350);
    CreateSprites();
    DrawCockpitPanel();
    game.currentSector = 1;
    game.currentLocation = kGate;
    game.crosshairPrevX = game.crosshairPrevY = 10000;
    game.crosshairX = 300;
    game.crosshairY = 65;
    for (int l = 1; l <= kLocations; ++l) {
        game.shipsLeft[l] = 3;
        for (int s = 1; s <= kShips; ++s) {
            game.shipPresent[s][l] = true;
            game.shipSrsVisible[s][l] = game.shipLrsVisible[s][l] = true;
            game.shipSrsPrevX[s][l] = game.shipSrsPrevY[s][l] = 10000;
            game.shipLrsPrevX[s][l] = game.shipLrsPrevY[s][l] = 10000;
            game.shipSrsX[s][l] = 150 * s;
            game.shipSrsY[s][l] = 60;
            game.shipLrsX[s][l] = 60 + 10 * s;
            game.shipLrsY[s][l] = 70;
        }
    }
    game.tankerPresent = true;
    game.tankerSrsVisible = game.tankerLrsVisible = true;
    game.tankerSrsPrevX = game.tankerSrsPrevY = game.tankerLrsPrevX = game.tankerLrsPrevY = 10000;
    game.tankerSrsX = 500;
    game.tankerSrsY = 40;
    game.tankerLrsX = 100;
    game.tankerLrsY = 90;
    InitThrustIndicators();
}

// The display steps of a frame and the kill accounting after them, from the play loop's own list.
void DisplaySteps() {
    for (const FrameStep& step : FrameSteps()) {
        if (step.kind == FrameStepKind::kDisplay || step.run == AccountKills) step.run();
    }
}

void BM_DisplayStepsAllCraftMoving(benchmark::State& state) {
    SetUpGateWithCraft();
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        for (int s = 1; s <= kShips; ++s) {
            game.shipSrsX[s][kGate] = 150 * s + step;
            game.shipLrsY[s][kGate] = 70 + step;
        }
        game.tankerSrsY = static_cast<int16_t>(40 + step);
        game.tankerLrsX = static_cast<int16_t>(100 + step);
        game.crosshairX = static_cast<int16_t>(300 + 2 * step);
        game.thrustMarkX = static_cast<int16_t>(5 * step);
        DisplaySteps();
        benchmark::DoNotOptimize(ScreenPixels());
    }
}
BENCHMARK(BM_DisplayStepsAllCraftMoving);

void BM_DisplayStepsAllCraftStill(benchmark::State& state) {
    SetUpGateWithCraft();
    for (auto _ : state) {
        DisplaySteps();
        benchmark::DoNotOptimize(ScreenPixels());
    }
}
BENCHMARK(BM_DisplayStepsAllCraftStill);

}  // namespace
