#include "world/world.h"

void FillLocationNames() {}

