#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "support/game_fixture.h"
#include "support/scan_reference.h"
#include "world/world.h"

namespace {

std::vector<uint8_t> Screen() {
    return std::vector<uint8_t>(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
}

class Warping : public GameFixture {
  protected:
    // Kill accounting clears the warp's report in every frame before the key step.
    void Key(KeyCode code) {
        game.scansCleared = false;
        HandleKey(code);
    }
};

TEST_F(Warping, ElevenWarpsFromAFullTankAndNoTwelfth) {
    for (int i = 1; i <= 11; ++i) {
        const KeyCode to = i % 2 ? '2' : '3';
        Key(to);
        ASSERT_TRUE(game.scansCleared) << "warp " << i;
        ASSERT_EQ(game.currentLocation, to - '0');
        ASSERT_EQ(game.antiHydrogen, 115 - 10 * i);
    }
    const std::vector<uint8_t> before = Screen();
    Key('4');
    EXPECT_FALSE(game.scansCleared);
    EXPECT_EQ(game.currentLocation, 2);
    EXPECT_EQ(game.antiHydrogen, 5);
    EXPECT_EQ(game.warpTarget, 4);
    // A failed warp draws nothing at all.
    EXPECT_TRUE(Screen() == before);
}

TEST_F(Warping, TenLeftIsEnoughForOneMore) {
    game.antiHydrogen = 10;
    Key('5');
    EXPECT_TRUE(game.scansCleared);
    EXPECT_EQ(game.currentLocation, 5);
    EXPECT_EQ(game.antiHydrogen, 0);
}

TEST_F(Warping, KeySixWithTooLittleFuelStaysInTheSector) {
    game.currentLocation = 5;
    game.antiHydrogen = 9.5;
    const std::vector<uint8_t> before = Screen();
    Key('6');
    EXPECT_EQ(game.currentSector, 1);
    EXPECT_EQ(game.currentLocation, 5);
    EXPECT_EQ(game.antiHydrogen, 9.5);
    EXPECT_FALSE(game.scansCleared);
    EXPECT_TRUE(Screen() == before);
}

TEST_F(Warping, TheFreighterKeepsItsLaserThrustAndVelocity) {
    game.laserOn = true;
    game.thrustX = 0.125;
    game.thrustMarkX = 10;
    game.velX = 1.5;
    game.velZ = -0.25;
    game.laserAzimuth = 17;
    Key('4');
    EXPECT_TRUE(game.laserOn);
    EXPECT_EQ(game.thrustX, 0.125);
    EXPECT_EQ(game.thrustMarkX, 10);
    EXPECT_EQ(game.velX, 1.5);
    EXPECT_EQ(game.velZ, -0.25);
    EXPECT_EQ(game.laserAzimuth, 17);
}

TEST_F(Warping, BlanksTheShortRangeWindowOnly) {
    SetViewPort(0, 0, 639, 349, true);
    SetFillStyle(kSolidFill, 14);
    Bar(12, 12, 624, 150);  // the window and a one-pixel frame around it
    SetViewPort(0, 0, 639, 319, true);
    Key('2');
    for (int y = 12; y <= 150; ++y) {
        for (int x = 12; x <= 624; ++x) {
            const bool inside = x >= 13 && x <= 623 && y >= 13 && y <= 149;
            ASSERT_EQ(ScreenPixel(x, y), inside ? 0 : 14) << x << "," << y;
        }
    }
    // The warp leaves white and the full-screen window in force.
    EXPECT_EQ(GetColor(), 15);
    EXPECT_EQ(ScreenPixel(500, 250), 15);
}

TEST_F(Warping, ThroughAGateSetsUpTheNextSector) {
    game.currentLocation = 5;
    game.shipPresent[1][1] = false;
    game.shipsLeft[1] = 2;
    game.tankerUsed = true;
    game.velY = 0.75;
    Key('6');
    EXPECT_EQ(game.currentSector, 2);
    EXPECT_EQ(game.currentLocation, 1);
    EXPECT_EQ(game.antiHydrogen, 105);
    EXPECT_TRUE(game.scansCleared);
    EXPECT_TRUE(game.shipPresent[1][1]);
    EXPECT_EQ(game.shipsLeft[1], 3);
    EXPECT_FALSE(game.tankerUsed);
    EXPECT_EQ(game.velY, 0.75);
    EXPECT_FALSE(game.playEnded);
}

}  // namespace

namespace {

// The long-range disc about (500, 250): 80 pixels wide each way, 62 high, in the pixel aspect.
bool InsideEllipse(int x, int y, double xr, double yr) {
    const double dx = (x - 500) / xr, dy = (y - 250) / yr;
    return dx * dx + dy * dy <= 1.0;
}

TEST_F(Warping, BlanksTheLongRangeDiscKeepingItsRimAndTheCentreDot) {
    // Marks inside the disc, near its edge and at the centre.
    const int marks[][2] = {{500, 250}, {570, 250}, {430, 250}, {500, 300}, {500, 195}, {460, 220}};
    for (const auto& m : marks) PutPixel(m[0], m[1], 14);
    const std::vector<uint8_t> before = Screen();
    Key('2');
    int whiteBefore = 0, whiteAfter = 0;
    for (int y = 180; y <= 320; ++y) {
        for (int x = 410; x <= 590; ++x) {
            const uint8_t was = before[static_cast<size_t>(y) * kScreenWidth + x];
            const uint8_t now = ScreenPixel(x, y);
            if (x == 500 && y == 250) {
                ASSERT_EQ(now, 15);
            } else if (InsideEllipse(x, y, 78, 60)) {
                ASSERT_EQ(now, 0) << x << "," << y;
            } else if (!InsideEllipse(x, y, 80, 62)) {
                ASSERT_EQ(now, was) << x << "," << y;
            }
            whiteBefore += was == 15 && !(x == 500 && y == 250);
            whiteAfter += now == 15 && !(x == 500 && y == 250);
        }
    }
    // The white rim is there before and kept whole.
    EXPECT_GT(whiteBefore, 300);
    EXPECT_EQ(whiteAfter, whiteBefore);
}

}  // namespace

namespace {

TEST_F(Warping, LeavesNoLongRangeDotOnOrBesideTheRim) {
    // Craft near the edge of long range, straight ahead and behind and off to the sides, whose dots
    // fall on the rim or between the repaint and the rim.
    struct Case {
        double x, y;
    };
    const Case cases[] = {{790, 0}, {-790, 0}, {795, 10}, {-780, -40}, {0, 799}, {560, 560}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ship at (" << c.x << ", " << c.y << ")");
        Key('1');
        RunFrames(1);
        for (int s = 1; s <= kShips; ++s) game.shipPresent[s][1] = false;
        PlaceShip(1, 1, c.x, c.y, 0);
        game.shipPresent[1][1] = true;
        game.shipsLeft[1] = 1;
        RunFrames(1);
        ASSERT_TRUE(game.shipLrsDrawn[1][1]);
        Key('2');
        RunFrames(1);
        std::string diff;
        EXPECT_TRUE(ScansMatchState(&diff)) << diff;
        // Remove location 2's triad from the comparison for the next case's warp back.
        for (int s = 1; s <= kShips; ++s) game.shipPresent[s][2] = false;
    }
}

TEST_F(Warping, ReturningFindsTheShipsMovedByTheirDriftAndDrawnAtOnce) {
    Key('2');
    RunFrames(3);
    Key('4');
    double x[kShips + 1], y[kShips + 1], z[kShips + 1];
    for (int s = 1; s <= kShips; ++s) {
        x[s] = game.shipX[s][2];
        y[s] = game.shipY[s][2];
        z[s] = game.shipZ[s][2];
    }
    const int n = 25;
    RunFrames(n);
    Key('2');
    for (int s = 1; s <= kShips; ++s) {
        SCOPED_TRACE(testing::Message() << "ship " << s);
        EXPECT_NEAR(game.shipX[s][2], x[s] + n * game.shipVelX[s][2], 1e-9);
        EXPECT_NEAR(game.shipY[s][2], y[s] + n * game.shipVelY[s][2], 1e-9);
        EXPECT_NEAR(game.shipZ[s][2], z[s] + n * game.shipVelZ[s][2], 1e-9);
    }
    // The first frame back draws every ship where it now is, with nothing left of the old marks.
    RunFrames(1);
    int drawn = 0;
    for (int s = 1; s <= kShips; ++s) drawn += game.shipSrsDrawn[s][2];
    EXPECT_EQ(drawn, 3);  // set-up keeps every ship well inside the short-range scan
    std::string diff;
    EXPECT_TRUE(ScansMatchState(&diff)) << diff;
}

}  // namespace
