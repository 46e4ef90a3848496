#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/raster.h"
#include "support/test_support.h"

namespace {

using Pixel = std::pair<int, int>;  // screen x, y
using Screen = std::vector<uint8_t>;

Screen Snapshot() {
    return Screen(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
}

// The screen pixels of the given colour.
std::set<Pixel> PixelsOf(uint8_t colour) {
    std::set<Pixel> out;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (ScreenPixel(x, y) == colour) out.insert({x, y});
        }
    }
    return out;
}

// Every pixel of the screen a different colour, so that a changed or misplaced pixel shows.
void PaintPattern() {
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            PutPixel(x, y, static_cast<int16_t>((x * 7 + y * 3) % 16));
        }
    }
}

// Screen pixels that differ between two pictures.
std::vector<Pixel> Differences(const Screen& a, const Screen& b) {
    std::vector<Pixel> out;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        if (a[i] != b[i]) out.push_back({i % kScreenWidth, i / kScreenWidth});
    }
    return out;
}

class Graphics : public ::testing::Test {
  protected:
    void SetUp() override { SetGraphMode(kMode640x350); }
    ScopedHeadless headless;
};

// --- state after the mode is set -----------------------------------------------------------------

TEST_F(Graphics, SettingTheModeClearsTheScreenAndRestoresTheDefaults) {
    SetColor(3);
    SetFillStyle(kEmptyFill, 4);
    SetTextStyle(kTriplexFont, kHorizDir, 6);
    SetTextJustify(kCenterText, kCenterText);
    SetViewPort(100, 100, 200, 200, false);
    PutPixel(-50, -50, 9);
    SetGraphMode(kMode640x350);

    EXPECT_EQ(PixelsOf(0).size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    EXPECT_EQ(GetColor(), 15);
    EXPECT_EQ(gfx::state.font, kDefaultFont);
    EXPECT_EQ(gfx::state.size, 1);
    EXPECT_EQ(gfx::state.direction, kHorizDir);
    EXPECT_EQ(gfx::state.textH, kLeftText);
    EXPECT_EQ(gfx::state.textV, kTopText);
    // Solid fill in colour 15, viewport the whole screen with clipping on.
    Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    EXPECT_EQ(PixelsOf(15).size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    PutPixel(-1, 0, 4);
    PutPixel(kScreenWidth, kScreenHeight - 1, 4);
    EXPECT_TRUE(PixelsOf(4).empty());
}

TEST_F(Graphics, StartUpFindsTheScreenThroughTheBackEndAndKnowsItsOwnDriver) {
    int16_t driver = kDetect, mode = 0;
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, kVGA);
    EXPECT_EQ(mode, kMode640x350);
    EXPECT_TRUE(headless.backend.screenOpen);
    EXPECT_EQ(GraphErrorReason(), "");

    EXPECT_GE(RegisterBGIdriver(kEgaVgaDriver), 0);
    const char other[] = "EGAVGA";  // the same text elsewhere is not the driver
    EXPECT_LT(RegisterBGIdriver(other), 0);
    EXPECT_LT(RegisterBGIdriver(nullptr), 0);

    PutPixel(5, 5, 9);
    driver = kDetect;
    InitGraph(driver, mode, "");
    EXPECT_EQ(driver, kVGA);
    EXPECT_EQ(ScreenPixel(5, 5), 0);  // the mode is set afresh
    CloseGraph();
    EXPECT_FALSE(headless.backend.screenOpen);

    headless.backend.failOpen = true;
    headless.backend.failReason = "no display here";
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, kGrNotDetected);
    EXPECT_EQ(GraphErrorReason(), "no display here");
}

// --- viewports and clipping ----------------------------------------------------------------------

TEST_F(Graphics, CoordinatesAreRelativeToTheViewportAndClippedToIt) {
    SetViewPort(100, 50, 199, 99, true);
    PutPixel(0, 0, 4);
    PutPixel(99, 49, 5);
    PutPixel(100, 0, 6);  // one past the right edge
    PutPixel(0, 50, 6);   // one past the bottom
    PutPixel(-1, -1, 6);
    EXPECT_EQ(ScreenPixel(100, 50), 4);
    EXPECT_EQ(ScreenPixel(199, 99), 5);
    EXPECT_EQ(GetPixel(0, 0), 4);
    EXPECT_EQ(GetPixel(99, 49), 5);
    EXPECT_EQ(GetPixel(100, 0), 0);  // outside the viewport reads 0
    EXPECT_TRUE(PixelsOf(6).empty());

    ClearViewPort();
    EXPECT_EQ(ScreenPixel(100, 50), 0);
    EXPECT_EQ(ScreenPixel(199, 99), 0);
}

TEST_F(Graphics, ClearViewPortBlanksExactlyTheViewport) {
    PaintPattern();
    const Screen before = Snapshot();
    SetViewPort(13, 13, 623, 149, true);
    ClearViewPort();
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inside = x >= 13 && x <= 623 && y >= 13 && y <= 149;
            ASSERT_EQ(ScreenPixel(x, y), inside ? 0 : before[y * kScreenWidth + x])
                << x << "," << y;
        }
    }
}

