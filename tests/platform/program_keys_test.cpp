// The program's own keys: one table, which the README, the manual page and the Windows README.txt
// print as it is (--help prints it from the table itself), and whose keys are the ones the
// platform takes.
#include "platform/pc/program_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/pc_keyboard.h"
#include "support/test_support.h"

namespace {

std::string ReadSource(const std::string& path) {
    return ReadFile(std::string(KOVRA_SOURCE_DIR) + "/" + path);
}

// The lines between the line starting with `begin` and the next line starting with `end`.
std::string Between(const std::string& text, const std::string& begin, const std::string& end) {
    const size_t from = text.find("\n" + begin);
    if (from == std::string::npos) return "(no line starting " + begin + ")";
    const size_t start = text.find('\n', from + 1) + 1;
    const size_t to = text.find("\n" + end, start - 1);
    if (to == std::string::npos) return "(no line starting " + end + ")";
    return text.substr(start, to + 1 - start);
}

TEST(ProgramKeys, TheGuidesPrintTheOneTable) {
    const struct {
        const char* file;
        KeyTableStyle style;
        const char* begin;
        const char* end;
    } guides[] = {
        {"README.md", KeyTableStyle::kMarkdown, "<!-- program keys", "<!-- end of program keys"},
        {"packaging/kovra.6", KeyTableStyle::kManPage, ".\\\" program keys",
         ".\\\" end of program keys"},
    };
    for (const auto& g : guides) {
        SCOPED_TRACE(g.file);
        const std::string table = ProgramKeyTable(g.style);
        EXPECT_EQ(Between(ReadSource(g.file), g.begin, g.end), table)
            << "the lines to put between the markers:\n"
            << table;
    }
    // The Windows README.txt is read by players as it is: no markers, the table as its lines.
    const std::string plain = ProgramKeyTable(KeyTableStyle::kPlain);
    EXPECT_NE(ReadSource("packaging/windows/README.txt").find("\n\n" + plain + "\n"),
              std::string::npos)
        << "packaging/windows/README.txt lacks, as a paragraph of its own:\n"
        << plain;
}

// Each row's first key is the platform's key for what the row says (Backspace and Esc in play are
// the window's keys in play, not the platform's everywhere).
TEST(ProgramKeys, EachRowsKeyIsThePlatformsKeyForIt) {
    const struct {
        std::string_view keys;
        PcKey key;
        PlatformKey platform;
    } rows[] = {
        {"F11 or Alt+Enter", PcKey::kF11, PlatformKey::kFullscreen},
        {"Pause, or Esc in play", PcKey::kPause, PlatformKey::kPause},
        {"F12", PcKey::kF12, PlatformKey::kScreenshot},
        {"Backspace in play", PcKey::kBackspace, PlatformKey::kNone},
        {"F7 / F8", PcKey::kF7, PlatformKey::kVolumeDown},
        {"F9", PcKey::kF9, PlatformKey::kMute},
        {"F10", PcKey::kF10, PlatformKey::kPictureMode},
    };
    ASSERT_EQ(ProgramKeyRows().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].keys);
        EXPECT_EQ(ProgramKeyRows()[i].keys, rows[i].keys);
        EXPECT_EQ(PlatformKeyOf(rows[i].key, PcModifiers{}), rows[i].platform);
    }
    EXPECT_EQ(PlatformKeyOf(PcKey::kF8, PcModifiers{}), PlatformKey::kVolumeUp);
    EXPECT_EQ(PlatformKeyOf(PcKey::kEnter, PcModifiers{.alt = true}), PlatformKey::kFullscreen);
}

}  // namespace
