// Kill accounting: craft marked destroyed earlier are removed from play once the scans have shown
// their bursts, the K'frelish kills are counted, and the one-frame blank of the scans after a warp
// comes to its end.
#include "world/world.h"

void AccountKills() {
    // Every slot of the sector, not only those of the current location.
    for (int l = 1; l <= kLocations; ++l) {
        for (int s = 1; s <= kShips; ++s) {
            if (game.shipPresent[s][l] && game.shipDestroyed[s][l]) {
                game.shipPresent[s][l] = false;  // stays marked destroyed until the next sector
                ++game.killCount;
                --game.shipsLeft[l];
            }
        }
    }
    game.scansCleared = false;
    if (game.tankerDestroyed) {
        game.tankerPresent = false;
    }
}