TEST_F(Graphics, AViewportOffTheScreenOrWithSwappedCornersIsRefused) {
    SetViewPort(100, 50, 199, 99, true);
    for (const auto& [x1, y1, x2, y2] :
         std::vector<std::tuple<int, int, int, int>>{{-5, 0, 100, 100},
                                                     {0, 0, 640, 100},
                                                     {0, 0, 100, 350},
                                                     {50, 0, 40, 100},
                                                     {0, 60, 100, 50},
                                                     {INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
        SetViewPort(x1, y1, x2, y2, true);
    }
    PutPixel(0, 0, 4);
    EXPECT_EQ(ScreenPixel(100, 50), 4);
}

TEST_F(Graphics, WithClippingOffTheViewportOnlyMovesTheOrigin) {
    SetViewPort(100, 100, 200, 200, false);
    PutPixel(-50, -50, 4);
    Line(-100, 0, -90, 0);
    EXPECT_EQ(ScreenPixel(50, 50), 4);
    EXPECT_EQ(ScreenPixel(0, 100), 15);
    EXPECT_EQ(ScreenPixel(10, 100), 15);
    PutPixel(600, 0, 4);  // beyond the screen: still nothing
    EXPECT_EQ(PixelsOf(4).size(), 1u);
}

// Every primitive, at coordinates far outside the viewport (negative, 10000, the limits of int),
// changes nothing outside the viewport; the sanitizer build checks that nothing overflows.
TEST_F(Graphics, NoPrimitiveReachesOutsideTheViewportWhateverItsCoordinates) {
    PaintPattern();
    const Screen before = Snapshot();
    SetViewPort(100, 50, 199, 99, true);
    uint8_t sprite[4 + 12];
    GetImage(0, 0, 3, 2, sprite);
    const PointType hugePoly[] = {{INT16_MIN, INT16_MIN}, {INT16_MAX, 0}, {0, INT16_MAX}};
    const std::vector<std::function<void()>> draws = {
        [] { Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
        [] { Line(INT_MAX, INT_MIN, INT_MIN, INT_MAX); },
        [] { Line(INT_MIN, 5, INT_MAX, 5); },
        [] { Line(-10000, 10000, 10000, -10000); },
        [] { Circle(50, 25, INT_MAX); },
        [] { Circle(INT_MAX, INT_MAX, INT_MAX); },
        [] { Circle(INT_MIN, INT_MIN, 10000); },
        [] { Ellipse(50, 25, 0, 360, INT_MAX, INT_MAX); },
        [] { Ellipse(INT_MAX, 0, INT_MIN, INT_MAX, INT_MAX, 3); },
        [] { Ellipse(10, 10, 45, 300, 10000, 10000); },
        [] { PieSlice(50, 25, 0, 360, INT_MAX); },
        [] { PieSlice(INT_MIN, INT_MAX, 30, 200, INT_MAX); },
        [] { Bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
        [] { Bar3D(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, true); },
        [] { Bar3D(-10000, 10000, 10000, -10000, 0, true); },
        [&] { FillPoly(3, hugePoly); },
        [&] { PutImage(-2, -1, sprite, kXorPut); },
        [&] { PutImage(98, 48, sprite, kXorPut); },
        [&] { PutImage(10000, 10000, sprite, kXorPut); },
        [&] { PutImage(INT_MIN, INT_MAX, sprite, kXorPut); },
        [&] { PutImage(INT_MAX, INT_MAX, sprite, kXorPut); },
    };
    for (size_t i = 0; i < draws.size(); ++i) {
        SetColor(static_cast<int16_t>(1 + i % 15));
        SetFillStyle(kSolidFill, static_cast<int16_t>(15 - i % 15));
        draws[i]();
        for (const auto& [x, y] : Differences(before, Snapshot())) {
            ASSERT_TRUE(x >= 100 && x <= 199 && y >= 50 && y <= 99)
                << "draw " << i << " changed " << x << "," << y;
        }
    }
}

TEST_F(Graphics, ShapesMuchLargerThanTheViewportShowTheirVisiblePart) {
    SetViewPort(100, 50, 199, 99, true);
    SetColor(4);
    Line(INT_MIN, 5, INT_MAX, 5);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(GetPixel(x, 5), 4) << x;
    EXPECT_EQ(PixelsOf(4).size(), 100u);

    ClearViewPort();
    Line(-10000, -10000, 10000, 10000);  // the diagonal through the viewport's corner
    for (int t = 0; t < 50; ++t) EXPECT_EQ(GetPixel(t, t), 4) << t;
    EXPECT_EQ(PixelsOf(4).size(), 50u);

    ClearViewPort();
    SetFillStyle(kSolidFill, 6);
    PieSlice(50, 25, 0, 360, INT_MAX);  // a disc that covers the whole viewport
    EXPECT_EQ(PixelsOf(6).size(), 100u * 50u);

    ClearViewPort();
    SetColor(2);
    Circle(50 + 1000000, 25, 1000000);  // its leftmost column passes through x 50
    EXPECT_EQ(GetPixel(50, 25), 2);
    EXPECT_EQ(GetPixel(49, 25), 0);
    EXPECT_EQ(GetPixel(51, 25), 0);
}

// A line entering the viewport from far away must set the pixels it would set if the whole of it
// were drawn: the clipped start takes up the stepping where a full drawing would be.
TEST_F(Graphics, AClippedLineSetsTheSamePixelsAsTheWholeLine) {
    // End points on the screen, so that the whole line is stepped from its start.
    const std::vector<std::tuple<int, int, int, int>> lines = {
        {5, 3, 630, 340}, {620, 10, 15, 150}, {150, 345, 330, 2}, {250, 75, 250, 75}};
    for (const auto& [x1, y1, x2, y2] : lines) {
        SetGraphMode(kMode640x350);
        Line(x1, y1, x2, y2);
        const Screen whole = Snapshot();
        SetGraphMode(kMode640x350);
        SetViewPort(200, 60, 299, 119, true);
        Line(x1 - 200, y1 - 60, x2 - 200, y2 - 60);
        const Screen clipped = Snapshot();
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool inside = x >= 200 && x <= 299 && y >= 60 && y <= 119;
                ASSERT_EQ(clipped[y * kScreenWidth + x], inside ? whole[y * kScreenWidth + x] : 0)
                    << "line " << x1 << "," << y1 << " " << x2 << "," << y2 << " at " << x << ","
                    << y;
            }
        }
    }
}

// --- lines ---------------------------------------------------------------------------------------

TEST_F(Graphics, LinesSetOnePixelPerStepOnTheLineTheSameEitherWay) {
    const std::vector<std::tuple<int, int, int, int>> lines = {
        {10, 10, 30, 10},    {10, 10, 10, 40},  {10, 10, 40, 40},  {40, 10, 10, 40},
        {0, 0, 4, 2},        {12, 150, 0, 319}, {627, 12, 639, 0}, {5, 100, 600, 107},
        {300, 20, 311, 300}, {7, 7, 7, 7},      {0, 349, 639, 0},  {639, 349, 0, 348}};
    for (const auto& [x1, y1, x2, y2] : lines) {
        SCOPED_TRACE(::testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
        SetGraphMode(kMode640x350);
        Line(x1, y1, x2, y2);
        const std::set<Pixel> forward = PixelsOf(15);
        SetGraphMode(kMode640x350);
        Line(x2, y2, x1, y1);
        EXPECT_EQ(PixelsOf(15), forward);

        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        const int steps = std::max(dx, dy);
        EXPECT_EQ(forward.size(), static_cast<size_t>(steps + 1));
        EXPECT_TRUE(forward.count({x1, y1}));
        EXPECT_TRUE(forward.count({x2, y2}));
        for (const auto& [x, y] : forward) {
            // Across the long axis each pixel lies within half a pixel of the true line.
            if (steps == 0) continue;
            if (dx >= dy) {
                const double trueY = y1 + static_cast<double>(y2 - y1) * (x - x1) / (x2 - x1);
                EXPECT_LE(std::fabs(y - trueY), 0.5) << x << "," << y;
            } else {
                const double trueX = x1 + static_cast<double>(x2 - x1) * (y - y1) / (y2 - y1);
                EXPECT_LE(std::fabs(x - trueX), 0.5) << x << "," << y;
            }
        }
    }
}

// --- the cockpit's bevels and boxes --------------------------------------------------------------

void DrawBevels() {
    const PointType bevels[4][4] = {{{0, 0}, {12, 12}, {627, 12}, {639, 0}},
                                    {{0, 0}, {12, 12}, {12, 150}, {0, 319}},
                                    {{639, 0}, {627, 12}, {627, 150}, {639, 319}},
                                    {{0, 319}, {12, 150}, {627, 150}, {639, 319}}};
    const int16_t fills[4] = {9, 1, 1, 8};
    SetColor(15);
    SetViewPort(0, 0, 639, 319, true);
    for (int i = 0; i < 4; ++i) {
        SetFillStyle(kSolidFill, fills[i]);
        FillPoly(4, bevels[i]);
    }
}

TEST_F(Graphics, TheFourBevelsFrameTheScanWindowWithWhiteEdges) {
    DrawBevels();
    struct Sample {
        int x, y;
        uint8_t colour;
    };
    const Sample samples[] = {
        // insides
        {300, 5, 9},
        {8, 3, 9},
        {634, 3, 9},
        {5, 100, 1},
        {3, 8, 1},
        {634, 100, 1},
        {637, 8, 1},
        {300, 300, 8},
        {2, 234, 1},
        {10, 234, 8},
        {637, 234, 1},
        {629, 234, 8},
        {14, 152, 8},
        // white edges: the outer border, the window's border, the four corner diagonals
        {0, 0, 15},
        {300, 0, 15},
        {639, 0, 15},
        {0, 200, 15},
        {639, 200, 15},
        {300, 319, 15},
        {12, 12, 15},
        {300, 12, 15},
        {627, 12, 15},
        {12, 80, 15},
        {627, 80, 15},
        {300, 150, 15},
        {6, 6, 15},
        {633, 6, 15},
        {12, 150, 15},
        {627, 150, 15},
        {0, 319, 15},
        {639, 319, 15}};
    for (const Sample& s : samples) {
        EXPECT_EQ(ScreenPixel(s.x, s.y), s.colour) << s.x << "," << s.y;
    }
    // The diagonals are unbroken.
    for (int t = 0; t <= 12; ++t) {
        EXPECT_EQ(ScreenPixel(t, t), 15) << t;
        EXPECT_EQ(ScreenPixel(639 - t, t), 15) << t;
    }
    // The bevels cover rows 0..319 but for the inside of the window, which they leave black; the
    // rows below the panel stay black.
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool window = x >= 13 && x <= 626 && y >= 13 && y <= 149;
            if (window || y >= 320) {
                ASSERT_EQ(ScreenPixel(x, y), 0) << x << "," << y;
            } else {
                ASSERT_NE(ScreenPixel(x, y), 0) << x << "," << y;
            }
        }
    }
}

TEST_F(Graphics, BoxesAreFilledAndOutlinedAndBarsAreFilledOnly) {
    DrawBevels();
    SetFillStyle(kSolidFill, 0);
    SetColor(15);
    struct Box {
        int x1, y1, x2, y2;
    };
    // The lamp, the six gauges and the three thrust bars.
    const Box boxes[] = {{349, 3, 355, 9},     {30, 170, 150, 195},  {180, 170, 300, 195},
                         {30, 210, 150, 235},  {180, 210, 300, 235}, {30, 250, 150, 275},
                         {180, 250, 300, 275}, {325, 220, 335, 270}, {345, 220, 355, 270},
                         {315, 290, 365, 300}};
    for (const Box& b : boxes) {
        const uint8_t around = ScreenPixel(b.x1 - 1, b.y1 - 1);
        Bar3D(b.x1, b.y1, b.x2, b.y2, 0, true);
        for (int y = b.y1 - 1; y <= b.y2 + 1; ++y) {
            for (int x = b.x1 - 1; x <= b.x2 + 1; ++x) {
                const bool outside = x < b.x1 || x > b.x2 || y < b.y1 || y > b.y2;
                const bool edge = x == b.x1 || x == b.x2 || y == b.y1 || y == b.y2;
                const uint8_t want = outside ? around : edge ? 15 : 0;
                ASSERT_EQ(ScreenPixel(x, y), want)
                    << "box " << b.x1 << "," << b.y1 << " at " << x << "," << y;
            }
        }
    }
    // A scale band: Bar paints its rectangle and nothing around it, no outline.
    SetFillStyle(kSolidFill, 4);
    Bar(31, 171, 71, 179);
    for (int y = 170; y <= 180; ++y) {
        for (int x = 30; x <= 72; ++x) {
            const bool inside = x >= 31 && x <= 71 && y >= 171 && y <= 179;
            const uint8_t want = inside ? 4 : (x == 30 || y == 170) ? 15 : 0;
            ASSERT_EQ(ScreenPixel(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(Graphics, ABarWithDepthShowsItsSideAndTopReceding) {
    SetFillStyle(kSolidFill, 2);
    Bar3D(100, 100, 120, 140, 8, true);  // the side goes 8 across and 6 up
    for (int y = 94; y <= 134; ++y) EXPECT_EQ(ScreenPixel(128, y), 15) << y;  // the back edge
    for (int x = 108; x <= 128; ++x) EXPECT_EQ(ScreenPixel(x, 94), 15) << x;  // the top's back
    for (const Pixel& p : {Pixel{104, 97}, Pixel{124, 97}, Pixel{124, 137}}) {
        EXPECT_EQ(ScreenPixel(p.first, p.second), 15) << p.first << "," << p.second;
    }
    EXPECT_EQ(ScreenPixel(110, 120), 2);  // the front is filled, the side is not
    EXPECT_EQ(ScreenPixel(125, 120), 0);
    SetGraphMode(kMode640x350);
    Bar3D(100, 100, 120, 140, 8, false);  // no top: above the front only the back edge stands,
                                          // for the next bar stacked on this one to meet
    std::set<Pixel> above;
    for (const Pixel& p : PixelsOf(15)) {
        if (p.second < 100) above.insert(p);
    }
    EXPECT_EQ(above,
              (std::set<Pixel>{{128, 94}, {128, 95}, {128, 96}, {128, 97}, {128, 98}, {128, 99}}));
}

TEST_F(Graphics, TheEmptyFillPaintsTheBackground) {
    PaintPattern();
    SetFillStyle(kEmptyFill, 4);
    Bar(10, 10, 20, 20);
    for (int y = 10; y <= 20; ++y) {
        for (int x = 10; x <= 20; ++x) EXPECT_EQ(ScreenPixel(x, y), 0);
    }
}

// --- circles, ellipses and slices ----------------------------------------------------------------

// True when the set of pixels is one piece (pixels touching at an edge or a corner).
bool Connected(const std::set<Pixel>& pixels) {
    if (pixels.empty()) return true;
    std::set<Pixel> seen{*pixels.begin()};
    std::vector<Pixel> todo{*pixels.begin()};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Pixel n{x + dx, y + dy};
                if (pixels.count(n) && seen.insert(n).second) todo.push_back(n);
            }
        }
    }
    return seen.size() == pixels.size();
}

// The pixels reached from a start pixel through black pixels touching at an edge.
std::set<Pixel> BlackRegion(Pixel start) {
    std::set<Pixel> seen{start};
    std::vector<Pixel> todo{start};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (const auto& [dx, dy] : {Pixel{1, 0}, Pixel{-1, 0}, Pixel{0, 1}, Pixel{0, -1}}) {
            const Pixel n{x + dx, y + dy};
            if (n.first < 0 || n.second < 0 || n.first >= kScreenWidth || n.second >= kScreenHeight)
                continue;
            if (ScreenPixel(n.first, n.second) == 0 && seen.insert(n).second) todo.push_back(n);
        }
    }
    return seen;
}

TEST_F(Graphics, TheLongRangeRimIsAClosedSymmetricEllipseOfRadii80And62) {
    Circle(500, 250, 80);
    const std::set<Pixel> rim = PixelsOf(15);
    for (const Pixel& p : {Pixel{420, 250}, Pixel{580, 250}, Pixel{500, 188}, Pixel{500, 312}}) {
        EXPECT_TRUE(rim.count(p)) << p.first << "," << p.second;
    }
    // The flat top and bottom of the wide ellipse.
    for (int x = 490; x <= 510; ++x) {
        EXPECT_TRUE(rim.count({x, 188})) << x;
        EXPECT_TRUE(rim.count({x, 312})) << x;
    }
    EXPECT_FALSE(rim.count({489, 188}));
    EXPECT_FALSE(rim.count({511, 188}));
    for (const auto& [x, y] : rim) {
        ASSERT_TRUE(x >= 420 && x <= 580 && y >= 188 && y <= 312) << x << "," << y;
        ASSERT_TRUE(rim.count({1000 - x, y}) && rim.count({x, 500 - y})) << x << "," << y;
    }
    EXPECT_TRUE(Connected(rim));
    // No gap: the black inside does not leak out.
    const std::set<Pixel> inside = BlackRegion({500, 250});
    EXPECT_FALSE(inside.count({0, 0}));
    EXPECT_TRUE(inside.count({421, 250}));
    EXPECT_TRUE(inside.count({500, 189}));
}

TEST_F(Graphics, CircleHasTheAspectRadiusAndMatchesEllipse) {
    struct Case {
        int radius, yRadius;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{4, 3}, Case{13, 10}, Case{80, 62},
                         Case{79, 61}, Case{200, 155}}) {
        SetGraphMode(kMode640x350);
        Circle(320, 175, c.radius);
        const std::set<Pixel> circle = PixelsOf(15);
        SetGraphMode(kMode640x350);
        Ellipse(320, 175, 0, 360, c.radius, c.yRadius);
        EXPECT_EQ(PixelsOf(15), circle) << c.radius;
        EXPECT_TRUE(circle.count({320 + c.radius, 175}) && circle.count({320 - c.radius, 175}));
        EXPECT_TRUE(circle.count({320, 175 - c.yRadius}) && circle.count({320, 175 + c.yRadius}));
        EXPECT_FALSE(circle.count({320, 175 - c.yRadius - 1}));
        EXPECT_FALSE(circle.count({320 + c.radius + 1, 175}));
        EXPECT_TRUE(Connected(circle)) << c.radius;
    }
}

// The short-range burst sprite: radius 1 about (1, 1) in its 4x3 scratch area. With the aspect its
// y radius is 0, so the shape is a dash on the middle row.
TEST_F(Graphics, DegenerateRadiiDrawStrokesAndTheBurstLiesOnOneRow) {
    SetViewPort(0, 0, 9, 9, true);
    ClearViewPort();
    SetColor(14);
    Circle(1, 1, 1);
    EXPECT_EQ(PixelsOf(14), (std::set<Pixel>{{0, 1}, {1, 1}, {2, 1}}));

    struct Case {
        int xr, yr;
        std::set<Pixel> pixels;  // screen pixels about the centre (100, 100)
    };
    const Case cases[] = {
        {0, 0, {{100, 100}}},
        {0, 2, {{100, 98}, {100, 99}, {100, 100}, {100, 101}, {100, 102}}},
        {3, 0, {{97, 100}, {98, 100}, {99, 100}, {100, 100}, {101, 100}, {102, 100}, {103, 100}}},
    };
    for (const Case& c : cases) {
        SetGraphMode(kMode640x350);
        Ellipse(100, 100, 0, 360, c.xr, c.yr);
        EXPECT_EQ(PixelsOf(15), c.pixels) << c.xr << "x" << c.yr;
    }
    SetGraphMode(kMode640x350);
    Circle(100, 100, 0);
    EXPECT_EQ(PixelsOf(15), (std::set<Pixel>{{100, 100}}));
    Circle(100, 100, -5);
    Ellipse(100, 100, 0, 360, -1, 4);
    PieSlice(100, 100, 0, 360, -3);
    EXPECT_EQ(PixelsOf(15).size(), 1u);
}

TEST_F(Graphics, EllipseArcsRunCounterClockwiseFromThreeOClock) {
    const int cx = 320, cy = 175, xr = 60, yr = 30;
    Ellipse(cx, cy, 0, 360, xr, yr);
    const std::set<Pixel> full = PixelsOf(15);

    struct Case {
        int start, end;
        std::function<bool(int dx, int dy)> within;  // where the arc's pixels may lie
        std::vector<Pixel> must;                     // offsets it must include
    };
    const std::vector<Case> cases = {
        {0, 90, [](int dx, int dy) { return dx >= 0 && dy <= 0; }, {{xr, 0}, {0, -yr}}},
        {90, 180, [](int dx, int dy) { return dx <= 0 && dy <= 0; }, {{0, -yr}, {-xr, 0}}},
        {180, 270, [](int dx, int dy) { return dx <= 0 && dy >= 0; }, {{-xr, 0}, {0, yr}}},
        {270, 360, [](int dx, int dy) { return dx >= 0 && dy >= 0; }, {{0, yr}, {xr, 0}}},
        // start beyond end: the arc runs on through 3 o'clock
        {270, 90, [](int dx, int) { return dx >= 0; }, {{0, yr}, {xr, 0}, {0, -yr}}},
        {-90, 90, [](int dx, int) { return dx >= 0; }, {{0, yr}, {xr, 0}, {0, -yr}}},
    };
    std::set<Pixel> quarters;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << ".." << c.end);
        SetGraphMode(kMode640x350);
        Ellipse(cx, cy, c.start, c.end, xr, yr);
        const std::set<Pixel> arc = PixelsOf(15);
        EXPECT_TRUE(Connected(arc));
        for (const auto& [x, y] : arc) {
            EXPECT_TRUE(full.count({x, y})) << x << "," << y;  // on the ellipse
            EXPECT_TRUE(c.within(x - cx, y - cy)) << x << "," << y;
        }
        for (const auto& [dx, dy] : c.must)
            EXPECT_TRUE(arc.count({cx + dx, cy + dy})) << dx << "," << dy;
        if (c.end - c.start == 90) quarters.insert(arc.begin(), arc.end());
    }
    EXPECT_EQ(quarters, full);
    for (const auto& [start, end] : {std::pair{90, 450}, std::pair{0, 720}, std::pair{360, 0}}) {
        SetGraphMode(kMode640x350);
        Ellipse(cx, cy, start, end, xr, yr);
        EXPECT_EQ(PixelsOf(15), full) << start << ".." << end;
    }
}

