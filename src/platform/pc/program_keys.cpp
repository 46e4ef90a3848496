/*
 * Keeps one constant table of key rows and prints it as plain text, a Markdown table or
 * manual-page entries. ProgramKeyTable walks the rows in order and hands each to AddRow with the
 * separators of the style asked for, so a row added to the table appears in all three forms.
 * ProgramKeyRows gives a view of the same static array, which stays valid after the call.
 */
#include "platform/pc/program_keys.h"

#include <iterator>

namespace {

constexpr ProgramKeyRow kRows[] = {
    {"F11 or Alt+Enter", "window / full screen"},
    {"Pause, or Esc in play", "pause until the next key, which only ends the pause"},
    {"F12", "save the picture as a PNG"},
    {"Backspace in play", "step back about five seconds"},
    {"F7 / F8", "volume down / up, in steps of 10"},
    {"F9", "sound off / on"},
    {"F10", "the picture smooth, sharp or with scanlines, in turn"},
};

// The plain table's key column, as the Windows README.txt's controls are laid out.
constexpr size_t kKeyColumn = 27;

// A row printed: what stands before its keys, between its keys and what they do, and after.
void AddRow(std::string& out, std::string_view before, const ProgramKeyRow& r,
            std::string_view between, std::string_view after) {
    out.append(before).append(r.keys).append(between).append(r.does).append(after);
}

}  // namespace

std::span<const ProgramKeyRow> ProgramKeyRows() {
    return kRows;
}

std::string ProgramKeyTable(KeyTableStyle style) {
    std::string out;
    if (style == KeyTableStyle::kMarkdown) {
        out += "| key | what it does |\n|---|---|\n";
    }
    for (const ProgramKeyRow& r : kRows) {
        switch (style) {
            case KeyTableStyle::kPlain: {
                // Pads the keys to 27 characters, so "F12" gets 24 spaces; keys of 27 or more
                // still get one.
                const size_t gap = r.keys.size() < kKeyColumn ? kKeyColumn - r.keys.size() : 1;
                AddRow(out, "  ", r, std::string(gap, ' '), "\n");
                break;
            }
            case KeyTableStyle::kMarkdown:
                AddRow(out, "| ", r, " | ", " |\n");
                break;
            case KeyTableStyle::kManPage:
                AddRow(out, ".TP\n.B ", r, "\n", "\n");
                break;
        }
    }
    return out;
}
