#include "sim/sim.h"

void ScanGeometry() {}

double BearingDegrees(double /*a*/, double /*b*/) { return 0; }

int32_t ShortRangeX(double /*azimuth*/) { return 0; }

int32_t ShortRangeY(double /*elevation*/) { return 0; }