TEST_F(Graphics, APieSliceIsTheCircleFilledWithTheFillStyle) {
    Circle(320, 175, 80);
    const std::set<Pixel> circle = PixelsOf(15);
    SetGraphMode(kMode640x350);
    SetFillStyle(kSolidFill, 4);
    PieSlice(320, 175, 0, 360, 80);
    EXPECT_EQ(PixelsOf(15), circle);  // outlined in the current colour, the circle's own rim
    const std::set<Pixel> filled = PixelsOf(4);
    // The fill is exactly the inside of the rim.
    SetGraphMode(kMode640x350);
    Circle(320, 175, 80);
    std::set<Pixel> inside = BlackRegion({320, 175});
    EXPECT_EQ(filled, inside);
}

TEST_F(Graphics, APartialSliceIsClosedByItsRadii) {
    SetFillStyle(kSolidFill, 4);
    PieSlice(320, 175, 0, 90, 80);  // the upper right quarter: x radius 80, y radius 62
    const std::set<Pixel> fill = PixelsOf(4), edge = PixelsOf(15);
    ASSERT_FALSE(fill.empty());
    for (const auto& [x, y] : fill) EXPECT_TRUE(x >= 320 && y <= 175) << x << "," << y;
    for (int x = 320; x <= 400; ++x)
        EXPECT_TRUE(edge.count({x, 175})) << x;  // the 3 o'clock radius
    for (int y = 113; y <= 175; ++y) EXPECT_TRUE(edge.count({320, y})) << y;  // the 12 o'clock one
    EXPECT_TRUE(Connected(edge));
    EXPECT_EQ(ScreenPixel(360, 150), 4);
    EXPECT_EQ(ScreenPixel(280, 150), 0);
}

