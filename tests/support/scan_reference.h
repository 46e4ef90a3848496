// A reference drawing of the two scan windows, made from the game state alone, to check that what
// the scans show on screen is exactly the craft the state says are drawn, with no stray pixel.
//
// Valid between frames of play (at the end of a frame, or after the start of play): every present
// craft of the current location whose drawn flag is set stands at its remembered position, the
// tanker too while the freighter is at the gate, and the crosshair at its remembered position;
// after a warp (scansCleared) both windows are blank. Marks that overlap are combined by XOR, as on
// screen. The shapes are the game's own, written out here, not taken from the captured bitmaps.
//
// One thing the state cannot tell: a warp repaints the long-range disc with radius 79 (61 rows up
// and down), while a craft almost straight ahead or behind at a range of about 770 to 800 has its
// dot on the disc's top or bottom two rows or just outside the rim. A warp made while such a dot
// stands leaves it on screen, and no later frame erases it; this reference reports it as a stray.
#pragma once

#include <string>

// The short-range scan's drawing area, and the long-range scan's square (screen coordinates).
struct ScanWindow {
    int x1, y1, x2, y2;
};
constexpr ScanWindow kShortRangeWindow{13, 13, 623, 149};
constexpr ScanWindow kLongRangeWindow{421, 171, 579, 329};

// True when both windows on screen match the reference. Otherwise false, with a description of the
// differing pixels (how many, and the first few with their expected and actual colours) in *diff
// when diff is given. Touches neither the screen nor the drawing state nor the game state.
bool ScansMatchState(std::string* diff = nullptr);
