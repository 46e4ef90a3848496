#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cockpit/cockpit.h"
#include "cockpit/cockpit_fixture.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/raster.h"

namespace {

using CockpitPanel = CockpitTest;

struct Point {
    const char* what;
    int x, y;
    int colour;
};

// Colours at the coordinates the panel is laid out by.
const std::vector<Point> kPanelPoints = {
    // The bevels' fills, their white outlines, and the black scan window they frame.
    {"top bevel", 320, 5, 9},
    {"left bevel", 5, 100, 1},
    {"right bevel", 634, 100, 1},
    {"bottom bevel", 400, 160, 8},
    {"bottom bevel, lower left", 3, 316, 8},
    {"top-left mitre", 6, 6, 15},
    {"window top edge", 300, 12, 15},
    {"window left edge", 12, 80, 15},
    {"window right edge", 627, 80, 15},
    {"window bottom edge", 300, 150, 15},
    {"scan window", 320, 80, 0},
    {"below the panel", 320, 330, 0},
    // Scales: first and last columns of each band, on the scale's first and last rows.
    {"AntiHydrogen red first", 31, 171, 4},
    {"AntiHydrogen red last", 71, 179, 4},
    {"AntiHydrogen yellow first", 72, 171, 14},
    {"AntiHydrogen yellow last", 111, 179, 14},
    {"AntiHydrogen green first", 112, 171, 2},
    {"AntiHydrogen green last", 149, 179, 2},
    {"ContField red first", 181, 171, 4},
    {"ContField yellow", 222, 175, 14},
    {"ContField green last", 299, 179, 2},
    {"Hydrogen red first", 31, 211, 4},
    {"Hydrogen yellow last", 111, 219, 14},
    {"Hydrogen green last", 149, 219, 2},
    {"Laser Temp green first", 181, 211, 2},
    {"Laser Temp green last", 221, 219, 2},
    {"Laser Temp yellow first", 222, 211, 14},
    {"Laser Temp yellow last", 261, 211, 14},
    {"Laser Temp red first", 262, 211, 4},
    {"Laser Temp red last", 299, 219, 4},
    {"LiqOxy red first", 31, 251, 4},
    {"LiqOxy green last", 149, 259, 2},
    {"Hull Temp green first", 181, 251, 2},
    {"Hull Temp yellow", 240, 255, 14},
    {"Hull Temp red last", 299, 259, 4},
    // Gauge boxes: white outlines, black below the nine scale rows.
    {"AntiHydrogen box top-left", 30, 170, 15},
    {"AntiHydrogen box bottom-right", 150, 195, 15},
    {"AntiHydrogen below scale", 31, 180, 0},
    {"AntiHydrogen box inside", 90, 194, 0},
    {"Hull Temp box bottom-right", 300, 275, 15},
    {"Hull Temp below scale", 299, 260, 0},
    // The laser lamp.
    {"lamp box top-left", 349, 3, 15},
    {"lamp box bottom-right", 355, 9, 15},
    {"lamp inside", 350, 4, 0},
    {"lamp inside", 354, 8, 0},
    // The long-range disc: rim at x radius 80 and y radius 62, black inside, white centre dot.
    {"rim right", 580, 250, 15},
    {"rim left", 420, 250, 15},
    {"rim top", 500, 188, 15},
    {"rim bottom", 500, 312, 15},
    {"outside rim right", 581, 250, 8},
    {"outside rim left", 419, 250, 8},
    {"outside rim top", 500, 187, 8},
    {"outside rim bottom", 500, 313, 8},
    {"inside rim right", 579, 250, 0},
    {"inside rim top", 500, 189, 0},
    {"centre dot", 500, 250, 15},
    {"beside the centre", 501, 250, 0},
    {"beside the centre", 500, 249, 0},
    // The thrust bars and their middle lines.
    {"X bar top-left", 325, 220, 15},
    {"X bar bottom-right", 335, 270, 15},
    {"X bar middle line", 330, 245, 15},
    {"X bar inside", 330, 230, 0},
    {"Z bar middle line", 354, 245, 15},
    {"Z bar inside", 350, 260, 0},
    {"Y bar top-left", 315, 290, 15},
    {"Y bar bottom-right", 365, 300, 15},
    {"Y bar middle line", 340, 295, 15},
    {"Y bar inside", 330, 295, 0},
};

TEST_F(CockpitPanel, ColoursAtTheLayoutsCoordinates) {
    for (const Point& p : kPanelPoints) {
        EXPECT_EQ(ScreenPixel(p.x, p.y), p.colour) << p.what << " at " << p.x << ", " << p.y;
    }
}

struct Label {
    const char* text;
    int x, y;
};
const std::vector<Label> kLabels = {
    {"AntiHydrogen", 30, 160},
    {"ContField", 180, 160},
    {"Hydrogen", 30, 200},
    {"Laser Temp", 180, 200},
    {"LiqOxy", 30, 240},
    {"Hull Temp", 180, 240},
    {"Laser", 300, 2},
    {"LR Scan", 473, 178},
    {"Thrusters", 305, 196},
    {"X", 325, 208},
    {"Z", 345, 208},
    {"Y", 335, 278},
    {"WarpSystems Control", 5, 298},
};

// A label is white text on the 8x8 font's cells from its point, justified left and top: every
// character cell holding a letter has white in it, and the rows just above and below are clear.
TEST_F(CockpitPanel, LabelsStandAtTheirPoints) {
    for (const Label& label : kLabels) {
        SCOPED_TRACE(label.text);
        const std::string text = label.text;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ' ') continue;
            int white = 0;
            const int cx = label.x + 8 * static_cast<int>(i);
            for (int y = label.y; y < label.y + 8; ++y) {
                for (int x = cx; x < cx + 8; ++x) white += ScreenPixel(x, y) == 15;
            }
            EXPECT_GT(white, 3) << "character " << i;
        }
        const int width = 8 * static_cast<int>(text.size());
        for (int x = label.x; x < label.x + width; ++x) {
            EXPECT_NE(ScreenPixel(x, label.y - 1), 15) << "above, x " << x;
        }
        // The cell after the text is free of it (the lamp box follows "Laser" further right).
        for (int y = label.y; y < label.y + 8; ++y) {
            EXPECT_NE(ScreenPixel(label.x + width + 1, y), 15) << "after, y " << y;
        }
    }
}

