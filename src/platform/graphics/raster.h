// The graphics library's own state and its clipped plot and span routines, shared by the files of
// the library. Not for game code.
//
// Every primitive ends in Plot, Span or CopyBlock below: they are the only writers of the screen,
// the only place that clips, and the only place that moves the screen's version on.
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
    // The viewport, in screen coordinates; its top-left corner is the origin of every drawing call.
    int vpX1 = 0, vpY1 = 0, vpX2 = kScreenWidth - 1, vpY2 = kScreenHeight - 1;
    bool clip = true;
    // Where drawing may land, in screen coordinates: the viewport with clipping on, else the
    // screen.
    int clipX1 = 0, clipY1 = 0, clipX2 = kScreenWidth - 1, clipY2 = kScreenHeight - 1;
};

extern State state;
extern uint8_t screen[kScreenHeight][kScreenWidth];
extern uint32_t version;

// The clip rectangle in viewport-relative coordinates, for primitives that skip what cannot show.
struct ClipBox {
    int64_t x1, y1, x2, y2;
};
inline ClipBox RelativeClip() {
    return {static_cast<int64_t>(state.clipX1) - state.vpX1,
            static_cast<int64_t>(state.clipY1) - state.vpY1,
            static_cast<int64_t>(state.clipX2) - state.vpX1,
            static_cast<int64_t>(state.clipY2) - state.vpY1};
}

void Plot(int x, int y, uint8_t color);           // viewport-relative, clipped
void Span(int x1, int x2, int y, uint8_t color);  // viewport-relative horizontal run, clipped

// The same with coordinates of any size (shapes whose far parts lie beyond the int range).
inline void Plot64(int64_t x, int64_t y, uint8_t color) {
    const ClipBox c = RelativeClip();
    if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) return;
    Plot(static_cast<int>(x), static_cast<int>(y), color);
}
inline void Span64(int64_t x1, int64_t x2, int64_t y, uint8_t color) {
    if (x1 > x2) {
        const int64_t t = x1;
        x1 = x2;
        x2 = t;
    }
    const ClipBox c = RelativeClip();
    if (y < c.y1 || y > c.y2 || x2 < c.x1 || x1 > c.x2) return;
    Span(static_cast<int>(x1 < c.x1 ? c.x1 : x1), static_cast<int>(x2 > c.x2 ? c.x2 : x2),
         static_cast<int>(y), color);
}

// Combines a block of w x h source pixels (row-major) into the screen with its top-left corner at
// (x, y) (viewport-relative), clipped: op is one of the PutImage operations (0 copy, 1 XOR, 2 OR,
// 3 AND, 4 copy of the inverse). The clip is worked out once for the whole block.
void CopyBlock(int64_t x, int64_t y, const uint8_t* src, int w, int h, int16_t op);

void ResetState();

}  // namespace gfx
