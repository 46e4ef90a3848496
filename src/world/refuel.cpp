#include "world/world.h"

void Refuel() {
    // The range is the one of the start of this frame, before the tanker's approach in it.
    if (game.currentLocation == kGate && game.tankerPresent && game.refuelRequested &&
        !game.tankerUsed && game.tankerRange <= 20) {
        game.antiHydrogen = kFullLoad;
        game.hydrogen = kFullLoad;
        game.tankerUsed = true;
        game.refuelRequested = false;
        game.hydrogenOut = false;
    }
}
