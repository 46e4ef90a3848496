#include "world/world.h"

void Refuel() {}

