// The flight and combat steps of one frame (the play loop's own, in its order), with a full sector around the freighter at the gate,
// the laser firing and thrust burning: their share of the frame must stay small.
#include <benchmark/benchmark.h>

#include "cockpit/cockpit.h"
#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "sim/sim.h"
#include "world/game_state.h"

namespace {

void SetUpBusySector() {
    game = GameState{};
    SetGraphMode(kMode640x350);
    CreateSprites();
    SetViewPort(0, 0, 639, 319, true);

    game.currentSector = 1;
    game.currentLocation = kGate;
    game.laserOn = true;
    game.laserUsable = true;
    game.laserTemp = game.hullTemp = 20;
    game.antiHydrogen = game.hydrogen = game.contField = 115;
    game.laserTempMarkPrev = game.hullTempMarkPrev = game.antiHydrogenMarkPrev = 10000;
    game.hydrogenMarkPrev = game.contFieldMarkPrev = 10000;
    game.thrustX = 0.0625;
    game.thrustZ = -0.03125;
    for (int l = 1; l <= kLocations; ++l) {
        for (int s = 1; s <= kShips; ++s) {
            game.shipPresent[s][l] = true;
            game.shipAggressive[s][l] = s != 2;
            game.shipX[s][l] = 30.0 * s - 10 * l;
            game.shipY[s][l] = 40.0 - 25 * s + 3 * l;
            game.shipZ[s][l] = 2.0 * s - l;
            game.shipVelX[s][l] = 0.1 * s;
            game.shipVelY[s][l] = -0.05 * l;
            game.shipVelZ[s][l] = 0.01;
        }
        game.shipsLeft[l] = 2;
    }
    game.tankerPresent = true;
    game.tankerX = 150;
    game.tankerY = -80;
    game.tankerZ = 5;
    game.refuelRequested = true;
}

void BM_SimStepsOfOneFrame(benchmark::State& state) {
    SetUpBusySector();
    for (auto _ : state) {
        for (const FrameStep& step : FrameSteps()) {
            if (step.kind == FrameStepKind::kFlight) step.run();
        }
        benchmark::DoNotOptimize(game.hullTemp);
    }
    // The sector stays full: no ship burst and was taken away.
    if (game.killCount != 0) state.SkipWithError("ships were destroyed");
}
BENCHMARK(BM_SimStepsOfOneFrame);

}  // namespace