// The warp repaints the long-range disc with a black slice of radius 79 inside the white rim of
// radius 80: the rim stays whole, and everything the long-range marks can reach turns black.
TEST_F(Graphics, TheRepaintOfRadius79KeepsTheRimAndBlanksTheDisc) {
    SetViewPort(0, 0, 639, 319, true);
    SetFillStyle(kSolidFill, 8);
    Bar(380, 170, 620, 319);
    Circle(500, 250, 80);
    const std::set<Pixel> rim = PixelsOf(15);
    // Marks all over the inside of the rim.
    for (int y = 189; y <= 311; ++y) {
        int left = 420, right = 580;
        while (!rim.count({left, y})) ++left;
        while (!rim.count({right, y})) --right;
        while (rim.count({left + 1, y})) ++left;
        while (rim.count({right - 1, y})) --right;
        for (int x = left + 1; x < right; ++x) PutPixel(x, y, 12);
    }
    SetColor(0);
    SetFillStyle(kSolidFill, 0);
    PieSlice(500, 250, 0, 360, 79);
    SetColor(15);
    PutPixel(500, 250, 15);

    std::set<Pixel> white = PixelsOf(15);
    white.erase({500, 250});
    EXPECT_EQ(white, rim);
    // Between the two, one pixel is left on five rows in each quarter, all beyond the marks' reach.
    std::set<Pixel> ring;
    for (const auto& [dx, dy] :
         {Pixel{78, 12}, Pixel{68, 32}, Pixel{57, 43}, Pixel{53, 46}, Pixel{33, 56}}) {
        for (const int sx : {-1, 1}) {
            for (const int sy : {-1, 1}) ring.insert({500 + sx * dx, 250 + sy * dy});
        }
    }
    EXPECT_EQ(PixelsOf(12), ring);
    // The marks lie within 64 pixels of the freighter's own position on the scan, (499, 250).
    for (const auto& [x, y] : ring) EXPECT_GT(std::hypot(x - 499, y - 250), 64.0);
    EXPECT_EQ(ScreenPixel(421, 250), 0);
    EXPECT_EQ(ScreenPixel(500, 189), 0);
    EXPECT_EQ(ScreenPixel(419, 250), 8);  // outside the rim nothing changed
}

