// Craft put in the world by hand, for the tests' fixtures and the benchmarks (it needs no test
// library): where a ship stands and how it drifts, set in one statement each.
#pragma once

#include <tuple>

#include "world/game_state.h"

// Ship s of location l at (x, y, z), drifting (vx, vy, vz) a frame; the rest of it is left alone.
inline void MoveShip(int s, int l, double x, double y, double z, double vx = 0, double vy = 0,
                     double vz = 0) {
    std::tie(game.shipX[s][l], game.shipY[s][l], game.shipZ[s][l]) = std::tuple(x, y, z);
    std::tie(game.shipVelX[s][l], game.shipVelY[s][l], game.shipVelZ[s][l]) =
        std::tuple(vx, vy, vz);
}
