#include "world/world.h"

void Warp() {}

