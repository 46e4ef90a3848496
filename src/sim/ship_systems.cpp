#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/graphics/graphics.h"
#include "sim/sim.h"
#include "sim/sim_numbers.h"
#include "world/game_state.h"

namespace {

// Gauge boxes: the pointer's column is the box's left edge plus the rounded value.
constexpr int kLeftGaugeEdge = 30;
constexpr int kRightGaugeEdge = 180;
constexpr int kTopGaugeRow = 179;
constexpr int kMiddleGaugeRow = 219;
constexpr int kBottomGaugeRow = 259;

void XorPointer(int column, int row) {
    // The images are made before play; without them there is nothing to draw.
    if (game.gaugePointerImage.empty()) return;
    PutImage(column, row, game.gaugePointerImage.data(), kXorPut);
}

// Moves a gauge's pointer (or the pointers of gauges sharing one value) only when the rounded
// value changes.
void UpdatePointer(double value, int16_t& shown, int edge, int row, int secondRow = -1) {
    const int16_t v = sim::RoundTo<int16_t>(value);
    if (v == shown) return;
    XorPointer(edge + shown, row);
    if (secondRow >= 0) XorPointer(edge + shown, secondRow);
    XorPointer(edge + v, row);
    if (secondRow >= 0) XorPointer(edge + v, secondRow);
    shown = v;
}

}  // namespace

void UpdateShipSystems() {
    // The laser heats while it fires; a locked-out laser cools like a switched-off one.
    if (game.laserOn && game.laserUsable) {
        game.laserTemp += 0.5;
    } else if (game.laserTemp > 20) {
        game.laserTemp -= 0.2;
    }
    UpdatePointer(game.laserTemp, game.laserTempMarkPrev, kRightGaugeEdge, kMiddleGaugeRow);

    // The switch alone drains the containment field, usable or not.
    if (game.laserOn) {
        if (game.contField > 20) game.contField -= 0.25;
    } else if (game.contField < 114) {
        game.contField += 0.3;
    }
    UpdatePointer(game.contField, game.contFieldMarkPrev, kRightGaugeEdge, kTopGaugeRow);

    UpdatePointer(game.antiHydrogen, game.antiHydrogenMarkPrev, kLeftGaugeEdge, kTopGaugeRow);

    const double thrust = std::sqrt(game.thrustZ * game.thrustZ + game.thrustY * game.thrustY +
                                    game.thrustX * game.thrustX);
    const double burn = 1.6 * thrust;
    if (game.hydrogen > 2 + burn) {
        game.hydrogen -= burn;
    } else {
        game.hydrogen = 2;
    }
    // The LiqOxy gauge shows the hydrogen value with the Hydrogen gauge's pointer column.
    UpdatePointer(game.hydrogen, game.hydrogenMarkPrev, kLeftGaugeEdge, kMiddleGaugeRow,
                  kBottomGaugeRow);
    if (!game.hydrogenOut && game.hydrogen <= 2) {
        game.hydrogenOut = true;
    }

    UpdatePointer(game.hullTemp, game.hullTempMarkPrev, kRightGaugeEdge, kBottomGaugeRow);
}

void CheckShipSystems() {
    if (game.laserUsable && game.laserTemp >= 100) {
        game.laserUsable = false;
    } else if (!game.laserUsable && game.laserTemp < 75) {
        game.laserUsable = true;
    }

    // Dry thrusters hold every thrust at 0; the keys then move only the marks.
    if (game.hydrogenOut) {
        game.thrustX = 0;
        game.thrustY = 0;
        game.thrustZ = 0;
    }

    if (game.hullTemp >= 118) {
        game.playEnded = true;
        game.playerKilled = true;
    }

    // Weak-field frames add up over the whole game.
    if (game.contField <= 40 && game.lowFieldFrames < std::numeric_limits<int16_t>::max()) {
        ++game.lowFieldFrames;
    }
    if (game.lowFieldFrames >= 50) {
        game.playEnded = true;
        game.playerKilled = true;
    }

    if (game.tankerTemp >= 118) {
        game.tankerDestroyed = true;
    }
}
