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
            case KeyTableStyle::kPlain:
                out += "  ";
                out += r.keys;
                out.append(r.keys.size() < kKeyColumn ? kKeyColumn - r.keys.size() : 1, ' ');
                out += r.does;
                out += '\n';
                break;
            case KeyTableStyle::kMarkdown:
                out += "| ";
                out += r.keys;
                out += " | ";
                out += r.does;
                out += " |\n";
                break;
            case KeyTableStyle::kManPage:
                out += ".TP\n.B ";
                out += r.keys;
                out += '\n';
                out += r.does;
                out += '\n';
                break;
        }
    }
    return out;
}
