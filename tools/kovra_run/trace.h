// The trace of play: one JSON object a frame with every field of the game state.
#pragma once

#include <cstdint>
#include <cstdio>

#include "world/game_state.h"

// Writes one line: "frame", every scalar field by its name, the per-ship fields as [ship][location]
// arrays and "shipsLeft" by location, all 0-based.
void WriteTraceLine(std::FILE* f, uint32_t frame, const GameState& state);
