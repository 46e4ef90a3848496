#include "world/world.h"

void SetUpGame() {}

void SetUpSector() {}

