#include "sim/sim.h"
#include "world/game_state.h"

namespace {

// An aggressive ship of a triad that has lost a ship comes a tenth of the way in, as long as it
// started the frame at least 50 units out.
bool ClosingIn(int s, int l) {
    return game.shipAggressive[s][l] && game.shipRange[s][l] >= 50 && game.shipsLeft[l] <= 2;
}

}  // namespace

void MoveShipsAndTanker() {
    for (int l = 1; l <= kLocations; ++l) {
        for (int s = 1; s <= kShips; ++s) {
            if (!game.shipPresent[s][l]) continue;
            if (l == game.currentLocation) {
                if (ClosingIn(s, l)) {
                    game.shipX[s][l] *= 0.9;
                    game.shipY[s][l] *= 0.9;
                    game.shipZ[s][l] *= 0.9;
                } else {
                    game.shipX[s][l] = game.shipX[s][l] + game.shipVelX[s][l] - game.velX;
                    game.shipY[s][l] = game.shipY[s][l] + game.shipVelY[s][l] - game.velY;
                    game.shipZ[s][l] = game.shipZ[s][l] + game.shipVelZ[s][l] - game.velZ;
                }
            } else {
                // The freighter's velocity does not reach the locations it is not at.
                game.shipX[s][l] = game.shipX[s][l] + game.shipVelX[s][l];
                game.shipY[s][l] = game.shipY[s][l] + game.shipVelY[s][l];
                game.shipZ[s][l] = game.shipZ[s][l] + game.shipVelZ[s][l];
            }
        }
    }

    // The tanker has no drift; called, it flies in whatever the freighter's velocity.
    if (game.currentLocation == kGate && game.tankerPresent) {
        if (game.refuelRequested) {
            game.tankerX *= 0.9;
            game.tankerY *= 0.9;
            game.tankerZ *= 0.9;
        } else {
            game.tankerX = game.tankerX - game.velX;
            game.tankerY = game.tankerY - game.velY;
            game.tankerZ = game.tankerZ - game.velZ;
        }
    }
}
