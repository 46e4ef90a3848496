// The play loop and the keyboard commands.
#pragma once

#include "world/game_state.h"

void RunPlayLoop();
KeyCode ReadKeyCode();
void HandleKey(KeyCode code);

// The two halves of the play loop, for whoever needs to step play by hand (tests, benchmarks):
// the start of play before the first frame, and one whole frame with its frame marks and delay.
void StartOfPlay();
void PlayFrame();

// A key as play and the briefing's question take it, in upper case: only a..z change.
KeyCode UpperCaseKey(KeyCode code);
