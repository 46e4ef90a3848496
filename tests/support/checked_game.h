// The whole program run in-process on the headless back end, with the state checker after every
// frame of play and the screen checker as often as asked: for soak runs, the fuzz target and the
// scripted whole games. A run stops at the first broken rule.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless/headless_backend.h"

struct CheckedGameOptions {
    int64_t startMs = 12 * 3600 * 1000;  // time of day at the start, which seeds the sectors
    uint32_t maxFrames = 200000;         // play still going after this many frames: Q is typed
    uint32_t screenEvery = 1;            // check the scan windows every this many frames (0: never)
    // Before step 1 of each frame of play: may type keys.
    std::function<void(HeadlessBackend&, uint32_t frame)> atFrameStart;
    // The program waits for a key outside play with none typed: may type one. When nothing is
    // typed, "x" is (it leaves the title and the score, and declines the briefing).
    std::function<void(HeadlessBackend&)> atKeyWait;
};

struct CheckedGameResult {
    bool finished = false;        // the program ran to its end with every rule holding
    std::string fault;            // the first broken rule, with its frame; empty when none
    uint32_t frames = 0;          // frames of play run
    uint64_t keystrokes = 0;      // keystrokes typed, in play and outside it
    bool stoppedByLimit = false;  // Q was typed because play reached maxFrames
};

CheckedGameResult RunCheckedGame(const CheckedGameOptions& options);
