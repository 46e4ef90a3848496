/*
 * Checks how positions relative to the freighter become ranges, bearings, scanner pixels and
 * visibility flags. BearingDegrees is tested alone, since it needs no game state; the other tests
 * place craft in the shared game object, call ScanGeometry and read the results back. A table of
 * worked positions runs once per row and puts a ship and the tanker on the same spot, so both must
 * come out alike. The last test ties the laser crosshair to the same mapping, which is what lets a
 * player aim at a mark on the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "sim/sim.h"
#include "support/sim_fixture.h"

namespace {

TEST(BearingDegrees, UsesTheGamesDegreesPerRadianInEveryQuadrant) {
    struct Case {
        double a, b, expected;
    };
    // The factor is about 57.296 degrees per radian, slightly more than the exact one, so 45
    // degrees comes out as 45.000173. The other quadrants are built from 180 or 360 plus or minus
    // that angle: 180 - 45.000173 = 134.999827. A first argument of zero gives exactly 90 or 270,
    // and 0, 0 falls in with 270.
    const Case cases[] = {
        {1, 1, 45.000173},
        {-1, 1, 134.999827},
        {-1, -1, 225.000173},
        {1, -1, 314.999827},
        {1, 0, 0},
        {-1, 0, 180},
        {0, 1, 90},
        {0, -1, 270},
        {0, 0, 270},
        {1, 1e12, 90.000346},
        {-1, 1e12, 89.999654},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(BearingDegrees(c.a, c.b), c.expected, 5e-6) << c.a << ", " << c.b;
    }
}

struct GeometryCase {
    const char* what;
    double x, y, z;
    double range, azimuth, elevation;
    int32_t srsX, srsY, lrsX, lrsY;
    bool srsVisible, lrsVisible;
};

// Positive x is ahead, y left and z up. The short-range column starts at 300 and moves 5/3 pixel
// per degree, left up to 180 and right from there on: azimuth 45 gives 300 - 75 = 225, and 270
// gives 300 + 150 = 450. A craft behind therefore jumps between the two edges. The long-range
// pixel is 78 - 0.079y across and 79 - 0.079x down, so x = 600 lands on row 79 - 47.4, rounded to
// 32. Both range limits, 200 and 800, still count as visible.
const GeometryCase kGeometry[] = {
    {"ahead and left", 100, 100, 0, 141.42136, 45.00017, 0, 225, 65, 70, 71, true, true},
    {"ahead", 150, 0, 0, 150, 0, 0, 300, 65, 78, 67, true, true},
    {"far ahead", 600, 0, 0, 600, 0, 0, 300, 65, 78, 32, false, true},
    {"left", 0, 150, 0, 150, 90, 0, 150, 65, 66, 79, true, true},
    {"right", 0, -150, 0, 150, 270, 0, 450, 65, 90, 79, true, true},
    {"behind", -100, 0, 0, 100, 180, 0, 600, 65, 78, 87, true, true},
    {"behind a touch left", -100, 1, 0, 100.005, 179.42706, 0, 1, 65, 78, 87, true, true},
    {"behind a touch right", -100, -1, 0, 100.005, 180.57294, 0, 599, 65, 78, 87, true, true},
    {"straight up", 0, 0, 50, 50, 270, 90, 450, 30, 78, 79, true, true},
    {"straight down", 0, 0, -50, 50, 270, -90, 450, 100, 78, 79, true, true},
    {"on the freighter", 0, 0, 0, 0, 270, 270, 450, -41, 78, 79, false, true},
    {"edge of the short range", 200, 0, 0, 200, 0, 0, 300, 65, 78, 63, true, true},
    {"past the short range", 200.0001, 0, 0, 200.0001, 0, 0, 300, 65, 78, 63, false, true},
    {"edge of the long range", 0, -800, 0, 800, 270, 0, 450, 65, 141, 79, false, true},
    {"past the long range", 0, -800.0001, 0, 800.0001, 270, 0, 450, 65, 141, 79, false, false},
};

// GoogleTest finds this overload by argument type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.what;
}

// SimTest is already a fixture, so the parameter comes in through the interface class instead of
// TestWithParam.
class ScanGeometryCases : public SimTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ScanGeometryCases, ShipAndTankerGetTheSameView) {
    const GeometryCase& c = GetParam();
    // The tanker is worked out only at location 5, so the ship is placed there as well.
    game.currentLocation = 5;
    PlaceShip(2, 5, c.x, c.y, c.z);
    PlaceTanker(c.x, c.y, c.z);
    ScanGeometry();

    EXPECT_NEAR(game.shipRange[2][5], c.range, 5e-6);
    EXPECT_NEAR(game.shipHorizRange[2][5], std::sqrt(c.x * c.x + c.y * c.y), 1e-12);
    EXPECT_NEAR(game.shipAzimuth[2][5], c.azimuth, 5e-6);
    EXPECT_NEAR(game.shipElevation[2][5], c.elevation, 5e-6);
    EXPECT_EQ(game.shipSrsX[2][5], c.srsX);
    EXPECT_EQ(game.shipSrsY[2][5], c.srsY);
    EXPECT_EQ(game.shipLrsX[2][5], c.lrsX);
    EXPECT_EQ(game.shipLrsY[2][5], c.lrsY);
    EXPECT_EQ(game.shipSrsVisible[2][5], c.srsVisible);
    EXPECT_EQ(game.shipLrsVisible[2][5], c.lrsVisible);

    // Exact equality holds because the same position must go through the same arithmetic.
    EXPECT_EQ(game.tankerRange, game.shipRange[2][5]);
    EXPECT_EQ(game.tankerAzimuth, game.shipAzimuth[2][5]);
    EXPECT_EQ(game.tankerElevation, game.shipElevation[2][5]);
    EXPECT_EQ(game.tankerSrsX, c.srsX);
    EXPECT_EQ(game.tankerSrsY, c.srsY);
    EXPECT_EQ(game.tankerLrsX, c.lrsX);
    EXPECT_EQ(game.tankerLrsY, c.lrsY);
    EXPECT_EQ(game.tankerSrsVisible, c.srsVisible);
    EXPECT_EQ(game.tankerLrsVisible, c.lrsVisible);
}

INSTANTIATE_TEST_SUITE_P(WorkedPositions, ScanGeometryCases, ::testing::ValuesIn(kGeometry),
                         [](const auto& info) {
                             // Test names may not contain spaces, and they must be unique, so no
                             // two rows may share a description.
                             std::string name = info.param.what;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

TEST_F(SimTest, OnlyPresentCraftOfTheCurrentLocationAreWorkedOut) {
    PlaceShip(1, 1, 100, 0, 0);
    PlaceShip(1, 2, 50, 0, 0);
    PlaceShip(3, 1, 70, 0, 0);
    game.shipPresent[3][1] = false;
    // A range is never negative, so a -1 that survives the scan shows that the craft was skipped.
    game.shipRange[1][2] = -1;
    game.shipRange[3][1] = -1;
    PlaceTanker(30, 0, 0);
    game.tankerRange = -1;

    ScanGeometry();
    EXPECT_EQ(game.shipRange[1][1], 100);
    EXPECT_EQ(game.shipRange[1][2], -1) << "another location";
    EXPECT_EQ(game.shipRange[3][1], -1) << "a removed ship";
    EXPECT_EQ(game.tankerRange, -1) << "the tanker away from the gate";

    game.currentLocation = 5;
    game.tankerPresent = false;
    ScanGeometry();
    EXPECT_EQ(game.tankerRange, -1) << "a tanker that is gone";
}

// Positions are not bounded; pixel values of far craft saturate rather than overflow.
TEST_F(SimTest, FarCraftSaturateTheirPixelValues) {
    struct Case {
        double x, y;
        int32_t shipLrsX, shipLrsY;
        int16_t tankerLrsX, tankerLrsY;
    };
    constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
    constexpr int16_t kMin16 = std::numeric_limits<int16_t>::min();
    constexpr int16_t kMax16 = std::numeric_limits<int16_t>::max();
    // Ship pixels saturate at 32 bits and tanker pixels at 16: x = 1e6 gives row 79 - 79000 =
    // -78921, which a ship keeps and the tanker clamps to -32768. In the largest rows the squares
    // overflow to infinity, so the range may be infinite but not NaN.
    const Case cases[] = {
        {1e6, 0, 78, -78921, 78, kMin16},
        {-1e6, 0, 78, 79079, 78, kMax16},
        {0, 1e6, -78922, 79, kMin16, 79},
        {0, -1e6, 79078, 79, kMax16, 79},
        {1e300, -1e300, kMax32, kMin32, kMax16, kMin16},
        {-1e300, 1e300, kMin32, kMax32, kMin16, kMax16},
        {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), kMin32, kMin32,
         kMin16, kMin16},
    };
    game.currentLocation = 5;
    for (const Case& c : cases) {
        PlaceShip(1, 5, c.x, c.y, 3);
        PlaceTanker(c.x, c.y, 3);
        ScanGeometry();
        EXPECT_EQ(game.shipLrsX[1][5], c.shipLrsX) << c.x << ", " << c.y;
        EXPECT_EQ(game.shipLrsY[1][5], c.shipLrsY) << c.x << ", " << c.y;
        EXPECT_EQ(game.tankerLrsX, c.tankerLrsX) << c.x << ", " << c.y;
        EXPECT_EQ(game.tankerLrsY, c.tankerLrsY) << c.x << ", " << c.y;
        EXPECT_FALSE(std::isnan(game.shipRange[1][5]));
        EXPECT_FALSE(std::isnan(game.shipAzimuth[1][5]));
        EXPECT_FALSE(std::isnan(game.shipElevation[1][5]));
        EXPECT_FALSE(game.shipLrsVisible[1][5]);
        EXPECT_FALSE(game.tankerSrsVisible);
    }
}

TEST_F(SimTest, CrosshairSharesTheShortRangeMapping) {
    struct Case {
        double azimuth, elevation;
        int16_t x, y;
    };
    // Azimuth 359 gives 300 + 5/3, rounded to 302. Rows move roughly 0.394 pixel per degree from
    // 65, so elevation 90 gives 30 and 164 reaches row 0.
    const Case cases[] = {
        {0, 0, 300, 65},     {359, 0, 302, 65}, {1, 0, 298, 65},   {179, 0, 2, 65},
        {180, 0, 600, 65},   {90, 0, 150, 65},  {270, 0, 450, 65}, {0, 164, 300, 0},
        {0, -164, 300, 130}, {0, 100, 300, 26}, {0, 90, 300, 30},  {0, -90, 300, 100},
    };
    for (const Case& c : cases) {
        game.laserAzimuth = c.azimuth;
        game.laserElevation = c.elevation;
        UpdateCrosshair();
        EXPECT_EQ(game.crosshairX, c.x) << c.azimuth;
        EXPECT_EQ(game.crosshairY, c.y) << c.elevation;
    }

    // A craft dead on the aim has its mark's corner on the crosshair's corner.
    PlaceShip(1, 1, 80, 25, -12);
    // The scan must run before its bearings are copied to the laser, and the crosshair is updated
    // last.
    ScanGeometry();
    game.laserAzimuth = game.shipAzimuth[1][1];
    game.laserElevation = game.shipElevation[1][1];
    UpdateCrosshair();
    EXPECT_EQ(game.crosshairX, game.shipSrsX[1][1]);
    EXPECT_EQ(game.crosshairY, game.shipSrsY[1][1]);
}

}  // namespace
