#include "sim/sim.h"

void ApplyEnemyFire() {}

void UpdateTankerHeat() {}

