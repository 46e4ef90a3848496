// Checks of the whole game between frames of play, for long and hostile runs: the rules that tie
// the fields together, the range of every quantity, and no NaN or infinity in any field.
//
// The checker follows a game frame by frame. Call FrameStarts before step 1 of every frame (it
// takes the state the start of play left, at frame 1) and FrameEnds after the frame's delay; some
// rules compare a frame with the one before it (a destroyed ship is removed in the next frame, a
// warp blanks the scans for one frame, kills are counted once).
#pragma once

#include <cstdint>
#include <string>

#include "world/game_state.h"

class StateChecker {
  public:
    // Forgets the game followed so far; the next FrameStarts is taken as frame 1 of a new game.
    void Reset() { started_ = false; }

    // Before step 1 of a frame. At the first frame of a game, checks the start of play and takes
    // it as the previous frame. Returns the rules broken, one a line; empty when all hold.
    std::string FrameStarts();
    // After the frame's delay. Returns the rules broken, one a line; empty when all hold.
    std::string FrameEnds();

  private:
    struct Snapshot {
        int16_t currentLocation = 0;
        int16_t currentSector = 0;
        int16_t killCount = 0;
        int16_t lowFieldFrames = 0;
        bool shipPresent[kShips + 1][kLocations + 1]{};
        bool shipDestroyed[kShips + 1][kLocations + 1]{};
    };
    static Snapshot Take();

    bool started_ = false;
    Snapshot previous_;
};

// The rules that hold of any state between frames, without the previous frame: ranges, whole
// angles, no NaN or infinity. Empty when all hold.
std::string CheckStateRanges();

// The scan windows on screen against a fresh drawing of what the state says is there, between
// frames of play. Empty when they match, otherwise a description of the differing pixels.
std::string CheckScreen();

// The location line under the scans against a fresh drawing: the current sector's list of
// locations, the gate's entry while the freighter is at the gate, and the marker under the current
// location, on the empty panel; nothing left of earlier sectors or locations. Empty when they
// match.
std::string CheckLocationLine();
