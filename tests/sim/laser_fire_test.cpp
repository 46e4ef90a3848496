/*
 * Checks how the laser heats and destroys ships, first through ApplyLaserFire alone and then
 * through whole frames run by RunSimFrame. The direct tests write bearing, range, heat and laser
 * state into the shared game object and call the one step. The frame tests place ships by position
 * and let the scan, the lock-out and the kill accounting act in their turn. The expected heats
 * follow one law: a hit adds 2,500,000 divided by the range squared, and a ship that is not hit
 * loses 25, stopping at 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/sim.h"
#include "support/sim_fixture.h"

namespace {

// A ship at location 1 with its bearing and range set as the scan geometry would leave them.
void AimedShip(int s, double azimuth, double elevation, double range) {
    // Placing comes first so that the bearing and range written below are the ones that stand. No
    // scan runs in the tests that use this, so the bearing need not agree with the position: a
    // ship dead ahead can be given azimuth 357.
    PlaceShip(s, 1, range, 0, 0);
    game.shipAzimuth[s][1] = azimuth;
    game.shipElevation[s][1] = elevation;
    game.shipRange[s][1] = range;
}

TEST_F(SimTest, LaserWindowIsFiveDegreesWithoutWrapAround) {
    struct Case {
        double shipAzimuth, shipElevation, laserAzimuth, laserElevation;
        bool hit;
    };
    // Both differences must be at most 5, limit included, taken as plain numbers: 2 against 358
    // differs by 356 and misses. 10/-3 against 14/-8 differs by 4 and 5 and hits.
    const Case cases[] = {
        {2, 0, 358, 0, false},   {358, 0, 2, 0, false},  {5, 0, 0, 0, true},
        {5.01, 0, 0, 0, false},  {355, 0, 0, 0, false},  {0, 0, 5, 0, true},
        {90, 90, 90, 85, true},  {90, 90, 90, 95, true}, {90, 90, 90, 84, false},
        {90, 90, 90, 96, false}, {10, -3, 14, -8, true}, {10, -3, 14, -8.5, false},
    };
    for (const Case& c : cases) {
        ResetSimGame();
        AimedShip(1, c.shipAzimuth, c.shipElevation, 100);
        game.shipHeat[1][1] = 100;
        game.laserOn = true;
        game.laserAzimuth = c.laserAzimuth;
        game.laserElevation = c.laserElevation;
        ApplyLaserFire();
        // A hit at range 100 adds 250; a miss sheds 25.
        EXPECT_EQ(game.shipHeat[1][1], c.hit ? 350 : 75)
            << c.shipAzimuth << "/" << c.shipElevation << " vs " << c.laserAzimuth << "/"
            << c.laserElevation;
    }
}

TEST_F(SimTest, LaserHeatsOnlyWhenOnAndUsableAndAtTheFreightersLocation) {
    struct Case {
        bool on, usable;
        int location;
        double heat;
    };
    // The ship stays at location 1, so the last row fails because the freighter is elsewhere.
    const Case cases[] = {
        {true, true, 1, 350},
        {false, true, 1, 75},
        {true, false, 1, 75},
        {true, true, 2, 75},
    };
    for (const Case& c : cases) {
        ResetSimGame();
        AimedShip(2, 0, 0, 100);
        game.shipHeat[2][1] = 100;
        game.laserOn = c.on;
        game.laserUsable = c.usable;
        game.currentLocation = static_cast<int16_t>(c.location);
        ApplyLaserFire();
        EXPECT_EQ(game.shipHeat[2][1], c.heat) << c.on << c.usable << c.location;
    }
}

TEST_F(SimTest, OffTargetShipsShedHeatEverywhere) {
    AimedShip(1, 0, 0, 100);
    PlaceShip(2, 4, 10, 10, 10);
    game.shipHeat[1][1] = 24;
    game.shipHeat[2][4] = 990;
    ApplyLaserFire();
    EXPECT_EQ(game.shipHeat[1][1], 0);
    EXPECT_EQ(game.shipHeat[2][4], 965);
    // With the call above this makes 39 frames: 39 x 25 = 975 is gone and 15 is left.
    for (int frame = 2; frame <= 39; ++frame) ApplyLaserFire();
    EXPECT_EQ(game.shipHeat[2][4], 15);
    ApplyLaserFire();
    EXPECT_EQ(game.shipHeat[2][4], 0);
    EXPECT_FALSE(game.shipDestroyed[2][4]);
}

TEST_F(SimTest, HeatOfAThousandDestroysAndEveryShipInTheWindowIsHit) {
    game.laserOn = true;
    AimedShip(1, 1, 0, 50);
    AimedShip(2, 357, 0, 50);  // 4 degrees the other way round the back: no wrap-around
    AimedShip(3, 4, 0, 100);
    game.shipHeat[3][1] = 760;
    ApplyLaserFire();
    EXPECT_EQ(game.shipHeat[1][1], 1000);
    EXPECT_TRUE(game.shipDestroyed[1][1]);
    EXPECT_FALSE(game.shipDestroyed[2][1]);
    // 760 + 250: heat is not capped at 1000.
    EXPECT_EQ(game.shipHeat[3][1], 1010);
    EXPECT_TRUE(game.shipDestroyed[3][1]);
}

TEST_F(SimTest, OnOffOnAtTheEdgeOfTheShortRange) {
    AimedShip(1, 0, 0, 200);
    game.laserOn = true;
    // Each hit at 200 adds 62.5, so from 500 the seventh hit reaches 937.5 and the eighth exactly
    // 1000.
    for (int i = 0; i < 10; ++i) ApplyLaserFire();
    EXPECT_EQ(game.shipHeat[1][1], 625);
    game.laserOn = false;
    for (int i = 0; i < 5; ++i) ApplyLaserFire();
    EXPECT_EQ(game.shipHeat[1][1], 500);
    game.laserOn = true;
    for (int i = 0; i < 7; ++i) ApplyLaserFire();
    EXPECT_FALSE(game.shipDestroyed[1][1]);
    ApplyLaserFire();
    EXPECT_EQ(game.shipHeat[1][1], 1000);
    EXPECT_TRUE(game.shipDestroyed[1][1]);
}

// A ship on the freighter itself would take unbounded energy: it bursts, and its heat stays a
// number.
TEST_F(SimTest, ShipAtRangeZeroOnTargetBurstsWithFiniteHeat) {
    // 1e-200 squared underflows to zero; 1e-160 squared does not, but dividing by it overflows, so
    // a check for zero alone would not be enough.
    for (double range : {0.0, 1e-200, 1e-160}) {
        ResetSimGame();
        AimedShip(1, 0, 0, range);
        game.laserOn = true;
        ApplyLaserFire();
        EXPECT_TRUE(game.shipDestroyed[1][1]) << range;
        EXPECT_TRUE(std::isfinite(game.shipHeat[1][1])) << range;
        EXPECT_GE(game.shipHeat[1][1], 1000) << range;
    }
}

// From a cold laser the burst lasts 159 frames before the lock-out.
TEST_F(SimTest, ColdLaserBurstDestroysAt630ButNotAt640) {
    PlaceShip(1, 1, 630, 0, 0);
    PlaceShip(2, 1, 640, 0, 0);
    game.laserOn = true;
    // At 630 a hit adds about 6.299, which gives 995.2 after 158 frames and 1001.5 after 159.
    for (int frame = 1; frame <= 158; ++frame) RunSimFrame();
    EXPECT_FALSE(game.shipDestroyed[1][1]);
    EXPECT_TRUE(game.laserUsable);

    RunSimFrame();
    EXPECT_TRUE(game.shipDestroyed[1][1]) << "destroyed in the 159th frame";
    EXPECT_NEAR(game.shipHeat[2][1], 970.4, 0.1);
    EXPECT_FALSE(game.shipDestroyed[2][1]);

    // The lock-out acts before the laser step of the same frame, so the ship already loses 25
    // here.
    RunSimFrame();
    EXPECT_FALSE(game.laserUsable) << "locked out in the 160th frame";
    EXPECT_NEAR(game.shipHeat[2][1], 945.4, 0.1) << "the 640 ship sheds its heat again";
}

// A kill, end to end: marked in the laser step of one frame, removed and counted by the next
// frame's accounting, after which the aggressive ship left in the triad closes in.
TEST_F(SimTest, ALaserKillSetsTheTriadsAggressiveShipsOnTheFreighter) {
    PlaceShip(1, 1, 50, 0, 0);
    PlaceShip(2, 1, 0, 100, 0, true);
    PlaceShip(3, 1, 0, -200, 0, true);
    game.laserOn = true;

    RunSimFrame();
    EXPECT_TRUE(game.shipDestroyed[1][1]);
    EXPECT_TRUE(game.shipPresent[1][1]);
    EXPECT_EQ(game.shipY[2][1], 100) << "an intact triad does not close in";

    RunSimFrame();
    EXPECT_FALSE(game.shipPresent[1][1]);
    EXPECT_EQ(game.killCount, 1);
    EXPECT_EQ(game.shipsLeft[1], 2);
    EXPECT_EQ(game.shipY[2][1], 90);
    EXPECT_EQ(game.shipY[3][1], -180);

    // The range is measured before the ships move, so it shows where the second frame left the
    // ship.
    RunSimFrame();
    EXPECT_EQ(game.shipRange[2][1], 90);
    EXPECT_EQ(game.killCount, 1) << "counted once";
}

}  // namespace
