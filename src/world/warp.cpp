#include "cockpit/cockpit.h"
#include "cockpit/cockpit_layout.h"
#include "platform/graphics/graphics.h"
#include "world/world.h"

void Warp() {
    // Too little antihydrogen: nothing happens and nothing is said.
    if (game.antiHydrogen < 10) return;
    game.antiHydrogen = game.antiHydrogen - 10;

    // Blank the short-range window, then the long-range disc inside its white rim. The dots go
    // first, so that none outlives the warp.
    EraseLongRangeDots();
    UseWindow(kShortRangeWindow);
    ClearViewPort();
    UseWindow(kCockpitArea);
    SetColor(0);
    SetFillStyle(kSolidFill, 0);
    PieSlice(kDiscCentreX, kDiscCentreY, 0, 360, kDiscRadius - 1);
    // The freighter's dot at the centre of the long-range scan.
    SetColor(15);
    PutPixel(kDiscCentreX, kDiscCentreY, 15);

    PutLocationMarker(game.currentLocation);
    game.currentLocation = game.warpTarget;
    PutLocationMarker(game.currentLocation);

    // Tells the caller the warp took place, and the next frame's displays not to erase.
    game.scansCleared = true;
}