// --- polygons ------------------------------------------------------------------------------------

TEST_F(Graphics, FillPolyFillsTheInsideAndOutlinesTheEdges) {
    SetFillStyle(kSolidFill, 2);
    SetColor(14);
    const PointType triangle[] = {{100, 100}, {200, 100}, {100, 200}};
    FillPoly(3, triangle);
    for (int y = 100; y <= 200; ++y) {
        for (int x = 100; x <= 200; ++x) {
            const int s = (x - 100) + (y - 100);  // 100 on the slanted edge
            const uint8_t want = (x == 100 || y == 100 || s == 100) ? 14 : s < 100 ? 2 : 0;
            ASSERT_EQ(ScreenPixel(x, y), want) << x << "," << y;
        }
    }
    // Fewer points: a point, a line; none at all draws nothing.
    SetGraphMode(kMode640x350);
    const PointType two[] = {{10, 10}, {20, 15}};
    FillPoly(1, two);
    EXPECT_EQ(PixelsOf(15), (std::set<Pixel>{{10, 10}}));
    FillPoly(2, two);
    EXPECT_EQ(PixelsOf(15).size(), 11u);
    const Screen before = Snapshot();
    FillPoly(0, two);
    FillPoly(-3, two);
    FillPoly(3, nullptr);
    EXPECT_EQ(Snapshot(), before);
}

