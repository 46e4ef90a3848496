#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/frame_event.h"
#include "play/play.h"
#include "support/game_fixture.h"
#include "world/world.h"

namespace {

// Frames of play with the tanker called at the gate: what each frame's geometry found, and the fuel
// at its end.
class TankerApproach : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        game.currentLocation = 5;
        game.antiHydrogen = 50;
        game.hydrogen = 60;
        // The gate's ships far off, so that nothing heats the tanker.
        for (int s = 1; s <= kShips; ++s) PlaceShip(s, 5, 0, 700 + 30 * s, 0);
        PlaceTanker(100, 0, 0);
    }

    struct Seen {
        double range;
        double antiHydrogen;
        bool used;
    };

    // Runs n frames and notes what each frame's geometry found and the fuel at its end.
    std::vector<Seen> Frames(int n) {
        std::vector<Seen> seen;
        for (int i = 0; i < n; ++i) {
            PlayFrame();
            seen.push_back({game.tankerRange, game.antiHydrogen, game.tankerUsed});
        }
        return seen;
    }
};

TEST_F(TankerApproach, ClosesTenPercentAFrameAndFillsTheTanksWithinTwenty) {
    Type('R');
    const std::vector<Seen> first = Frames(1);  // R is handled at the end of this frame
    EXPECT_TRUE(game.refuelRequested);
    const std::vector<Seen> after = Frames(17);
    // The k-th frame after the key starts with the tanker at 100 x 0.9^(k - 1).
    for (int k = 1; k <= 17; ++k) {
        EXPECT_NEAR(after[k - 1].range, 100 * std::pow(0.9, k - 1), 1e-9) << "frame " << k;
    }
    EXPECT_NEAR(after[15].range, 20.589, 5e-4);
    EXPECT_NEAR(after[16].range, 18.530, 5e-4);
    EXPECT_EQ(after[15].antiHydrogen, 50);
    EXPECT_FALSE(after[15].used);
    EXPECT_EQ(after[16].antiHydrogen, 115);
    EXPECT_TRUE(after[16].used);
    EXPECT_EQ(game.hydrogen, 115);
    EXPECT_FALSE(game.refuelRequested);
}

TEST_F(TankerApproach, ATankerAlreadyCloseRefuelsInTheFirstFrameAfterR) {
    PlaceTanker(12, 5, 1);
    Type('R');
    Frames(1);
    EXPECT_FALSE(game.tankerUsed);
    Frames(1);
    EXPECT_TRUE(game.tankerUsed);
    EXPECT_EQ(game.antiHydrogen, 115);
}

TEST_F(TankerApproach, LeavingTheGatePausesTheApproach) {
    Type('R');
    Frames(4);  // the key, then three frames of approach
    const double x = game.tankerX;
    game.scansCleared = false;
    HandleKey('2');
    Frames(6);
    EXPECT_EQ(game.tankerX, x);
    EXPECT_TRUE(game.refuelRequested);
    game.scansCleared = false;
    HandleKey('5');
    const std::vector<Seen> back = Frames(2);
    EXPECT_NEAR(back[0].range, x, 1e-9);
    EXPECT_NEAR(back[1].range, 0.9 * x, 1e-9);
}

TEST_F(TankerApproach, ASecondRChangesNothing) {
    Type('R');
    Frames(3);
    Type('R');
    const std::vector<Seen> seen = Frames(3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[k].range, 100 * std::pow(0.9, k + 2), 1e-9);
}

TEST_F(TankerApproach, HydrogenOutIsClearedAndTheThrustStaysAtZero) {
    game.hydrogen = 2;
    game.hydrogenOut = true;
    game.thrustX = game.thrustY = game.thrustZ = 0;
    game.thrustMarkX = 10;
    PlaceTanker(5, 0, 0);
    Type('R');
    Frames(2);
    ASSERT_TRUE(game.tankerUsed);
    EXPECT_FALSE(game.hydrogenOut);
    EXPECT_EQ(game.hydrogen, 115);
    EXPECT_EQ(game.thrustX, 0);
    EXPECT_EQ(game.thrustMarkX, 10);
}

}  // namespace
