#include "sim/sim.h"

void MoveFreighter() {}

