#include "platform/graphics/graphics.h"
#include "world/world.h"

namespace {

// A dot of a craft near the edge of long range stands on the white rim or just inside it, where
// the black repaint of radius 79 does not reach. The dots are taken away first, by the same XOR
// that the long-range scan erases them with, so that none outlives the warp.
void EraseLongRangeDots() {
    SetViewPort(421, 171, 579, 329, true);
    const int l = game.currentLocation;
    if (l >= 1 && l <= kLocations && !game.lrEnemyImage.empty()) {
        for (int s = 1; s <= kShips; ++s) {
            if (game.shipPresent[s][l] && game.shipLrsDrawn[s][l]) {
                PutImage(game.shipLrsPrevX[s][l], game.shipLrsPrevY[s][l], game.lrEnemyImage.data(),
                         kXorPut);
            }
        }
    }
    if (l == kGate && game.tankerPresent && game.tankerLrsDrawn && !game.lrTankerImage.empty()) {
        PutImage(game.tankerLrsPrevX, game.tankerLrsPrevY, game.lrTankerImage.data(), kXorPut);
    }
}

}  // namespace

void Warp() {
    // Too little antihydrogen: nothing happens and nothing is said.
    if (game.antiHydrogen < 10) return;
    game.antiHydrogen = game.antiHydrogen - 10;

    // Blank the short-range window, then the long-range disc inside its white rim.
    EraseLongRangeDots();
    SetViewPort(13, 13, 623, 149, true);
    ClearViewPort();
    SetViewPort(0, 0, 639, 319, true);
    SetColor(0);
    SetFillStyle(kSolidFill, 0);
    PieSlice(500, 250, 0, 360, 79);
    // The freighter's dot at the centre of the long-range scan.
    SetColor(15);
    PutPixel(500, 250, 15);

    PutLocationMarker(game.currentLocation);
    game.currentLocation = game.warpTarget;
    PutLocationMarker(game.currentLocation);

    // Tells the caller the warp took place, and the next frame's displays not to erase.
    game.scansCleared = true;
}
