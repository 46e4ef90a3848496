// The trace of play: one JSON object a frame with every field of the game state.
#pragma once

#include <cstdint>
#include <string>

#include "world/game_state.h"

// One line, its newline included: "frame", every scalar field by its name, the per-ship fields as
// [ship][location] arrays and "shipsLeft" by location, all 0-based. The text stays valid until the
// next call.
const std::string& TraceLine(uint32_t frame, const GameState& state);
