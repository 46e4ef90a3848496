/*
 * Puts the game record into its starting state in two layers: SetUpGame resets the freighter's
 * systems, motion and gauges, SetUpSector the ships and the tanker. Neither draws, and
 * currentSector, currentLocation and playEnded keep their values. SetUpSector leaves kills and
 * fuel alone, so those carry over between sectors.
 */
#include "platform/services.h"
#include "world/world.h"

namespace {
// Has to fit int16_t, because the crosshair, gauge and tanker fields it fills are 16-bit.
constexpr int32_t kNotDrawn = 10000;  // a first XOR erase here falls outside every window
}

void SetUpGame() {
    game.killCount = 0;
    game.laserOn = false;
    game.laserUsable = true;
    game.laserTemp = 20;
    game.hullTemp = 20;
    game.antiHydrogen = kFullLoad;
    game.hydrogen = kFullLoad;
    // Starts at 115, so no recharge happens until the field has drained below 114.
    game.contField = kFullLoad;
    game.thrustX = game.thrustY = game.thrustZ = 0;
    game.velX = game.velY = game.velZ = 0;
    game.thrustMarkX = game.thrustMarkY = game.thrustMarkZ = 0;
    // The thrust marks are drawn at zero straight away, so that is where they stand.
    game.thrustMarkPrevX = game.thrustMarkPrevY = game.thrustMarkPrevZ = 0;
    game.laserAzimuth = 0;
    game.laserElevation = 0;
    game.crosshairPrevX = game.crosshairPrevY = kNotDrawn;
    // No gauge reading rounds to 10000, so the first UpdatePointer sees a change and draws the
    // pointer, for example at 20 for the laser.
    game.laserTempMarkPrev = kNotDrawn;
    game.hullTempMarkPrev = kNotDrawn;
    game.antiHydrogenMarkPrev = kNotDrawn;
    game.hydrogenMarkPrev = kNotDrawn;
    game.contFieldMarkPrev = kNotDrawn;
    game.hydrogenOut = false;
    // Reset per game, not per sector: weak-field frames accumulate across sectors and the 50th is
    // fatal.
    game.lowFieldFrames = 0;
    game.gameWon = false;
    game.playerKilled = false;
}

void SetUpSector() {
    // Every sector is scattered afresh from the clock; nothing of the last one survives.
    SeedRandomFromClock();
    for (int l = 1; l <= kLocations; ++l) {
        for (int s = 1; s <= kShips; ++s) {
            // Each draw is its own, in this order.
            game.shipX[s][l] = 200 * RandomUnit() - 100;
            game.shipY[s][l] = 200 * RandomUnit() - 100;
            // A draw of 0.75 gives a height of 5 but an x or y of 50, so ships scatter in a flat
            // slab.
            game.shipZ[s][l] = 20 * RandomUnit() - 10;
            game.shipVelX[s][l] = RandomUnit() - 0.5;
            game.shipVelY[s][l] = RandomUnit() - 0.5;
            game.shipVelZ[s][l] = 0.1 * RandomUnit() - 0.05;
            game.shipSrsPrevX[s][l] = kNotDrawn;
            game.shipSrsPrevY[s][l] = kNotDrawn;
            game.shipLrsPrevX[s][l] = kNotDrawn;
            game.shipLrsPrevY[s][l] = kNotDrawn;
            game.shipDestroyed[s][l] = false;
            game.shipPresent[s][l] = true;
            game.shipSrsDrawn[s][l] = false;
            game.shipLrsDrawn[s][l] = false;
            game.shipHeat[s][l] = 0;
            game.shipAggressive[s][l] = RandomBelow(15) > 7;
        }
        // Must equal the number of ships marked present above, since AccountKills takes one off
        // for each it removes.
        game.shipsLeft[l] = 3;
    }
    game.tankerX = 400 * RandomUnit() - 200;
    game.tankerY = 400 * RandomUnit() - 200;
    game.tankerZ = 20 * RandomUnit() - 10;
    game.tankerSrsPrevX = game.tankerSrsPrevY = kNotDrawn;
    game.tankerLrsPrevX = game.tankerLrsPrevY = kNotDrawn;
    game.tankerLrsDrawn = false;
    game.tankerSrsDrawn = false;
    game.tankerTemp = 0;
    game.tankerUsed = false;
    game.tankerDestroyed = false;
    game.tankerPresent = true;
    game.refuelRequested = false;
}
