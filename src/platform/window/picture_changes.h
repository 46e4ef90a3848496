// What changed in the picture since a window last showed it: a copy of the shown picture, and the
// rectangles where the framebuffer now differs from it. A frame of play changes a few hundred
// pixels (marks, crosshair, pointers) and a still scene none, so a window redraws only these.
// Nothing here knows about SDL or the browser.
#pragma once

#include <cstdint>
#include <vector>

// A rectangle of the 640x350 picture: columns [x0, x1), rows [y0, y1).
struct PictureRect {
    int x0, y0, x1, y1;
    bool operator==(const PictureRect&) const = default;
};

class ShownPicture {
  public:
    ShownPicture();

    // Compares `screen` (640x350 colour indices) with the picture last shown and takes it as
    // shown: returns rectangles that together cover every changed pixel (none when nothing
    // changed), or the whole picture when `whole`. Changes close to each other share one
    // rectangle.
    const std::vector<PictureRect>& Take(const uint8_t* screen, bool whole);

  private:
    std::vector<uint8_t> shown_;
    std::vector<PictureRect> rects_;
};
