// A run after another in the same process starts from what a fresh program has: the game keeps
// all that outlives a run in its one record (the state of play, the ten images, the sector texts,
// the calibrated frame delay, the last key), and no procedure of the game keeps a value of its own.
#include "shell/shell.h"
#include "world/game_state.h"

void ResetGameToProgramStart() {
    game = GameState{};
}
