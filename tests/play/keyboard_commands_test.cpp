/*
 * Checks what a key code does to the game's state and screen. Most tests set fields of the shared
 * `game`, pass a code to HandleKey and look at `game` or the screen pixels afterwards. The table
 * test copies a Controls into `game`, handles one key and reads a Controls back, so a row also
 * fails when a key disturbs a compared field it should leave alone. Further tests cover the warp
 * target, the sector, winning and the lamp's pixels. The last two check how typed keys become
 * codes and how letters are raised to upper case, without touching `game`.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "support/game_fixture.h"
#include "world/world.h"

namespace {

// The part of the game state the key commands read and write.
struct Controls {
    // These defaults are the state a table row gets from `{}`. A field left out of `after` means
    // the default, not the value in `before`, which is why rows at location 3 repeat it on both
    // sides. Rows name fields in this order, as designated initializers require.
    int16_t location = 1;
    // No table row sets this, so each one also expects the key to leave it at 115.
    double antiHydrogen = 115;
    // The rows expect steps of 5 and a stop at 25 or -25. With the hydrogen out a mark still
    // moves, but its thrust does not.
    int16_t markX = 0, markY = 0, markZ = 0;
    // Thrust is expected to change by a fixed step, 0.0625 for x and y and 0.03125 for z, not to
    // be recomputed from the mark: Z from mark -20 with thrust 0 gives -0.03125. These values are
    // exact in binary, so comparing doubles with == is sound here.
    double thrustX = 0, thrustY = 0, thrustZ = 0;
    bool hydrogenOut = false;
    // Azimuth wraps within 0 to 359, so 355 plus 10 gives 5. Elevation stops at 164 and -164
    // instead, so 160 plus 10 gives 164.
    double azimuth = 0, elevation = 0;
    bool playEnded = false;
    bool refuelRequested = false;
    bool tankerUsed = false;
    bool ship1Destroyed = false;  // ship 1 of the location above
    bool laserOn = false;

    // Compares all members, so a new field takes part at once. It must then also be copied in
    // Apply and Read, or its value in `game` is neither set nor checked, and added to Show to
    // appear in failures.
    bool operator==(const Controls&) const = default;
};

// Writes just the compared fields; the rest of `game` carries over from one row to the next.
void Apply(const Controls& c) {
    game.currentLocation = c.location;
    game.antiHydrogen = c.antiHydrogen;
    game.thrustMarkX = c.markX;
    game.thrustMarkY = c.markY;
    game.thrustMarkZ = c.markZ;
    game.thrustX = c.thrustX;
    game.thrustY = c.thrustY;
    game.thrustZ = c.thrustZ;
    game.hydrogenOut = c.hydrogenOut;
    game.laserAzimuth = c.azimuth;
    game.laserElevation = c.elevation;
    game.playEnded = c.playEnded;
    game.refuelRequested = c.refuelRequested;
    game.tankerUsed = c.tankerUsed;
    // Clears ship 1 everywhere first, because rows share one `game` and an earlier K would leave
    // its mark. The row's own flag must be set after this loop, or it would be erased.
    for (int l = 1; l <= kLocations; ++l) game.shipDestroyed[1][l] = false;
    game.shipDestroyed[1][c.location] = c.ship1Destroyed;
    game.laserOn = c.laserOn;
}

// Takes the location from before the key, since a warp may change currentLocation while the ship's
// flag was set at the old one.
Controls Read(int16_t locationBefore) {
    Controls c;
    c.location = game.currentLocation;
    c.antiHydrogen = game.antiHydrogen;
    c.markX = game.thrustMarkX;
    c.markY = game.thrustMarkY;
    c.markZ = game.thrustMarkZ;
    c.thrustX = game.thrustX;
    c.thrustY = game.thrustY;
    c.thrustZ = game.thrustZ;
    c.hydrogenOut = game.hydrogenOut;
    c.azimuth = game.laserAzimuth;
    c.elevation = game.laserElevation;
    c.playEnded = game.playEnded;
    c.refuelRequested = game.refuelRequested;
    c.tankerUsed = game.tankerUsed;
    c.ship1Destroyed = game.shipDestroyed[1][locationBefore];
    c.laserOn = game.laserOn;
    return c;
}

// std::to_string prints doubles with six decimals, enough to show the 0.03125 step in full; flags
// appear as 0 or 1.
std::string Show(const Controls& c) {
    return "location " + std::to_string(c.location) + " antiH " + std::to_string(c.antiHydrogen) +
           " marks " + std::to_string(c.markX) + "," + std::to_string(c.markY) + "," +
           std::to_string(c.markZ) + " thrust " + std::to_string(c.thrustX) + "," +
           std::to_string(c.thrustY) + "," + std::to_string(c.thrustZ) + " h2out " +
           std::to_string(c.hydrogenOut) + " az " + std::to_string(c.azimuth) + " el " +
           std::to_string(c.elevation) + " ended " + std::to_string(c.playEnded) + " refuel " +
           std::to_string(c.refuelRequested) + " used " + std::to_string(c.tankerUsed) + " ship1 " +
           std::to_string(c.ship1Destroyed) + " laser " + std::to_string(c.laserOn);
}

// Codes from 128 up stand for extended keys, the scan code plus 128. Left arrow is 75 + 128 = 203,
// while plain 75 is the letter K, hence the rows that tell such pairs apart.
struct KeyCase {
    const char* what;
    KeyCode code;
    Controls before;
    Controls after;
};

// Every row starts from the state `before` and expects exactly `after`, every listed field
// compared.
const std::vector<KeyCase> kKeyCases = {
    {"K marks ship 1 here", 75, {}, {.ship1Destroyed = true}},
    {"K at location 3", 75, {.location = 3}, {.location = 3, .ship1Destroyed = true}},
    {"Left arrow is not K", 203, {}, {.azimuth = 1}},
    {"Q quits", 81, {}, {.playEnded = true}},
    {"PgDn is not Q", 209, {}, {.elevation = -10}},
    {"Ins is not R", 210, {.location = 5}, {.location = 5, .markY = 5, .thrustY = 0.0625}},
    {"key 3 at location 3", '3', {.location = 3}, {.location = 3}},
    {"key 6 away from the gate", '6', {.location = 4}, {.location = 4}},
    {"minus", '-', {}, {.markX = 5, .thrustX = 0.0625}},
    {"minus from 20", '-', {.markX = 20, .thrustX = 0.25}, {.markX = 25, .thrustX = 0.3125}},
    {"minus from 25", '-', {.markX = 25, .thrustX = 0.3125}, {.markX = 25, .thrustX = 0.3125}},
    {"minus, hydrogen out", '-', {.hydrogenOut = true}, {.markX = 5, .hydrogenOut = true}},
    {"plus from -20", '+', {.markX = -20, .thrustX = -0.25}, {.markX = -25, .thrustX = -0.3125}},
    {"plus from -25", '+', {.markX = -25}, {.markX = -25}},
    {"Del", 211, {}, {.markY = -5, .thrustY = -0.0625}},
    {"Del from -25", 211, {.markY = -25}, {.markY = -25}},
    {"Ins from 25", 210, {.markY = 25}, {.markY = 25}},
    {"A", 'A', {}, {.markZ = 5, .thrustZ = 0.03125}},
    {"A from 25", 'A', {.markZ = 25}, {.markZ = 25}},
    {"Z from -20", 'Z', {.markZ = -20}, {.markZ = -25, .thrustZ = -0.03125}},
    {"Z, hydrogen out", 'Z', {.hydrogenOut = true}, {.markZ = -5, .hydrogenOut = true}},
    {"R at the gate", 'R', {.location = 5}, {.location = 5, .refuelRequested = true}},
    {"R away from the gate", 'R', {.location = 2}, {.location = 2}},
    {"R after the refill",
     'R',
     {.location = 5, .tankerUsed = true},
     {.location = 5, .tankerUsed = true}},
    {"second R",
     'R',
     {.location = 5, .refuelRequested = true},
     {.location = 5, .refuelRequested = true}},
    {"Right from 0", 205, {.azimuth = 0}, {.azimuth = 359}},
    {"Right from 10", 205, {.azimuth = 10}, {.azimuth = 9}},
    {"Ctrl+Right from 0", 244, {.azimuth = 0}, {.azimuth = 350}},
    {"Ctrl+Right from 10", 244, {.azimuth = 10}, {.azimuth = 0}},
    {"Left from 359", 203, {.azimuth = 359}, {.azimuth = 0}},
    {"Ctrl+Left from 355", 243, {.azimuth = 355}, {.azimuth = 5}},
    {"Ctrl+Left from 349", 243, {.azimuth = 349}, {.azimuth = 359}},
    {"Up from 160", 200, {.elevation = 160}, {.elevation = 161}},
    {"Up from 163", 200, {.elevation = 163}, {.elevation = 164}},
    {"Up from 164", 200, {.elevation = 164}, {.elevation = 164}},
    {"PgUp from 160", 201, {.elevation = 160}, {.elevation = 164}},
    {"PgUp from 154", 201, {.elevation = 154}, {.elevation = 164}},
    {"PgUp from -164", 201, {.elevation = -164}, {.elevation = -154}},
    {"Down from -163", 208, {.elevation = -163}, {.elevation = -164}},
    {"Down from -164", 208, {.elevation = -164}, {.elevation = -164}},
    {"PgDn from -160", 209, {.elevation = -160}, {.elevation = -164}},
    {"PgDn from 164", 209, {.elevation = 164}, {.elevation = 154}},
    {"Space switches on", ' ', {}, {.laserOn = true}},
    {"Space switches off", ' ', {.laserOn = true}, {}},
    {"lower-case q reaches no command", 'q', {}, {}},
    {"an unlisted letter", 'X', {}, {}},
    {"an unlisted extended key (Home)", 199, {}, {}},
    {"code 255", 255, {}, {}},
};

class KeyCommands : public GameFixture {};

TEST_F(KeyCommands, EachCodeActsOnlyAsItsOwnCommand) {
    for (const KeyCase& k : kKeyCases) {
        SCOPED_TRACE(k.what);
        Apply(k.before);
        // Controls does not hold the warp target, so it is reset here to keep one row's number key
        // from reaching the next.
        game.warpTarget = 0;
        HandleKey(k.code);
        const Controls got = Read(k.before.location);
        EXPECT_EQ(got, k.after) << "got      " << Show(got) << "\nexpected " << Show(k.after);
    }
}

TEST_F(KeyCommands, WarpKeysSetTheTargetAndTravel) {
    HandleKey('3');
    EXPECT_EQ(game.warpTarget, 3);
    EXPECT_EQ(game.currentLocation, 3);
    EXPECT_EQ(game.antiHydrogen, 105);
    EXPECT_TRUE(game.scansCleared);

    // Key 6 asks for location 1 and only acts at the gate.
    game.scansCleared = false;
    // Location 5 is the gate, and key 6 does nothing elsewhere, so this warp has to come first.
    // The two warps together take antiHydrogen from 105 to 85.
    HandleKey('5');
    game.scansCleared = false;
    HandleKey('6');
    EXPECT_EQ(game.warpTarget, 1);
    EXPECT_EQ(game.currentLocation, 1);
    EXPECT_EQ(game.currentSector, 2);
    EXPECT_EQ(game.antiHydrogen, 85);
}

TEST_F(KeyCommands, KeySixThroughTheTenthGateWinsWithNothingDrawn) {
    game.currentSector = 10;
    game.currentLocation = 5;
    // Copies rows 0 to 319, row by row from the top. The comparison below must stay within them,
    // or it would read past the end of the vector.
    const std::vector<uint8_t> before(ScreenPixels(), ScreenPixels() + kScreenWidth * 320);
    HandleKey('6');
    EXPECT_EQ(game.currentSector, 11);
    EXPECT_TRUE(game.playEnded);
    EXPECT_TRUE(game.gameWon);
    // The warp blanks the scans and moves the marker; the location line itself stays as it was.
    for (int y = 300; y < 316; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            ASSERT_EQ(ScreenPixel(x, y), before[static_cast<size_t>(y) * kScreenWidth + x])
                << x << "," << y;
        }
    }
}

TEST_F(KeyCommands, SpaceLightsAndDarkensTheLamp) {
    HandleKey(' ');
    // The lamp's inside is 5 by 5 pixels, one pixel in from the outline on each side.
    for (int y = 4; y <= 8; ++y) {
        for (int x = 350; x <= 354; ++x) ASSERT_EQ(ScreenPixel(x, y), 4) << x << "," << y;
    }
    // The box (349, 3)-(355, 9) keeps its white outline all round.
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(ScreenPixel(349 + i, 3), 15) << "top " << i;
        EXPECT_EQ(ScreenPixel(349 + i, 9), 15) << "bottom " << i;
        EXPECT_EQ(ScreenPixel(349, 3 + i), 15) << "left " << i;
        EXPECT_EQ(ScreenPixel(355, 3 + i), 15) << "right " << i;
    }
    // The same key toggles, so the second press must put the laser out and turn the inside back to
    // colour 0.
    HandleKey(' ');
    EXPECT_FALSE(game.laserOn);
    for (int y = 4; y <= 8; ++y) {
        for (int x = 350; x <= 354; ++x) ASSERT_EQ(ScreenPixel(x, y), 0) << x << "," << y;
    }
}

// A plain key keeps its byte, even 255 or a lower-case letter; raising the case is not done here.
// For an extended key the sum is kept to eight bits: 200 + 128 = 328, less 256, gives 72.
TEST(ReadKeyCode, ExtendedKeysAreShiftedBy128) {
    ScopedHeadless h;
    struct {
        bool extended;
        uint8_t typed;
        KeyCode code;
    } const cases[] = {
        {false, 'x', 'x'}, {false, 255, 255}, {true, 75, 203},
        {true, 81, 209},   {true, 82, 210},   {true, 200, 72},  // an unknown scan code wraps
    };
    for (const auto& c : cases) {
        if (c.extended) {
            h.backend.TypeExtended(c.typed);
        } else {
            h.backend.TypeKey(c.typed);
        }
        EXPECT_EQ(ReadKeyCode(), c.code) << int(c.typed);
        // A key must be consumed whole, as a byte left waiting would be read as the next case's
        // key.
        EXPECT_EQ(h.backend.PendingBytes(), 0u);
    }
}

// The backquote and the brace are the characters just before 'a' and just after 'z', so they test
// both ends of the range. 225 and 250 are 'a' and 'z' plus 128 and must not be taken for letters.
// HandleKey ignores a lower-case q, so letters have to be raised before they reach it.
TEST(UpperCaseKey, OnlyLettersAToZChange) {
    const std::pair<KeyCode, KeyCode> cases[] = {{'a', 'A'}, {'k', 'K'}, {'z', 'Z'}, {'Q', 'Q'},
                                                 {'`', '`'}, {'{', '{'}, {'-', '-'}, {203, 203},
                                                 {225, 225}, {250, 250}};
    for (const auto& [in, out] : cases) EXPECT_EQ(UpperCaseKey(in), out) << int(in);
}

}  // namespace
