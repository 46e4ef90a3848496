// The picture drawn into a window's pixels, in the player's picture mode: smooth, as it has always
// looked (enlarged by whole factors with nearest neighbour, then scaled linearly, bilinear with
// 7-bit weights, to the 4:3 rectangle of the layout); sharp (nearest neighbour straight to the
// rectangle, so that every window pixel has the colour of one picture pixel and the picture's
// rows, and its columns, differ in height, or width, by at most one window pixel); or scanlines
// (sharp, with the last window row of every picture row that is three or more window rows high
// drawn at half brightness). Any rectangle of the window can be drawn alone from the framebuffer,
// so a window redraws only what a change touches. Nothing here knows about SDL or the browser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/picture_changes.h"
#include "platform/window/picture_mode.h"
#include "platform/window/screen_view.h"

// A rectangle of the window's pixels: columns [x0, x1), rows [y0, y1).
struct WindowRect {
    int x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const WindowRect&) const = default;
};

class PictureScaler {
  public:
    // The layout of LayoutFor for the window's size.
    void SetLayout(const ScreenLayout& layout);
    const ScreenLayout& Layout() const { return layout_; }
    // The look of the picture; smooth until set.
    void SetMode(PictureMode mode);
    PictureMode Mode() const { return mode_; }
    // The layout's rectangle in the window.
    WindowRect Whole() const;

    // The window pixels whose colour can depend on the picture's pixels in `r`.
    WindowRect Touched(const PictureRect& r) const;

    // Draws the window pixels of `area` (inside Whole()) from `screen` (640x350 colour indices)
    // with `colours` (the sixteen colours as the window's 32-bit pixels; any byte order, each byte
    // is mixed alone). `out` is where the area's top-left pixel goes, its rows `pitch` bytes apart.
    void Draw(const uint8_t* screen, const std::array<uint32_t, 16>& colours,
              const WindowRect& area, uint8_t* out, size_t pitch);

  private:
    // One output pixel's two taps along one axis: picture pixel `a` weighted 128 - f and `b`
    // weighted f.
    struct Tap {
        uint16_t a, b;
        uint8_t f;
    };
    static void MakeTaps(int pictureSize, int factor, int outSize, bool nearest,
                         std::vector<Tap>& taps, std::vector<int>& first, std::vector<int>& last);
    void MakeTables();
    void DrawNearest(const uint8_t* screen, const std::array<uint32_t, 16>& colours, int x0, int x1,
                     int y0, int y1, uint8_t* out, size_t pitch) const;

    ScreenLayout layout_{0, 0, 0, 0, 1, 1};
    PictureMode mode_ = PictureMode::kSmooth;
    std::vector<uint8_t> darkRows_;  // for scanlines: 1 for each output row drawn darkened
    std::vector<Tap> columns_, rows_;
    // For each picture column and row: the first and last output column or row that reads it.
    std::vector<int> columnFirst_, columnLast_, rowFirst_, rowLast_;
    // The current output row's picture row, mixed vertically: four 16-bit sums a pixel.
    std::vector<uint16_t> mixed_;
    std::vector<uint32_t> plain_;  // ... and where no horizontal mixing is needed, the pixel
};
