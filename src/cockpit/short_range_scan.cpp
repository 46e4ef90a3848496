#include "cockpit/cockpit.h"

void DrawShortRangeScan() {}

