// A small cockpit for the display tests: a fresh headless screen with the sprites and the panel
// drawn (the thrust marks not yet), the game state as the set-up leaves it for the displays, and
// the display steps of a frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "world/game_state.h"

// The headless back end that also keeps what the screen showed at each delay, so that a flash,
// which is gone again by the end of its frame, can be seen.
class WatchingBackend : public HeadlessBackend {
  public:
    struct Wait {
        int64_t atMs;
        int ms;
        std::vector<uint8_t> screen;
    };
    std::vector<Wait> waits;
    void DelayMs(int ms) override;
};

class CockpitTest : public ::testing::Test {
  public:
    CockpitTest();
    ~CockpitTest() override;

    // Back to the fresh cockpit the fixture starts with (for tables of cases in one test).
    void Reset();
    // The display steps of a frame, in the play loop's order, with kill accounting after them.
    void DisplayFrame();
    // A whole frame of play in the play loop's order, without its delay, with the key (if any)
    // waiting for the key step (an extended key as 128 + its scan code).
    void PlayFrame(KeyCode key = 0);
    // A successful warp: both windows blanked, then scansCleared.
    void WarpTo(int location);
    // Puts ship s of the current location on (or off) the two scans at the given positions.
    void Place(int s, bool srs, int32_t sx, int32_t sy, bool lrs, int32_t lx, int32_t ly);
    void PlaceTanker(bool srs, int16_t sx, int16_t sy, bool lrs, int16_t lx, int16_t ly);

    // Screen colour at a point of the short-range (viewport-relative) or long-range window.
    static int SrsPixel(int x, int y);
    static int LrsPixel(int x, int y);

    WatchingBackend backend;
};
