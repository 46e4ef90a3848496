// The long-range scan: one-pixel dots on the round display about the freighter's own position,
// with a short tone for each craft seen destroyed.
#include "cockpit/cockpit.h"
#include "cockpit/cockpit_layout.h"
#include "cockpit/scan_mark.h"
#include "platform/graphics/graphics.h"
#include "world/game_state.h"

namespace {
constexpr int kShipBurstHz = 440;
constexpr int kTankerBurstHz = 880;
}  // namespace

void DrawLongRangeScan() {
    // Image positions count from the viewport's corner: the disc's centre, (500, 250) on the
    // screen, is (79, 79) here.
    UseWindow(kLongRangeWindow);
    const int l = game.currentLocation;
    if (l >= 1 && l <= kLocations) {
        const ScanMarkImages ship{game.lrEnemyImage, game.lrBurstImage, kShipBurstHz};
        for (int s = 1; s <= kShips; ++s) {
            // An absent ship is passed over whole, so nothing is drawn or erased for it here.
            if (!game.shipPresent[s][l]) continue;
            DrawScanMark(game.shipLrsVisible[s][l], game.shipLrsX[s][l], game.shipLrsY[s][l],
                         game.shipLrsPrevX[s][l], game.shipLrsPrevY[s][l], game.shipLrsDrawn[s][l],
                         game.shipDestroyed[s][l], ship);
        }
    }
    // Tested apart from the ships' range, so the gate can show its ships and the tanker together.
    if (l == kGate && game.tankerPresent) {
        const ScanMarkImages tanker{game.lrTankerImage, game.lrBurstImage, kTankerBurstHz};
        DrawScanMark(game.tankerLrsVisible, game.tankerLrsX, game.tankerLrsY, game.tankerLrsPrevX,
                     game.tankerLrsPrevY, game.tankerLrsDrawn, game.tankerDestroyed, tanker);
    }
}

void EraseLongRangeDots() {
    UseWindow(kLongRangeWindow);
    // Call this while currentLocation still names the place whose dots are on the screen; the loop
    // looks up only that location's ships.
    const int l = game.currentLocation;
    if (l >= 1 && l <= kLocations && !game.lrEnemyImage.empty()) {
        for (int s = 1; s <= kShips; ++s) {
            // XOR where no dot stands would draw one, hence the test of the drawn flag.
            if (game.shipPresent[s][l] && game.shipLrsDrawn[s][l]) {
                // The previous position is used because the dot stands there. The flag stays set,
                // so a second call with no drawing between would bring the dots back.
                PutImage(game.shipLrsPrevX[s][l], game.shipLrsPrevY[s][l], game.lrEnemyImage.data(),
                         kXorPut);
            }
        }
    }
    if (l == kGate && game.tankerPresent && game.tankerLrsDrawn && !game.lrTankerImage.empty()) {
        PutImage(game.tankerLrsPrevX, game.tankerLrsPrevY, game.lrTankerImage.data(), kXorPut);
    }
}
