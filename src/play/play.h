// The play loop and the keyboard commands.
#pragma once

#include <span>

#include "world/game_state.h"

void RunPlayLoop();
KeyCode ReadKeyCode();
// The code of an extended key: its scan code shifted by 128, so that no arrow ever acts as the
// letter of its scan code (Left's 75 is "K").
constexpr KeyCode ExtendedKeyCode(uint8_t scan) {
    return static_cast<KeyCode>((scan + 128) % 256);
}
void HandleKey(KeyCode code);

// The two halves of the play loop, for whoever needs to step play by hand (tests, benchmarks):
// the start of play before the first frame, and one whole frame with its frame marks and delay.
void StartOfPlay();
void PlayFrame();

// The steps of a frame, written once: PlayFrame runs them all in this order between its frame
// marks and before its delay. Whoever runs a part of a frame (the tests of the flight and combat
// steps, of the displays) takes its steps from here, in the same order.
enum class FrameStepKind {
    kFlight,    // geometry, motion, combat, ship systems, kills, refuelling
    kDisplay,   // the drawing of the scans and the thrust marks
    kKeyboard,  // the key step
};
struct FrameStep {
    const char* name;
    void (*run)();
    FrameStepKind kind;
};
std::span<const FrameStep> FrameSteps();

// The key step: if a key waits, read one, in upper case, into lastKey and dispatch it.
void KeyboardStep();

// A key as play and the briefing's question take it, in upper case: only a..z change.
KeyCode UpperCaseKey(KeyCode code);
