#include "sim/sim.h"

void UpdateCrosshair() {}

