// The program's own keys as the player reads them: one table, printed from here into --help and
// checked against the README, the manual page and the Windows README.txt, which print it too.
// The game never sees these keys; which key is which stands in PlatformKeyOf (and, for Backspace
// and Esc in play, in the window session's and the desktop games' keys).
#pragma once

#include <span>
#include <string>
#include <string_view>

struct ProgramKeyRow {
    std::string_view keys;  // as the player presses them: "F11 or Alt+Enter"
    std::string_view does;
    bool onPage = true;  // the browser page has it too (its hints name it)
};

std::span<const ProgramKeyRow> ProgramKeyRows();

// How a key table is printed.
enum class KeyTableStyle {
    kPlain,     // two columns of text, as --help and the Windows README.txt print them
    kMarkdown,  // a table of the README, with its header
    kManPage,   // a .TP entry a key, for the manual page
};
std::string ProgramKeyTable(KeyTableStyle style);
