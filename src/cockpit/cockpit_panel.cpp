#include "cockpit/cockpit.h"

void DrawCockpitPanel() {}

