/*
 * Turns glyphs stored as pen movements in font units into lists of pixels, and keeps each list for
 * later calls. StrokeGlyphPixels picks the font's cache and the slot for the size and glyph; on
 * the first request PixelsOf fills that slot. It splits the glyph into strokes, groups nearby
 * strokes into parts, rasterises each stroke at the given scale, then trims pixels where two parts
 * would touch. Grouping measures distances in font units, before scaling, so the parts of a glyph
 * are the same at every size.
 */
#include "platform/graphics/stroke_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>

namespace gfx {

namespace {

using fonts::StrokeGlyph;

struct Point {
    double x, y;
};
using Stroke = std::vector<Point>;

// The strokes of a glyph in font units, in drawing order.
std::vector<Stroke> StrokesOf(const fonts::StrokeFont& font, const StrokeGlyph& g) {
    std::vector<Stroke> strokes;
    Stroke current;
    for (int i = 0; i < g.count; ++i) {
        const int8_t* p = font.points[g.first + i];
        // A pen-up marker in the x place ends the stroke. Leading, repeated or trailing markers
        // add nothing, so no stroke is ever empty, which StrokeDistance relies on.
        if (p[0] == fonts::kPenUp) {
            if (!current.empty()) strokes.push_back(std::move(current));
            // A moved-from vector has no specified contents, so it is cleared before it takes the
            // next stroke's points.
            current.clear();
            continue;
        }
        current.push_back({static_cast<double>(p[0]), static_cast<double>(p[1])});
    }
    if (!current.empty()) strokes.push_back(std::move(current));
    return strokes;
}

double PointToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // t is where p projects onto the line through a and b, 0 at a and 1 at b. With a (0,0), b
    // (3,0) and p (6,4), t is 2, clamped to 1, so the distance is measured from b and is 5. A
    // segment of no length keeps t at 0 and avoids dividing by zero.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Positive, negative or zero according to the side of the line from o to p on which q lies.
double Cross(Point o, Point p, Point q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
}

// True only for a proper crossing, where each segment's ends lie strictly on opposite sides of the
// other. Segments that merely touch or overlap give false here; SegmentToSegment still gets 0 for
// them, from an end that lies on the other segment.
bool SegmentsCross(Point a, Point b, Point c, Point d) {
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double SegmentToSegment(Point a, Point b, Point c, Point d) {
    if (SegmentsCross(a, b, c, d)) return 0.0;
    return std::min({PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b),
                     PointToSegment(d, a, b)});
}

// The least distance between two strokes (a lone point is a segment of no length).
double StrokeDistance(const Stroke& s, const Stroke& t) {
    double least = INFINITY;
    // Size 1 would give no segments, so it is raised to 1 and the capped index below makes both
    // ends the same point. Both strokes must hold at least one point, or the unsigned subtraction
    // wraps round.
    const size_t sSegments = std::max<size_t>(s.size() - 1, 1);
    const size_t tSegments = std::max<size_t>(t.size() - 1, 1);
    for (size_t i = 0; i < sSegments; ++i) {
        const Point a = s[i], b = s[std::min(i + 1, s.size() - 1)];
        for (size_t j = 0; j < tSegments; ++j) {
            least = std::min(least, SegmentToSegment(a, b, t[j], t[std::min(j + 1, t.size() - 1)]));
        }
    }
    return least;
}

// The parts of a glyph: each stroke's part number, strokes nearer than kStrokesApart sharing one.
std::vector<size_t> PartsOf(const std::vector<Stroke>& strokes) {
    std::vector<size_t> part(strokes.size());
    std::iota(part.begin(), part.end(), 0);
    // Follows the links to the stroke that stands for its whole group, the one linked to itself,
    // shortening the chain on the way.
    const auto root = [&](size_t i) {
        while (part[i] != i) i = part[i] = part[part[i]];
        return i;
    };
    for (size_t i = 0; i < strokes.size(); ++i) {
        for (size_t j = i + 1; j < strokes.size(); ++j) {
            // Linking roots rather than the strokes themselves merges whole groups, so two distant
            // strokes share a part when a third lies near both.
            if (StrokeDistance(strokes[i], strokes[j]) < kStrokesApart) part[root(i)] = root(j);
        }
    }
    // Links may still stop halfway: if 0 is near 1 and 1 near 2, they read 1, 2, 2 until this pass
    // makes them 2, 2, 2. The caller uses them directly as part numbers.
    for (size_t i = 0; i < strokes.size(); ++i) part[i] = root(i);
    return part;
}

// The one-pixel line from (x1, y1) to (x2, y2), both ends included.
void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::vector<GlyphPixel>& out) {
    const int32_t dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int32_t dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    // Bresenham's method: the error term decides whether the next step moves across, down or both.
    // From (0,0) to (3,1) it starts at 2 and sets (0,0), (1,0), (2,1), (3,1).
    int32_t err = dx + dy;
    for (;;) {
        out.push_back({x1, y1});
        if (x1 == x2 && y1 == y2) break;
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

std::vector<GlyphPixel> Rasterise(const Stroke& stroke, const StrokeGlyph& g, double xScale,
                                  double yScale) {
    std::vector<GlyphPixel> pixels;
    int32_t lastX = 0, lastY = 0;
    for (size_t i = 0; i < stroke.size(); ++i) {
        // Points are rounded, not segment lengths, so two segments that share a point meet on the
        // same pixel. The glyph's left edge becomes x 0 and the baseline y 0.
        const auto x = static_cast<int32_t>(std::llrint((stroke[i].x - g.left) * xScale));
        const auto y = static_cast<int32_t>(std::llrint((stroke[i].y - fonts::kBaselineY) * yScale));
        if (i > 0) {
            Line(lastX, lastY, x, y, pixels);
        } else if (stroke.size() == 1) {
            pixels.push_back({x, y});
        }
        lastX = x;
        lastY = y;
    }
    return pixels;
}

bool Beside(GlyphPixel a, GlyphPixel b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

bool BesideAny(GlyphPixel p, const std::vector<GlyphPixel>& others) {
    return std::any_of(others.begin(), others.end(), [p](GlyphPixel o) { return Beside(p, o); });
}

std::vector<GlyphPixel> PixelsOf(const fonts::StrokeFont& font, const StrokeGlyph& g,
                                 double xScale, double yScale) {
    const std::vector<Stroke> strokes = StrokesOf(font, g);
    const std::vector<size_t> part = PartsOf(strokes);
    // Indexed by part number, which is the number of one of its strokes; the entries of strokes
    // merged into another part stay empty.
    std::vector<std::vector<GlyphPixel>> parts(strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
        const std::vector<GlyphPixel> line = Rasterise(strokes[i], g, xScale, yScale);
        parts[part[i]].insert(parts[part[i]].end(), line.begin(), line.end());
    }
    for (auto& p : parts) {
        // std::unique drops only neighbouring duplicates, so equal pixels must first be brought
        // together. Joints and crossings set a pixel more than once, and the sizes compared below
        // should count distinct pixels.
        std::sort(p.begin(), p.end(), [](GlyphPixel a, GlyphPixel b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        p.erase(std::unique(p.begin(), p.end()), p.end());
    }
    // Parts that would touch: the larger gives up its pixels beside the smaller. Taking pixels
    // away never brings two parts together, so one pass over the pairs leaves none touching.
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            if (parts[i].empty() || parts[j].empty()) continue;
            // Between parts of equal size, the later one gives up its pixels.
            std::vector<GlyphPixel>& larger = parts[i].size() > parts[j].size() ? parts[i] : parts[j];
            const std::vector<GlyphPixel>& smaller = &larger == &parts[i] ? parts[j] : parts[i];
            std::erase_if(larger, [&](GlyphPixel p) { return BesideAny(p, smaller); });
        }
    }
    std::vector<GlyphPixel> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

constexpr int kSizes = 10;

struct FontCache {
    const fonts::StrokeFont* font = nullptr;
    std::array<std::unique_ptr<std::vector<GlyphPixel>>, kSizes * fonts::kStrokeGlyphCount> glyphs;
};
std::array<FontCache, 4> caches;

}  // namespace

const std::vector<GlyphPixel>& StrokeGlyphPixels(const fonts::StrokeFont& font, int size,
                                                 double xScale, double yScale, uint8_t code) {
    // There are four stroked fonts: each takes the first free cache and keeps it.
    FontCache* cache = &caches.back();
    for (FontCache& c : caches) {
        if (c.font == &font || c.font == nullptr) {
            c.font = &font;
            cache = &c;
            break;
        }
    }
    const StrokeGlyph& g = fonts::StrokeGlyphFor(font, code);
    // The subtraction gives the glyph's index only because the reference points into font.glyphs.
    const auto index = static_cast<size_t>(&g - font.glyphs);
    // Slots run size by size: size 3 starts after two full sets of glyphs.
    auto& slot = cache->glyphs[static_cast<size_t>(std::clamp(size, 1, kSizes) - 1) *
                                   fonts::kStrokeGlyphCount +
                               index];
    // The scales count only when a slot is first filled, so a size must always come with the same
    // pair. A blank glyph keeps an empty list, which differs from a null slot and is not worked
    // out again.
    if (!slot) slot = std::make_unique<std::vector<GlyphPixel>>(PixelsOf(font, g, xScale, yScale));
    return *slot;
}

}  // namespace gfx
