// The player's settings (the speaker's volume, the picture's look, the window, the key map) and
// their file, settings.ini: plain `key = value` lines under [sound], [picture], [window] and
// [keys], with `#` or `;` comments. The file is read into a document that remembers every line,
// so that writing it back changes only the values that changed and keeps the player's comments,
// order and unknown lines. Nothing here touches the disk (settings_file.h does) or knows a back
// end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/pc_keyboard.h"
#include "platform/window/picture_mode.h"

// A key of the player's keyboard that acts as another PC key.
struct KeyMapping {
    PcKey from;  // the key pressed
    PcKey to;    // the PC key it acts as
    bool operator==(const KeyMapping&) const = default;
};

// The name of a PC key as the settings file and the key tables write it ("Ins", "F9", "A");
// empty for kNone and kModifier.
std::string_view PcKeyName(PcKey key);
// The key a name stands for, in any case; the long names (Insert, Delete, Escape, PageUp...) are
// taken too. kNone for a name no key has.
PcKey PcKeyByName(std::string_view name);

struct WindowPlaceSize {
    int w, h;
    bool operator==(const WindowPlaceSize&) const = default;
};
struct WindowPlacePosition {
    int x, y;
    bool operator==(const WindowPlacePosition&) const = default;
};

struct Settings {
    static constexpr int kMaxVolume = 100;  // today's loudness
    // The window sizes taken: the smallest window the desktop makes, and a bound far above any
    // desktop.
    static constexpr int kLeastWidth = 160, kLeastHeight = 120, kLargestSide = 16384;

    // [sound]
    int volume = kMaxVolume;  // 0..100
    bool mute = false;
    // [picture]
    PictureMode picture = PictureMode::kSmooth;
    // [window]
    bool fullscreen = false;
    std::optional<WindowPlaceSize> size;          // none: the size that fits the desktop
    std::optional<WindowPlacePosition> position;  // none: centred
    bool maximised = false;
    // [keys], in the file's order; a key is mapped once.
    std::vector<KeyMapping> keys;

    bool operator==(const Settings&) const = default;
};

// Reads `v` as a whole number from `lo` to `hi` (digits and a leading minus, nothing else) into
// `out`; false, `out` untouched, otherwise.
bool ReadWholeNumber(std::string_view v, int lo, int hi, int& out);

// The PC key that `key` acts as under the map: the mapped key, or itself.
PcKey MappedKey(const std::vector<KeyMapping>& keys, PcKey key);

// A settings file's text, line by line.
class SettingsDocument {
  public:
    // An empty document: no file yet.
    SettingsDocument() = default;

    // Reads `text`: the settings it sets over the defaults, and in `messages` one line for each
    // line that is wrong, "NAME:LINE: what is wrong (...)", where NAME is `name`; the setting of
    // a bad line keeps its default.
    static SettingsDocument Parse(std::string_view text, std::string_view name,
                                  std::vector<std::string>& messages);

    const Settings& Read() const { return read_; }

    // The file's text with `s` in place of what was read: a changed setting's value replaced in
    // its own line (its spacing and trailing comment kept), a setting without a line added at the
    // end of its section (the section added at the end when missing), and every other line as it
    // was. An empty document gives the whole file with a comment at its head. The key map is the
    // player's to write: its lines are kept as they were.
    std::string Text(const Settings& s) const;

  private:
    struct Line {
        std::string text;     // as read, without its line end
        int section = -1;     // the section the line stands in (index of kSections), -1 before any
        int entry = -1;       // for a setting's line: which setting
        size_t valueAt = 0;   // where its value begins in text
        size_t valueEnd = 0;  // and ends (a trailing comment or blank after it is kept)
    };
    std::vector<Line> lines_;
    Settings read_;
    bool crlf_ = false;
};
