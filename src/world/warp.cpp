#include "platform/graphics/graphics.h"
#include "world/world.h"

void Warp() {
    // Too little antihydrogen: nothing happens and nothing is said.
    if (game.antiHydrogen < 10) return;
    game.antiHydrogen = game.antiHydrogen - 10;

    // Blank the short-range window, then the long-range disc inside its white rim.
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
