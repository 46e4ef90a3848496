// Text: the 8x8 bitmap font and the four stroked fonts.
#include "platform/graphics/graphics.h"
#include "platform/graphics/raster.h"

namespace {
const char gothic[] = "GOTH", sansSerif[] = "SANS", small[] = "LITT", triplex[] = "TRIP";
}

const void* const kGothicFontData = gothic;
const void* const kSansSerifFontData = sansSerif;
const void* const kSmallFontData = small;
const void* const kTriplexFontData = triplex;

int16_t RegisterBGIfont(const void* font) {
    if (font == kTriplexFontData) return kTriplexFont;
    if (font == kSmallFontData) return kSmallFont;
    if (font == kSansSerifFontData) return kSansSerifFont;
    if (font == kGothicFontData) return kGothicFont;
    return -11;
}

void SetTextStyle(int16_t font, int16_t direction, int16_t size) {
    gfx::state.font = font;
    gfx::state.direction = direction;
    gfx::state.size = size;
}

void OutTextXY(int, int, std::string_view) {}
int TextWidth(std::string_view text) { return static_cast<int>(text.size()) * 8; }
int TextHeight(std::string_view) { return 8; }
