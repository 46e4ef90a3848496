// How much of a picture a window shows, for the window tests that compare the window with
// kovra-run's shots.
#pragma once

#include <cstdint>

#include "e2e/runner_files.h"
#include "platform/graphics/palette.h"
#include "support/xwd_picture.h"

// Where the 4:3 picture stands in a window: as large as fits, centred.
struct PictureArea {
    int x0 = 0, y0 = 0, w = 0, h = 0;

    explicit PictureArea(const Capture& shot) : w(shot.width), h(shot.height) {
        if (w * 3 > h * 4) {
            w = (h * 4 + 1) / 3;
            x0 = (shot.width - w) / 2;
        } else {
            h = (w * 3 + 2) / 4;
            y0 = (shot.height - h) / 2;
        }
    }
    // The window's pixel at the middle of the place the picture's pixel (x, y) scales to.
    uint32_t At(const Capture& shot, const Image& pic, int x, int y) const {
        return shot.At(x0 + static_cast<int>((x + 0.5) * w / pic.width),
                       y0 + static_cast<int>((y + 0.5) * h / pic.height));
    }
};

// Whether each colour channel of `got` is within `most` of the palette colour `c`'s, each channel
// halved when `dimmed`.
inline bool NearInColour(uint32_t got, int c, bool dimmed, int most) {
    for (int s = 0; s < 24; s += 8) {
        int want = static_cast<int>((kPalette[c] >> s) & 255);
        if (dimmed) want /= 2;
        const int diff = static_cast<int>((got >> s) & 255) - want;
        if (diff < -most || diff > most) return false;
    }
    return true;
}

// How many of the picture's pixels the window shows in their colour: each pixel whose neighbours
// share its colour, at the middle of the place it scales to in the 4:3 picture that fills the
// window; each colour channel halved when `dimmed` (as a paused game's picture). Returns the
// share matched, 0..1.
inline double ShownShare(const Capture& shot, const Image& pic, bool dimmed = false) {
    const PictureArea area(shot);
    int checked = 0, matched = 0;
    for (int y = 1; y + 1 < pic.height; ++y) {
        for (int x = 1; x + 1 < pic.width; ++x) {
            const int c = pic.at(x, y);
            bool flat = true;
            for (int d = -1; d <= 1 && flat; ++d)
                for (int e = -1; e <= 1; ++e) flat = flat && pic.at(x + e, y + d) == c;
            if (!flat) continue;
            ++checked;
            matched += NearInColour(area.At(shot, pic, x, y), c, dimmed, 4);
        }
    }
    return checked == 0 ? 0 : static_cast<double>(matched) / checked;
}

// For a window showing the picture sharp (--picture sharp: each window pixel the colour of the
// picture pixel under its centre): how many of the picture's pixels the window shows otherwise
// than in their colour (halved when `dimmed`), each looked at in the window pixel nearest to its
// centre. 0 when the window shows exactly this picture.
inline int ShownOtherwise(const Capture& shot, const Image& pic, bool dimmed = false) {
    const PictureArea area(shot);
    int otherwise = 0;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            otherwise += !NearInColour(area.At(shot, pic, x, y), pic.at(x, y), dimmed, 2);
        }
    }
    return otherwise;
}
