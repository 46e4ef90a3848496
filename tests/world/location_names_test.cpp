/*
 * Checks that FillLocationNames fills the global game record with fixed-width location lists and
 * gate entries whose names agree from one sector to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "world/world.h"

namespace {

class LocationNames : public ::testing::Test {
  protected:
    void SetUp() override {
        game = GameState{};
        FillLocationNames();
    }
};

TEST_F(LocationNames, EveryListHasFiveEntriesOfNineCharacters) {
    for (int s = 1; s <= kSectors; ++s) {
        SCOPED_TRACE("sector " + std::to_string(s));
        const std::string& line = game.locationListLine[s];
        // Five entries of nine make 45, less the blank after the last: the gate entry starts at 36
        // and is 8 long, so 44. The indexing below relies on this length.
        ASSERT_EQ(line.size(), 44u);
        for (int k = 1; k <= 5; ++k) {
            // Entry k starts 9 characters, 72 pixels, after entry k - 1.
            EXPECT_EQ(line[9 * (k - 1)], '0' + k);
            EXPECT_EQ(line[9 * (k - 1) + 1], '-');
            if (k < 5) {
                EXPECT_EQ(line[9 * k - 1], ' ');
            }
        }
        // Sector 10 needs two digits, so its number takes the blank's place and the entry stays
        // eight characters.
        const std::string gate = s < 10 ? "5-Gate " + std::to_string(s) : "5-Gate10";
        EXPECT_EQ(line.substr(36), gate);
    }
}

TEST_F(LocationNames, EachGateNamesTheFirstLocationOfTheNextSector) {
    for (int s = 1; s < kSectors; ++s) {
        SCOPED_TRACE("sector " + std::to_string(s));
        ASSERT_EQ(game.gateWarpLine[s].size(), 9u);
        // substr(2, 6) drops "1-" and keeps the padded name: "1-Schpum" in sector 2 gives "
        // 6-Schpum" for sector 1.
        EXPECT_EQ(game.gateWarpLine[s], " 6-" + game.locationListLine[s + 1].substr(2, 6));
    }
    EXPECT_EQ(game.gateWarpLine[10], " 6-TFAFHQ");
}

TEST_F(LocationNames, TextsAreCodePage437WithTheirBlanks) {
    EXPECT_EQ(game.locationListLine[1], "1-EiWelt 2-Spoomi 3-Nkombo 4-Adelpi 5-Gate 1");
    // The literal is split after \xA4 because a hex escape takes in every hex digit that follows,
    // here the a.
    EXPECT_EQ(game.locationListLine[2],
              "1-Schpum 2-Gorki  3-Ara\xA4"
              "a  4-Conon  5-Gate 2");
    EXPECT_EQ(game.locationListLine[6],
              "1-Hlandr 2-Rh\x94"
              "nne 3-Arafor 4-Uziast 5-Gate 6");
    EXPECT_EQ(game.locationListLine[7],
              "1-Treine 2-Sparro 3-\x8E"
              "schte 4-\xAB"
              " Hell 5-Gate 7");
    EXPECT_EQ(game.locationListLine[8],
              "1-\x90"
              "n\x90"
              "nli 2-Hovmak 3-Querl  4-Ulmeko 5-Gate 8");
    EXPECT_EQ(game.locationListLine[10], "1-Sefnar 2-Duvrak 3-Ixly   4-Permoz 5-Gate10");
    EXPECT_EQ(game.gateWarpLine[2], " 6-Phart ");
    EXPECT_EQ(game.gateWarpLine[4], " 6-1987A ");
    EXPECT_EQ(game.gateWarpLine[8], " 6-Tizmo ");
}

}  // namespace
