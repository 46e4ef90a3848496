/*
 * Checks what the game record holds at the start of play and what SetUpSector changes in it. The
 * fixture supplies a game ready to play; the later tests call SetUpSector again and look at the
 * ranges, the order of the random draws and the fields that must survive. Sector set-up seeds the
 * generator from the clock, so a test leaves the clock alone to repeat a sector's draws and moves
 * it with DelayMs to get others.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/services.h"
#include "support/game_fixture.h"
#include "world/world.h"

namespace {

class SetUp : public GameFixture {};

// Whether v lies in [low, high).
testing::AssertionResult InRange(double v, double low, double high) {
    // A NaN fails both comparisons and so is reported as out of range.
    if (v >= low && v < high) return testing::AssertionSuccess();
    return testing::AssertionFailure() << v << " is not in [" << low << ", " << high << ")";
}

TEST_F(SetUp, StartOfPlayValues) {
    EXPECT_EQ(game.killCount, 0);
    EXPECT_FALSE(game.laserOn);
    EXPECT_TRUE(game.laserUsable);
    EXPECT_EQ(game.laserTemp, 20);
    EXPECT_EQ(game.hullTemp, 20);
    EXPECT_EQ(game.antiHydrogen, 115);
    EXPECT_EQ(game.hydrogen, 115);
    EXPECT_EQ(game.contField, 115);
    for (double v : {game.thrustX, game.thrustY, game.thrustZ, game.velX, game.velY, game.velZ,
                     game.laserAzimuth, game.laserElevation}) {
        EXPECT_EQ(v, 0);
    }
    for (int16_t v : {game.thrustMarkX, game.thrustMarkY, game.thrustMarkZ, game.thrustMarkPrevX,
                      game.thrustMarkPrevY, game.thrustMarkPrevZ, game.lowFieldFrames}) {
        EXPECT_EQ(v, 0);
    }
    // Previous mark positions start at 10000, a coordinate outside the 640 by 350 screen, while
    // the thrust marks above start at 0.
    for (int16_t v :
         {game.crosshairPrevX, game.crosshairPrevY, game.laserTempMarkPrev, game.hullTempMarkPrev,
          game.antiHydrogenMarkPrev, game.hydrogenMarkPrev, game.contFieldMarkPrev,
          game.tankerSrsPrevX, game.tankerSrsPrevY, game.tankerLrsPrevX, game.tankerLrsPrevY}) {
        EXPECT_EQ(v, 10000);
    }
    EXPECT_FALSE(game.hydrogenOut);
    EXPECT_FALSE(game.gameWon);
    EXPECT_FALSE(game.playerKilled);
    for (int l = 1; l <= kLocations; ++l) {
        EXPECT_EQ(game.shipsLeft[l], 3);
        for (int s = 1; s <= kShips; ++s) {
            EXPECT_TRUE(game.shipPresent[s][l]);
            EXPECT_FALSE(game.shipDestroyed[s][l]);
            EXPECT_FALSE(game.shipSrsDrawn[s][l]);
            EXPECT_FALSE(game.shipLrsDrawn[s][l]);
            EXPECT_EQ(game.shipHeat[s][l], 0);
            EXPECT_EQ(game.shipSrsPrevX[s][l], 10000);
            EXPECT_EQ(game.shipSrsPrevY[s][l], 10000);
            EXPECT_EQ(game.shipLrsPrevX[s][l], 10000);
            EXPECT_EQ(game.shipLrsPrevY[s][l], 10000);
        }
    }
    EXPECT_TRUE(game.tankerPresent);
    EXPECT_FALSE(game.tankerDestroyed);
    EXPECT_FALSE(game.tankerUsed);
    EXPECT_FALSE(game.refuelRequested);
    EXPECT_FALSE(game.tankerSrsDrawn);
    EXPECT_FALSE(game.tankerLrsDrawn);
    EXPECT_EQ(game.tankerTemp, 0);
}

TEST_F(SetUp, PositionsDriftsAndTemperamentsOverManySectors) {
    int aggressive = 0, ships = 0;
    bool triadOfNone = false, triadOfThree = false;
    for (int sector = 0; sector < 2000; ++sector) {
        DelayMs(10);  // a new hundredth of a second, a new seed
        SetUpSector();
        for (int l = 1; l <= kLocations; ++l) {
            int inTriad = 0;
            for (int s = 1; s <= kShips; ++s) {
                ASSERT_TRUE(InRange(game.shipX[s][l], -100, 100));
                ASSERT_TRUE(InRange(game.shipY[s][l], -100, 100));
                ASSERT_TRUE(InRange(game.shipZ[s][l], -10, 10));
                ASSERT_TRUE(InRange(game.shipVelX[s][l], -0.5, 0.5));
                ASSERT_TRUE(InRange(game.shipVelY[s][l], -0.5, 0.5));
                ASSERT_TRUE(InRange(game.shipVelZ[s][l], -0.05, 0.05));
                // The flag adds 0 or 1, so inTriad ends as the number of aggressive ships at this
                // location.
                inTriad += game.shipAggressive[s][l];
                ++ships;
            }
            aggressive += inTriad;
            triadOfNone |= inTriad == 0;
            triadOfThree |= inTriad == 3;
        }
        ASSERT_TRUE(InRange(game.tankerX, -200, 200));
        ASSERT_TRUE(InRange(game.tankerY, -200, 200));
        ASSERT_TRUE(InRange(game.tankerZ, -10, 10));
    }
    // A ship is aggressive when RandomBelow(15) exceeds 7, which holds for the 7 values 8 to 14,
    // hence 7/15 or about 0.467. The many sectors are needed to bring the measured share within
    // 0.01.
    EXPECT_NEAR(static_cast<double>(aggressive) / ships, 7.0 / 15, 0.01);
    // Temperament is drawn ship by ship, so triads with no aggressive ship and triads with three
    // both have to turn up.
    EXPECT_TRUE(triadOfNone);
    EXPECT_TRUE(triadOfThree);
}

TEST_F(SetUp, SectorDrawsComeInTheirOrderFromAFreshSeed) {
    SetUpSector();
    // The same clock reading seeds the same draws: location by location, ship by ship, the six
    // coordinates and drifts and then the temperament; the tanker's position last.
    SeedRandomFromClock();
    for (int l = 1; l <= kLocations; ++l) {
        for (int s = 1; s <= kShips; ++s) {
            SCOPED_TRACE(testing::Message() << "ship " << s << " location " << l);
            // Each expectation uses up a draw, so these lines must stay in the order SetUpSector
            // draws: one skipped or added shifts all later values. The same arithmetic on the same
            // draw lets doubles be compared exactly; a draw of 0.25 gives 200 * 0.25 - 100 = -50.
            EXPECT_EQ(game.shipX[s][l], 200 * RandomUnit() - 100);
            EXPECT_EQ(game.shipY[s][l], 200 * RandomUnit() - 100);
            EXPECT_EQ(game.shipZ[s][l], 20 * RandomUnit() - 10);
            EXPECT_EQ(game.shipVelX[s][l], RandomUnit() - 0.5);
            EXPECT_EQ(game.shipVelY[s][l], RandomUnit() - 0.5);
            EXPECT_EQ(game.shipVelZ[s][l], 0.1 * RandomUnit() - 0.05);
            EXPECT_EQ(game.shipAggressive[s][l], RandomBelow(15) > 7);
        }
    }
    EXPECT_EQ(game.tankerX, 400 * RandomUnit() - 200);
    EXPECT_EQ(game.tankerY, 400 * RandomUnit() - 200);
    EXPECT_EQ(game.tankerZ, 20 * RandomUnit() - 10);

    // A different clock reading, a different sector.
    const double x = game.shipX[1][1];
    // Without the delay the clock reading, and with it the whole sector, could repeat.
    DelayMs(10);
    SetUpSector();
    EXPECT_NE(game.shipX[1][1], x);
}

// Moves a field of the record away from whatever it holds.
void Disturb(bool& v, int) {
    // Adding a number to a true flag and casting back would leave it true, so flags are flipped
    // instead.
    v = !v;
}
template <typename T>
void Disturb(T& v, int n) {
    v = static_cast<T>(v + n);
}

TEST_F(SetUp, ANewSectorLeavesTheFreighterAloneAndBringsAFreshTanker) {
    // Every field of the record away from its value, and two triads short of a ship.
    int n = 0;
// n rises before each use, so no numeric field is shifted by 0.
#define KOVRA_DISTURB(type, name) Disturb(game.name, ++n);
    KOVRA_SCALAR_FIELDS(KOVRA_DISTURB)
#undef KOVRA_DISTURB
    game.shipPresent[2][3] = false;
    // Ship fields are arrays, which Disturb cannot take, so a few are set by hand.
    game.shipsLeft[3] = 2;
    game.shipDestroyed[1][4] = true;
    // Copied after the disturbance and before the set-up, so a kept field that went back to its
    // starting value would count as changed.
    const GameState before = game;

    SetUpSector();

    // The tanker of the new sector: placed afresh (its position is the draws' test), not drawn,
    // cold, unused and not called; the frame works out the rest of its view.
    const std::set<std::string> tankerSetUp = {
        "tankerX",        "tankerY",         "tankerZ",        "tankerSrsPrevX", "tankerSrsPrevY",
        "tankerLrsPrevX", "tankerLrsPrevY",  "tankerSrsDrawn", "tankerLrsDrawn", "tankerTemp",
        "tankerUsed",     "tankerDestroyed", "tankerPresent",  "refuelRequested"};
    // Everything else, the freighter's motion, systems, laser and the game's progress, is kept.
#define KOVRA_KEPT(type, name)                                     \
    if (!tankerSetUp.contains(#name)) {                            \
        EXPECT_EQ(game.name, before.name) << #name " was changed"; \
    }
    // The field's name is turned into a string and looked up in the set, so a scalar added to the
    // list later must be left alone by SetUpSector unless it is named there.
    KOVRA_SCALAR_FIELDS(KOVRA_KEPT)
#undef KOVRA_KEPT

    EXPECT_FALSE(game.refuelRequested);
    // This flag is true at the start of play and was flipped to false above, so a true here has to
    // come from SetUpSector.
    EXPECT_TRUE(game.tankerPresent);
    EXPECT_FALSE(game.tankerDestroyed);
    EXPECT_FALSE(game.tankerUsed);
    EXPECT_EQ(game.tankerTemp, 0);
    EXPECT_FALSE(game.tankerSrsDrawn);
    EXPECT_FALSE(game.tankerLrsDrawn);
    EXPECT_TRUE(game.shipPresent[2][3]);
    EXPECT_EQ(game.shipsLeft[3], 3);
    EXPECT_FALSE(game.shipDestroyed[1][4]);
}

}  // namespace
