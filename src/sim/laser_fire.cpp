#include <cmath>

#include "sim/sim.h"
#include "world/game_state.h"

namespace {

constexpr double kBurstHeat = 1000;

// Within 5 degrees in both angles, number against number: there is no wrap-around at 0/360.
bool InLaserWindow(double azimuth, double elevation) {
    return std::fabs(azimuth - game.laserAzimuth) <= 5 &&
           std::fabs(elevation - game.laserElevation) <= 5;
}

}  // namespace

void ApplyLaserFire() {
    const bool firing = game.laserOn && game.laserUsable;
    for (int l = 1; l <= kLocations; ++l) {
        for (int s = 1; s <= kShips; ++s) {
            if (!game.shipPresent[s][l]) continue;
            double& heat = game.shipHeat[s][l];
            const bool onTarget = l == game.currentLocation && firing &&
                                  InLaserWindow(game.shipAzimuth[s][l], game.shipElevation[s][l]);
            if (onTarget) {
                const double r2 = game.shipRange[s][l] * game.shipRange[s][l];
                // A ship sitting on the freighter itself would take unbounded energy: it bursts.
                heat = r2 > 0 ? heat + 250 * (10000 / r2) : kBurstHeat;
                if (!std::isfinite(heat)) heat = kBurstHeat;
            } else if (heat < 25) {
                heat = 0;
            } else {
                heat -= 25;
            }
            if (heat >= kBurstHeat) {
                game.shipDestroyed[s][l] = true;
            }
        }
    }
}
