// Text: the 8x8 bitmap font and the four stroked fonts.
//
// Text is placed by the justification on its point. Across, its left edge stands at x, x -
// TextWidth / 2 or x - TextWidth (left, centre, right). Down, its top row stands at y,
// y - TextHeight / 2 or y - TextHeight (top, centre, bottom): the top row of the 8x8 cells, or a
// stroked font's cap line, whose baseline lies TextHeight rows lower, so descenders hang below a
// bottom-justified line. Every character counts in the width, trailing blanks too. A stroked
// glyph's advance is rounded to whole pixels and every glyph starts on a whole pixel, so a letter
// looks the same wherever it stands. Only the set pixels of a glyph are drawn, in the current
// colour, so drawing a text again in the colour beneath it removes it. Sizes run from 1 to 10;
// others draw as the nearest of these.
//
// A stroked font is drawn only once it has been registered. Text in a stroked font that is not
// registered (its registration failed, or never happened), or in an unknown font number, is drawn
// in the 8x8 bitmap font at size 1, which keeps every line of the game's screens readable and
// within the screen. Text is always horizontal.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/fonts/fonts.h"
#include "platform/fonts/registration.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/stroke_glyphs.h"

namespace {

// The data handed to RegisterBGIfont: each stands for one of the embedded stroked fonts.
struct EmbeddedFont {
    char tag[5];
    int16_t number;
};
const EmbeddedFont gothic{"GOTH", kGothicFont};
const EmbeddedFont sansSerif{"SANS", kSansSerifFont};
const EmbeddedFont small{"LITT", kSmallFont};
const EmbeddedFont triplex{"TRIP", kTriplexFont};

constexpr int16_t kInvalidFont = -13;  // the data is not one of the embedded fonts
constexpr int16_t kNoFontMemory = -9;  // the registration failed

bool registered[5] = {true, false, false, false, false};
int registrationFailsIn = 0;  // the registration that fails, counted from now; 0 for none

constexpr int kMinSize = 1;
constexpr int kMaxSize = 10;

// The font and size text is actually drawn in.
struct Face {
    const fonts::StrokeFont* stroke;  // nullptr for the bitmap font
    int size;
    double xScale, yScale;  // pixels per font unit, stroked fonts only
};

Face CurrentFace() {
    const int16_t font = gfx::state.font;
    if (font >= 1 && font <= 4 && registered[font]) {
        const fonts::StrokeFont* stroke = fonts::StrokeFontFor(font);
        const int size = gfx::state.size;
        return {stroke, size, stroke->xScale * size / 4.0, stroke->yScale * size / 4.0};
    }
    if (font == kDefaultFont) {
        return {nullptr, gfx::state.size, 0, 0};
    }
    return {nullptr, 1, 0, 0};
}

// A stroked glyph's advance in whole pixels: every glyph starts on a whole pixel, so a letter has
// the same shape wherever it stands.
int64_t Advance(const Face& face, const fonts::StrokeGlyph& g) {
    return std::llrint((g.right - g.left) * face.xScale);
}

int64_t WidthOf(const Face& face, std::string_view text) {
    if (face.stroke == nullptr) {
        return static_cast<int64_t>(text.size()) * 8 * face.size;
    }
    int64_t width = 0;
    for (const char c : text) {
        width += Advance(face, fonts::StrokeGlyphFor(*face.stroke, static_cast<uint8_t>(c)));
    }
    return width;
}

int64_t HeightOf(const Face& face) {
    if (face.stroke == nullptr) {
        return 8 * face.size;
    }
    return std::llrint(fonts::kCapHeight * face.yScale);
}

// The viewport's size; plotting coordinates are relative to its top-left corner.
int64_t ViewWidth() {
    return gfx::state.vpX2 - gfx::state.vpX1 + 1;
}
int64_t ViewHeight() {
    return gfx::state.vpY2 - gfx::state.vpY1 + 1;
}

bool BoxMissesView(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return x2 < 0 || y2 < 0 || x1 >= ViewWidth() || y1 >= ViewHeight();
}

void DrawBitmapText(int64_t left, int64_t top, int size, std::string_view text, uint8_t color) {
    const int64_t cell = 8 * size;
    for (size_t i = 0; i < text.size(); ++i) {
        const int64_t x0 = left + static_cast<int64_t>(i) * cell;
        if (x0 >= ViewWidth()) break;
        if (BoxMissesView(x0, top, x0 + cell - 1, top + cell - 1)) continue;
        const auto code = static_cast<uint8_t>(text[i]);
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                if (!fonts::BitmapPixel(code, row, column)) continue;
                for (int dy = 0; dy < size; ++dy) {
                    for (int dx = 0; dx < size; ++dx) {
                        const int64_t px = x0 + column * size + dx;
                        const int64_t py = top + row * size + dy;
                        if (px >= 0 && py >= 0 && px < ViewWidth() && py < ViewHeight()) {
                            gfx::Plot(static_cast<int>(px), static_cast<int>(py), color);
                        }
                    }
                }
            }
        }
    }
}

