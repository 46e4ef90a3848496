// The fuzz target's one entry: a stream of key bytes played as a whole game on the headless back
// end, with the state checker after every frame and the screen checker. Used by the libFuzzer
// program and by the test that replays the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An input that starts with this byte is a long game; any other is a short one.
constexpr uint8_t kLongGame = 255;
// The most frames of play a long game runs before Q is typed.
constexpr uint32_t kLongestGame = 40000;

// Plays the bytes as the PC keyboard's: an ordinary key is its byte, 0 is followed by a scan code.
// At each wait outside play the next key is typed if it is not 0.
// - A short game types one keystroke at the start of each frame of play.
// - A long game (after the byte kLongGame) reads a byte after each keystroke: that many times 8
//   frames of play pass with no key before the next one, so that a few hundred bytes play
//   thousands of frames (at most kLongestGame).
// After the input, play goes on idle for a while and Q is typed. Returns the first broken rule,
// empty when the game ran to its end with every rule holding; frames, when given, gets the frames
// of play run.
std::string PlayKeyBytes(const uint8_t* data, size_t size, uint32_t* frames = nullptr);
