#include "sim/sim.h"

void MoveShipsAndTanker() {}

