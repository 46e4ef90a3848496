/*
 * Reads the settings text into values and writes it back with the player's own lines left in
 * place. Parse keeps each line with its section, the setting it sets and where its value sits, and
 * adds a message for what it cannot use. Text compares new settings with those read, swaps changed
 * values into the kept lines and adds the settings that had no line. One table of entries drives
 * both directions and the messages; key mappings go by the key names instead.
 */
#include "platform/settings/settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <iterator>

namespace {

// Changes only ASCII letters, whatever the locale, and keeps the length, so a position found in
// the result also holds in the original.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The pieces one after the other (GCC's warnings misread a string added to a short literal).
std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (const std::string_view p : pieces) out += p;
    return out;
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return Lower(a) == Lower(b);
}

// The PC keys by name, in the order of PcKey from kA to kKeypadEnter.
constexpr std::string_view kKeyNames[] = {
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Up",
    "Down",
    "Left",
    "Right",
    "PgUp",
    "PgDn",
    "Home",
    "End",
    "Ins",
    "Del",
    "Enter",
    "Esc",
    "Backspace",
    "Tab",
    "[",
    "\\",
    "]",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadPeriod",
    "KeypadPlus",
    "KeypadMinus",
    "KeypadMultiply",
    "KeypadDivide",
    "KeypadEnter",
};
// Names are found by a key's distance from kA, so the table and the enum must keep the same order.
// The assertion catches a different count, but not two names swapped.
constexpr int kFirstNamed = static_cast<int>(PcKey::kA);
static_assert(std::size(kKeyNames) ==
              static_cast<size_t>(static_cast<int>(PcKey::kKeypadEnter) - kFirstNamed + 1));

// Other names players write for the same keys.
struct Alias {
    std::string_view name;
    PcKey key;
};
// Understood when reading only; PcKeyName gives the names of the main table, so a new file has
// Ins, not Insert.
constexpr Alias kAliases[] = {
    {"Insert", PcKey::kInsert}, {"Delete", PcKey::kDelete},     {"Escape", PcKey::kEscape},
    {"PageUp", PcKey::kPageUp}, {"PageDown", PcKey::kPageDown}, {"Return", PcKey::kEnter},
};

// The sections, in the order a new file has them.
constexpr std::string_view kSections[] = {"sound", "picture", "window", "keys"};
// The place of "keys" in kSections; it must follow if the sections are reordered.
constexpr int kKeysSection = 3;

// One setting of the file: its section and key, how its value is read and written.
struct Entry {
    // An index into kSections.
    int section;
    std::string_view key;
    // Reads `value` into `s`; false when it is not a value of this setting.
    bool (*read)(std::string_view value, Settings& s);
    // The value of `s` as the file writes it; empty when the setting is unset.
    std::string (*write)(const Settings& s);
    std::string_view expected;  // what a value must be, for the message of a bad one
};

// Takes any case, and leaves out untouched when the word is none of these.
bool ReadBool(std::string_view v, bool& out) {
    const std::string l = Lower(v);
    if (l == "yes" || l == "true" || l == "on" || l == "1") {
        out = true;
        return true;
    }
    if (l == "no" || l == "false" || l == "off" || l == "0") {
        out = false;
        return true;
    }
    return false;
}

std::string YesNo(bool b) {
    return b ? "yes" : "no";
}

// Two numbers with a separator between them, "1152x864" or "-10,20".
bool ReadPair(std::string_view v, char sep, int lo, int hi, int& a, int& b) {
    // Lower case lets "1152X864" match the separator 'x'. The numbers are then cut from the
    // original text at the same place, and blanks around each are allowed. The first number may
    // already be stored when the second fails, so callers read into locals.
    const std::string l = Lower(v);
    const size_t at = l.find(sep);
    return at != std::string::npos && ReadWholeNumber(Trim(v.substr(0, at)), lo, hi, a) &&
           ReadWholeNumber(Trim(v.substr(at + 1)), lo, hi, b);
}

