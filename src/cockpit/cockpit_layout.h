// Where the parts of the cockpit stand on the play screen, named once for everything that draws or
// erases there: the panel and the displays of the cockpit, the warp's blanking of the scans, the
// gauge pointers of the ship systems, and the location line and laser lamp of play and its keys.
// Screen coordinates; rectangles include both corners.
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"

struct ScreenRect {
    int16_t left, top, right, bottom;
};

// Makes a cockpit window the viewport, clipping on (as everything of the game draws).
inline void UseWindow(const ScreenRect& r) {
    SetViewPort(r.left, r.top, r.right, r.bottom, true);
}

// The upper 640x320 of the screen, which the cockpit uses (the rows below stay black): the viewport
// of the panel, the thrust marks, the gauge pointers, the location line and the lamp.
constexpr ScreenRect kCockpitArea{0, 0, 639, 319};

// The short-range scan draws inside the window (12, 12)-(627, 150) that the bevels leave open.
constexpr ScreenRect kShortRangeWindow{13, 13, 623, 149};

// The long-range scan's viewport holds the disc and, above it, the label "LR Scan".
constexpr ScreenRect kLongRangeWindow{421, 171, 579, 329};
// The disc: its centre is the freighter's own white dot; the white rim has this radius, and the
// warp repaints the inside black with a radius one less.
constexpr int16_t kDiscCentreX = 500;
constexpr int16_t kDiscCentreY = 250;
constexpr int16_t kDiscRadius = 80;

// A gauge's box is (left, top)-(left + kGaugeWidth, top + kGaugeHeight). Its coloured scale fills
// the first kGaugeScaleRows rows inside; the pointer of a value stands in column left + the rounded
// value, from the scale's last row down.
struct GaugeBox {
    int16_t left, top;
};
constexpr int16_t kGaugeWidth = 120;
constexpr int16_t kGaugeHeight = 25;
constexpr int16_t kGaugeScaleRows = 9;
constexpr GaugeBox kAntiHydrogenGauge{30, 170};
constexpr GaugeBox kContFieldGauge{180, 170};
constexpr GaugeBox kHydrogenGauge{30, 210};
constexpr GaugeBox kLaserTempGauge{180, 210};
constexpr GaugeBox kLiqOxyGauge{30, 250};
constexpr GaugeBox kHullTempGauge{180, 250};
constexpr int16_t PointerRow(GaugeBox g) {
    return static_cast<int16_t>(g.top + kGaugeScaleRows);
}

// The thrust bars; each has a white middle line, where its mark stands at setting 0. The X and Z
// bars stand upright, the Y bar lies.
constexpr ScreenRect kXThrustBar{325, 220, 335, 270};
constexpr ScreenRect kZThrustBar{345, 220, 355, 270};
constexpr ScreenRect kYThrustBar{315, 290, 365, 300};
constexpr int16_t kUprightBarMiddle = (kXThrustBar.top + kXThrustBar.bottom) / 2;
constexpr int16_t kLyingBarMiddle = (kYThrustBar.left + kYThrustBar.right) / 2;

// The laser lamp: a box in the top bevel, whose inside the laser key paints.
constexpr ScreenRect kLampBox{349, 3, 355, 9};
constexpr ScreenRect kLampInside{350, 4, 354, 8};

// The warp controls on the dark grey panel: the heading, then the location line with the sector's
// locations from the left and the gate entry, and the marker under the current location's entry.
constexpr int16_t kWarpHeadingX = 5;
constexpr int16_t kWarpHeadingY = 298;
constexpr int16_t kLocationLineX = 5;
constexpr int16_t kGateEntryX = 355;
constexpr int16_t kLocationLineY = 308;
constexpr int16_t kLocationMarkerY = 317;
constexpr int16_t kLocationEntryWidth = 72;  // nine characters of the 8x8 font
