#include "sim/sim.h"

void ApplyLaserFire() {}

