// Saving the 640x350 indexed screen: a palette PNG, or a plain PGM whose grey levels are the
// colour indices 0..15.
#pragma once

#include <cstdint>
#include <cstdio>

// Write the screen to an open file; false when the file could not be written.
bool WritePgm(std::FILE* f, const uint8_t* pixels);
bool WritePng(std::FILE* f, const uint8_t* pixels);