TEST_F(CockpitPanel, TheScanWindowKeepsWhateverTheScreenHeld) {
    // Inside the bevels' outlines the panel draws nothing.
    SetGraphMode(kMode640x350);
    SetFillStyle(kSolidFill, 5);
    Bar(13, 13, 626, 149);
    DrawCockpitPanel();
    int changed = 0;
    for (int y = 13; y <= 149; ++y) {
        for (int x = 13; x <= 626; ++x) changed += ScreenPixel(x, y) != 5;
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(ScreenPixel(12, 13), 15);
    EXPECT_EQ(ScreenPixel(627, 149), 15);
}

TEST_F(CockpitPanel, LeavesThePanelViewportWhiteAndTheDefaultText) {
    SetGraphMode(kMode640x350);
    SetTextStyle(kTriplexFont, kHorizDir, 4);
    SetTextJustify(kCenterText, kBottomText);
    SetViewPort(10, 10, 20, 20, true);
    DrawCockpitPanel();
    const gfx::State& s = gfx::state;
    EXPECT_EQ(s.vpX1, 0);
    EXPECT_EQ(s.vpY1, 0);
    EXPECT_EQ(s.vpX2, 639);
    EXPECT_EQ(s.vpY2, 319);
    EXPECT_TRUE(s.clip);
    EXPECT_EQ(s.color, 15);
    EXPECT_EQ(s.fillPattern, kSolidFill);
    EXPECT_EQ(s.fillColor, 0);
    EXPECT_EQ(s.font, kDefaultFont);
    EXPECT_EQ(s.direction, kHorizDir);
    EXPECT_EQ(s.size, 1);
    EXPECT_EQ(s.textH, kLeftText);
    EXPECT_EQ(s.textV, kTopText);
}

TEST_F(CockpitPanel, TheWarpsRepaintOfTheDiscLeavesTheEmptyPanelAsItWas) {
    // The repaint of radius 79 stays inside the rim; an empty disc looks the same before and after.
    const std::vector<uint8_t> before(ScreenPixels(),
                                      ScreenPixels() + kScreenWidth * kScreenHeight);
    WarpTo(1);
    EXPECT_EQ(std::vector<uint8_t>(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight),
              before);
}

}  // namespace
