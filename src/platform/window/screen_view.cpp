#include "platform/window/screen_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/graphics/graphics.h"
#include "platform/graphics/palette.h"

namespace {
// Two neighbouring pixels at once: the pair's indices (the first in the low nibble) to their
// colours, laid out as they go to memory.
struct PairTable {
    std::array<uint64_t, 256> pairs;
    PairTable() {
        for (int i = 0; i < 256; ++i) {
            const uint32_t two[2] = {0xFF000000u | kPalette[i & 15],
                                     0xFF000000u | kPalette[(i >> 4) & 15]};
            std::memcpy(&pairs[i], two, sizeof two);
        }
    }
};
const PairTable pairTable;
}  // namespace

void ConvertScreen(const uint8_t* indexed, uint32_t* out, int pitch) {
    const auto& pairs = pairTable.pairs;
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* src = indexed + static_cast<size_t>(y) * kScreenWidth;
        uint32_t* dst = out + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < kScreenWidth; x += 2) {
            const uint64_t two = pairs[(src[x] & 15) | ((src[x + 1] & 15) << 4)];
            std::memcpy(dst + x, &two, sizeof two);
        }
    }
}

ScreenLayout LayoutFor(int outW, int outH) {
    outW = std::max(outW, 1);
    outH = std::max(outH, 1);
    int w, h;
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
    if (size.w < 960 && deskW >= 960 && deskH >= 720) {
        size = WindowSize{960, 720};  // one and a half times the picture's width
    }
    return size;
}
