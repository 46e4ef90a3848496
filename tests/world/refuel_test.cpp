/*
 * Drives Refuel directly through the global game record, with no frames played, to check when it
 * fills the tanks and that it does so once per tanker.
 */
#include <gtest/gtest.h>

#include "play/play.h"
#include "support/game_fixture.h"
#include "world/world.h"

namespace {

class Refuelling : public GameFixture {};

// Each failing row breaks just one condition, so a dropped check shows up under that row's name;
// the range limit of 20 is inclusive.
TEST_F(Refuelling, OnlyAllFiveConditionsTogetherFillTheTanks) {
    struct {
        const char* what;
        int16_t location;
        bool present, requested, used;
        double range;
        bool fills;
    } const cases[] = {
        {"all hold", 5, true, true, false, 20, true},
        {"close", 5, true, true, false, 0.5, true},
        {"away from the gate", 4, true, true, false, 10, false},
        {"tanker destroyed", 5, false, true, false, 10, false},
        {"not requested", 5, true, false, false, 10, false},
        {"already used", 5, true, true, true, 10, false},
        {"just too far", 5, true, true, false, 20.000001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row sets the fuel and flags again, since a filling row before it leaves 115 and a
        // used tanker behind.
        game.currentLocation = c.location;
        game.tankerPresent = c.present;
        game.refuelRequested = c.requested;
        game.tankerUsed = c.used;
        game.tankerRange = c.range;
        game.antiHydrogen = 5;
        game.hydrogen = 2;
        game.hydrogenOut = true;
        game.contField = 50;
        game.hullTemp = 70;
        game.thrustX = 0;
        Refuel();
        EXPECT_EQ(game.antiHydrogen, c.fills ? 115 : 5);
        EXPECT_EQ(game.hydrogen, c.fills ? 115 : 2);
        EXPECT_EQ(game.hydrogenOut, !c.fills);
        EXPECT_EQ(game.tankerUsed, c.fills || c.used);
        // A refill uses up the request; a refused one leaves it standing, as in the row away from
        // the gate.
        EXPECT_EQ(game.refuelRequested, !c.fills && c.requested);
        // Neither the field, the hull nor the thrust is given back.
        EXPECT_EQ(game.contField, 50);
        EXPECT_EQ(game.hullTemp, 70);
        EXPECT_EQ(game.thrustX, 0);
    }
}

TEST_F(Refuelling, RAfterTheRefillIsIgnored) {
    game.currentLocation = 5;
    PlaceTanker(5, 5, 0);
    HandleKey('R');
    Refuel();
    ASSERT_TRUE(game.tankerUsed);
    // Fuel below 115 makes a second refill visible: 40 must still be 40 after the second R.
    game.antiHydrogen = 40;
    HandleKey('R');
    EXPECT_FALSE(game.refuelRequested);
    Refuel();
    EXPECT_EQ(game.antiHydrogen, 40);
}

}  // namespace
