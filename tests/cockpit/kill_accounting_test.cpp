/*
 * Marks craft as destroyed in the shared game state, runs the accounting directly or through a
 * whole displayed frame, and checks that each marked ship is counted a single time.
 */
#include <gtest/gtest.h>

#include "cockpit/cockpit_fixture.h"
#include "play/play.h"
#include "world/world.h"

namespace {

using KillAccounting = CockpitTest;

TEST_F(KillAccounting, AMarkedShipCountsOnceInTheNextFrame) {
    game.currentLocation = 3;
    game.killCount = 7;
    HandleKey('K');  // at the end of a frame
    EXPECT_EQ(game.killCount, 7);
    DisplayFrame();
    EXPECT_EQ(game.killCount, 8);
    EXPECT_EQ(game.shipsLeft[3], 2);
    EXPECT_FALSE(game.shipPresent[1][3]);
    EXPECT_TRUE(game.shipDestroyed[1][3]);  // stays marked until the next sector
    // The destroyed mark is still set in these frames, so a count based on the mark alone would
    // climb past 8.
    for (int frame = 0; frame < 3; ++frame) {
        HandleKey('K');  // again: ship 1 is gone already
        DisplayFrame();
    }
    EXPECT_EQ(game.killCount, 8);
    EXPECT_EQ(game.shipsLeft[3], 2);
}

TEST_F(KillAccounting, EverySlotOfTheSectorIsExaminedAndTheTankerIsNoKill) {
    game.currentLocation = 1;
    game.shipDestroyed[2][1] = true;
    game.shipDestroyed[3][1] = true;
    game.shipDestroyed[1][4] = true;
    game.shipDestroyed[3][5] = true;
    game.tankerDestroyed = true;
    AccountKills();
    EXPECT_EQ(game.killCount, 4);
    // Indexed by location from 1, so the leading 0 is filler: location 1 loses two of its three
    // ships, locations 4 and 5 one each.
    const int16_t left[] = {0, 1, 3, 3, 2, 2};
    for (int l = 1; l <= kLocations; ++l) EXPECT_EQ(game.shipsLeft[l], left[l]) << l;
    EXPECT_FALSE(game.tankerPresent);
    EXPECT_TRUE(game.shipPresent[1][1]);
    // The whole triad gone: the count stops at 0.
    game.shipDestroyed[1][1] = true;
    AccountKills();
    // A second pass over the same marks must add nothing: 4 kills plus ship 1 stay at 5.
    AccountKills();
    EXPECT_EQ(game.shipsLeft[1], 0);
    EXPECT_EQ(game.killCount, 5);
}

TEST_F(KillAccounting, EndsTheBlankAfterAWarp) {
    WarpTo(2);
    ASSERT_TRUE(game.scansCleared);
    // With no craft marked, the pass still has to clear the flag the warp set.
    AccountKills();
    EXPECT_FALSE(game.scansCleared);
    EXPECT_EQ(game.killCount, 0);
    EXPECT_TRUE(game.tankerPresent);
}

}  // namespace
