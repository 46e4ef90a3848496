#include <gtest/gtest.h>

#include <vector>

#include "cockpit/cockpit.h"
#include "cockpit/cockpit_fixture.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/raster.h"
#include "play/play.h"

namespace {

class ThrustIndicators : public CockpitTest {
  protected:
    ThrustIndicators() { InitThrustIndicators(); }
};

// Rows of the X bar's column 330 (or the Z bar's 350) that are not as the panel drew them.
std::vector<int> MarkedRows(int column) {
    std::vector<int> rows;
    for (int y = 220; y <= 270; ++y) {
        const int c = ScreenPixel(column, y);
        const bool panelWhite = y == 220 || y == 245 || y == 270;
        if (c != (panelWhite ? 15 : 0)) rows.push_back(y);
    }
    return rows;
}

// Columns of the Y bar's row 295 that are not as the panel drew them.
std::vector<int> MarkedColumns() {
    std::vector<int> cols;
    for (int x = 315; x <= 365; ++x) {
        const int c = ScreenPixel(x, 295);
        const bool panelWhite = x == 315 || x == 340 || x == 365;
        if (c != (panelWhite ? 15 : 0)) cols.push_back(x);
    }
    return cols;
}

TEST_F(ThrustIndicators, TheMarksStartOnTheMiddleLinesInLightCyan) {
    EXPECT_EQ(MarkedRows(330), std::vector<int>{245});
    EXPECT_EQ(MarkedRows(350), std::vector<int>{245});
    EXPECT_EQ(MarkedColumns(), std::vector<int>{340});
    for (int x = 326; x <= 334; ++x) EXPECT_EQ(ScreenPixel(x, 245), 11) << x;
    for (int x = 346; x <= 354; ++x) EXPECT_EQ(ScreenPixel(x, 245), 11) << x;
    for (int y = 291; y <= 299; ++y) EXPECT_EQ(ScreenPixel(340, y), 11) << y;
    EXPECT_EQ(ScreenPixel(325, 245), 15);  // the bars' outlines are left alone
    EXPECT_EQ(ScreenPixel(335, 245), 15);
    EXPECT_EQ(ScreenPixel(340, 290), 15);
    EXPECT_EQ(ScreenPixel(340, 300), 15);
}

constexpr KeyCode kIns = 128 + 82;
constexpr KeyCode kDel = 128 + 83;

// A key handled at the end of one frame moves the mark in the next.
void PressAndShow(KeyCode key) {
    HandleKey(key);
    DrawThrustIndicators();
}

TEST_F(ThrustIndicators, EachMarkFollowsItsSettingFiveRowsAPress) {
    // Five presses of "-" take the X mark from the middle line up to the bar's top edge.
    for (int press = 1; press <= 5; ++press) {
        PressAndShow('-');
        EXPECT_EQ(MarkedRows(330), std::vector<int>{245 - 5 * press}) << press;
    }
    EXPECT_EQ(ScreenPixel(330, 220), 11);  // over the white edge
    EXPECT_EQ(ScreenPixel(330, 245), 15);  // the middle line is whole again
    const uint32_t before = ScreenVersion();
    PressAndShow('-');  // a sixth changes nothing
    EXPECT_EQ(ScreenVersion(), before);
    EXPECT_EQ(MarkedRows(330), std::vector<int>{220});

    // Z down to the bar's lower edge.
    for (int press = 0; press < 6; ++press) PressAndShow('Z');
    EXPECT_EQ(MarkedRows(350), std::vector<int>{270});
    EXPECT_EQ(ScreenPixel(350, 270), 11);

    // Ins moves the Y mark left, Del right.
    PressAndShow(kIns);
    EXPECT_EQ(MarkedColumns(), std::vector<int>{335});
    EXPECT_EQ(ScreenPixel(335, 291), 4);
    PressAndShow(kDel);
    PressAndShow(kDel);
    PressAndShow(kDel);
    EXPECT_EQ(MarkedColumns(), std::vector<int>{350});
    EXPECT_EQ(MarkedRows(330), std::vector<int>{220});  // the others stay
    EXPECT_EQ(MarkedRows(350), std::vector<int>{270});
}

TEST_F(ThrustIndicators, NothingIsDrawnWhileTheSettingsStand) {
    PressAndShow('-');
    PressAndShow('-');
    for (int press = 0; press < 5; ++press) PressAndShow(kDel);
    PressAndShow('A');
    for (int frame = 0; frame < 3; ++frame) {
        const uint32_t before = ScreenVersion();
        DrawThrustIndicators();
        EXPECT_EQ(ScreenVersion(), before);
    }
    EXPECT_EQ(MarkedRows(330), std::vector<int>{235});
    EXPECT_EQ(MarkedColumns(), std::vector<int>{365});
    EXPECT_EQ(MarkedRows(350), std::vector<int>{240});
}

TEST_F(ThrustIndicators, TheMarksShowTheSettingsWhenTheThrustersRunDry) {
    PressAndShow('-');
    PressAndShow(kIns);
    // What the systems check does when the hydrogen runs out: thrust cut, settings kept.
    game.hydrogenOut = true;
    game.thrustX = game.thrustY = game.thrustZ = 0;
    DrawThrustIndicators();
    EXPECT_EQ(MarkedRows(330), std::vector<int>{240});
    EXPECT_EQ(MarkedColumns(), std::vector<int>{335});
    // The keys still move the marks, though the thrust stays cut.
    PressAndShow('-');
    PressAndShow('A');
    EXPECT_EQ(MarkedRows(330), std::vector<int>{235});
    EXPECT_EQ(MarkedRows(350), std::vector<int>{240});
    EXPECT_EQ(game.thrustX, 0);
    EXPECT_EQ(game.thrustZ, 0);
}

TEST_F(ThrustIndicators, BothLeaveThePanelViewport) {
    SetViewPort(421, 171, 579, 329, true);
    InitThrustIndicators();
    EXPECT_EQ(gfx::state.vpX1, 0);
    EXPECT_EQ(gfx::state.vpY2, 319);
    SetViewPort(13, 13, 623, 149, true);
    DrawThrustIndicators();
    EXPECT_EQ(gfx::state.vpX1, 0);
    EXPECT_EQ(gfx::state.vpY1, 0);
    EXPECT_EQ(gfx::state.vpX2, 639);
    EXPECT_EQ(gfx::state.vpY2, 319);
}

}  // namespace
