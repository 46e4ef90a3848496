// The paused picture: shown at half brightness, so that the player sees at once that the game
// stands still.
#pragma once

#include <cstdint>

// Halves the colour of `width` x `height` opaque pixels (alpha in the top byte, the three colours
// in the others, in either order); `pitch` is the distance between rows in pixels.
void DimPixels(uint32_t* pixels, int width, int height, int pitch);
