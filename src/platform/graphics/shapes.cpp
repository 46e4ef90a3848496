// Lines, circles, ellipses, pie slices, 3-D bars and polygons.
//
// Every shape is worked out in 64-bit viewport-relative coordinates and visits only the rows or
// columns that can show, so shapes of any size cost no more than the part of them on screen; the
// pixels themselves go through the clipped Plot and Span routines.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/raster.h"

namespace {

using gfx::ClipBox;
using gfx::Plot64;
using gfx::RelativeClip;
using gfx::Span64;
__extension__ typedef unsigned __int128 Wide;

uint8_t FillPaint() {
    return gfx::state.fillPattern == kEmptyFill ? 0 : gfx::state.fillColor;
}

// One-pixel line from end point to end point, both included. The pixels depend only on the two
// points, not on which one is given first: the line is always stepped from the same end (the
// left one for a line that runs more across than down, the upper one otherwise), so the shared
// edges of neighbouring polygons come out identical whichever way round each names them. Along
// the long axis every step sets one pixel; across it the pixel is the line's own position rounded
// to the nearest row (or column), an exact half going away from the starting end.
void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t color) {
    const int64_t adx = std::llabs(x2 - x1), ady = std::llabs(y2 - y1);
    const ClipBox c = RelativeClip();
    const bool acrossMajor = adx >= ady;
    if (acrossMajor ? (x1 > x2 || (x1 == x2 && y1 > y2)) : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t major = acrossMajor ? adx : ady;
    const int64_t minor = acrossMajor ? ady : adx;
    if (major == 0) {
        Plot64(x1, y1, color);
        return;
    }
    const int64_t minorStep = acrossMajor ? (y2 >= y1 ? 1 : -1) : (x2 >= x1 ? 1 : -1);
    // Only the steps whose long-axis position lies in the clip rectangle are visited.
    const int64_t lo = acrossMajor ? c.x1 - x1 : c.y1 - y1;
    const int64_t hi = acrossMajor ? c.x2 - x1 : c.y2 - y1;
    const int64_t t0 = std::max<int64_t>(0, lo), t1 = std::min(major, hi);
    if (t0 > t1) return;
    // Offset across at step t: floor((2 t minor + major) / (2 major)), taken exactly at the first
    // visited step, then carried on by the error term.
    const Wide num =
        static_cast<Wide>(t0) * static_cast<Wide>(2 * minor) + static_cast<Wide>(major);
    auto q = static_cast<int64_t>(num / static_cast<Wide>(2 * major));
    auto r = static_cast<int64_t>(num % static_cast<Wide>(2 * major));
    for (int64_t t = t0; t <= t1; ++t) {
        if (acrossMajor) {
            Plot64(x1 + t, y1 + minorStep * q, color);
        } else {
            Plot64(x1 + minorStep * q, y1 + t, color);
        }
        r += 2 * minor;
        if (r >= 2 * major) {
            r -= 2 * major;
            ++q;
        }
    }
}

// Ellipses. The filled ellipse with radii xr, yr about the centre is the set of pixels (x, y)
// (offsets from the centre) with (x / (xr + 1/2))^2 + (y / (yr + 1/2))^2 <= 1: every pixel whose
// centre lies inside the ellipse grown by half a pixel. So the filled shape reaches exactly xr
// pixels left and right of the centre on its middle row and exactly yr rows above and below it.
// The outline is the pixels of that set that touch a pixel outside it above, below, left or
// right: a one-pixel rim without gaps (neighbouring rim pixels always touch, at least at a
// corner), mirror-symmetric about both axes, and lying exactly on the edge of the fill, so a pie
// slice's outline never leaves a seam against its inside.
//
// What a player sees: the circle of radius 80 about (500, 250) has x radius 80 and y radius 62;
// its rim passes through x 420 and 580 on row 250 and covers columns 490..510 on rows 188 and 312
// (the flat top and bottom of a wide ellipse). Radius 0 in one direction gives a straight stroke:
// the burst, radius 1 about (1, 1), has y radius 0 and sets the three pixels (0, 1), (1, 1) and
// (2, 1) of its 4x3 area, a short yellow dash on the middle row. Both radii 0 set the centre.
// The disc of radius 79 (x radius 79, y radius 61) fits inside the rim of radius 80 without
// touching it; on five rows a one-pixel ring between them is left as it was (offsets (78, 12),
// (68, 32), (57, 43), (53, 46), (33, 56) and their mirror images), all farther than 64 pixels
// from the centre, beyond the reach of the long-range marks.
struct Oval {
    int64_t cx, cy;  // centre, viewport-relative
    int64_t xr, yr;  // radii, 0..INT_MAX
};

// Half-width of the filled ellipse on the row j rows from the centre; -1 beyond the last row.
int64_t HalfWidth(const Oval& o, int64_t j) {
    if (j > o.yr) return -1;
    // Exactly: (2x)^2 B^2 <= A^2 (B^2 - (2j)^2), with A = 2 xr + 1 and B = 2 yr + 1 (both below
    // 2^32).
    const uint64_t a = 2 * static_cast<uint64_t>(o.xr) + 1, b = 2 * static_cast<uint64_t>(o.yr) + 1;
    const uint64_t bb = b * b, tj = 2 * static_cast<uint64_t>(j);
    const Wide rhs = static_cast<Wide>(a * a) * (bb - tj * tj);
    auto inside = [&](int64_t x) {
        const uint64_t tx = 2 * static_cast<uint64_t>(x);
        return static_cast<Wide>(tx * tx) * bb <= rhs;
    };
    const double guess = static_cast<double>(a) * std::sqrt(static_cast<double>(bb - tj * tj)) /
                         (2.0 * static_cast<double>(b));
    int64_t x = std::clamp<int64_t>(static_cast<int64_t>(guess), 0, o.xr);
    while (x < o.xr && inside(x + 1)) ++x;
    while (x > 0 && !inside(x)) --x;
    return x;
}

// The part of a full turn an arc or a slice covers, counter-clockwise from 3 o'clock in degrees.
struct Sweep {
    bool full;
    double start, end;  // start in [0, 360), end in [start, start + 360)
};

Sweep MakeSweep(int startAngle, int endAngle) {
    const int64_t d = static_cast<int64_t>(endAngle) - startAngle;
    if (d >= 360 || d <= -360) return {true, 0, 360};
    const int64_t s = ((startAngle % 360) + 360) % 360;
    int64_t e = ((endAngle % 360) + 360) % 360;
    if (e < s) e += 360;
    return {false, static_cast<double>(s), static_cast<double>(e)};
}

// The angle of the pixel at offset (dx, dy) from the centre, in the ellipse's own terms: the
// point (xr cos a, -yr sin a) has angle a. A flat or thin ellipse measures plain directions.
double PixelAngle(const Oval& o, int64_t dx, int64_t dy) {
    const double up = static_cast<double>(-dy), across = static_cast<double>(dx);
    double a = (o.xr > 0 && o.yr > 0)
                   ? std::atan2(up * static_cast<double>(o.xr), across * static_cast<double>(o.yr))
                   : std::atan2(up, across);
    a *= 180.0 / std::numbers::pi;
    return a < 0 ? a + 360.0 : a;
}

bool InSweep(const Sweep& s, double angle) {
    return s.full || (angle >= s.start && angle <= s.end) || angle + 360.0 <= s.end;
}

// Sets the pixels of [x1, x2] on row y that lie in the sweep (all of them for a full turn).
void SweptSpan(const Oval& o, const Sweep& s, int64_t x1, int64_t x2, int64_t y, uint8_t color) {
    if (s.full) {
        Span64(x1, x2, y, color);
        return;
    }
    const ClipBox c = RelativeClip();
    if (y < c.y1 || y > c.y2) return;
    const int64_t a = std::max(x1, c.x1), b = std::min(x2, c.x2);
    for (int64_t x = a; x <= b; ++x) {
        if (InSweep(s, PixelAngle(o, x - o.cx, y - o.cy))) Plot64(x, y, color);
    }
}

// Calls row(y, j) for each row of the ellipse that lies in the clip rectangle, j = |y - centre|.
template <typename Row>
void ForEachRow(const Oval& o, Row row) {
    const ClipBox c = RelativeClip();
    const int64_t top = std::max(c.y1, o.cy - o.yr), bottom = std::min(c.y2, o.cy + o.yr);
    for (int64_t y = top; y <= bottom; ++y) row(y, std::llabs(y - o.cy));
}

void DrawOutline(const Oval& o, const Sweep& s, uint8_t color) {
    ForEachRow(o, [&](int64_t y, int64_t j) {
        const int64_t hi = HalfWidth(o, j);
        const int64_t lo = std::min(HalfWidth(o, j + 1) + 1, hi);
        SweptSpan(o, s, o.cx + lo, o.cx + hi, y, color);
        SweptSpan(o, s, o.cx - hi, o.cx - lo, y, color);
    });
}

void DrawFilled(const Oval& o, const Sweep& s, uint8_t color) {
    ForEachRow(o, [&](int64_t y, int64_t j) {
        const int64_t w = HalfWidth(o, j);
        SweptSpan(o, s, o.cx - w, o.cx + w, y, color);
    });
}

// A radius of the ellipse drawn as a line from the centre to the rim at the given angle.
void DrawRadius(const Oval& o, double degrees, uint8_t color) {
    const double a = degrees * std::numbers::pi / 180.0;
    const auto dx = static_cast<int64_t>(std::nearbyint(static_cast<double>(o.xr) * std::cos(a)));
    const auto dy = static_cast<int64_t>(std::nearbyint(static_cast<double>(o.yr) * std::sin(a)));
    DrawLine(o.cx, o.cy, o.cx + dx, o.cy - dy, color);
}

// The y radius of a circle: the screen's pixels are taller than wide (640x350 on a 4:3 screen).
int64_t AspectRadius(int radius) {
    return static_cast<int64_t>(radius) * 7750 / 10000;
}

}  // namespace

