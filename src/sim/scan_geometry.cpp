#include <cmath>

#include "sim/sim.h"
#include "sim/sim_numbers.h"
#include "world/game_state.h"

// Direction of (a, b) from the origin, from +a towards +b, in [0, 360). The game's own degrees per
// radian, 57.296, is kept: straight up comes out a hair above 90.
double BearingDegrees(double a, double b) {
    if (a == 0) {
        return b > 0 ? 90 : 270;
    }
    const double t = std::fabs(b) / std::fabs(a);
    const double d = 57.296 * std::atan(t);
    if (a > 0) {
        return b >= 0 ? d : 360 - d;
    }
    return b >= 0 ? 180 - d : 180 + d;
}

// The forward view wraps at the back: left bearings run from the centre (300) to the left edge,
// right bearings from the right edge (600) back to the centre.
int32_t ShortRangeX(double azimuth) {
    if (azimuth >= 180) {
        return sim::RoundTo<int32_t>(300 + 1.6667 * (360 - azimuth));
    }
    return sim::RoundTo<int32_t>(300 - 1.6667 * azimuth);
}

int32_t ShortRangeY(double elevation) {
    return sim::RoundTo<int32_t>(65 - 0.3939 * elevation);
}

namespace {

// Everything the frame needs about one craft, worked out from its position.
template <typename Pixel>
struct CraftView {
    double& horizRange;
    double& range;
    double& azimuth;
    double& elevation;
    Pixel& srsX;
    Pixel& srsY;
    Pixel& lrsX;
    Pixel& lrsY;
    bool& srsVisible;
    bool& lrsVisible;
};

template <typename Pixel>
void LocateCraft(double x, double y, double z, const CraftView<Pixel>& v) {
    v.horizRange = std::sqrt(y * y + x * x);
    v.range = std::sqrt(z * z + y * y + x * x);
    v.azimuth = BearingDegrees(x, y);
    v.elevation = z >= 0 ? BearingDegrees(v.horizRange, z) : -BearingDegrees(v.horizRange, -z);

    const int32_t srsX = ShortRangeX(v.azimuth);
    const int32_t srsY = ShortRangeY(v.elevation);
    v.srsX = sim::SaturateTo<Pixel>(srsX);
    v.srsY = sim::SaturateTo<Pixel>(srsY);

    // The long-range map has ahead at the top and left on the left, 0.079 pixel a unit; the far
    // ones land off the map and only their flag keeps them off the display.
    v.lrsX = sim::SaturateTo<Pixel>(157 - sim::RoundHalfEven(79 + 0.079 * y));
    v.lrsY = sim::RoundTo<Pixel>(79 - 0.079 * x);

    v.srsVisible = srsY >= 0 && srsY <= 145 && v.range <= 200;
    v.lrsVisible = v.range <= 800;
}

}  // namespace

void ScanGeometry() {
    const int l = game.currentLocation;
    if (l < 1 || l > kLocations) return;
    for (int s = 1; s <= kShips; ++s) {
        if (!game.shipPresent[s][l]) continue;
        LocateCraft<int32_t>(game.shipX[s][l], game.shipY[s][l], game.shipZ[s][l],
                             {game.shipHorizRange[s][l], game.shipRange[s][l],
                              game.shipAzimuth[s][l], game.shipElevation[s][l], game.shipSrsX[s][l],
                              game.shipSrsY[s][l], game.shipLrsX[s][l], game.shipLrsY[s][l],
                              game.shipSrsVisible[s][l], game.shipLrsVisible[s][l]});
    }
    if (l == kGate && game.tankerPresent) {
        LocateCraft<int16_t>(
            game.tankerX, game.tankerY, game.tankerZ,
            {game.tankerHorizRange, game.tankerRange, game.tankerAzimuth, game.tankerElevation,
             game.tankerSrsX, game.tankerSrsY, game.tankerLrsX, game.tankerLrsY,
             game.tankerSrsVisible, game.tankerLrsVisible});
    }
}
