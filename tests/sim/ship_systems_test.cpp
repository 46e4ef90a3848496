/*
 * Checks the freighter's systems: hydrogen, laser temperature, containment field, hull and tanker
 * limits, and the gauge pointers that show them. UpdateShipSystems changes the values and redraws
 * the pointers, while CheckShipSystems compares them with their limits and sets lock-outs,
 * cut-offs and losses. Most tests call one of the two alone so that the other cannot disturb the
 * result, and RunSimFrame is used where the order within a frame matters. All of them work on the
 * shared game object and screen, and the table tests begin each case with StartWith.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/graphics/graphics.h"
#include "sim/sim.h"
#include "support/sim_fixture.h"

namespace {

// Red pixels anywhere in the six gauge boxes' pointer rows.
int RedPixelsInGauges() {
    int n = 0;
    // Colour 4 appears only where a pointer is XORed onto background 0, so this count relies on a
    // blank panel. The lowest pointers start at row 259 and are 15 rows tall, hence the end at
    // 274.
    for (int y = 179; y < 274; ++y) {
        for (int x = 0; x < 640; ++x) n += ScreenPixel(x, y) == 4;
    }
    return n;
}

// The freighter's systems a case starts from; what a case leaves out keeps its start-of-play value.
struct Systems {
    // The empty initialisers let a case name only the fields it needs. Designated initialisers
    // must follow this declaration order, so moving a field can stop the tables below from
    // compiling.
    std::optional<double> hydrogen{}, thrustX{}, thrustY{}, thrustZ{};
    std::optional<bool> laserOn{}, laserUsable{};
    std::optional<double> laserTemp{}, hullTemp{}, contField{}, tankerTemp{};
    std::optional<int16_t> lowFieldFrames{};
};

// A fresh game with the systems a case names.
void StartWith(const Systems& s) {
    // The reset has to come first, or it would wipe out the values set below.
    ResetSimGame();
    if (s.hydrogen) game.hydrogen = *s.hydrogen;
    if (s.thrustX) game.thrustX = *s.thrustX;
    if (s.thrustY) game.thrustY = *s.thrustY;
    if (s.thrustZ) game.thrustZ = *s.thrustZ;
    if (s.laserOn) game.laserOn = *s.laserOn;
    if (s.laserUsable) game.laserUsable = *s.laserUsable;
    if (s.laserTemp) game.laserTemp = *s.laserTemp;
    if (s.hullTemp) game.hullTemp = *s.hullTemp;
    if (s.contField) game.contField = *s.contField;
    if (s.tankerTemp) game.tankerTemp = *s.tankerTemp;
    if (s.lowFieldFrames) game.lowFieldFrames = *s.lowFieldFrames;
}

// A laser switched on at the start of a game: lock-out in frame 160, the first weak-field frame 300
// and the freighter lost in frame 349, the 50th weak-field frame.
TEST_F(SimTest, WorkedCourseOfALaserLeftOn) {
    // The laser warms by 0.5 a frame from 20, so it reaches 100 in frame 160. The field loses 0.25
    // a frame from 115 and reaches 40 in frame 300. It goes on draining through the lock-out,
    // because laserOn stays true.
    game.laserOn = true;
    int lockedAt = 0, releasedAt = 0, firstWeakAt = 0, killedAt = 0;
    double tempBeforeRelease = 0, tempAtRelease = 0;
    for (int frame = 1; frame <= 400 && !game.playEnded; ++frame) {
        const bool wasUsable = game.laserUsable;
        const double tempBefore = game.laserTemp;
        RunSimFrame();
        // Only the first lock-out is kept. Once released, the laser heats up again and locks a
        // second time around frame 336, before the game ends.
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
    // A column is the left edge of the box plus the rounded value: 30 + 115 = 145 and 180 + 20 =
    // 200. LiqOxy has no value of its own here and repeats the Hydrogen column.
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
    // Each step warms the laser by 0.5 from where the last one left it. 20.5 rounds down to 20 but
    // 21.5 up to 22, so the pointer skips no column yet rests on 22 for three steps.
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
        // A second red pixel in this row would be an old pointer that was not erased.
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
    // The bar must be there before the first pointer is drawn, because XOR restores only what was
    // underneath at that time. The pointer goes from column 200 to 201: column 200 has been XORed
    // twice and is 15 again, and 201 shows 15 ^ 4 = 11.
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
        const char* what;
        Systems start;
        struct {
            double hydrogen;
            bool out;
        } after;
    };
    // The burn is 1.6 times the length of the thrust vector, not the sum of its axes: 0.0625,
    // 0.0625 and 0.03125 have length 0.09375 and burn 0.15. Hydrogen is reduced only while it is
    // above 2 plus the burn. Otherwise it is set to 2 and the thrusters run dry: with a burn of
    // 0.5, 2.6 leaves 2.1, but 2.5 ends at 2. With no thrust the limit is 2 itself, so exactly 2
    // also counts as dry.
    const Case cases[] = {
        {"no thrust, no burn", {.hydrogen = 115}, {115, false}},
        {"1.6 x 0.3125", {.hydrogen = 115, .thrustX = 0.3125}, {114.5, false}},
        {"on three axes",
         {.hydrogen = 100, .thrustX = 0.0625, .thrustY = 0.0625, .thrustZ = 0.03125},
         {100 - 1.6 * 0.09375, false}},
        {"above 2 + burn", {.hydrogen = 2.6, .thrustX = 0.3125}, {2.1, false}},
        {"not above 2 + burn", {.hydrogen = 2.5, .thrustX = 0.3125}, {2, true}},
        {"2.3 with thrust on Y", {.hydrogen = 2.3, .thrustY = 0.3125}, {2, true}},
        {"2 and no thrust", {.hydrogen = 2}, {2, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith(c.start);
        RunSimFrame();
        EXPECT_NEAR(game.hydrogen, c.after.hydrogen, 1e-12);
        EXPECT_EQ(game.hydrogenOut, c.after.out);
        const int column = 30 + game.hydrogenMarkPrev;
        EXPECT_EQ(RedPixelsInPointerBand(column, 219), 15);
        EXPECT_EQ(RedPixelsInPointerBand(column, 259), 15);
        if (c.after.out) {
            // Cut in the same frame, before the motion step: no velocity is gained.
            EXPECT_EQ(game.thrustX, 0);
            EXPECT_EQ(game.thrustY, 0);
            EXPECT_EQ(game.thrustZ, 0);
            EXPECT_EQ(game.velX, 0);
            EXPECT_EQ(game.velY, 0);
        } else {
            // Thrust from this frame is already in the velocity, which began at zero.
            EXPECT_EQ(game.velX, c.start.thrustX.value_or(0));
        }
    }
}

TEST_F(SimTest, LaserTemperatureAndFieldRules) {
    struct Case {
        const char* what;
        Systems start;
        struct {
            double laserTemp, contField;
        } after;
    };
    // The laser warms only when on and usable, but the field drains whenever it is on. Each limit
    // is tested before the step, so a value can pass it by less than one step: 20.1 cools to 19.9,
    // 20.1 of field drains to 19.85, and 113.9 recovers to 114.2 although recovery stops at 114.
    const Case cases[] = {
        {"firing", {.laserOn = true, .laserTemp = 50, .contField = 100}, {50.5, 99.75}},
        {"locked out: cools, field still drains",
         {.laserOn = true, .laserUsable = false, .laserTemp = 90, .contField = 100},
         {89.8, 99.75}},
        {"off: cools, field recovers",
         {.laserOn = false, .laserTemp = 90, .contField = 100},
         {89.8, 100.3}},
        {"off and cold", {.laserOn = false, .laserTemp = 20, .contField = 113.9}, {20, 114.2}},
        {"cooling stops at 20 from above",
         {.laserOn = false, .laserTemp = 20.1, .contField = 114},
         {19.9, 114}},
        {"field drains only above 20",
         {.laserOn = true, .laserTemp = 50, .contField = 20},
         {50.5, 20}},
        {"field just above 20",
         {.laserOn = true, .laserTemp = 50, .contField = 20.1},
         {50.5, 19.85}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith(c.start);
        UpdateShipSystems();
        EXPECT_NEAR(game.laserTemp, c.after.laserTemp, 1e-12);
        EXPECT_NEAR(game.contField, c.after.contField, 1e-12);
    }
}

TEST_F(SimTest, ChecksAtTheirExactThresholds) {
    // The defaults describe a frame in which nothing happens, so each case names only what
    // differs.
    struct After {
        bool usable = true, killed = false, tankerLost = false;
        int16_t weakFrames = 0;
    };
    struct Case {
        const char* what;
        Systems start;
        After after;
    };
    // The laser locks at 100 or more and is released only below 75, so between the two it keeps
    // the state it had. A field above 40 leaves the weak-frame count at 5 and does not clear it:
    // the 50 frames that kill add up over the game and need not be consecutive.
    const Case cases[] = {
        {"laser at 100 locks out", {.laserTemp = 100}, {.usable = false}},
        {"laser just below 100", {.laserTemp = 99.99}, {}},
        {"locked laser at 75 stays locked",
         {.laserUsable = false, .laserTemp = 75},
         {.usable = false}},
        {"locked laser below 75 is released", {.laserUsable = false, .laserTemp = 74.99}, {}},
        {"hull at 118 kills", {.hullTemp = 118}, {.killed = true}},
        {"hull just below 118", {.hullTemp = 117.99}, {}},
        {"field at 40 is weak", {.contField = 40}, {.weakFrames = 1}},
        {"field above 40", {.contField = 40.01, .lowFieldFrames = 5}, {.weakFrames = 5}},
        {"50th weak frame kills",
         {.contField = 39, .lowFieldFrames = 49},
         {.killed = true, .weakFrames = 50}},
        {"49th does not", {.contField = 39, .lowFieldFrames = 48}, {.weakFrames = 49}},
        {"tanker at 118 is lost", {.tankerTemp = 118}, {.tankerLost = true}},
        {"tanker just below", {.tankerTemp = 117.99}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The other systems are well inside their bounds at the start of play.
        StartWith(c.start);
        CheckShipSystems();
        EXPECT_EQ(game.laserUsable, c.after.usable);
        EXPECT_EQ(game.playerKilled, c.after.killed);
        // Losing the tanker does not end play; only the freighter's loss does.
        EXPECT_EQ(game.playEnded, c.after.killed);
        EXPECT_EQ(game.tankerDestroyed, c.after.tankerLost);
        EXPECT_EQ(game.lowFieldFrames, c.after.weakFrames);
    }
}

TEST_F(SimTest, DryThrustersHoldThrustAtZeroEveryFrame) {
    game.hydrogenOut = true;
    game.hydrogen = 2;
    game.thrustMarkX = 25;
    for (int frame = 0; frame < 3; ++frame) {
        // Thrust is set again before every check, so the test fails if the cut is made only once,
        // when the hydrogen runs out.
        game.thrustX = 0.0625;  // as if a key had changed it
        game.thrustZ = -0.03125;
        CheckShipSystems();
        EXPECT_EQ(game.thrustX, 0);
        EXPECT_EQ(game.thrustZ, 0);
    }
    EXPECT_EQ(game.thrustMarkX, 25) << "the marks are left alone";
}

}  // namespace
