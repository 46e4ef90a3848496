#include "world/world.h"

void AccountKills() {}