// The pair as ReadPair reads it.
std::string PairText(int a, char sep, int b) {
    return std::to_string(a) + sep + std::to_string(b);
}

constexpr int kFarthestPosition = 32767;

// A line remembers its setting as an index into this table, and a new file lists each section's
// settings in this order. A reader changes its setting only when it accepts the value.
const Entry kEntries[] = {
    {0, "volume",
     [](std::string_view v, Settings& s) {
         return ReadWholeNumber(v, 0, Settings::kMaxVolume, s.volume);
     },
     [](const Settings& s) { return std::to_string(s.volume); }, "a whole number from 0 to 100"},
    {0, "mute", [](std::string_view v, Settings& s) { return ReadBool(v, s.mute); },
     [](const Settings& s) { return YesNo(s.mute); }, "yes or no"},
    {1, "mode",
     [](std::string_view v, Settings& s) {
         const auto mode = PictureModeByName(v);
         if (mode) s.picture = *mode;
         return mode.has_value();
     },
     [](const Settings& s) { return std::string(PictureModeName(s.picture)); },
     "smooth, sharp or scanlines"},
    {2, "fullscreen", [](std::string_view v, Settings& s) { return ReadBool(v, s.fullscreen); },
     [](const Settings& s) { return YesNo(s.fullscreen); }, "yes or no"},
    {2, "size",
     [](std::string_view v, Settings& s) {
         int w = 0, h = 0;
         // The pair is read with a lower bound of 1 for both sides, then each side is held to its
         // own minimum: 160x100 is a pair but too low, so it is refused.
         if (!ReadPair(v, 'x', 1, Settings::kLargestSide, w, h) || w < Settings::kLeastWidth ||
             h < Settings::kLeastHeight) {
             return false;
         }
         s.size = WindowPlaceSize{w, h};
         return true;
     },
     [](const Settings& s) { return s.size ? PairText(s.size->w, 'x', s.size->h) : std::string(); },
     "WIDTHxHEIGHT in pixels, at least 160x120, such as 1152x864"},
    {2, "position",
     [](std::string_view v, Settings& s) {
         int x = 0, y = 0;
         if (!ReadPair(v, ',', -kFarthestPosition, kFarthestPosition, x, y)) return false;
         s.position = WindowPlacePosition{x, y};
         return true;
     },
     [](const Settings& s) {
         return s.position ? PairText(s.position->x, ',', s.position->y) : std::string();
     },
     "X,Y in pixels, such as 100,80"},
    {2, "maximised", [](std::string_view v, Settings& s) { return ReadBool(v, s.maximised); },
     [](const Settings& s) { return YesNo(s.maximised); }, "yes or no"},
};

// What the setting keeps when its line is wrong, for the message.
std::string KeptDefault(const Entry& e) {
    // The default is what remains, because only the first line of a setting is read: no earlier
    // line can have given it another value. A size or position has no default text and is said to
    // stay unset.
    const std::string value = e.write(Settings{});
    return value.empty() ? "it stays unset" : "it stays " + value;
}

std::string SectionList() {
    std::string out;
    for (size_t i = 0; i < std::size(kSections); ++i) {
        // Gives "[sound], [picture], [window] and [keys]".
        out += (i == 0                          ? "["
                : i + 1 == std::size(kSections) ? " and ["
                                                : ", [") +
               std::string(kSections[i]) + "]";
    }
    return out;
}

}  // namespace

bool ReadWholeNumber(std::string_view v, int lo, int hi, int& out) {
    int n = 0;
    const char* end = v.data() + v.size();
    // from_chars takes a minus but no plus and no leading blank, and reports a number too big for
    // int. Comparing p with the end refuses trailing text: "60%" stops at the percent sign and
    // fails. On failure out keeps its value.
    const auto [p, ec] = std::from_chars(v.data(), end, n);
    if (v.empty() || ec != std::errc() || p != end || n < lo || n > hi) {
        return false;
    }
    out = n;
    return true;
}

