// A game on the headless back end, as far as the start of play, for tests that step frames by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/test_support.h"
#include "world/game_state.h"

// A fresh game: opens the screen on the installed back end and runs what the main sequence runs
// before play (sprites, sector texts, the cockpit panel), then the start of play, with this frame
// delay.
void StartPlay(int16_t frameDelay);

class GameFixture : public ::testing::Test {
  protected:
    // StartPlay on the headless back end; the frame delay is 150 ms, a fast machine's.
    void SetUp() override;
    void TearDown() override;

    // Runs whole frames of play, keys and delays included.
    void RunFrames(int n);

    // Puts ship s of location l at a point with no drift; the tanker likewise, at rest. The
    // computed range is set too, so steps that read it before the next frame's geometry agree.
    static void PlaceShip(int s, int l, double x, double y, double z);
    static void PlaceTanker(double x, double y, double z);

    // Types an ordinary or an extended key.
    void Type(uint8_t code) { headless.backend.TypeKey(code); }
    void TypeExtended(uint8_t scan) { headless.backend.TypeExtended(scan); }

    ScopedHeadless headless;
};

// The colour indices of a screen rectangle, row by row, for comparing two drawings of it.
std::string ScreenRect(int x1, int y1, int x2, int y2);

// A text of the 8x8 font placed with its top-left corner at (x, y).
struct PlacedText {
    int x;
    int y;
    std::string_view text;
};

// What the rectangle looks like with only `texts` drawn in `color` on the dark grey panel. The
// screen's pixels are put back afterwards, but the drawing state is left changed, so call it once
// the game has drawn what is to be compared.
std::string ExpectedTextRect(int x1, int y1, int x2, int y2,
                             std::initializer_list<PlacedText> texts, int color = 15);
