#include <gtest/gtest.h>

#include <cmath>

#include "sim/sim.h"
#include "support/sim_fixture.h"

namespace {

// Ships at the freighter's location at the given ranges straight ahead; 0 leaves a slot empty.
void ShipsAtRanges(const double (&ranges)[3]) {
    for (int s = 1; s <= 3; ++s) {
        if (ranges[s - 1] > 0) PlaceShip(s, 1, ranges[s - 1], 0, 0);
    }
    ScanGeometry();
}

TEST_F(SimTest, HullSlotsApplyInTurnOnTheRunningValue) {
    struct Case {
        const char* what;
        double ranges[3];
        double hullBefore;
        double hullAfter;
    };
    const Case cases[] = {
        {"slot 1 only: reset by slot 2", {100, 0, 0}, 20, 20},
        {"slot 3 only: nothing cools after it", {0, 0, 100}, 20, 20.12},
        {"slots 1 and 2: reset by slot 3", {100, 100, 0}, 20, 20},
        {"three ships at 100", {100, 100, 100}, 20, 20.36},
        {"one ship at 30", {30, 0, 0}, 20, 20 + 1.3333333 - 0.6},
        {"none within 300", {300.001, 0, 400}, 50, 49.1},
        {"exactly 300 heats", {0, 0, 300}, 50, 50 - 0.6 + 1200.0 / 90000},
        {"below 20.3 goes to 20", {0, 0, 0}, 20.29, 20},
        {"the cap", {10, 0, 0}, 117.9, 118},
    };
    for (const Case& c : cases) {
        ResetSimGame();
        ShipsAtRanges(c.ranges);
        game.hullTemp = c.hullBefore;
        ApplyEnemyFire();
        EXPECT_NEAR(game.hullTemp, c.hullAfter, 1e-6) << c.what;
    }

    // A ship marked destroyed fires until kill accounting removes it.
    ResetSimGame();
    ShipsAtRanges({0, 0, 30});
    game.shipDestroyed[3][1] = true;
    ApplyEnemyFire();
    EXPECT_NEAR(game.hullTemp, 20 + 1200.0 / 900, 1e-12);
}

TEST_F(SimTest, HullRisesAndCoolsFrameByFrame) {
    ShipsAtRanges({30, 0, 0});
    for (int frame = 1; frame <= 20; ++frame) {
        ApplyEnemyFire();
        EXPECT_NEAR(game.hullTemp, 20 + frame * (1200.0 / 900 - 0.6), 1e-9) << frame;
    }

    ResetSimGame();
    game.hullTemp = 50;
    for (int frame = 1; frame <= 33; ++frame) {
        ApplyEnemyFire();
        EXPECT_NEAR(game.hullTemp, 50 - 0.9 * frame, 1e-9) << frame;
    }
    ApplyEnemyFire();
    EXPECT_EQ(game.hullTemp, 20);
}

// Three ships at 100 add 0.36 a frame: the hull reaches 118 in the 273rd frame and the freighter
// is lost in that frame's check.
TEST_F(SimTest, ThreeShipsAtOneHundredKillInFrame273) {
    PlaceShip(1, 1, 100, 0, 0);
    PlaceShip(2, 1, 0, 100, 0);
    PlaceShip(3, 1, 0, 0, -100);
    for (int frame = 1; frame <= 272; ++frame) {
        RunSimFrame();
        ASSERT_FALSE(game.playerKilled) << frame;
    }
    EXPECT_LT(game.hullTemp, 118);
    RunSimFrame();
    EXPECT_EQ(game.hullTemp, 118);
    EXPECT_TRUE(game.playerKilled);
    EXPECT_TRUE(game.playEnded);
}

TEST_F(SimTest, ShipOnTheFreighterPutsTheHullAtItsLimit) {
    for (double range : {0.0, 1e-300}) {
        ResetSimGame();
        ShipsAtRanges({1, 0, 0});
        game.shipRange[1][1] = range;
        ApplyEnemyFire();
        EXPECT_EQ(game.hullTemp, 118) << range;
    }
}

TEST_F(SimTest, TankerHeatFromTheGatesShips) {
    struct Case {
        const char* what;
        double shipX[3];  // along x from a tanker at the origin of the gate; NAN leaves it empty
        double tankerBefore;
        double tankerAfter;
    };
    const Case cases[] = {
        {"a new tanker with one far ship warms to 20", {NAN, 400, NAN}, 0, 20},
        {"and stays there", {NAN, 400, NAN}, 20, 20},
        {"one ship at 100", {100, NAN, NAN}, 0, 0.05},
        {"empty slots do nothing", {NAN, NAN, NAN}, 50, 50},
        {"exactly 300 heats", {NAN, NAN, -300}, 50, 50 + 500.0 / 90000},
        {"the cap", {1, NAN, NAN}, 0, 118},
        {"on the tanker itself", {0, 400, 400}, 0, 118},
    };
    for (const Case& c : cases) {
        ResetSimGame();
        PlaceTanker(0, 0, 0);
        for (int s = 1; s <= 3; ++s) {
            if (!std::isnan(c.shipX[s - 1])) PlaceShip(s, 5, c.shipX[s - 1], 0, 0);
        }
        game.tankerTemp = c.tankerBefore;
        UpdateTankerHeat();
        EXPECT_NEAR(game.tankerTemp, c.tankerAfter, 1e-12) << c.what;
    }
}

// The gate's ships keep heating the tanker while the freighter is elsewhere, and the check marks it
// lost at 118.
TEST_F(SimTest, TankerIsLostToAShipNearItWhileTheFreighterIsAway) {
    PlaceTanker(100, 0, 0);
    PlaceShip(2, 5, 0, 0, 0);
    int frames = 0;
    while (!game.tankerDestroyed && frames < 5000) {
        RunSimFrame();
        ++frames;
        if (frames == 1) {
            EXPECT_NEAR(game.tankerTemp, 0.05, 1e-15);
        }
    }
    // 0.05 a frame from 0 reaches 118 in the 2360th frame (give or take the binary sum), and the
    // check of the next frame marks the tanker.
    EXPECT_NEAR(frames, 2361, 1);
    EXPECT_EQ(game.tankerTemp, 118);
}

TEST_F(SimTest, FreightersLaserOnTheTanker) {
    struct Case {
        const char* what;
        int location;
        bool on, usable;
        double azimuth, elevation, range;
        double after;
    };
    const Case cases[] = {
        {"at refuelling distance", 5, true, true, 3, -5, 20, 118},
        {"far off", 5, true, true, 0, 0, 1000, 30 + 0.5},
        {"outside the window", 5, true, true, 5.5, 0, 20, 30},
        {"laser off", 5, false, true, 0, 0, 20, 30},
        {"laser locked out", 5, true, false, 0, 0, 20, 30},
        {"away from the gate", 4, true, true, 0, 0, 20, 30},
        {"range 0", 5, true, true, 0, 0, 0, 118},
    };
    for (const Case& c : cases) {
        ResetSimGame();
        PlaceTanker(0, 0, 0);
        game.tankerTemp = 30;
        game.tankerAzimuth = c.azimuth;
        game.tankerElevation = c.elevation;
        game.tankerRange = c.range;
        game.currentLocation = static_cast<int16_t>(c.location);
        game.laserOn = c.on;
        game.laserUsable = c.usable;
        UpdateTankerHeat();
        EXPECT_NEAR(game.tankerTemp, c.after, 1e-12) << c.what;
    }

    // Lost in the next frame's check.
    CheckShipSystems();
    EXPECT_TRUE(game.tankerDestroyed);
}

}  // namespace
