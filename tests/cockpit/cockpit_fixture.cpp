#include "cockpit/cockpit_fixture.h"

#include "cockpit/cockpit.h"
#include "platform/backend.h"
#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "sim/sim.h"
#include "world/world.h"

void WatchingBackend::DelayMs(int ms) {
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
    DrawShortRangeScan();
    DrawLongRangeScan();
    DrawThrustIndicators();
    AccountKills();
}

void CockpitTest::PlayFrame(KeyCode key) {
    ScanGeometry();
    UpdateCrosshair();
    ApplyEnemyFire();
    UpdateShipSystems();
    CheckShipSystems();
    DisplayFrame();
    MoveFreighter();
    MoveShipsAndTanker();
    ApplyLaserFire();
    UpdateTankerHeat();
    Refuel();
    if (key != 0) HandleKey(key);
}

void CockpitTest::WarpTo(int location) {
    game.antiHydrogen = 115;
    game.warpTarget = static_cast<int16_t>(location);
    Warp();
}

void CockpitTest::Place(int s, bool srs, int32_t sx, int32_t sy, bool lrs, int32_t lx, int32_t ly) {
    const int l = game.currentLocation;
    game.shipSrsVisible[s][l] = srs;
    game.shipSrsX[s][l] = sx;
    game.shipSrsY[s][l] = sy;
    game.shipLrsVisible[s][l] = lrs;
    game.shipLrsX[s][l] = lx;
    game.shipLrsY[s][l] = ly;
}

void CockpitTest::PlaceTanker(bool srs, int16_t sx, int16_t sy, bool lrs, int16_t lx, int16_t ly) {
    game.tankerSrsVisible = srs;
    game.tankerSrsX = sx;
    game.tankerSrsY = sy;
    game.tankerLrsVisible = lrs;
    game.tankerLrsX = lx;
    game.tankerLrsY = ly;
}

int CockpitTest::SrsPixel(int x, int y) {
    return ScreenPixel(13 + x, 13 + y);
}
int CockpitTest::LrsPixel(int x, int y) {
    return ScreenPixel(421 + x, 171 + y);
}