std::string_view PcKeyName(PcKey key) {
    // Pause lies outside the run of keys in the table, so it is named apart. Any other key outside
    // that run gives an empty name.
    if (key == PcKey::kPause) return "Pause";
    const int i = static_cast<int>(key) - kFirstNamed;
    if (i < 0 || static_cast<size_t>(i) >= std::size(kKeyNames)) return {};
    return kKeyNames[static_cast<size_t>(i)];
}

PcKey PcKeyByName(std::string_view name) {
    for (int k = kFirstNamed; k <= static_cast<int>(PcKey::kPause); ++k) {
        const auto key = static_cast<PcKey>(k);
        const std::string_view n = PcKeyName(key);
        // Values between the table's last key and kPause may have no name; skipping them also
        // keeps an empty text from matching one.
        if (!n.empty() && EqualNoCase(n, name)) return key;
    }
    for (const Alias& a : kAliases) {
        if (EqualNoCase(a.name, name)) return a.key;
    }
    return PcKey::kNone;
}

PcKey MappedKey(const std::vector<KeyMapping>& keys, PcKey key) {
    for (const KeyMapping& m : keys) {
        if (m.from == key) return m.to;
    }
    return key;
}

// Never fails as a whole: a line that cannot be used gets a message and has no effect on the
// settings, but is still kept, so that Text can write it back.
SettingsDocument SettingsDocument::Parse(std::string_view text, std::string_view name,
                                         std::vector<std::string>& messages) {
    SettingsDocument doc;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);  // the byte order mark some editors put first
    }
    std::vector<int> entryLine(std::size(kEntries), 0);  // the line that set each setting
    // -1 stands both for no section yet and for an unknown one; unknownSection tells them apart,
    // since the first case gets a message for each setting and the second only one at its header.
    int section = -1;
    bool unknownSection = false;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // Without a newline the rest of the text is the last line. Removing all of it ends the
        // loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
            // The first line decides the ending for the whole text when it is written again.
            if (lineNumber == 1) doc.crlf_ = true;
        }
        // Starts in the section of the lines above, with no setting (-1). Only a header or an
        // accepted setting line changes this below.
        Line line{std::string(raw), section, -1, 0, 0};
        auto bad = [&](const std::string& what) {
            messages.push_back(std::string(name) + ":" + std::to_string(lineNumber) + ": " + what);
        };
        const std::string_view t = Trim(raw);
        if (t.empty() || t.front() == '#' || t.front() == ';') {
            doc.lines_.push_back(std::move(line));
            continue;
        }
        if (t.front() == '[') {
            const size_t close = t.find(']');
            const std::string_view rest =
                close == std::string_view::npos ? "" : Trim(t.substr(close + 1));
            // Only a comment may follow the bracket: "[sound] ; mine" is a header, "[sound] x" is
            // not.
            if (close == std::string_view::npos ||
                !(rest.empty() || rest.front() == '#' || rest.front() == ';')) {
                bad("a section's name stands alone between [ and ], as [sound]");
                section = -1;
                // The lines under a broken header are passed over as for an unknown section,
                // rather than counted to the section before it.
                unknownSection = true;
            } else {
                const std::string title = Lower(Trim(t.substr(1, close - 1)));
                const auto* found = std::find(std::begin(kSections), std::end(kSections), title);
                section = found == std::end(kSections) ? -1 : static_cast<int>(found - kSections);
                unknownSection = section < 0;
                if (unknownSection) {
                    bad("there is no section [" + title + "]; the sections are " + SectionList() +
                        " (the lines under it are left out)");
                }
            }
            // A header belongs to the section it opens, so even an empty section has a line after
            // which Text can add settings.
            line.section = section;
            doc.lines_.push_back(std::move(line));
            continue;
        }
        // Searched in the raw line, not the trimmed one, because the value's offsets must fit the
        // text kept in the line.
        const size_t eq = raw.find('=');
        if (unknownSection) {
            doc.lines_.push_back(std::move(line));
            continue;  // said once, at its header
        }
        if (eq == std::string_view::npos) {
            bad("not a 'key = value' line");
            doc.lines_.push_back(std::move(line));
            continue;
        }
        const std::string_view key = Trim(raw.substr(0, eq));
        // The value runs to a comment that follows a blank, or to the line's end.
        size_t valueAt = eq + 1;
        while (valueAt < raw.size() && Blank(raw[valueAt])) ++valueAt;
        size_t valueEnd = raw.size();
        for (size_t i = valueAt; i < raw.size(); ++i) {
            // In "mode = sharp # mine" the value is "sharp" once the blanks before the comment are
            // dropped; in "sharp#mine" the sign follows no blank and stays in the value.
            if ((raw[i] == '#' || raw[i] == ';') && i > valueAt && Blank(raw[i - 1])) {
                valueEnd = i;
                break;
            }
        }
        while (valueEnd > valueAt && Blank(raw[valueEnd - 1])) --valueEnd;
        const std::string_view value = raw.substr(valueAt, valueEnd - valueAt);
        if (section < 0) {
            bad(Join({"'", key, "' stands before any section; settings go under ", SectionList()}));
            doc.lines_.push_back(std::move(line));
            continue;
        }
        // Mappings have no table entry, so their lines keep entry -1 and Text copies them
        // unchanged.
        if (section == kKeysSection) {
            const PcKey from = PcKeyByName(key), to = PcKeyByName(value);
            if (from == PcKey::kNone) {
                bad("no key is named '" + std::string(key) + "' (it keeps its own meaning)");
            } else if (to == PcKey::kNone) {
                bad("no key is named '" + std::string(value) + "' (" + std::string(key) +
                    " keeps its own meaning)");
            } else if (std::any_of(doc.read_.keys.begin(), doc.read_.keys.end(),
                                   [from](const KeyMapping& m) { return m.from == from; })) {
                bad(std::string(PcKeyName(from)) + " is mapped already (this line is left out)");
            } else {
                doc.read_.keys.push_back(KeyMapping{from, to});
            }
            doc.lines_.push_back(std::move(line));
            continue;
        }
        const auto* entry = std::find_if(
            std::begin(kEntries), std::end(kEntries),
            [&](const Entry& e) { return e.section == section && EqualNoCase(e.key, key); });
        if (entry == std::end(kEntries)) {
            std::string known;
            for (const Entry& e : kEntries) {
                if (e.section == section) known += (known.empty() ? "" : ", ") + std::string(e.key);
            }
            bad(Join({"[", kSections[section], "] has no setting '", key, "'; its settings are ",
                      known}));
            doc.lines_.push_back(std::move(line));
            continue;
        }
        const auto e = static_cast<size_t>(entry - kEntries);
        // Line numbers start at 1, so 0 means not set. A first line with a bad value counts too: a
        // good second line is still refused.
        if (entryLine[e] != 0) {
            bad(std::string(entry->key) + " is set already on line " +
                std::to_string(entryLine[e]) + " (this line is left out)");
            doc.lines_.push_back(std::move(line));
            continue;
        }
        // Noted before the value is read, so that a line with a bad value is also the one Text
        // corrects when the setting changes.
        entryLine[e] = lineNumber;
        line.entry = static_cast<int>(e);
        line.valueAt = valueAt;
        line.valueEnd = valueEnd;
        // Read into a copy, so a refused value cannot leave the settings half changed.
        Settings tried = doc.read_;
        if (entry->read(value, tried)) {
            doc.read_ = tried;
        } else {
            bad(std::string(entry->key) + " is " + std::string(entry->expected) + ", not '" +
                std::string(value) + "' (" + KeptDefault(*entry) + ")");
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

// Writes only what differs from the settings read, so a value in force but never changed leaves
// its line as typed. Lines are kept without their endings; each one written gets the same ending,
// the last included.
std::string SettingsDocument::Text(const Settings& s) const {
    const std::string_view end = crlf_ ? "\r\n" : "\n";
    std::string out;
    auto put = [&](std::string_view line) {
        out += line;
        out += end;
    };
    // No lines means an absent or empty text: a whole new file is written, defaults included.
    if (lines_.empty()) {
        put("# Kovra's settings. The game writes this file when a setting changes in it, and "
            "keeps");
        put("# the comments and lines of your own. A line is `key = value`.");
        for (int sec = 0; sec < static_cast<int>(std::size(kSections)); ++sec) {
            if (sec > 0) put("");
            put(Join({"[", kSections[sec], "]"}));
            for (const Entry& e : kEntries) {
                // An unset size or position writes as empty and is left out.
                const std::string v = e.section == sec ? e.write(s) : std::string();
                if (!v.empty()) put(std::string(e.key) + " = " + v);
            }
        }
        // The loop ended with [keys], the last section, so these mappings fall under it. This is
        // the one place where s.keys is written.
        put("# A key of your keyboard = the PC key it acts as, such as I = Ins, O = Del, P = "
            "Pause");
        for (const KeyMapping& m : s.keys) {
            put(std::string(PcKeyName(m.from)) + " = " + std::string(PcKeyName(m.to)));
        }
        return out;
    }

    // Where each section's new settings go: after its last line that is not blank.
    std::vector<int> sectionEnd(std::size(kSections), -1);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        // When a section appears twice, its later part sets the place. Blank lines at its end stay
        // below the new settings, as the gap before the next header.
        if (l.section >= 0 &&
            (!Trim(l.text).empty() || sectionEnd[static_cast<size_t>(l.section)] < 0)) {
            sectionEnd[static_cast<size_t>(l.section)] = static_cast<int>(i);
        }
    }
    // Changes are gathered by line number and written at the end, so the numbers found above stay
    // right while lines are added.
    std::vector<std::vector<std::string>> after(lines_.size());
    std::vector<std::vector<std::string>> appended(std::size(kSections));
    std::vector<std::string> replaced(lines_.size());
    std::vector<bool> isReplaced(lines_.size(), false);
    for (size_t e = 0; e < std::size(kEntries); ++e) {
        const Entry& entry = kEntries[e];
        const std::string now = entry.write(s);
        // Compared as text, in the form the file has. A setting that has become unset is passed
        // over, so its old line stays.
        if (now == entry.write(read_) || now.empty()) {
            continue;
        }
        const auto line = std::find_if(lines_.begin(), lines_.end(), [e](const Line& l) {
            return l.entry == static_cast<int>(e);
        });
        if (line != lines_.end()) {
            const auto i = static_cast<size_t>(line - lines_.begin());
            // Only the value's characters are exchanged: "volume = 70  ; loud" becomes "volume =
            // 60  ; loud", with spacing and comment kept.
            replaced[i] =
                line->text.substr(0, line->valueAt) + now + line->text.substr(line->valueEnd);
            isReplaced[i] = true;
        } else if (sectionEnd[static_cast<size_t>(entry.section)] >= 0) {
            after[static_cast<size_t>(sectionEnd[static_cast<size_t>(entry.section)])].push_back(
                std::string(entry.key) + " = " + now);
        } else {
            // The section has no header yet; one is written after all the kept lines.
            appended[static_cast<size_t>(entry.section)].push_back(std::string(entry.key) + " = " +
                                                                   now);
        }
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        put(isReplaced[i] ? replaced[i] : lines_[i].text);
        // Several new settings of one section follow in the order of the table.
        for (const std::string& a : after[i]) put(a);
    }
    for (size_t sec = 0; sec < appended.size(); ++sec) {
        // Only sections with something to add get a header, set off by a blank line.
        if (appended[sec].empty()) continue;
        put("");
        put(Join({"[", kSections[sec], "]"}));
        for (const std::string& a : appended[sec]) put(a);
    }
    return out;
}
