#include "cockpit/cockpit.h"
#include "cockpit/cockpit_layout.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "play/play.h"
#include "sim/sim.h"
#include "world/world.h"

KeyCode UpperCaseKey(KeyCode code) {
    if (code >= 'a' && code <= 'z') {
        return static_cast<KeyCode>(code - 'a' + 'A');
    }
    return code;
}

void StartOfPlay() {
    // Drawn in the state the cockpit panel leaves: 8x8 font, white, the full-screen window.
    OutTextXY(kLocationLineX, kLocationLineY, game.locationListLine[1]);
    PutLocationMarker(1);
    game.playEnded = false;
    game.currentLocation = 1;
    game.currentSector = 1;
    SetUpGame();
    InitThrustIndicators();
    game.scansCleared = false;
    SetUpSector();
}

void PlayFrame() {
    MarkFrame(FrameEvent::FrameStarts);
    // Everything that compares ranges or bearings, or draws a craft, uses this frame's geometry,
    // computed before anything moves.
    ScanGeometry();
    UpdateCrosshair();
    ApplyEnemyFire();
    UpdateShipSystems();
    CheckShipSystems();
    DrawShortRangeScan();
    DrawLongRangeScan();
    DrawThrustIndicators();
    AccountKills();
    MoveFreighter();
    MoveShipsAndTanker();
    ApplyLaserFire();
    UpdateTankerHeat();
    Refuel();
    // One key at most: the others wait in the keyboard's buffer for the frames after.
    if (KeyAvailable()) {
        game.lastKey = UpperCaseKey(ReadKeyCode());
        HandleKey(game.lastKey);
    }
    DelayMs(game.frameDelay);
    MarkFrame(FrameEvent::FrameEnds);
}

void RunPlayLoop() {
    MarkFrame(FrameEvent::PlayBegins);
    StartOfPlay();
    // A frame always runs to its end; only then does the loop look whether play has ended.
    do {
        PlayFrame();
    } while (!game.playEnded);
    MarkFrame(FrameEvent::PlayEnds);
}
