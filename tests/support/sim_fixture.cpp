/*
 * Gives tests a known game to start from and ways to place craft in it and run it without drawing.
 * Everything works on the shared global game, so ResetSimGame has to come before the placing
 * calls, and RunSimFrame after them.
 */
#include "support/sim_fixture.h"

#include <tuple>

#include "cockpit/cockpit.h"
#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "sim/sim.h"
#include "support/craft_places.h"
#include "world/world.h"

void ResetSimGame() {
    // A fresh game as the start of play makes it, with no ships and no tanker.
    game = GameState{};
    game.currentSector = 1;
    game.currentLocation = 1;
    SetUpGame();
    // Cleared after SetUpGame, so that the tanker is absent whatever the set-up left there.
    game.tankerPresent = false;

    SetGraphMode(kMode640x350);
    CreateSprites();
    SetViewPort(0, 0, 639, 319, true);
}

void PlaceShip(int s, int l, double x, double y, double z, bool aggressive) {
    MoveShip(s, l, x, y, z);
    game.shipPresent[s][l] = true;
    game.shipDestroyed[s][l] = false;
    game.shipAggressive[s][l] = aggressive;
    game.shipHeat[s][l] = 0;
    // Counted without looking at the slot's earlier state, so placing into an occupied slot would
    // count it twice.
    ++game.shipsLeft[l];
}

void PlaceTanker(double x, double y, double z) {
    std::tie(game.tankerX, game.tankerY, game.tankerZ) = std::tuple(x, y, z);
    game.tankerPresent = true;
    game.tankerDestroyed = game.tankerUsed = game.refuelRequested = false;
    game.tankerTemp = 0;
}

void RunSimFrame() {
    for (const FrameStep& step : FrameSteps()) {
        // Filtering the game's own step list keeps its order.
        if (step.kind == FrameStepKind::kFlight) step.run();
    }
}

int RedPixelsInPointerBand(int column, int row) {
    int n = 0;
    // One column wide: rows row to row + 14.
    for (int y = row; y < row + 15; ++y) n += ScreenPixel(column, y) == 4;
    return n;
}