void Line(int x1, int y1, int x2, int y2) {
    DrawLine(x1, y1, x2, y2, gfx::state.color);
}

void Circle(int x, int y, int radius) {
    if (radius < 0) return;
    DrawOutline({x, y, radius, AspectRadius(radius)}, {true, 0, 360}, gfx::state.color);
}

void Ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
    if (xRadius < 0 || yRadius < 0) return;
    DrawOutline({x, y, xRadius, yRadius}, MakeSweep(startAngle, endAngle), gfx::state.color);
}

void PieSlice(int x, int y, int startAngle, int endAngle, int radius) {
    if (radius < 0) return;
    const Oval o{x, y, radius, AspectRadius(radius)};
    const Sweep s = MakeSweep(startAngle, endAngle);
    DrawFilled(o, s, FillPaint());
    // A whole disc has no edges from the centre; a slice is closed by its two radii.
    DrawOutline(o, s, gfx::state.color);
    if (!s.full) {
        DrawRadius(o, s.start, gfx::state.color);
        DrawRadius(o, s.end, gfx::state.color);
    }
}

void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    Bar(x1, y1, x2, y2);
    const uint8_t c = gfx::state.color;
    const int64_t l = x1, t = y1, r = x2, b = y2;
    DrawLine(l, t, l, b, c);
    DrawLine(l, b, r, b, c);
    DrawLine(r, b, r, t, c);
    DrawLine(l, t, r, t, c);
    if (depth != 0) {
        // The side and top seen in depth, receding up and to the right.
        const int64_t d = depth, up = static_cast<int64_t>(depth) * 3 / 4;
        DrawLine(r, b, r + d, b - up, c);
        DrawLine(r + d, b - up, r + d, t - up, c);
        if (top) {
            DrawLine(r, t, r + d, t - up, c);
            DrawLine(l, t, l + d, t - up, c);
            DrawLine(l + d, t - up, r + d, t - up, c);
        }
    }
}

