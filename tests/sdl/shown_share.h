// How much of a picture a window shows, for the window tests that compare the window with
// kovra-run's shots.
#pragma once

#include <cstdint>

#include "e2e/runner_files.h"
#include "platform/graphics/palette.h"
#include "support/xwd_picture.h"

// How many of the picture's pixels the window shows in their colour: each pixel whose neighbours
// share its colour, at the middle of the place it scales to in the 4:3 picture that fills the
// window; each colour channel halved when `dimmed` (as a paused game's picture). Returns the
// share matched, 0..1.
inline double ShownShare(const Capture& shot, const Image& pic, bool dimmed = false) {
    int w = shot.width, h = shot.height, x0 = 0, y0 = 0;
    if (w * 3 > h * 4) {
        w = (h * 4 + 1) / 3;
        x0 = (shot.width - w) / 2;
    } else {
        h = (w * 3 + 2) / 4;
        y0 = (shot.height - h) / 2;
    }
    int checked = 0, matched = 0;
    for (int y = 1; y + 1 < pic.height; ++y) {
        for (int x = 1; x + 1 < pic.width; ++x) {
            const int c = pic.at(x, y);
            bool flat = true;
            for (int d = -1; d <= 1 && flat; ++d)
                for (int e = -1; e <= 1; ++e) flat = flat && pic.at(x + e, y + d) == c;
            if (!flat) continue;
            ++checked;
            const uint32_t got = shot.At(x0 + static_cast<int>((x + 0.5) * w / pic.width),
                                         y0 + static_cast<int>((y + 0.5) * h / pic.height));
            bool near = true;
            for (int s = 0; s < 24; s += 8) {
                int want = static_cast<int>((kPalette[c] >> s) & 255);
                if (dimmed) want /= 2;
                const int diff = static_cast<int>((got >> s) & 255) - want;
                near = near && diff >= -4 && diff <= 4;
            }
            matched += near;
        }
    }
    return checked == 0 ? 0 : static_cast<double>(matched) / checked;
}

// For a window showing the picture sharp (--picture sharp: each window pixel the colour of the
// picture pixel under its centre): how many of the picture's pixels the window shows otherwise
// than in their colour (halved when `dimmed`), each looked at in the window pixel nearest to its
// centre. 0 when the window shows exactly this picture.
inline int ShownOtherwise(const Capture& shot, const Image& pic, bool dimmed = false) {
    int w = shot.width, h = shot.height, x0 = 0, y0 = 0;
    if (w * 3 > h * 4) {
        w = (h * 4 + 1) / 3;
        x0 = (shot.width - w) / 2;
    } else {
        h = (w * 3 + 2) / 4;
        y0 = (shot.height - h) / 2;
    }
    int otherwise = 0;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const uint32_t got = shot.At(x0 + static_cast<int>((x + 0.5) * w / pic.width),
                                         y0 + static_cast<int>((y + 0.5) * h / pic.height));
            for (int s = 0; s < 24; s += 8) {
                int want = static_cast<int>((kPalette[pic.at(x, y)] >> s) & 255);
                if (dimmed) want /= 2;
                const int diff = static_cast<int>((got >> s) & 255) - want;
                if (diff < -2 || diff > 2) {
                    ++otherwise;
                    break;
                }
            }
        }
    }
    return otherwise;
}
