#include <cmath>
#include <cstdint>
#include <limits>

#include "cockpit/cockpit_layout.h"
#include "platform/graphics/graphics.h"
#include "sim/sim.h"
#include "sim/sim_numbers.h"
#include "world/game_state.h"

namespace {

// A value's pointer stands in column left + value of its gauge, from the scale's last row down.
void XorPointer(GaugeBox gauge, int value) {
    // The images are made before play; without them there is nothing to draw.
    if (game.gaugePointerImage.empty()) return;
    PutImage(gauge.left + value, PointerRow(gauge), game.gaugePointerImage.data(), kXorPut);
}

// Moves a gauge's pointer (or the pointers of two gauges sharing one value) only when the rounded
// value changes.
void UpdatePointer(double value, int16_t& shown, GaugeBox gauge, const GaugeBox* second = nullptr) {
    const int16_t v = sim::RoundTo<int16_t>(value);
    if (v == shown) return;
    XorPointer(gauge, shown);
    if (second) XorPointer(*second, shown);
    XorPointer(gauge, v);
    if (second) XorPointer(*second, v);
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
    UpdatePointer(game.laserTemp, game.laserTempMarkPrev, kLaserTempGauge);

    // The switch alone drains the containment field, usable or not.
    if (game.laserOn) {
        if (game.contField > 20) game.contField -= 0.25;
    } else if (game.contField < 114) {
        game.contField += 0.3;
    }
    UpdatePointer(game.contField, game.contFieldMarkPrev, kContFieldGauge);

    UpdatePointer(game.antiHydrogen, game.antiHydrogenMarkPrev, kAntiHydrogenGauge);

    const double thrust = std::sqrt(game.thrustZ * game.thrustZ + game.thrustY * game.thrustY +
                                    game.thrustX * game.thrustX);
    const double burn = 1.6 * thrust;
    if (game.hydrogen > 2 + burn) {
        game.hydrogen -= burn;
    } else {
        game.hydrogen = 2;
    }
    // The LiqOxy gauge shows the hydrogen value too.
    UpdatePointer(game.hydrogen, game.hydrogenMarkPrev, kHydrogenGauge, &kLiqOxyGauge);
    if (!game.hydrogenOut && game.hydrogen <= 2) {
        game.hydrogenOut = true;
    }

    UpdatePointer(game.hullTemp, game.hullTempMarkPrev, kHullTempGauge);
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

    if (game.hullTemp >= kMaxTemperature) {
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

    if (game.tankerTemp >= kMaxTemperature) {
        game.tankerDestroyed = true;
    }
}
