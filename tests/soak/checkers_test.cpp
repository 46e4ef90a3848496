// The checkers the soak, the fuzz target and the scripted games rely on find what they look for:
// each fault below, made by hand in a game between frames, is reported.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/graphics/graphics.h"
#include "support/game_fixture.h"
#include "support/state_checker.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

// One case of the test. The change in make runs as a plain function without arguments, so it can
// reach only globals such as game and the screen; reported needs to be just the part of the
// message that singles out this fault, since it is searched for as a substring.
struct Fault {
    const char* name;
    std::function<void()> make;
    const char* reported;  // a part of the report
};

class Checkers : public GameFixture, public ::testing::WithParamInterface<Fault> {};

// The frame without a fault must leave all three reports empty, so that a report after the second
// frame can be laid to the fault. The fault goes in once the frame has run and before FrameEnds
// looks, so no step of play can act on it or overwrite it. FrameStarts comes before each frame
// because some rules concern a change: killCount at 1 is reported as having gone from 0 to 1.
TEST_P(Checkers, FindAFaultMadeBetweenFrames) {
    StateChecker checker;
    ASSERT_EQ(checker.FrameStarts(), "");
    RunFrames(1);
    ASSERT_EQ(checker.FrameEnds() + CheckScreen() + CheckLocationLine(),
              "");  // a sound frame passes
    ASSERT_EQ(checker.FrameStarts(), "");
    RunFrames(1);
    GetParam().make();
    const std::string report = checker.FrameEnds() + CheckScreen() + CheckLocationLine();
    EXPECT_NE(report.find(GetParam().reported), std::string::npos) << report;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each row runs as a test of its own on a game the fixture has just started, so faults do not add
// up. The stray pixels are placed where an empty window is black: (470, 250) lies within the
// long-range square, 421 to 579 by 171 to 329, and (20, 140) within the short-range area, 13 to
// 623 by 13 to 149.
const Fault kFaults[] = {
    {"NaN in a ship", [] { game.shipY[2][4] = kNaN; }, "shipY[2][4] is nan"},
    {"infinite velocity", [] { game.velZ = INFINITY; }, "velZ is inf"},
    {"laser between degrees", [] { game.laserAzimuth = 12.5; }, "laserAzimuth is 12.5"},
    {"laser past its stop", [] { game.laserElevation = 165; }, "laserElevation is 165"},
    {"field too strong", [] { game.contField = 115.5; }, "contField is 115.5"},
    {"hull past its cap", [] { game.hullTemp = 118.5; }, "hullTemp is 118.5"},
    {"thrust mark off its steps", [] { game.thrustMarkY = 7; }, "thrustMarkY is 7"},
    {"count of a triad", [] { game.shipsLeft[3] = 2; }, "shipsLeft[3] is 2 with 3"},
    {"a kill counted without a ship", [] { game.killCount = 1; }, "killCount went from 0 to 1"},
    {"scans blank without a warp", [] { game.scansCleared = true; }, "scansCleared is 1"},
    {"a location without a warp", [] { game.currentLocation = 3; }, "going from location 1 to 3"},
    {"a stray pixel on the long-range scan", [] { PutPixel(470, 250, 14); },
     "(470, 250) expected 0 got 14"},
    {"a mark left on the short-range scan", [] { PutPixel(20, 140, 12); },
     "(20, 140) expected 0 got 12"},
    {"the marker left under a location", [] { PutLocationMarker(3); },
     "location line: (149, 317) expected 8 got"},
};

// Googletest takes only letters, digits and underscores in the name of a case and wants each name
// unique, so fault names should differ in more than their blanks and hyphens.
INSTANTIATE_TEST_SUITE_P(Made, Checkers, ::testing::ValuesIn(kFaults),
                         LettersAndDigitsOfName<Fault>);

}  // namespace
