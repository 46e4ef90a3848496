// The graphics library's own state and its clipped plot and span routines, shared by the files of
// the library. Not for game code.
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"

namespace gfx {

struct State {
    uint8_t color = 15;
    int16_t fillPattern = kSolidFill;
    uint8_t fillColor = 15;
    int16_t font = kDefaultFont;
    int16_t direction = kHorizDir;
    int16_t size = 1;
    int16_t textH = kLeftText;
    int16_t textV = kTopText;
    int vpX1 = 0, vpY1 = 0, vpX2 = kScreenWidth - 1, vpY2 = kScreenHeight - 1;
    bool clip = true;
};

extern State state;
extern uint8_t screen[kScreenHeight][kScreenWidth];
extern uint32_t version;

void Plot(int x, int y, uint8_t color);           // viewport-relative, clipped
void Span(int x1, int x2, int y, uint8_t color);  // viewport-relative horizontal run, clipped
void ResetState();

}  // namespace gfx
