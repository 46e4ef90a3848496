// The play-again screen that follows the score screen's key in a window, the desktop's and the
// page's alike: the game just ended, the best games the program keeps (each program keeps them in
// its own place and passes them in), and Enter for a new game, Esc for the end. Its first second
// takes no key, so that a key still pressed from the fight cannot end it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/replay/replay_resume.h"
#include "platform/window/program_screens.h"
#include "platform/window/window_session.h"

// Enter, of the main keys or the keypad's.
bool IsEnter(const WindowKeyPress& p);

// The game just ended, from the game's state.
BestGameLine EndedGameLine();

// Shows the play-again screen for `facts` until Enter (true) or Esc (false).
bool AskToPlayAgain(WindowSession& window, const PlayAgainFacts& facts);

// What a game's replay says of how it began when `resumer` brought it back: continued from a game
// left unfinished, rewound so many times, and the frame where the player took over.
std::vector<std::string> BroughtBackComments(const ResumingBackend& resumer, bool continued);

// Backspace in play steps the game back through `resumer`; the game brought back stands dimmed
// until a key (Backspace there steps further back), with `note` shown when it is not empty;
// `onHeld` is told when that wait begins (true) and ends (false).
void StepBackWithBackspace(WindowSession& window, ResumingBackend& resumer, std::string note,
                           std::function<void(bool)> onHeld = {});
