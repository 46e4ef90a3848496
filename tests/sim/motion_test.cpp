#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "sim/sim.h"
#include "support/sim_fixture.h"

namespace {

TEST_F(SimTest, ThrustAddsToVelocityEveryFrameWithoutLimit) {
    MoveFreighter();
    EXPECT_EQ(game.velX, 0);
    EXPECT_EQ(game.velY, 0);
    EXPECT_EQ(game.velZ, 0);

    game.thrustX = 0.0625;
    game.thrustY = -0.3125;
    game.thrustZ = 0.03125;
    for (int i = 0; i < 10; ++i) MoveFreighter();
    EXPECT_EQ(game.velX, 0.625);
    EXPECT_EQ(game.velY, -3.125);
    EXPECT_EQ(game.velZ, 0.3125);

    // Thrust back to zero keeps the velocity gained.
    game.thrustX = game.thrustY = game.thrustZ = 0;
    MoveFreighter();
    EXPECT_EQ(game.velX, 0.625);
}

// The craft move by the velocity that this frame's thrust gave the freighter, not by the last
// frame's: the freighter moves before they do.
TEST_F(SimTest, CraftMoveByTheVelocityOfTheSameFrame) {
    PlaceShip(1, 1, 100, 0, 0);
    game.thrustX = 0.0625;
    game.thrustY = -0.125;
    game.thrustZ = 0.03125;
    RunSimFrame();
    EXPECT_EQ(game.shipX[1][1], 100 - 0.0625);
    EXPECT_EQ(game.shipY[1][1], 0.125);
    EXPECT_EQ(game.shipZ[1][1], -0.03125);
    RunSimFrame();
    EXPECT_EQ(game.shipX[1][1], 100 - 3 * 0.0625);
}

// An aggressive ship of a short triad comes in a tenth a frame while it starts the frame at 50 or
// more, then drifts; its drift is ignored while it closes.
TEST_F(SimTest, AggressiveShipClosesInThenHoversAroundFifty) {
    PlaceShip(1, 1, 100, 0, 0, true);
    game.shipVelX[1][1] = 0.25;
    PlaceShip(2, 1, 0, 500, 0, false);
    game.shipVelY[2][1] = 0.5;
    ASSERT_EQ(game.shipsLeft[1], 2);

    const double startRanges[] = {100,    90,      81,       72.9,     65.61,
                                  59.049, 53.1441, 47.82969, 48.07969, 48.32969};
    int frame = 0;
    for (double expected : startRanges) {
        ++frame;
        RunSimFrame();
        EXPECT_NEAR(game.shipRange[1][1], expected, 1e-9) << "frame " << frame;
    }
    EXPECT_NEAR(game.shipY[2][1], 505, 1e-12) << "the non-aggressive ship only drifts";

    for (int i = 0; i < 300; ++i) {
        RunSimFrame();
        ASSERT_GE(game.shipRange[1][1], 45);
        ASSERT_LT(game.shipRange[1][1], 50.25);
    }
}

TEST_F(SimTest, ClosingInNeedsAllThreeConditions) {
    struct Case {
        bool aggressive;
        double range;
        int16_t shipsLeft;
        bool closes;
    };
    const Case cases[] = {
        {true, 50, 2, true},    {true, 100, 1, true},   {true, 49.999, 2, false},
        {true, 1000, 3, false}, {false, 100, 2, false}, {false, 100, 1, false},
    };
    for (const Case& c : cases) {
        ResetSimGame();
        PlaceShip(3, 1, c.range, 0, 0, c.aggressive);
        game.shipVelX[3][1] = 0.5;
        game.shipsLeft[1] = c.shipsLeft;
        game.velX = 0.125;
        ScanGeometry();
        MoveShipsAndTanker();
        EXPECT_EQ(game.shipX[3][1], c.closes ? c.range * 0.9 : c.range + 0.5 - 0.125)
            << c.aggressive << " " << c.range << " " << c.shipsLeft;
    }
}

TEST_F(SimTest, FreighterVelocityMovesOnlyItsOwnLocation) {
    PlaceShip(1, 1, 100, 20, 5);
    PlaceShip(2, 3, 10, 20, 30);
    game.shipVelX[2][3] = 0.5;
    game.shipVelY[2][3] = -0.25;
    game.shipVelZ[2][3] = 0.05;
    game.velX = 1;
    for (int i = 0; i < 10; ++i) RunSimFrame();
    EXPECT_EQ(game.shipX[1][1], 90);
    EXPECT_EQ(game.shipY[1][1], 20);
    EXPECT_EQ(game.shipZ[1][1], 5);
    EXPECT_EQ(game.shipX[2][3], 15);
    EXPECT_EQ(game.shipY[2][3], 17.5);
    EXPECT_NEAR(game.shipZ[2][3], 30.5, 1e-12);

    // A removed ship never moves again.
    game.shipPresent[1][1] = false;
    RunSimFrame();
    EXPECT_EQ(game.shipX[1][1], 90);
}

TEST_F(SimTest, TankerWaitsUntilCalledAndMovesOnlyAtTheGate) {
    PlaceTanker(100, -50, 10);
    game.velX = 2;
    game.velY = 1;

    // Away from the gate it does not move at all, called or not.
    game.refuelRequested = true;
    MoveShipsAndTanker();
    EXPECT_EQ(game.tankerX, 100);
    EXPECT_EQ(game.tankerY, -50);

    // At the gate, called: a tenth of the way in, whatever the freighter's velocity.
    game.currentLocation = 5;
    MoveShipsAndTanker();
    EXPECT_EQ(game.tankerX, 90);
    EXPECT_EQ(game.tankerY, -45);
    EXPECT_EQ(game.tankerZ, 9);

    // Not called: only the freighter's velocity moves it.
    game.refuelRequested = false;
    MoveShipsAndTanker();
    EXPECT_EQ(game.tankerX, 88);
    EXPECT_EQ(game.tankerY, -46);
    EXPECT_EQ(game.tankerZ, 9);

    game.tankerPresent = false;
    MoveShipsAndTanker();
    EXPECT_EQ(game.tankerX, 88);
}

// Velocity and positions are not bounded. However far and fast, every worked-out value stays a
// number and every temperature stays within its limits.
TEST_F(SimTest, ExtremeButFiniteWorldsNeverGiveNaN) {
    const double far[][3] = {
        {1e300, -1e300, 1e300}, {-1e300, 1e-320, 0},      {DBL_MIN, -DBL_MIN, DBL_MIN}, {0, 0, 0},
        {1e154, 1e154, -1e154}, {-5e-324, 5e-324, 1e200},
    };
    game.currentLocation = 5;
    game.velX = 1e300;
    game.velY = -1e299;
    game.velZ = 1e-300;
    game.thrustX = 0.3125;
    game.laserOn = true;
    PlaceTanker(1e300, 1e-300, -1e300);
    for (int i = 0; i < 6; ++i) {
        const int s = i % 3 + 1;
        const int l = i < 3 ? 5 : 2;
        PlaceShip(s, l, far[i][0], far[i][1], far[i][2], true);
    }
    game.shipsLeft[5] = 1;
    for (int frame = 1; frame <= 4; ++frame) {
        RunSimFrame();
        for (int l = 1; l <= 5; ++l) {
            for (int s = 1; s <= 3; ++s) {
                for (double v :
                     {game.shipX[s][l], game.shipY[s][l], game.shipZ[s][l], game.shipRange[s][l],
                      game.shipHorizRange[s][l], game.shipAzimuth[s][l], game.shipElevation[s][l],
                      game.shipHeat[s][l]}) {
                    ASSERT_FALSE(std::isnan(v)) << s << "," << l << " frame " << frame;
                }
            }
        }
        for (double v : {game.tankerRange, game.tankerAzimuth, game.tankerElevation,
                         game.shipToTankerRange, game.hydrogen, game.velX}) {
            ASSERT_FALSE(std::isnan(v)) << "frame " << frame;
        }
        ASSERT_GE(game.hullTemp, 20);
        ASSERT_LE(game.hullTemp, 118);
        ASSERT_GE(game.tankerTemp, 0);
        ASSERT_LE(game.tankerTemp, 118);
    }
    for (double a : {0.0, 5e-324, DBL_MIN, 1.0, 1e300, DBL_MAX, -DBL_MAX}) {
        for (double b : {0.0, -5e-324, DBL_MIN, -1.0, 1e300, DBL_MAX, -DBL_MAX}) {
            const double bearing = BearingDegrees(a, b);
            ASSERT_GE(bearing, 0) << a << ", " << b;
            ASSERT_LE(bearing, 360) << a << ", " << b;
        }
    }
}

}  // namespace
