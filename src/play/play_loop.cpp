#include <iterator>
#include <utility>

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

void KeyboardStep() {
    // One key at most: the others wait in the keyboard's buffer for the frames after.
    if (KeyAvailable()) {
        game.lastKey = UpperCaseKey(ReadKeyCode());
        HandleKey(game.lastKey);
    }
}

namespace {

// Everything that compares ranges or bearings, or draws a craft, uses this frame's geometry,
// computed before anything moves; a key changes the state only for the next frame.
constexpr FrameStep kFrameSteps[] = {
    {"ScanGeometry", ScanGeometry, FrameStepKind::kFlight},
    {"UpdateCrosshair", UpdateCrosshair, FrameStepKind::kFlight},
    {"ApplyEnemyFire", ApplyEnemyFire, FrameStepKind::kFlight},
    {"UpdateShipSystems", UpdateShipSystems, FrameStepKind::kFlight},
    {"CheckShipSystems", CheckShipSystems, FrameStepKind::kFlight},
    {"DrawShortRangeScan", DrawShortRangeScan, FrameStepKind::kDisplay},
    {"DrawLongRangeScan", DrawLongRangeScan, FrameStepKind::kDisplay},
    {"DrawThrustIndicators", DrawThrustIndicators, FrameStepKind::kDisplay},
    {"AccountKills", AccountKills, FrameStepKind::kFlight},
    {"MoveFreighter", MoveFreighter, FrameStepKind::kFlight},
    {"MoveShipsAndTanker", MoveShipsAndTanker, FrameStepKind::kFlight},
    {"ApplyLaserFire", ApplyLaserFire, FrameStepKind::kFlight},
    {"UpdateTankerHeat", UpdateTankerHeat, FrameStepKind::kFlight},
    {"Refuel", Refuel, FrameStepKind::kFlight},
    {"KeyboardStep", KeyboardStep, FrameStepKind::kKeyboard},
};

// Every step in the table's order, each called directly (the table is known when compiling).
template <size_t... I>
void RunSteps(std::index_sequence<I...>) {
    (kFrameSteps[I].run(), ...);
}

}  // namespace

std::span<const FrameStep> FrameSteps() {
    return kFrameSteps;
}

// Kept a call of its own, so that a profiler can count the frames apart from the start of play.
[[gnu::noinline]] void PlayFrame() {
    MarkFrame(FrameEvent::FrameStarts);
    RunSteps(std::make_index_sequence<std::size(kFrameSteps)>());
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