void FillPoly(int numPoints, const PointType* points) {
    if (numPoints <= 0 || points == nullptr) return;
    // Inside: on each row, the pixels whose centres lie between a pair of edge crossings (the
    // even-odd rule). An edge counts from its upper end's row up to but not including its lower
    // end's row, so a vertex between two edges is crossed once; the outline drawn afterwards
    // covers the rows and columns the crossings leave at the border.
    int64_t ymin = points[0].y, ymax = points[0].y;
    for (int i = 1; i < numPoints; ++i) {
        ymin = std::min<int64_t>(ymin, points[i].y);
        ymax = std::max<int64_t>(ymax, points[i].y);
    }
    const ClipBox c = RelativeClip();
    const uint8_t paint = FillPaint();
    static std::vector<double> crossings = [] {
        std::vector<double> v;
        v.reserve(64);
        return v;
    }();
    for (int64_t y = std::max(ymin, c.y1); y <= std::min(ymax, c.y2); ++y) {
        crossings.clear();
        for (int i = 0; i < numPoints; ++i) {
            const PointType& p = points[i];
            const PointType& q = points[(i + 1) % numPoints];
            const PointType& upper = p.y < q.y ? p : q;
            const PointType& lower = p.y < q.y ? q : p;
            if (upper.y == lower.y || y < upper.y || y >= lower.y) continue;
            crossings.push_back(upper.x + static_cast<double>((y - upper.y) * (lower.x - upper.x)) /
                                              static_cast<double>(lower.y - upper.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const auto a = static_cast<int64_t>(std::ceil(crossings[k]));
            const auto b = static_cast<int64_t>(std::floor(crossings[k + 1]));
            if (a <= b) Span64(a, b, y, paint);
        }
    }
    for (int i = 0; i < numPoints; ++i) {
        const PointType& p = points[i];
        const PointType& q = points[(i + 1) % numPoints];
        DrawLine(p.x, p.y, q.x, q.y, gfx::state.color);
    }
}
