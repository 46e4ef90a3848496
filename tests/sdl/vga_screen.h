// The game's screen opened on the installed back end as the game opens it, for the window tests'
// children that draw on it themselves.
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"

// Detects the graphics and sets the 640x350 mode; false when the back end finds no VGA.
inline bool OpenVgaScreen() {
    int16_t driver = kDetect, mode = 0;
    DetectGraph(driver, mode);
    if (driver != kVGA) return false;
    SetGraphMode(kMode640x350);
    return true;
}