// --- bitmaps -------------------------------------------------------------------------------------

TEST_F(Graphics, ImageSizeHoldsTheRectangleAndCapturesRoundTrip) {
    EXPECT_GE(ImageSize(0, 0, 3, 2), 12u);
    EXPECT_GE(ImageSize(3, 2, 0, 0), 12u);
    EXPECT_LE(ImageSize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 4u + kScreenWidth * kScreenHeight);
    PaintPattern();
    std::vector<uint8_t> bitmap(ImageSize(10, 20, 19, 24));
    GetImage(10, 20, 19, 24, bitmap.data());
    const Screen before = Snapshot();
    SetViewPort(300, 100, 400, 200, true);
    ClearViewPort();
    PutImage(5, 6, bitmap.data(), 0);  // a plain copy
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(GetPixel(5 + x, 6 + y), before[(20 + y) * kScreenWidth + 10 + x]);
        }
    }
}

struct Sprite {
    std::vector<uint8_t> bits;
};

// Captures a shape drawn in the top-left scratch area, as the game makes its sprites.
Sprite Capture(int w, int h, const std::function<void()>& draw) {
    SetViewPort(0, 0, 9, 15, true);
    ClearViewPort();
    draw();
    Sprite s{std::vector<uint8_t>(ImageSize(0, 0, w - 1, h - 1))};
    GetImage(0, 0, w - 1, h - 1, s.bits.data());
    ClearViewPort();
    return s;
}

