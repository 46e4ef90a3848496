#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/frame_event.h"
#include "play/play.h"
#include "support/game_fixture.h"
#include "world/world.h"

namespace {

// What the loop leaves at the end of each frame.
struct FrameEnd {
    uint32_t frame;
    KeyCode lastKey;
    int16_t markX;
    double antiHydrogen;
    bool refuelRequested;
};

class PlayLoop : public GameFixture {
  protected:
    // Runs the whole loop; `atStart(n)` runs at the start of frame n, `atEnd(n)` after its delay.
    void Run(std::function<void(uint32_t)> atStart, std::function<void(uint32_t)> atEnd = {}) {
        headless.backend.onFrame = [&, atStart, atEnd](FrameEvent e, uint32_t n) {
            events.emplace_back(e, n);
            if (e == FrameEvent::FrameStarts && atStart) atStart(n);
            if (e == FrameEvent::FrameEnds) {
                ends.push_back(
                    {n, game.lastKey, game.thrustMarkX, game.antiHydrogen, game.refuelRequested});
                if (atEnd) atEnd(n);
            }
        };
        RunPlayLoop();
        headless.backend.onFrame = nullptr;
    }
    std::vector<std::pair<FrameEvent, uint32_t>> events;
    std::vector<FrameEnd> ends;
};

TEST_F(PlayLoop, AKeyTypedDuringTheDelayActsInTheNextFrameAndQEndsAtTheEndOfItsFrame) {
    headless.backend.SetStartTime(0);
    Run(
        [&](uint32_t n) {
            if (n == 5) Type('q');
        },
        [&](uint32_t n) {
            if (n == 2) Type('-');
        });
    ASSERT_EQ(ends.size(), 5u);
    const int16_t marks[] = {0, 0, 5, 5, 5};
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends[i].frame, i + 1);
        EXPECT_EQ(ends[i].markX, marks[i]) << "frame " << i + 1;
    }
    // Q is stored upper-cased, and every frame, the last included, waited its delay.
    EXPECT_EQ(ends[4].lastKey, 'Q');
    EXPECT_TRUE(game.playEnded);
    EXPECT_EQ(headless.backend.ElapsedMs(), 5 * 150);

    // The marks: the start, then each frame's start and end, then the end of play.
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events.front(), std::make_pair(FrameEvent::PlayBegins, 0u));
    for (uint32_t n = 1; n <= 5; ++n) {
        EXPECT_EQ(events[2 * n - 1], std::make_pair(FrameEvent::FrameStarts, n));
        EXPECT_EQ(events[2 * n], std::make_pair(FrameEvent::FrameEnds, n));
    }
    EXPECT_EQ(events.back(), std::make_pair(FrameEvent::PlayEnds, 5u));
}

TEST_F(PlayLoop, TwoKeysOfOneFrameAreHandledInTwoFramesInOrder) {
    Run([&](uint32_t n) {
        if (n == 1) {
            Type('-');
            Type('+');
            TypeExtended(72);  // Up arrow
        }
        if (n == 4) Type('Q');
    });
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_EQ(ends[0].lastKey, '-');
    EXPECT_EQ(ends[0].markX, 5);
    EXPECT_EQ(ends[1].lastKey, '+');
    EXPECT_EQ(ends[1].markX, 0);
    EXPECT_EQ(ends[2].lastKey, 200);
    EXPECT_EQ(game.laserElevation, 1);
}

TEST_F(PlayLoop, TheKeyStepComesAfterTheRefuelling) {
    // R with the tanker already close: the request is recorded in the key step of frame 1, after
    // that frame's refuelling step, so the tanks are filled in frame 2.
    Run([&](uint32_t n) {
        if (n == 1) {
            game.currentLocation = 5;
            game.antiHydrogen = 50;
            PlaceTanker(10, 0, 0);
            Type('r');
        }
        if (n == 3) Type('Q');
    });
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_TRUE(ends[0].refuelRequested);
    EXPECT_EQ(ends[0].antiHydrogen, 50);
    EXPECT_FALSE(ends[1].refuelRequested);
    EXPECT_EQ(ends[1].antiHydrogen, 115);
    EXPECT_TRUE(game.tankerUsed);
}

TEST_F(PlayLoop, ADeathAndThePassingOfTheLastGateInOneFrameLeaveBothFlags) {
    Run([&](uint32_t n) {
        if (n == 2) {
            game.currentSector = 10;
            game.currentLocation = 5;
            // The hull is at its limit with K'frelish ships close by: the ship-systems check of
            // this frame destroys the freighter, and the frame still runs to its key step.
            for (int s = 1; s <= kShips; ++s) PlaceShip(s, 5, 40, 10 * s, 0);
            game.hullTemp = 118;
            Type('6');
        }
    });
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].lastKey, '6');
    EXPECT_TRUE(game.playerKilled);
    EXPECT_TRUE(game.gameWon);
    EXPECT_EQ(game.currentSector, 11);
}

TEST_F(PlayLoop, TheFirstFrameMeasuresTheFreshSectorBeforeAnythingMoves) {
    double x[kShips + 1], y[kShips + 1], z[kShips + 1];
    Run([&](uint32_t n) {
        if (n == 1) {
            EXPECT_EQ(game.currentSector, 1);
            EXPECT_EQ(game.currentLocation, 1);
            EXPECT_FALSE(game.playEnded);
            EXPECT_FALSE(game.scansCleared);
            for (int s = 1; s <= kShips; ++s) {
                x[s] = game.shipX[s][1];
                y[s] = game.shipY[s][1];
                z[s] = game.shipZ[s][1];
            }
            Type('Q');
        }
    });
    ASSERT_EQ(ends.size(), 1u);
    for (int s = 1; s <= kShips; ++s) {
        SCOPED_TRACE(testing::Message() << "ship " << s);
        // The ranges are those of the set-up positions; the ships drifted only afterwards.
        EXPECT_DOUBLE_EQ(game.shipRange[s][1], std::sqrt(x[s] * x[s] + y[s] * y[s] + z[s] * z[s]));
        EXPECT_DOUBLE_EQ(game.shipX[s][1], x[s] + game.shipVelX[s][1]);
    }
}

}  // namespace
