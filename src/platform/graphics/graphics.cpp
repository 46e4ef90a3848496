// Start-up, drawing state, viewport, pixels, bars and bitmaps. Every drawing operation ends in the
// clipped plot, span and row routines of this file.
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/graphics/raster.h"

namespace gfx {

// Shared by all the library's drawing code; SetGraphMode puts it back to its defaults.
State state;
uint8_t screen[kScreenHeight][kScreenWidth];
// Compare for inequality only, since the counter wraps around.
uint32_t version = 0;

void Plot(int x, int y, uint8_t color) {
    // x, y are viewport-relative.
    const int64_t sx = static_cast<int64_t>(x) + state.vpX1;
    const int64_t sy = static_cast<int64_t>(y) + state.vpY1;
    if (sx < state.clipX1 || sx > state.clipX2 || sy < state.clipY1 || sy > state.clipY2) {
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
    if (sy < state.clipY1 || sy > state.clipY2) {
        return;
    }
    // Both ends are included. With viewport and clip starting at 100 and the clip ending at 200, a
    // run from -5 to 10 becomes 100..110, which is 11 bytes.
    const int64_t a = std::max<int64_t>(static_cast<int64_t>(x1) + state.vpX1, state.clipX1);
    const int64_t b = std::min<int64_t>(static_cast<int64_t>(x2) + state.vpX1, state.clipX2);
    if (a > b) {
        return;
    }
    std::memset(&screen[sy][a], color & 15, static_cast<size_t>(b - a + 1));
    ++version;
}

namespace {
// One operation over n pixels; the operation is chosen once for the whole block, outside the loops.
template <typename Combine>
void CombineBlock(uint8_t* dst, const uint8_t* src, int64_t n, int64_t rows, int64_t srcStride,
                  Combine combine) {
    // The screen advances by its own width and the source by the bitmap's full width, so columns
    // clipped away are skipped on every row.
    for (int64_t r = 0; r < rows; ++r, dst += kScreenWidth, src += srcStride) {
        // The mask keeps the result a colour index: the inverse of 3 is 252 as a byte, which
        // becomes 12.
        for (int64_t i = 0; i < n; ++i) dst[i] = combine(dst[i], src[i]) & 15;
    }
}
}  // namespace

void CopyBlock(int64_t x, int64_t y, const uint8_t* src, int w, int h, int16_t op) {
    if (w <= 0 || h <= 0) {
        return;
    }
    const int64_t sx = x + state.vpX1;
    const int64_t sy = y + state.vpY1;
    const int64_t left = std::max<int64_t>(sx, state.clipX1);
    const int64_t right = std::min<int64_t>(sx + w - 1, state.clipX2);
    const int64_t top = std::max<int64_t>(sy, state.clipY1);
    const int64_t bottom = std::min<int64_t>(sy + h - 1, state.clipY2);
    if (left > right || top > bottom) {
        return;
    }
    uint8_t* dst = &screen[top][left];
    // Skips the source rows and columns lost above and to the left. A bitmap 10 wide placed at
    // screen (-3, -2), clipped at 0, starts 2 * 10 + 3 = 23 pixels in.
    const uint8_t* from = src + (top - sy) * w + (left - sx);
    const int64_t n = right - left + 1;
    const int64_t rows = bottom - top + 1;
    switch (op) {
        case kXorPut:
            CombineBlock(dst, from, n, rows, w, [](uint8_t d, uint8_t s) { return d ^ s; });
            break;
        case 2:  // OR
            CombineBlock(dst, from, n, rows, w, [](uint8_t d, uint8_t s) { return d | s; });
            break;
        case 3:  // AND
            CombineBlock(dst, from, n, rows, w, [](uint8_t d, uint8_t s) { return d & s; });
            break;
        case 4:  // NOT: the inverse of the bitmap
            CombineBlock(dst, from, n, rows, w,
                         [](uint8_t, uint8_t s) { return static_cast<uint8_t>(~s); });
            break;
        // Operation 0 and any number without a case of its own land here.
        default:  // copy
            CombineBlock(dst, from, n, rows, w, [](uint8_t, uint8_t s) { return s; });
            break;
    }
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

// The colour a fill paints: the empty pattern paints the background (colour 0), every other
// pattern the fill colour.
uint8_t FillPaint() {
    return state.fillPattern == kEmptyFill ? 0 : state.fillColor;
}
}  // namespace

const void* const kEgaVgaDriver = driverToken;

void DetectGraph(int16_t& driver, int16_t& mode) {
    std::string reason;
    // Success clears any earlier reason, so GraphErrorReason speaks only of the latest attempt.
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

int16_t RegisterBGIdriver(const void* driver) {
    // Compares addresses, not contents: only the kEgaVgaDriver pointer itself is recognised.
    return driver == kEgaVgaDriver ? 0 : -4;
}

void InitGraph(int16_t& driver, int16_t& mode, const char* /*path*/) {
    // Any other driver value skips opening the screen. After a failed detection the driver holds
    // kGrNotDetected, which is how the caller learns of it; the framebuffer is reset either way.
    if (driver == kDetect) {
        DetectGraph(driver, mode);
    }
    SetGraphMode(mode);
}

void SetGraphMode(int16_t /*mode*/) {
    // The viewport must return to the full screen along with the pixels, or later drawing would
    // keep the old origin and clip.
    gfx::ResetState();
    std::memset(gfx::screen, 0, sizeof gfx::screen);
    ++gfx::version;
}

void CloseGraph() {
    CurrentBackend().CloseScreen();
}

const std::string& GraphErrorReason() {
    return errorReason;
}

void SetColor(int16_t color) {
    state.color = static_cast<uint8_t>(color & 15);
}

int16_t GetColor() {
    return state.color;
}

void SetFillStyle(int16_t pattern, int16_t color) {
    state.fillPattern = pattern;
    state.fillColor = static_cast<uint8_t>(color & 15);
}

void SetTextJustify(int16_t horizontal, int16_t vertical) {
    state.textH = horizontal;
    state.textV = vertical;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
    // A viewport that does not lie on the screen, or whose corners are swapped, is refused and the
    // one in force stays; the game's viewports all lie within the screen.
    if (x1 < 0 || y1 < 0 || x2 >= kScreenWidth || y2 >= kScreenHeight || x1 > x2 || y1 > y2) {
        return;
    }
    state.vpX1 = x1;
    state.vpY1 = y1;
    state.vpX2 = x2;
    state.vpY2 = y2;
    state.clip = clip;
    // The origin moves in both cases; clipping only decides whether drawing may land outside the
    // viewport. Keeping the resulting limits in the state spares the drawing routines from testing
    // the flag.
    if (clip) {
        state.clipX1 = x1;
        state.clipY1 = y1;
        state.clipX2 = x2;
        state.clipY2 = y2;
    } else {
        state.clipX1 = 0;
        state.clipY1 = 0;
        state.clipX2 = kScreenWidth - 1;
        state.clipY2 = kScreenHeight - 1;
    }
}

void PutPixel(int x, int y, int16_t color) {
    gfx::Plot(x, y, static_cast<uint8_t>(color & 15));
}

int16_t GetPixel(int x, int y) {
    const int64_t sx = static_cast<int64_t>(x) + state.vpX1;
    const int64_t sy = static_cast<int64_t>(y) + state.vpY1;
    // Tests the same limits as Plot, so with clipping off, pixels beyond the viewport can be read
    // too.
    if (sx < state.clipX1 || sx > state.clipX2 || sy < state.clipY1 || sy > state.clipY2) {
        return 0;
    }
    return gfx::screen[sy][sx];
}

void Bar(int x1, int y1, int x2, int y2) {
    // Only the rows need ordering here, as Span orders the columns itself.
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    const gfx::ClipBox c = gfx::RelativeClip();
    // Limiting the rows first keeps a huge bar to at most 350 passes and makes the narrowing to
    // int below lossless.
    const int64_t top = std::max<int64_t>(y1, c.y1);
    const int64_t bottom = std::min<int64_t>(y2, c.y2);
    const uint8_t paint = FillPaint();
    for (int64_t y = top; y <= bottom; ++y) {
        gfx::Span(x1, x2, static_cast<int>(y), paint);
    }
}

void ClearViewPort() {
    // Uses the viewport even when clipping is off. No bounds test is needed, because SetViewPort
    // accepts only rectangles lying on the screen.
    for (int y = state.vpY1; y <= state.vpY2; ++y) {
        std::memset(&gfx::screen[y][state.vpX1], 0,
                    static_cast<size_t>(state.vpX2 - state.vpX1 + 1));
    }
    ++gfx::version;
}

// Bitmap layout: width - 1 and height - 1 as little-endian 16-bit words, then the rows of pixels.
// A rectangle is captured at most one screen wide and one screen high.
namespace {
struct Extent {
    int64_t left, top, width, height;
};
// Corners may come in any order and both are included: (10, 5) and (3, 9) give left 3, top 5,
// width 8, height 5.
Extent ImageExtent(int x1, int y1, int x2, int y2) {
    const int64_t left = std::min(x1, x2), top = std::min(y1, y2);
    const int64_t w = std::abs(static_cast<int64_t>(x2) - x1) + 1;
    const int64_t h = std::abs(static_cast<int64_t>(y2) - y1) + 1;
    // The cap bounds a capture at 4 + 640 * 350 = 224004 bytes and lets each dimension fit its
    // 16-bit header word.
    return {left, top, std::min<int64_t>(w, kScreenWidth), std::min<int64_t>(h, kScreenHeight)};
}
}  // namespace

uint32_t ImageSize(int x1, int y1, int x2, int y2) {
    // GetImage uses the same extent, so a buffer of this size holds exactly what it writes for the
    // same corners.
    const Extent e = ImageExtent(x1, y1, x2, y2);
    return static_cast<uint32_t>(4 + e.width * e.height);
}

void GetImage(int x1, int y1, int x2, int y2, void* bitmap) {
    const Extent e = ImageExtent(x1, y1, x2, y2);
    auto* p = static_cast<uint8_t*>(bitmap);
    const auto w = static_cast<int>(e.width), h = static_cast<int>(e.height);
    // A width of 640 is stored as 639, hexadecimal 027F: first the byte 7F, then 02.
    p[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    p[1] = static_cast<uint8_t>((w - 1) >> 8);
    p[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    p[3] = static_cast<uint8_t>((h - 1) >> 8);
    // Pixels outside the clip rectangle read as colour 0.
    const gfx::ClipBox c = gfx::RelativeClip();
    for (int row = 0; row < h; ++row) {
        const int64_t y = e.top + row;
        for (int col = 0; col < w; ++col) {
            const int64_t x = e.left + col;
            uint8_t v = 0;
            // The test precedes the read because the rectangle may lie partly or wholly off the
            // screen; the buffer is filled in full regardless.
            if (x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2) {
                v = gfx::screen[y + state.vpY1][x + state.vpX1];
            }
            p[4 + row * w + col] = v;
        }
    }
}

void PutImage(int x, int y, const void* bitmap, int16_t op) {
    const auto* p = static_cast<const uint8_t*>(bitmap);
    // The size is read from the bitmap itself, so the memory must hold GetImage's layout with all
    // its pixels.
    const int w = (p[0] | (p[1] << 8)) + 1;
    const int h = (p[2] | (p[3] << 8)) + 1;
    gfx::CopyBlock(x, y, p + 4, w, h, op);
}

const uint8_t* ScreenPixels() {
    // The array is static, so the pointer stays valid and shows later drawing without being
    // fetched again.
    return &gfx::screen[0][0];
}

uint8_t ScreenPixel(int x, int y) {
    // Unlike GetPixel, this ignores the viewport and clip limits.
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
    return gfx::screen[y][x];
}

uint32_t ScreenVersion() {
    return gfx::version;
}
