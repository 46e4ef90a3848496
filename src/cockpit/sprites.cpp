#include "cockpit/cockpit.h"

void CreateSprites() {}

