/*
 * Computes the picture's 4:3 rectangle within a window, and a first window size for a desktop.
 */
#include "platform/window/screen_view.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics.h"

ScreenLayout LayoutFor(int outW, int outH) {
    outW = std::max(outW, 1);
    outH = std::max(outH, 1);
    int w, h;
    // Cross-multiplied in 64 bits to avoid overflow. 1920x1080 is wider than 4:3, so the height
    // rules: 1440x1080 at x 240, with factors 2 and 3.
    if (static_cast<int64_t>(outW) * 3 > static_cast<int64_t>(outH) * 4) {
        h = outH;
        w = static_cast<int>(std::lrint(outH * 4.0 / 3.0));
    } else {
        w = outW;
        h = static_cast<int>(std::lrint(outW * 3.0 / 4.0));
    }
    w = std::clamp(w, 1, outW);
    h = std::clamp(h, 1, outH);
    return ScreenLayout{(outW - w) / 2,
                        (outH - h) / 2,
                        w,
                        h,
                        std::max(1, w / kScreenWidth),
                        std::max(1, h / kScreenHeight)};
}

WindowSize DefaultWindowSize(int deskW, int deskH) {
    deskW = std::max(deskW, 1);
    deskH = std::max(deskH, 1);
    // Whole steps of 4x3 pixels keep the window exactly 4:3.
    const int step = std::max(1, std::min(deskW * 9 / 40, deskH * 9 / 30));
    WindowSize size{4 * step, 3 * step};
    // A 1024x768 desktop gives step 230, thus 920x690, which is raised to 960x720 because that
    // still fits.
    if (size.w < 960 && deskW >= 960 && deskH >= 720) {
        size = WindowSize{960, 720};  // one and a half times the picture's width
    }
    return size;
}
