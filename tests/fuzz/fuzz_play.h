// The fuzz target's one entry: a stream of key bytes played as a whole game on the headless back
// end, with the state checker after every frame and the screen checker. Used by the libFuzzer
// program and by the test that replays the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Plays the bytes as the PC keyboard's: an ordinary key is its byte, 0 is followed by a scan code.
// At each wait outside play the next byte is typed if it is not 0; then one keystroke is typed at
// the start of each frame of play. After the input, play goes on idle for a while and Q is typed.
// Returns the first broken rule, empty when the game ran to its end with every rule holding.
std::string PlayKeyBytes(const uint8_t* data, size_t size);
