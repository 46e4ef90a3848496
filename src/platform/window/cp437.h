// Characters typed on the desktop, as the code page 437 codes the game reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The code page 437 code of a Unicode character typed by the player: printable ASCII as itself, the
// upper half by its glyph. Control characters and characters code page 437 lacks give nothing.
std::optional<uint8_t> Cp437FromUnicode(char32_t c);

// The characters of a UTF-8 text; malformed sequences are skipped.
std::vector<char32_t> DecodeUtf8(std::string_view text);
