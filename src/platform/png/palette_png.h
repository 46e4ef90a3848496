// The game's pictures as PNG files' bytes: 4 bits a pixel, in the palette's 16 colours. The
// runner's shots and the screenshot key's pictures are both made here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Encodes a width x height picture whose row y's colour indices `fillRow(y, row)` writes (width
// of them, each taken & 15). False, with `png` empty, when libpng cannot make it.
bool EncodePalettePng(int width, int height, const std::function<void(int, uint8_t*)>& fillRow,
                      std::string& png);
