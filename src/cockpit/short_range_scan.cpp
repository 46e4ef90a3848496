// The short-range scan: the ships of the current location, the tanker at the gate, the flash of a
// destroyed craft and the laser's crosshair, in the window under the top bevel.
#include "cockpit/cockpit.h"
#include "cockpit/cockpit_layout.h"
#include "cockpit/scan_mark.h"
#include "platform/graphics/graphics.h"
#include "world/game_state.h"

void DrawShortRangeScan() {
    UseWindow(kShortRangeWindow);
    const int l = game.currentLocation;
    if (l >= 1 && l <= kLocations) {
        const ScanMarkImages ship{game.srEnemyImage, game.srBurstImage, 0};
        for (int s = 1; s <= kShips; ++s) {
            if (!game.shipPresent[s][l]) continue;
            DrawScanMark(game.shipSrsVisible[s][l], game.shipSrsX[s][l], game.shipSrsY[s][l],
                         game.shipSrsPrevX[s][l], game.shipSrsPrevY[s][l], game.shipSrsDrawn[s][l],
                         game.shipDestroyed[s][l], ship);
        }
    }
    if (l == kGate && game.tankerPresent) {
        const ScanMarkImages tanker{game.srTankerImage, game.srBurstImage, 0};
        DrawScanMark(game.tankerSrsVisible, game.tankerSrsX, game.tankerSrsY, game.tankerSrsPrevX,
                     game.tankerSrsPrevY, game.tankerSrsDrawn, game.tankerDestroyed, tanker);
    }

    // The crosshair is redrawn every frame, moved or not, whether the laser is on or off.
    if (!game.scansCleared) {
        PutImage(game.crosshairPrevX, game.crosshairPrevY, game.crosshairImage.data(), kXorPut);
    }
    PutImage(game.crosshairX, game.crosshairY, game.crosshairImage.data(), kXorPut);
    game.crosshairPrevX = game.crosshairX;
    game.crosshairPrevY = game.crosshairY;
}
