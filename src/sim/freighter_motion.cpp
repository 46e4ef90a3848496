#include "sim/sim.h"
#include "world/game_state.h"

// Thrust changes the freighter's velocity; nothing limits it.
void MoveFreighter() {
    game.velX = game.velX + game.thrustX;
    game.velY = game.velY + game.thrustY;
    game.velZ = game.velZ + game.thrustZ;
}
