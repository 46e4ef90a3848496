// The score the score screen shows, for naming a game's replay.
#pragma once

#include "world/game_state.h"

inline int GameScore() {
    return 20 * game.killCount - (game.playerKilled ? 200 : (game.gameWon ? 0 : 300));
}
