/*
 * Runs the game's own set-up, display and play steps against a headless back end, so that tests
 * can read the resulting screen. The back end is installed before Reset, which draws through it,
 * and removed on destruction. Tests then warp or place craft directly in the global record and run
 * frames from the FrameSteps table.
 */
#include "cockpit/cockpit_fixture.h"

#include <tuple>

#include "cockpit/cockpit.h"
#include "platform/backend.h"
#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "sim/sim.h"
#include "world/world.h"

void WatchingBackend::DelayMs(int ms) {
    // Copies the screen before the base class waits, so each entry holds the picture shown during
    // that delay.
    waits.push_back(
        {ElapsedMs(), ms, {ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight}});
    HeadlessBackend::DelayMs(ms);
}

CockpitTest::CockpitTest() {
    InstallBackend(&backend);
    Reset();
}

void CockpitTest::Reset() {
    backend.waits.clear();
    backend.ClearTones();
    SetGraphMode(kMode640x350);
    // This also empties the images, so CreateSprites must follow before anything is drawn with
    // them.
    game = GameState{};
    CreateSprites();
    DrawCockpitPanel();

    // The start of play, as far as the displays are concerned, by the game's own set-up.
    game.currentSector = 1;
    game.currentLocation = 1;
    SetUpGame();
    game.scansCleared = false;
    SetUpSector();
    game.crosshairX = 300;
    game.crosshairY = 65;
}

CockpitTest::~CockpitTest() {
    InstallBackend(nullptr);
}

void CockpitTest::DisplayFrame() {
    for (const FrameStep& step : FrameSteps()) {
        // AccountKills is picked by address because it is needed here whatever its kind: it
        // retires destroyed craft and clears scansCleared.
        if (step.kind == FrameStepKind::kDisplay || step.run == AccountKills) step.run();
    }
}

void CockpitTest::PlayFrame(KeyCode key) {
    // The key waits when the frame starts, as one pressed during the last frame's delay.
    if (key >= 128) {
        // A key of 200 is typed as scan code 72.
        backend.TypeExtended(static_cast<uint8_t>(key - 128));
    } else if (key != 0) {
        backend.TypeKey(key);
    }
    for (const FrameStep& step : FrameSteps()) {
        step.run();
    }
}

void CockpitTest::WarpTo(int location) {
    // Warp does nothing below 10, so the tank is filled first; 105 remains afterwards.
    game.antiHydrogen = 115;
    game.warpTarget = static_cast<int16_t>(location);
    Warp();
}

void CockpitTest::Place(int s, bool srs, int32_t sx, int32_t sy, bool lrs, int32_t lx, int32_t ly) {
    // Follows the current location, so warp first and place afterwards.
    const int l = game.currentLocation;
    std::tie(game.shipSrsVisible[s][l], game.shipSrsX[s][l], game.shipSrsY[s][l]) =
        std::tuple(srs, sx, sy);
    std::tie(game.shipLrsVisible[s][l], game.shipLrsX[s][l], game.shipLrsY[s][l]) =
        std::tuple(lrs, lx, ly);
}

void CockpitTest::PlaceTanker(bool srs, int16_t sx, int16_t sy, bool lrs, int16_t lx, int16_t ly) {
    std::tie(game.tankerSrsVisible, game.tankerSrsX, game.tankerSrsY) = std::tuple(srs, sx, sy);
    std::tie(game.tankerLrsVisible, game.tankerLrsX, game.tankerLrsY) = std::tuple(lrs, lx, ly);
}

int CockpitTest::SrsPixel(int x, int y) {
    return ScreenPixel(13 + x, 13 + y);
}
int CockpitTest::LrsPixel(int x, int y) {
    // The disc's centre, 500, 250 on screen, is 79, 79 here.
    return ScreenPixel(421 + x, 171 + y);
}
