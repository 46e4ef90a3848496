// A stroked glyph as the pixels it sets at one size, worked out once and kept.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fonts/fonts.h"

namespace gfx {

// A pixel of a glyph, relative to its pen position on the baseline (y downwards).
struct GlyphPixel {
    int32_t x, y;
    bool operator==(const GlyphPixel&) const = default;
};

// The pixels a glyph of `font` sets when drawn xScale by yScale pixels a font unit (`size` 1..10
// names that pair; the result is kept for each font, size and glyph). The strokes are the
// font's, each segment a one-pixel line from its first point to its last, a lone point a dot.
//
// At small sizes, parts of a glyph that are apart in its design (the stem and the dot of "!" or
// "?", say) can round onto neighbouring pixels and read as one bar. Strokes closer than
// kStrokesApart font units belong to one part; where two parts would touch on screen, the larger
// gives up the pixels beside the smaller, so that a blank pixel stays between them. The glyph's
// position and advance do not change.
const std::vector<GlyphPixel>& StrokeGlyphPixels(const fonts::StrokeFont& font, int size,
                                                 double xScale, double yScale, uint8_t code);

constexpr double kStrokesApart = 2.0;

}  // namespace gfx