TEST_F(Graphics, XorTwiceRestoresTheScreenEvenWhereBitmapsOverlap) {
    const Sprite enemy = Capture(4, 3, [] {
        SetColor(12);
        Line(0, 1, 3, 1);
        Line(1, 0, 2, 0);
        Line(0, 2, 3, 2);
    });
    const Sprite burst = Capture(4, 3, [] {
        SetColor(14);
        Circle(1, 1, 1);
    });
    const Sprite pointer = Capture(2, 15, [] {
        SetColor(4);
        Line(0, 0, 0, 14);
    });
    SetViewPort(0, 0, 639, 349, true);
    PaintPattern();
    DrawBevels();  // white edges and coloured fills under the marks
    SetViewPort(13, 13, 623, 149, true);
    const Screen before = Snapshot();

    // Drawn in one order, erased in another, overlapping each other and the window's border.
    const std::vector<std::pair<const Sprite*, Pixel>> marks = {
        {&enemy, {5, 5}},   {&burst, {6, 6}},     {&enemy, {7, 5}},      {&pointer, {6, 0}},
        {&enemy, {-2, -1}}, {&burst, {608, 135}}, {&pointer, {609, 130}}};
    for (const auto& [s, p] : marks) PutImage(p.first, p.second, s->bits.data(), kXorPut);
    EXPECT_NE(Snapshot(), before);
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        PutImage(it->second.first, it->second.second, it->first->bits.data(), kXorPut);
        if (it == marks.rbegin() + 2) {
            PutImage(5, 5, enemy.bits.data(), kXorPut);  // out of order
            PutImage(5, 5, enemy.bits.data(), kXorPut);
        }
    }
    EXPECT_EQ(Differences(before, Snapshot()), std::vector<Pixel>{});
}

