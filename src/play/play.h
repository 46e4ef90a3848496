// The play loop and the keyboard commands.
#pragma once

#include "world/game_state.h"

void RunPlayLoop();
KeyCode ReadKeyCode();
void HandleKey(KeyCode code);
