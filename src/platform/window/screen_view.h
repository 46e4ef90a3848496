// Where the 640x350 indexed picture goes in a window. Nothing here knows about SDL.
#pragma once

#include <cstdint>

// The picture's place in a drawable of outW x outH pixels: a 4:3 rectangle, as large as fits,
// centred with black bars (letterbox) around it; and the integer factors by which the picture is
// first enlarged with nearest-neighbour, before the linear scaling to the rectangle.
struct ScreenLayout {
    int x, y, w, h;
    int scaleX, scaleY;
    bool operator==(const ScreenLayout&) const = default;
};
ScreenLayout LayoutFor(int outW, int outH);

// The window's first size for a desktop of deskW x deskH: the largest 4:3 size within nine tenths
// of its width and of its height, but at least 960x720 (the picture one and a half times as wide)
// where the desktop holds that.
struct WindowSize {
    int w, h;
    bool operator==(const WindowSize&) const = default;
};
WindowSize DefaultWindowSize(int deskW, int deskH);
