#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "support/game_fixture.h"
#include "world/world.h"

namespace {

// The line of the warp controls: the list from x 5 and the gate entry from x 355, rows 308-315,
// with a row of panel above and below; the marker stands in row 317.
constexpr int kX1 = 4, kY1 = 307, kX2 = 434, kY2 = 316;

class LocationLine : public GameFixture {
  protected:
    void Key(KeyCode code) {
        game.scansCleared = false;  // as kill accounting leaves it before every key step
        HandleKey(code);
    }

    static void ExpectLine(std::initializer_list<PlacedText> texts) {
        const std::string shown = ScreenRect(kX1, kY1, kX2, kY2);
        const std::string expected = ExpectedTextRect(kX1, kY1, kX2, kY2, texts);
        ASSERT_NE(expected.find('0' + 15), std::string::npos) << "the texts drew nothing";
        EXPECT_EQ(shown, expected);
    }

    // Row 317 over the line: the red marker XOR the dark grey panel under entry L, panel elsewhere.
    static void ExpectMarkerUnder(int location) {
        const int left = 5 + 72 * (location - 1);
        for (int x = kX1; x <= kX2; ++x) {
            const bool marker = x >= left && x <= left + 8;
            ASSERT_EQ(ScreenPixel(x, 317), marker ? (8 ^ 4) : 8) << "x " << x;
            ASSERT_EQ(ScreenPixel(x, 318), 8) << "x " << x;
        }
    }
};

TEST_F(LocationLine, StartOfPlayShowsSectorOnesListWithTheMarkerUnderItsFirstEntry) {
    ExpectLine({{5, 308, game.locationListLine[1]}});
    ExpectMarkerUnder(1);
}

TEST_F(LocationLine, TheGateEntryShowsOnlyAtTheGate) {
    Key('5');
    ExpectLine({{5, 308, game.locationListLine[1]}, {355, 308, " 6-Schpum"}});
    ExpectMarkerUnder(5);
    EXPECT_EQ(ScreenPixel(293, 317), 8 ^ 4);  // under "5-Gate"
    EXPECT_EQ(ScreenPixel(292, 317), 8);

    Key('2');
    ExpectLine({{5, 308, game.locationListLine[1]}});
    ExpectMarkerUnder(2);

    const std::string before = ScreenRect(kX1, kY1, kX2, kY2);
    Key('3');
    EXPECT_EQ(ScreenRect(kX1, kY1, kX2, kY2), before);
    ExpectMarkerUnder(3);
}

TEST_F(LocationLine, PassingAGateLeavesExactlyTheNextSectorsList) {
    Key('5');
    Key('6');
    ASSERT_EQ(game.currentSector, 2);
    ExpectLine({{5, 308,
                 "1-Schpum 2-Gorki  3-Ara\xA4"
                 "a  4-Conon  5-Gate 2"}});
    ExpectMarkerUnder(1);
    // The next gate shows its own entry.
    Key('5');
    ExpectLine({{5, 308, game.locationListLine[2]}, {355, 308, " 6-Phart "}});
}

TEST_F(LocationLine, AFailedWarpLeavesTheLineAlone) {
    game.antiHydrogen = 9;
    const std::string before = ScreenRect(0, 300, 639, 319);
    Key('5');
    EXPECT_EQ(ScreenRect(0, 300, 639, 319), before);
    ExpectMarkerUnder(1);
}

}  // namespace
