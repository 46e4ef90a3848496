// Writes a 640x350 picture of colour indices as a PNG in the adapter's 16 colours, so that a test
// run can leave the screens it saw for a person to look at.
#pragma once

#include <cstdint>
#include <string>

bool SaveIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height);

// When the environment names a folder in KOVRA_SCREEN_SHOTS, saves the picture there as NAME.png.
void SaveShotIfAsked(const std::string& name, const uint8_t* pixels);