TEST_F(Graphics, XorShowsTheMarkOverWhatLiesBeneathAndClipsAtTheViewport) {
    const Sprite tick = Capture(9, 2, [] {
        SetColor(4);
        Line(0, 0, 8, 0);
    });
    SetViewPort(0, 0, 639, 319, true);
    SetColor(15);
    Line(325, 245, 335, 245);  // a thrust bar's white middle line
    PutImage(326, 245, tick.bits.data(), kXorPut);
    for (int x = 326; x <= 334; ++x) EXPECT_EQ(ScreenPixel(x, 245), 11) << x;  // white XOR red
    EXPECT_EQ(ScreenPixel(325, 245), 15);
    EXPECT_EQ(ScreenPixel(335, 245), 15);
    PutImage(326, 240, tick.bits.data(), kXorPut);
    for (int x = 326; x <= 334; ++x) EXPECT_EQ(ScreenPixel(x, 240), 4) << x;  // red over black
    EXPECT_EQ(ScreenPixel(326, 241), 0);  // the spare row shows nothing

    // Partly outside: only the part inside the viewport changes.
    SetGraphMode(kMode640x350);
    SetViewPort(100, 100, 199, 199, true);
    PutImage(-4, 50, tick.bits.data(), kXorPut);
    PutImage(95, 99, tick.bits.data(), kXorPut);
    EXPECT_EQ(PixelsOf(4), (std::set<Pixel>{{100, 150},
                                            {101, 150},
                                            {102, 150},
                                            {103, 150},
                                            {104, 150},
                                            {195, 199},
                                            {196, 199},
                                            {197, 199},
                                            {198, 199},
                                            {199, 199}}));
}

TEST_F(Graphics, TheScreenVersionMovesWhenPixelsMayHaveChanged) {
    uint8_t sprite[4 + 4];
    GetImage(0, 0, 1, 1, sprite);
    sprite[4] = 12;
    const PointType tri[] = {{1, 1}, {5, 1}, {1, 5}};
    const std::vector<std::pair<const char*, std::function<void()>>> draws = {
        {"PutPixel", [] { PutPixel(1, 1, 3); }},
        {"Line", [] { Line(0, 0, 5, 5); }},
        {"Circle", [] { Circle(50, 50, 5); }},
        {"Ellipse", [] { Ellipse(50, 50, 0, 90, 5, 5); }},
        {"PieSlice", [] { PieSlice(50, 50, 0, 360, 5); }},
        {"Bar", [] { Bar(1, 1, 4, 4); }},
        {"Bar3D", [] { Bar3D(1, 1, 4, 4, 0, true); }},
        {"FillPoly", [&] { FillPoly(3, tri); }},
        {"ClearViewPort", [] { ClearViewPort(); }},
        {"PutImage", [&] { PutImage(3, 3, sprite, kXorPut); }},
        {"SetGraphMode", [] { SetGraphMode(kMode640x350); }},
    };
    for (const auto& [name, draw] : draws) {
        const uint32_t before = ScreenVersion();
        draw();
        EXPECT_NE(ScreenVersion(), before) << name;
    }
}

}  // namespace
