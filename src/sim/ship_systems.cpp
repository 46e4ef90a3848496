#include "sim/sim.h"

void UpdateShipSystems() {}

void CheckShipSystems() {}

