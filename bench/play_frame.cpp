// One whole frame of play, every step from the scan geometry to the key step, with its frame marks,
// on the headless back end with no frame delay. Three typical states: a full triad about 100 units
// out with the laser on one of its ships, the gate with the tanker flying in, and a location whose
// triad is gone.
//
// Play moves on by itself (ships drift, the laser and hull heat, the tanker closes in), so each
// benchmark puts the craft and the ship systems back to their starting values every few frames,
// and keeps the laser's target from bursting, which would add a flash and end the state. The
// display's memory of what is drawn (the Prev fields) is never put back, so the screen stays in
// step with it and every erase falls where its mark is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "cockpit/cockpit.h"
#include "platform/backend.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "play/play.h"
#include "shell/shell.h"
#include "support/craft_places.h"
#include "world/game_state.h"
#include "world/world.h"

namespace {

HeadlessBackend backend;

// What the main sequence does before play, then the start of play, with no frame delay.
void StartPlay() {
    InstallBackend(&backend);
    game = GameState{};
    StartGraphics();
    RegisterFonts();
    CreateSprites();
    FillLocationNames();
    DrawCockpitPanel();
    game.frameDelay = 0;
    StartOfPlay();
}

// The part of the state that play changes by itself, saved once and put back every few frames.
#define KOVRA_MOVING_FIELDS(X)                                                          \
    X(shipX) X(shipY) X(shipZ) X(shipHeat) X(laserTemp) X(hullTemp) X(contField)          \
    X(antiHydrogen) X(hydrogen) X(tankerX) X(tankerY) X(tankerZ) X(tankerTemp)            \
    X(refuelRequested) X(tankerUsed) X(lowFieldFrames)

struct Moving {
#define KOVRA_FIELD(name) decltype(GameState::name) name;
    KOVRA_MOVING_FIELDS(KOVRA_FIELD)
#undef KOVRA_FIELD
};

// Copies those fields from the game to a saved copy or back.
template <typename To, typename From>
void CopyMoving(To& to, const From& from) {
#define KOVRA_COPY(name) std::memcpy(&to.name, &from.name, sizeof to.name);
    KOVRA_MOVING_FIELDS(KOVRA_COPY)
#undef KOVRA_COPY
}

Moving Save() {
    Moving m{};
    CopyMoving(m, game);
    return m;
}

void Restore(const Moving& m) {
    CopyMoving(game, m);
}

// Runs frames, putting the state back every `period` frames. The benchmark fails if anything the
// state should not see happened: a burst, a refuel, the end of play, a warp.
void RunFrames(benchmark::State& state, int period, int16_t location) {
    const Moving start = Save();
    const int16_t kills = game.killCount;
    uint32_t versionBefore = ScreenVersion();
    int n = 0;
    for (auto _ : state) {
        // The laser's heat on its target is taken away each frame: at this range it would burst
        // the ship in four.
        for (int s = 1; s <= kShips; ++s) game.shipHeat[s][location] = 0;
        if (++n == period) {
            n = 0;
            Restore(start);
        }
        PlayFrame();
    }
    if (game.killCount != kills || game.playEnded || game.tankerUsed ||
        game.currentLocation != location || ScreenVersion() == versionBefore) {
        state.SkipWithError("play left the state being measured");
    }
    // What the last frame had to show and hit, so that the figures say what they measured.
    int marks = 0, hits = 0;
    for (int s = 1; s <= kShips; ++s) {
        if (!game.shipPresent[s][location]) continue;
        marks += game.shipSrsVisible[s][location] + game.shipLrsVisible[s][location];
        hits += game.shipHeat[s][location] > 0;
    }
    if (location == kGate && game.tankerPresent) {
        marks += game.tankerSrsVisible + game.tankerLrsVisible;
    }
    state.counters["scanMarks"] = marks;
    state.counters["laserHits"] = hits;
}

void BM_PlayFrame_TriadAtRange100LaserOn(benchmark::State& state) {
    StartPlay();
    // Location 1's triad ahead, spread over the short-range scan, drifting; the laser on ship 1,
    // which comes straight in and so stays under the crosshair.
    MoveShip(1, 1, 100, 0, 0, -0.3, 0, 0);
    MoveShip(2, 1, 80, 60, 5, 0.2, -0.4, -0.02);
    MoveShip(3, 1, 90, -40, -10, -0.1, 0.5, 0.03);
    game.laserOn = true;
    RunFrames(state, 64, 1);
}
BENCHMARK(BM_PlayFrame_TriadAtRange100LaserOn);

void BM_PlayFrame_GateTankerApproaching(benchmark::State& state) {
    StartPlay();
    // The freighter at the gate, its triad about, the tanker called from 150 units out: it closes
    // in a tenth of the way each frame, and is put back before it comes within refuelling range.
    game.currentLocation = kGate;
    game.scansCleared = true;
    MoveShip(1, kGate, 60, 80, 3, 0.3, -0.2, 0.0);
    MoveShip(2, kGate, -90, 30, -4, -0.2, 0.1, 0.02);
    MoveShip(3, kGate, 20, -110, 8, 0.4, 0.4, -0.01);
    game.tankerX = 120;
    game.tankerY = -90;
    game.tankerZ = 4;
    game.refuelRequested = true;
    RunFrames(state, 16, kGate);
}
BENCHMARK(BM_PlayFrame_GateTankerApproaching);

void BM_PlayFrame_EmptyLocation(benchmark::State& state) {
    StartPlay();
    // Every triad of the sector is gone; only the crosshair and the gauges are left to draw.
    for (int l = 1; l <= kLocations; ++l) {
        for (int s = 1; s <= kShips; ++s) game.shipPresent[s][l] = false;
        game.shipsLeft[l] = 0;
    }
    game.currentLocation = 2;
    game.scansCleared = true;
    RunFrames(state, 64, 2);
}
BENCHMARK(BM_PlayFrame_EmptyLocation);

}  // namespace
