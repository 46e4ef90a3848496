// The fixed part of the play screen: the bevelled frame round the short-range scan, the six gauges,
// the laser lamp, the long-range disc, the thrust bars and the heading of the warp controls.
#include "cockpit/cockpit.h"
#include "cockpit/cockpit_layout.h"
#include "platform/graphics/graphics.h"

namespace {

struct Bevel {
    PointType points[4];
    int16_t fill;
};

// Together the four cover rows 0-319 except the short-range scan window (12, 12)-(627, 150).
constexpr Bevel kBevels[4] = {
    {{{0, 0}, {12, 12}, {627, 12}, {639, 0}}, 9},        // top, light blue
    {{{0, 0}, {12, 12}, {12, 150}, {0, 319}}, 1},        // left, blue
    {{{639, 0}, {627, 12}, {627, 150}, {639, 319}}, 1},  // right, blue
    {{{0, 319}, {12, 150}, {627, 150}, {639, 319}}, 8},  // bottom, dark grey
};

constexpr int16_t kRed = 4;
constexpr int16_t kYellow = 14;
constexpr int16_t kGreen = 2;

struct Gauge {
    const char* label;  // ten rows above the box, at its left edge
    GaugeBox box;
    bool hotIsRed;  // temperatures are red at the high end, quantities at the low end
};

// In the order the labels and boxes are drawn.
constexpr Gauge kGauges[6] = {
    {"AntiHydrogen", kAntiHydrogenGauge, false},
    {"ContField", kContFieldGauge, false},
    {"Hydrogen", kHydrogenGauge, false},
    {"Laser Temp", kLaserTempGauge, true},
    {"LiqOxy", kLiqOxyGauge, false},
    {"Hull Temp", kHullTempGauge, true},
};

// The scales are painted with the temperatures after the quantities.
constexpr int kScaleOrder[6] = {0, 1, 2, 4, 3, 5};

void DrawScale(const Gauge& g) {
    // Nine rows along the top of the box's inside, in three bands of 41, 40 and 38 columns.
    const int x = g.box.left;
    const int top = g.box.top + 1;
    const int bottom = g.box.top + kGaugeScaleRows;
    const int16_t low = g.hotIsRed ? kGreen : kRed;
    const int16_t high = g.hotIsRed ? kRed : kGreen;
    SetFillStyle(kSolidFill, low);
    Bar(x + 1, top, x + 41, bottom);
    SetFillStyle(kSolidFill, kYellow);
    Bar(x + 42, top, x + 81, bottom);
    SetFillStyle(kSolidFill, high);
    Bar(x + 82, top, x + 119, bottom);
}

}  // namespace

void DrawCockpitPanel() {
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    SetTextJustify(kLeftText, kTopText);
    SetColor(15);
    UseWindow(kCockpitArea);

    for (const Bevel& b : kBevels) {
        SetFillStyle(kSolidFill, b.fill);
        FillPoly(4, b.points);
    }

    for (const Gauge& g : kGauges) {
        OutTextXY(g.box.left, g.box.top - 10, g.label);
    }

    SetFillStyle(kSolidFill, 0);
    SetColor(15);
    OutTextXY(300, 2, "Laser");
    Bar3D(kLampBox.left, kLampBox.top, kLampBox.right, kLampBox.bottom, 0, true);

    for (const Gauge& g : kGauges) {
        Bar3D(g.box.left, g.box.top, g.box.left + kGaugeWidth, g.box.top + kGaugeHeight, 0, true);
    }
    for (int i : kScaleOrder) {
        DrawScale(kGauges[i]);
    }

    OutTextXY(473, 178, "LR Scan");

    SetColor(0);
    SetFillStyle(kSolidFill, 0);
    PieSlice(kDiscCentreX, kDiscCentreY, 0, 360, kDiscRadius);
    SetColor(15);
    Circle(kDiscCentreX, kDiscCentreY, kDiscRadius);
    PutPixel(kDiscCentreX, kDiscCentreY, 15);

    OutTextXY(305, 196, "Thrusters");
    OutTextXY(325, 208, "X");
    OutTextXY(345, 208, "Z");
    OutTextXY(335, 278, "Y");

    for (const ScreenRect& bar : {kXThrustBar, kZThrustBar}) {
        Bar3D(bar.left, bar.top, bar.right, bar.bottom, 0, true);
        Line(bar.left, kUprightBarMiddle, bar.right, kUprightBarMiddle);
    }
    Bar3D(kYThrustBar.left, kYThrustBar.top, kYThrustBar.right, kYThrustBar.bottom, 0, true);
    Line(kLyingBarMiddle, kYThrustBar.top, kLyingBarMiddle, kYThrustBar.bottom);

    OutTextXY(kWarpHeadingX, kWarpHeadingY, "WarpSystems Control");
}
