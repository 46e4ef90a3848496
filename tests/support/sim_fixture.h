// A small world for the flight and combat tests: the freighter at its start values, no craft
// anywhere until a test places them, and the images made as at start-up.
#pragma once

#include <gtest/gtest.h>

#include "world/game_state.h"

// Puts every field at the start-of-game values, empties every ship slot and removes the tanker,
// clears the screen, makes the images and leaves the panel viewport current.
void ResetSimGame();

// Places a present ship with no drift at [s][l] and counts it in its triad.
void PlaceShip(int s, int l, double x, double y, double z, bool aggressive = false);

// Places a present, unused tanker with temperature 0 at the gate.
void PlaceTanker(double x, double y, double z);

// Runs the flight and combat steps of one frame in play order; the drawing steps and the key step
// are left out.
void RunSimFrame();

// Colour-4 pixels in the 15-row pointer band starting at (column, row), on the screen.
int RedPixelsInPointerBand(int column, int row);

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetSimGame(); }
};
