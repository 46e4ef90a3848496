// The design sizes of the stroked fonts and the lookup of their glyphs.
#include "platform/fonts/fonts.h"

namespace fonts {

namespace {

// Scales in pixels per font unit at size 4.
//
// Triplex: capitals 29 pixels tall at size 4, so that "TFAF" (112 pixels wide) sits on the
// briefing's globe (120 by 60 pixels) and the title at size 6 stands 44 pixels tall.
// Sans-serif: capitals 25 pixels tall at size 4; the title's tagline at size 2 is 13 pixels tall.
// Small: 0.4 pixels a unit across, about 7 to 9 pixels a letter, so that the briefing's
// 74-character lines (512 pixels at the widest) and the 78-character line of the controls list
// placed at x = 110 stay within the 640-pixel screen; 1/3 of a pixel a unit down, so that
// capitals are 7 pixels tall, small letters 5 (any less and "s" turns into "e"), descenders 2,
// and the game's lines, one every 10 pixels, never share a pixel.
// Gothic: the size of triplex.
const StrokeFont triplex{kTriplexGlyphs, kTriplexPoints, 1.4, 1.4};
const StrokeFont small{kSmallGlyphs, kSmallPoints, 0.4, 1.0 / 3.0};
const StrokeFont sansSerif{kSansSerifGlyphs, kSansSerifPoints, 1.2, 1.2};
const StrokeFont gothic{kGothicGlyphs, kGothicPoints, 1.4, 1.4};

}  // namespace

const StrokeFont* StrokeFontFor(int16_t font) {
    switch (font) {
        case 1:
            return &triplex;
        case 2:
            return &small;
        case 3:
            return &sansSerif;
        case 4:
            return &gothic;
        default:
            return nullptr;
    }
}

const StrokeGlyph& StrokeGlyphFor(const StrokeFont& font, uint8_t code) {
    if (code < kStrokeFirstChar || code >= kStrokeFirstChar + kStrokeGlyphCount) {
        code = ' ';
    }
    return font.glyphs[code - kStrokeFirstChar];
}

}  // namespace fonts
