#include "sim/sim.h"
#include "sim/sim_numbers.h"
#include "world/game_state.h"

// The crosshair shares the craft's short-range mapping, so a craft dead on the laser's aim has its
// mark's corner on the crosshair's corner.
void UpdateCrosshair() {
    game.crosshairX = sim::SaturateTo<int16_t>(ShortRangeX(game.laserAzimuth));
    game.crosshairY = sim::SaturateTo<int16_t>(ShortRangeY(game.laserElevation));
}
