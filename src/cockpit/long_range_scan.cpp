#include "cockpit/cockpit.h"

void DrawLongRangeScan() {}

