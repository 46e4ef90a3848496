#include <cmath>

#include "sim/sim.h"
#include "sim/sim_numbers.h"
#include "world/game_state.h"

namespace {

// Adds k / d^2 to a temperature. A craft at distance 0 would add an unbounded amount; that is
// reported so the caller can put the temperature straight at its limit.
bool AddInverseSquare(double& temperature, double k, double distance) {
    const double d2 = distance * distance;
    if (!(d2 > 0)) return false;
    temperature += k * (10000 / d2);
    return std::isfinite(temperature);
}

}  // namespace

// The K'frelish at the freighter's location heat its hull, slot by slot on the running value; an
// empty or distant slot cools it.
void ApplyEnemyFire() {
    const int l = game.currentLocation;
    if (l < 1 || l > kLocations) return;
    bool overwhelmed = false;
    for (int s = 1; s <= kShips; ++s) {
        if (game.shipPresent[s][l] && game.shipRange[s][l] <= 300) {
            if (!AddInverseSquare(game.hullTemp, 0.12, game.shipRange[s][l])) overwhelmed = true;
        } else {
            sim::Cool(game.hullTemp);
        }
    }
    if (overwhelmed || game.hullTemp >= kMaxTemperature) {
        game.hullTemp = kMaxTemperature;
    }
}

// The gate's ships heat the tanker wherever the freighter is; an empty slot does nothing here. The
// freighter's own laser heats it too when aimed at it.
void UpdateTankerHeat() {
    bool overwhelmed = false;
    if (game.tankerPresent) {
        for (int s = 1; s <= kShips; ++s) {
            if (!game.shipPresent[s][kGate]) continue;
            const double dz = game.tankerZ - game.shipZ[s][kGate];
            const double dy = game.tankerY - game.shipY[s][kGate];
            const double dx = game.tankerX - game.shipX[s][kGate];
            game.shipToTankerRange = std::sqrt(dz * dz + dy * dy + dx * dx);
            if (game.shipToTankerRange > 300) {
                sim::Cool(game.tankerTemp);
            } else if (!AddInverseSquare(game.tankerTemp, 0.05, game.shipToTankerRange)) {
                overwhelmed = true;
            }
        }
        // A tanker that is gone cannot be hit; its bearings are those of its last frame.
        if (game.currentLocation == kGate && game.laserOn && game.laserUsable &&
            std::fabs(game.tankerAzimuth - game.laserAzimuth) <= 5 &&
            std::fabs(game.tankerElevation - game.laserElevation) <= 5) {
            if (!AddInverseSquare(game.tankerTemp, 50, game.tankerRange)) overwhelmed = true;
        }
    }
    if (overwhelmed || game.tankerTemp > kMaxTemperature) {
        game.tankerTemp = kMaxTemperature;
    }
    if (game.tankerTemp < 0) {
        game.tankerTemp = 0;
    }
}
