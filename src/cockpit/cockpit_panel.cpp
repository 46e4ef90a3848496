// The fixed part of the play screen: the bevelled frame round the short-range scan, the six gauges,
// the laser lamp, the long-range disc, the thrust bars and the heading of the warp controls.
#include "cockpit/cockpit.h"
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
    const char* label;
    int16_t labelX, labelY;
    int16_t left, top;  // the box is (left, top)-(left + 120, top + 25)
    bool hotIsRed;      // temperatures are red at the high end, quantities at the low end
};

// In the order the labels and boxes are drawn.
constexpr Gauge kGauges[6] = {
    {"AntiHydrogen", 30, 160, 30, 170, false}, {"ContField", 180, 160, 180, 170, false},
    {"Hydrogen", 30, 200, 30, 210, false},     {"Laser Temp", 180, 200, 180, 210, true},
    {"LiqOxy", 30, 240, 30, 250, false},       {"Hull Temp", 180, 240, 180, 250, true},
};

// The scales are painted with the temperatures after the quantities.
constexpr int kScaleOrder[6] = {0, 1, 2, 4, 3, 5};

void DrawScale(const Gauge& g) {
    // Nine rows along the top of the box's inside, in three bands of 41, 40 and 38 columns.
    const int x = g.left;
    const int top = g.top + 1;
    const int bottom = g.top + 9;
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
    SetViewPort(0, 0, 639, 319, true);

    for (const Bevel& b : kBevels) {
        SetFillStyle(kSolidFill, b.fill);
        FillPoly(4, b.points);
    }

    for (const Gauge& g : kGauges) {
        OutTextXY(g.labelX, g.labelY, g.label);
    }

    SetFillStyle(kSolidFill, 0);
    SetColor(15);
    OutTextXY(300, 2, "Laser");
    Bar3D(349, 3, 355, 9, 0, true);

    for (const Gauge& g : kGauges) {
        Bar3D(g.left, g.top, g.left + 120, g.top + 25, 0, true);
    }
    for (int i : kScaleOrder) {
        DrawScale(kGauges[i]);
    }

    OutTextXY(473, 178, "LR Scan");

    SetColor(0);
    SetFillStyle(kSolidFill, 0);
    PieSlice(500, 250, 0, 360, 80);
    SetColor(15);
    Circle(500, 250, 80);
    PutPixel(500, 250, 15);

    OutTextXY(305, 196, "Thrusters");
    OutTextXY(325, 208, "X");
    OutTextXY(345, 208, "Z");
    OutTextXY(335, 278, "Y");

    Bar3D(325, 220, 335, 270, 0, true);
    Line(325, 245, 335, 245);
    Bar3D(345, 220, 355, 270, 0, true);
    Line(345, 245, 355, 245);
    Bar3D(315, 290, 365, 300, 0, true);
    Line(340, 290, 340, 300);

    OutTextXY(5, 298, "WarpSystems Control");
}
