#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "sim/sim.h"
#include "support/sim_fixture.h"

namespace {

// Red pixels anywhere in the six gauge boxes' pointer rows.
int RedPixelsInGauges() {
    int n = 0;
    for (int y = 179; y < 274; ++y) {
        for (int x = 0; x < 640; ++x) n += ScreenPixel(x, y) == 4;
    }
    return n;
}

// A laser switched on at the start of a game: lock-out in frame 160, the first weak-field frame 300
// and the freighter lost in frame 349, the 50th weak-field frame.
TEST_F(SimTest, WorkedCourseOfALaserLeftOn) {
    game.laserOn = true;
    int lockedAt = 0, releasedAt = 0, firstWeakAt = 0, killedAt = 0;
    double tempBeforeRelease = 0, tempAtRelease = 0;
    for (int frame = 1; frame <= 400 && !game.playEnded; ++frame) {
        const bool wasUsable = game.laserUsable;
        const double tempBefore = game.laserTemp;
        RunSimFrame();
        if (wasUsable && !game.laserUsable && lockedAt == 0) lockedAt = frame;
        if (!wasUsable && game.laserUsable && releasedAt == 0) {
            releasedAt = frame;
            tempBeforeRelease = tempBefore;
            tempAtRelease = game.laserTemp;
        }
        if (game.lowFieldFrames == 1 && firstWeakAt == 0) firstWeakAt = frame;
        if (game.playerKilled) killedAt = frame;
    }
    EXPECT_EQ(lockedAt, 160);
    // Cooling 0.2 a frame from 100, it is released in the first frame that finds it below 75:
    // about 125 frames later (0.2 does not add up exactly in binary).
    EXPECT_NEAR(releasedAt, 160 + 125, 1);
    EXPECT_GE(tempBeforeRelease, 75);
    EXPECT_LT(tempAtRelease, 75);
    EXPECT_NEAR(tempBeforeRelease - tempAtRelease, 0.2, 1e-9);
    EXPECT_EQ(firstWeakAt, 300);
    EXPECT_EQ(killedAt, 349);
    EXPECT_EQ(game.lowFieldFrames, 50);
    EXPECT_EQ(game.contField, 115 - 0.25 * 349);
}

TEST_F(SimTest, FirstFrameDrawsEveryPointerAtItsStartValue) {
    UpdateShipSystems();
    struct Pointer {
        const char* gauge;
        int column, row;
    };
    const Pointer pointers[] = {
        {"AntiHydrogen", 145, 179}, {"ContField", 295, 179}, {"Hydrogen", 145, 219},
        {"Laser Temp", 200, 219},   {"LiqOxy", 145, 259},    {"Hull Temp", 200, 259},
    };
    for (const Pointer& p : pointers) {
        EXPECT_EQ(RedPixelsInPointerBand(p.column, p.row), 15) << p.gauge;
    }
    EXPECT_EQ(RedPixelsInGauges(), 6 * 15);
    EXPECT_EQ(game.antiHydrogenMarkPrev, 115);
    EXPECT_EQ(game.contFieldMarkPrev, 115);
    EXPECT_EQ(game.hydrogenMarkPrev, 115);
    EXPECT_EQ(game.laserTempMarkPrev, 20);
    EXPECT_EQ(game.hullTempMarkPrev, 20);

    // Nothing changes: nothing is drawn.
    const uint32_t version = ScreenVersion();
    UpdateShipSystems();
    EXPECT_EQ(ScreenVersion(), version);
}

// Pointers round to the nearest column, an exact half to the even one.
TEST_F(SimTest, PointersMoveOnlyWhenTheirRoundedValueChanges) {
    game.contField = 20;  // a field that can drain no further keeps its pointer still
    UpdateShipSystems();
    game.laserOn = true;
    const struct {
        double laserTemp;
        int column;
    } steps[] = {{20.5, 200}, {21.0, 201}, {21.5, 202}, {22.0, 202}, {22.5, 202}, {23.0, 203}};
    for (const auto& step : steps) {
        const uint32_t before = ScreenVersion();
        const int16_t shownBefore = game.laserTempMarkPrev;
        UpdateShipSystems();
        ASSERT_EQ(game.laserTemp, step.laserTemp);
        EXPECT_EQ(game.laserTempMarkPrev, step.column - 180) << step.laserTemp;
        EXPECT_EQ(RedPixelsInPointerBand(step.column, 219), 15) << step.laserTemp;
        int redInRow = 0;
        for (int x = 180; x < 330; ++x) redInRow += ScreenPixel(x, 219) == 4;
        EXPECT_EQ(redInRow, 1) << "one Laser Temp pointer at " << step.laserTemp;
        if (shownBefore == game.laserTempMarkPrev) {
            EXPECT_EQ(ScreenVersion(), before) << "no redraw at " << step.laserTemp;
        }
    }
}

// A pointer moved over the coloured scale puts back what it covered.
TEST_F(SimTest, PointerIsXorDrawnOverTheScale) {
    SetFillStyle(kSolidFill, 15);
    Bar(180, 219, 330, 233);
    UpdateShipSystems();
    game.laserOn = true;
    UpdateShipSystems();
    UpdateShipSystems();
    ASSERT_EQ(game.laserTempMarkPrev, 21);
    for (int y = 219; y <= 233; ++y) {
        for (int x = 180; x <= 330; ++x) {
            ASSERT_EQ(ScreenPixel(x, y), x == 201 ? 15 ^ 4 : 15) << x << "," << y;
        }
    }
}

TEST_F(SimTest, HydrogenBurnsWithThrustAndTheLiqOxyPointerFollows) {
    struct Case {
        double hydrogen, thrustX, thrustY, thrustZ;
        double after;
        bool out;
    };
    const Case cases[] = {
        {115, 0, 0, 0, 115, false},         // no thrust, no burn
        {115, 0.3125, 0, 0, 114.5, false},  // 1.6 x 0.3125
        {100, 0.0625, 0.0625, 0.03125, 100 - 1.6 * 0.09375, false},
        {2.6, 0.3125, 0, 0, 2.1, false},
        {2.5, 0.3125, 0, 0, 2, true},  // not above 2 + burn
        {2.3, 0, 0.3125, 0, 2, true},
        {2, 0, 0, 0, 2, true},
    };
    for (const Case& c : cases) {
        ResetSimGame();
        game.hydrogen = c.hydrogen;
        game.thrustX = c.thrustX;
        game.thrustY = c.thrustY;
        game.thrustZ = c.thrustZ;
        RunSimFrame();
        EXPECT_NEAR(game.hydrogen, c.after, 1e-12) << c.hydrogen;
        EXPECT_EQ(game.hydrogenOut, c.out) << c.hydrogen;
        const int column = 30 + game.hydrogenMarkPrev;
        EXPECT_EQ(RedPixelsInPointerBand(column, 219), 15) << c.hydrogen;
        EXPECT_EQ(RedPixelsInPointerBand(column, 259), 15) << c.hydrogen;
        if (c.out) {
            // Cut in the same frame, before the motion step: no velocity is gained.
            EXPECT_EQ(game.thrustX, 0);
            EXPECT_EQ(game.thrustY, 0);
            EXPECT_EQ(game.thrustZ, 0);
            EXPECT_EQ(game.velX, 0);
            EXPECT_EQ(game.velY, 0);
        } else {
            EXPECT_EQ(game.velX, c.thrustX);
        }
    }
}

TEST_F(SimTest, LaserTemperatureAndFieldRules) {
    struct Case {
        const char* what;
        bool on, usable;
        double laserTemp, contField;
        double laserAfter, fieldAfter;
    };
    const Case cases[] = {
        {"firing", true, true, 50, 100, 50.5, 99.75},
        {"locked out: cools, field still drains", true, false, 90, 100, 89.8, 99.75},
        {"off: cools, field recovers", false, true, 90, 100, 89.8, 100.3},
        {"off and cold", false, true, 20, 113.9, 20, 114.2},
        {"cooling stops at 20 from above", false, true, 20.1, 114, 19.9, 114},
        {"field drains only above 20", true, true, 50, 20, 50.5, 20},
        {"field just above 20", true, true, 50, 20.1, 50.5, 19.85},
    };
    for (const Case& c : cases) {
        ResetSimGame();
        game.laserOn = c.on;
        game.laserUsable = c.usable;
        game.laserTemp = c.laserTemp;
        game.contField = c.contField;
        UpdateShipSystems();
        EXPECT_NEAR(game.laserTemp, c.laserAfter, 1e-12) << c.what;
        EXPECT_NEAR(game.contField, c.fieldAfter, 1e-12) << c.what;
    }
}

TEST_F(SimTest, ChecksAtTheirExactThresholds) {
    struct Case {
        const char* what;
        bool usable;
        double laserTemp, hullTemp, contField, tankerTemp;
        int16_t weakFrames;
        bool usableAfter, killed, tankerLost;
        int16_t weakFramesAfter;
    };
    const Case cases[] = {
        {"laser at 100 locks out", true, 100, 20, 115, 0, 0, false, false, false, 0},
        {"laser just below 100", true, 99.99, 20, 115, 0, 0, true, false, false, 0},
        {"locked laser at 75 stays locked", false, 75, 20, 115, 0, 0, false, false, false, 0},
        {"locked laser below 75 is released", false, 74.99, 20, 115, 0, 0, true, false, false, 0},
        {"hull at 118 kills", true, 20, 118, 115, 0, 0, true, true, false, 0},
        {"hull just below 118", true, 20, 117.99, 115, 0, 0, true, false, false, 0},
        {"field at 40 is weak", true, 20, 20, 40, 0, 0, true, false, false, 1},
        {"field above 40", true, 20, 20, 40.01, 0, 5, true, false, false, 5},
        {"50th weak frame kills", true, 20, 20, 39, 0, 49, true, true, false, 50},
        {"49th does not", true, 20, 20, 39, 0, 48, true, false, false, 49},
        {"tanker at 118 is lost", true, 20, 20, 115, 118, 0, true, false, true, 0},
        {"tanker just below", true, 20, 20, 115, 117.99, 0, true, false, false, 0},
    };
    for (const Case& c : cases) {
        ResetSimGame();
        game.laserUsable = c.usable;
        game.laserTemp = c.laserTemp;
        game.hullTemp = c.hullTemp;
        game.contField = c.contField;
        game.tankerTemp = c.tankerTemp;
        game.lowFieldFrames = c.weakFrames;
        CheckShipSystems();
        EXPECT_EQ(game.laserUsable, c.usableAfter) << c.what;
        EXPECT_EQ(game.playerKilled, c.killed) << c.what;
        EXPECT_EQ(game.playEnded, c.killed) << c.what;
        EXPECT_EQ(game.tankerDestroyed, c.tankerLost) << c.what;
        EXPECT_EQ(game.lowFieldFrames, c.weakFramesAfter) << c.what;
    }
}

TEST_F(SimTest, DryThrustersHoldThrustAtZeroEveryFrame) {
    game.hydrogenOut = true;
    game.hydrogen = 2;
    game.thrustMarkX = 25;
    for (int frame = 0; frame < 3; ++frame) {
        game.thrustX = 0.0625;  // as if a key had changed it
        game.thrustZ = -0.03125;
        CheckShipSystems();
        EXPECT_EQ(game.thrustX, 0);
        EXPECT_EQ(game.thrustZ, 0);
    }
    EXPECT_EQ(game.thrustMarkX, 25) << "the marks are left alone";
}

}  // namespace
