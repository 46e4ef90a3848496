#include "cockpit/cockpit.h"

void InitThrustIndicators() {}

void DrawThrustIndicators() {}