void DrawStrokeText(const Face& face, int64_t left, int64_t baseline, std::string_view text,
                    uint8_t color) {
    const fonts::StrokeFont& font = *face.stroke;
    int64_t pen = left;
    for (const char c : text) {
        const auto code = static_cast<uint8_t>(c);
        for (const gfx::GlyphPixel p :
             gfx::StrokeGlyphPixels(font, face.size, face.xScale, face.yScale, code)) {
            const int64_t x = pen + p.x, y = baseline + p.y;
            if (x >= 0 && y >= 0 && x < ViewWidth() && y < ViewHeight()) {
                gfx::Plot(static_cast<int>(x), static_cast<int>(y), color);
            }
        }
        pen += Advance(face, fonts::StrokeGlyphFor(font, code));
    }
}

}  // namespace

const void* const kGothicFontData = &gothic;
const void* const kSansSerifFontData = &sansSerif;
const void* const kSmallFontData = &small;
const void* const kTriplexFontData = &triplex;

int16_t RegisterBGIfont(const void* font) {
    const EmbeddedFont* known = nullptr;
    for (const EmbeddedFont* f : {&gothic, &sansSerif, &small, &triplex}) {
        if (font == f) known = f;
    }
    if (registrationFailsIn > 0 && --registrationFailsIn == 0) return kNoFontMemory;
    if (known == nullptr) return kInvalidFont;
    registered[known->number] = true;
    return known->number;
}

namespace fonts {

void FailNthRegistration(int n) {
    registrationFailsIn = std::max(n, 0);
}

void ForgetRegistrations() {
    std::fill(std::begin(registered) + 1, std::end(registered), false);
    registrationFailsIn = 0;
}

bool IsRegistered(int16_t font) {
    return font >= 0 && font <= 4 && registered[font];
}

}  // namespace fonts

void SetTextStyle(int16_t font, int16_t direction, int16_t size) {
    gfx::state.font = font;
    gfx::state.direction = direction;
    gfx::state.size = static_cast<int16_t>(std::clamp<int>(size, kMinSize, kMaxSize));
}

void OutTextXY(int x, int y, std::string_view text) {
    const Face face = CurrentFace();
    const int64_t width = WidthOf(face, text);
    const int64_t height = HeightOf(face);
    int64_t left = x;
    if (gfx::state.textH == kCenterText) left -= width / 2;
    if (gfx::state.textH == kRightText) left -= width;
    int64_t top = y;
    if (gfx::state.textV == kCenterText) top -= height / 2;
    if (gfx::state.textV == kBottomText) top -= height;
    const uint8_t color = gfx::state.color;
    if (face.stroke == nullptr) {
        DrawBitmapText(left, top, face.size, text, color);
    } else {
        DrawStrokeText(face, left, top + height, text, color);
    }
}

int TextWidth(std::string_view text) {
    return static_cast<int>(std::min<int64_t>(WidthOf(CurrentFace(), text), INT32_MAX));
}

int TextHeight(std::string_view) {
    return static_cast<int>(HeightOf(CurrentFace()));
}
