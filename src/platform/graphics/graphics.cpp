// Start-up, drawing state, viewport, pixels, bars and bitmaps. Every drawing operation ends in the
// clipped plot or span routines of this file.
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/graphics/raster.h"

namespace gfx {

State state;
uint8_t screen[kScreenHeight][kScreenWidth];
uint32_t version = 0;

void Plot(int x, int y, uint8_t color) {
    // x, y are viewport-relative.
    const int64_t sx = static_cast<int64_t>(x) + state.vpX1;
    const int64_t sy = static_cast<int64_t>(y) + state.vpY1;
    if (sx < state.vpX1 || sx > state.vpX2 || sy < state.vpY1 || sy > state.vpY2) {
        return;
    }
    screen[sy][sx] = color & 15;
    ++version;
}

void Span(int x1, int x2, int y, uint8_t color) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    const int64_t sy = static_cast<int64_t>(y) + state.vpY1;
    if (sy < state.vpY1 || sy > state.vpY2) {
        return;
    }
    const int64_t a = std::max<int64_t>(static_cast<int64_t>(x1) + state.vpX1, state.vpX1);
    const int64_t b = std::min<int64_t>(static_cast<int64_t>(x2) + state.vpX1, state.vpX2);
    if (a > b) {
        return;
    }
    std::memset(&screen[sy][a], color & 15, static_cast<size_t>(b - a + 1));
    ++version;
}

void ResetState() {
    state = State{};
}

}  // namespace gfx

using gfx::state;

namespace {
std::string errorReason;

// The embedded driver: the library draws into memory, so the token only has to be recognised.
const char driverToken[] = "EGAVGA";
}  // namespace

const void* const kEgaVgaDriver = driverToken;

void DetectGraph(int16_t& driver, int16_t& mode) {
    std::string reason;
    if (CurrentBackend().OpenScreen(reason)) {
        driver = kVGA;
        mode = kMode640x350;
        errorReason.clear();
    } else {
        driver = kGrNotDetected;
        mode = 0;
        errorReason = reason;
    }
}

int16_t RegisterBGIdriver(const void* driver) { return driver == kEgaVgaDriver ? 0 : -4; }

void InitGraph(int16_t& driver, int16_t& mode, const char* /*path*/) {
    if (driver == kDetect) {
        DetectGraph(driver, mode);
    }
    SetGraphMode(mode);
}

void SetGraphMode(int16_t /*mode*/) {
    gfx::ResetState();
    std::memset(gfx::screen, 0, sizeof gfx::screen);
    ++gfx::version;
}

void CloseGraph() { CurrentBackend().CloseScreen(); }

const std::string& GraphErrorReason() { return errorReason; }

void SetColor(int16_t color) { state.color = static_cast<uint8_t>(color & 15); }

int16_t GetColor() { return state.color; }

void SetFillStyle(int16_t pattern, int16_t color) {
    state.fillPattern = pattern;
    state.fillColor = static_cast<uint8_t>(color & 15);
}

void SetTextJustify(int16_t horizontal, int16_t vertical) {
    state.textH = horizontal;
    state.textV = vertical;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
    // The viewport itself is kept on the screen; the game's viewports all lie within it.
    state.vpX1 = std::clamp(x1, 0, kScreenWidth - 1);
    state.vpY1 = std::clamp(y1, 0, kScreenHeight - 1);
    state.vpX2 = std::clamp(x2, state.vpX1, kScreenWidth - 1);
    state.vpY2 = std::clamp(y2, state.vpY1, kScreenHeight - 1);
    state.clip = clip;
}

void PutPixel(int x, int y, int16_t color) { gfx::Plot(x, y, static_cast<uint8_t>(color & 15)); }

int16_t GetPixel(int x, int y) {
    const int64_t sx = static_cast<int64_t>(x) + state.vpX1;
    const int64_t sy = static_cast<int64_t>(y) + state.vpY1;
    if (sx < state.vpX1 || sx > state.vpX2 || sy < state.vpY1 || sy > state.vpY2) {
        return 0;
    }
    return gfx::screen[sy][sx];
}

void Bar(int x1, int y1, int x2, int y2) {
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    const uint8_t c = state.fillPattern == kEmptyFill ? 0 : state.fillColor;
    const int top = std::max(y1, -1);
    const int bottom = std::min(y2, kScreenHeight);
    for (int y = top; y <= bottom; ++y) {
        gfx::Span(x1, x2, y, c);
    }
}

void ClearViewPort() {
    for (int y = state.vpY1; y <= state.vpY2; ++y) {
        std::memset(&gfx::screen[y][state.vpX1], 0, static_cast<size_t>(state.vpX2 - state.vpX1 + 1));
    }
    ++gfx::version;
}

// Bitmap layout: width - 1 and height - 1 as little-endian 16-bit words, then the rows of pixels.
uint32_t ImageSize(int x1, int y1, int x2, int y2) {
    const int64_t w = std::abs(static_cast<int64_t>(x2) - x1) + 1;
    const int64_t h = std::abs(static_cast<int64_t>(y2) - y1) + 1;
    return static_cast<uint32_t>(4 + std::min<int64_t>(w, kScreenWidth) * std::min<int64_t>(h, kScreenHeight));
}

void GetImage(int x1, int y1, int x2, int y2, void* bitmap) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int w = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x2) - x1 + 1, kScreenWidth));
    const int h = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y2) - y1 + 1, kScreenHeight));
    auto* p = static_cast<uint8_t*>(bitmap);
    p[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    p[1] = static_cast<uint8_t>((w - 1) >> 8);
    p[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    p[3] = static_cast<uint8_t>((h - 1) >> 8);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            p[4 + row * w + col] = static_cast<uint8_t>(GetPixel(x1 + col, y1 + row));
        }
    }
}

void PutImage(int x, int y, const void* bitmap, int16_t op) {
    const auto* p = static_cast<const uint8_t*>(bitmap);
    const int w = (p[0] | (p[1] << 8)) + 1;
    const int h = (p[2] | (p[3] << 8)) + 1;
    for (int row = 0; row < h; ++row) {
        const int64_t sy = static_cast<int64_t>(y) + row + state.vpY1;
        if (sy < state.vpY1 || sy > state.vpY2) continue;
        for (int col = 0; col < w; ++col) {
            const int64_t sx = static_cast<int64_t>(x) + col + state.vpX1;
            if (sx < state.vpX1 || sx > state.vpX2) continue;
            const uint8_t v = p[4 + row * w + col];
            gfx::screen[sy][sx] = op == kXorPut ? static_cast<uint8_t>(gfx::screen[sy][sx] ^ v) : v;
        }
    }
    ++gfx::version;
}

const uint8_t* ScreenPixels() { return &gfx::screen[0][0]; }

uint8_t ScreenPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
    return gfx::screen[y][x];
}

uint32_t ScreenVersion() { return gfx::version; }
