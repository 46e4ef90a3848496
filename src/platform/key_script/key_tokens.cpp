/*
 * Reads one script token at a time into a key, a clock reading or a picture check, and writes each
 * of these back as text. Key parsing strips an "@N:" prefix, then a "*K" suffix, and tries what
 * remains as a single character, a name, then a byte or scan number. Names go through the PC
 * keyboard's translation in both directions. Decimal numbers all pass through ParseDecimal, and
 * token text echoed in an error is escaped by Quoted. Nothing is kept between calls.
 */
#include "platform/key_script/key_tokens.h"

#include <cstdio>

#include "platform/pc/pc_keyboard.h"

namespace {

constexpr std::string_view kClock = "clock:";
constexpr std::string_view kCheck = "check:";

// The keys a script names, as the PC keys the keyboard module translates, so that a script's
// "CtrlLeft" is what Ctrl+Left gives on the desktop and the page. Space is the one printable
// character that cannot name itself. Written tokens take their names from here too.
struct NamedKey {
    std::string_view name;
    PcKey key;
    bool ctrl = false;
};

// Names match exactly, case included. An entry must be a key that TranslatePcKey turns into a
// keystroke: KeystrokeOf does not look at the result's kind, so a letter key or F11 would come out
// with code and scan both 0 and be taken for the extended key with scan code 0.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", PcKey::kEnter},
    {"Esc", PcKey::kEscape},
    {"Tab", PcKey::kTab},
    {"Backspace", PcKey::kBackspace},
    {"Left", PcKey::kLeft},
    {"Right", PcKey::kRight},
    {"Up", PcKey::kUp},
    {"Down", PcKey::kDown},
    {"PgUp", PcKey::kPageUp},
    {"PgDn", PcKey::kPageDown},
    {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},
    {"Ins", PcKey::kInsert},
    {"Del", PcKey::kDelete},
    {"CtrlLeft", PcKey::kLeft, true},
    {"CtrlRight", PcKey::kRight, true},
    {"F1", PcKey::kF1},
    {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},
    {"F5", PcKey::kF5},
    {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},
    {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},
};
constexpr std::string_view kSpaceName = "Space";

// The keystroke the PC gives for a named key.
Keystroke KeystrokeOf(const NamedKey& n) {
    PcModifiers mods;
    mods.ctrl = n.ctrl;
    return TranslatePcKey(n.key, mods).keystroke;
}

constexpr uint32_t kMaxRepeat = 1000000;

std::string Quoted(std::string_view token) {
    return QuotedForMessage(token);
}

// Digits only, exactly `width` of them (0 for any number), at most max.
bool Number(std::string_view s, size_t width, uint64_t max, uint64_t& value) {
    return (width == 0 || s.size() == width) && ParseDecimal(s, max, value);
}

}  // namespace

bool ParseDecimal(std::string_view s, uint64_t max, uint64_t& value) {
    // Twelve digits reach 999999999999 at most, so v cannot overflow 64 bits before it is compared
    // with max.
    if (s.empty() || s.size() > 12) {
        return false;
    }
    uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > max) {
        return false;
    }
    value = v;
    return true;
}

// key must come in with its default values: timed, extended and count are not set on every path,
// and a failure can leave the prefix or suffix already stored. For "@12:Left*3" the prefix gives
// frame 12, the suffix gives count 3, and Left becomes code 75 with extended set.
bool ParseKeyToken(std::string_view token, ScriptKey& key, std::string& why) {
    std::string_view rest = token;
    // A lone "@" skips this and is read as the character itself.
    if (rest.size() > 1 && rest.front() == '@') {
        const size_t colon = rest.find(':');
        uint64_t frame = 0;
        if (colon == std::string_view::npos ||
            !ParseDecimal(rest.substr(1, colon - 1), kMaxScriptFrame, frame)) {
            why = "malformed @N: prefix in " + Quoted(token) + " (N is a frame number 0.." +
                  std::to_string(kMaxScriptFrame) + ")";
            return false;
        }
        key.timed = true;
        key.frame = static_cast<uint32_t>(frame);
        rest.remove_prefix(colon + 1);
        if (rest.empty()) {
            why = "no key after the @N: prefix in " + Quoted(token);
            return false;
        }
    }
    if (rest.size() > 1) {
        // The last star starts the suffix unless it is also the first character: "**3" is the star
        // key three times, while "*3" has no key before its star and ends as an unknown key.
        const size_t star = rest.rfind('*');
        if (star != std::string_view::npos && star > 0) {
            uint64_t count = 0;
            if (!ParseDecimal(rest.substr(star + 1), kMaxRepeat, count) || count == 0) {
                why = "malformed *K suffix in " + Quoted(token) + " (K is a count 1.." +
                      std::to_string(kMaxRepeat) + ")";
                return false;
            }
            key.count = static_cast<uint32_t>(count);
            rest = rest.substr(0, star);
        }
    }
    if (rest.size() == 1) {
        const auto c = static_cast<unsigned char>(rest[0]);
        if (c > 32 && c < 127) {
            key.code = c;
            return true;
        }
    }
    if (rest == kSpaceName) {
        key.code = ' ';
        return true;
    }
    for (const NamedKey& n : kNamedKeys) {
        if (rest == n.name) {
            const Keystroke k = KeystrokeOf(n);
            key.extended = k.code == 0;
            key.code = key.extended ? k.scan : k.code;
            return true;
        }
    }
    const bool isByte = rest.substr(0, 5) == "byte:";
    if (isByte || rest.substr(0, 5) == "scan:") {
        uint64_t v = 0;
        // An ordinary 0 is refused because the program reads 0 as the lead byte of an extended
        // key.
        const bool ok = ParseDecimal(rest.substr(5), 255, v) && (!isByte || v >= 1);
        if (!ok) {
            why = std::string(isByte ? "byte:N needs N in 1..255" : "scan:N needs N in 0..255") +
                  ", not " + Quoted(token);
            return false;
        }
        key.code = static_cast<uint8_t>(v);
        key.extended = !isByte;
        return true;
    }
    why = "unknown key " + Quoted(rest) +
          (rest.size() == token.size() ? std::string() : " in " + Quoted(token));
    return false;
}

std::string KeyToken(uint8_t code, bool extended) {
    if (!extended && code == ' ') {
        return std::string(kSpaceName);
    }
    for (const NamedKey& n : kNamedKeys) {
        const Keystroke k = KeystrokeOf(n);
        // Ordinary keys have scan 0 and extended ones code 0, so without the zero tests a code of
        // 0 would match an entry of the other kind, such as Enter for an extended 0.
        if (extended ? (k.code == 0 && k.scan == code) : (k.code != 0 && k.code == code)) {
            return std::string(n.name);
        }
    }
    if (!extended && code > 32 && code < 127 && code != '#') {
        return std::string(1, static_cast<char>(code));
    }
    return (extended ? "scan:" : "byte:") + std::to_string(code);
}

std::string ClockToken(const TimeOfDayValue& t) {
    char text[32];
    // The remainders hold each field to two digits, which keeps the fixed offsets ParseClockToken
    // reads by.
    std::snprintf(text, sizeof text, "clock:%02u:%02u:%02u.%02u", t.hour % 100u, t.minute % 100u,
                  t.second % 100u, t.hundredths % 100u);
    return text;
}

bool ParseClockToken(std::string_view token, TimeOfDayValue& t) {
    if (token.substr(0, kClock.size()) != kClock) {
        return false;
    }
    const std::string_view v = token.substr(kClock.size());
    uint64_t h = 0, m = 0, s = 0, c = 0;
    // The length is tested first, so the indexing and the substr calls stay inside v. In
    // "09:05:30.07" the numbers start at 0, 3, 6 and 9.
    if (v.size() != 11 || v[2] != ':' || v[5] != ':' || v[8] != '.' ||
        !Number(v.substr(0, 2), 2, 23, h) || !Number(v.substr(3, 2), 2, 59, m) ||
        !Number(v.substr(6, 2), 2, 59, s) || !Number(v.substr(9, 2), 2, 99, c)) {
        return false;
    }
    t = TimeOfDayValue{static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s),
                       static_cast<uint8_t>(c)};
    return true;
}

std::string CheckToken(const PictureCheck& check) {
    return std::string(kCheck) + (check.when == PictureCheck::When::Frame ? "frame:" : "wait:") +
           std::to_string(check.number) + ":" + FingerprintText(check.fingerprint);
}

bool ParseCheckToken(std::string_view token, PictureCheck& check) {
    if (token.substr(0, kCheck.size()) != kCheck) {
        return false;
    }
    std::string_view v = token.substr(kCheck.size());
    // Filled locally, so check stays as it was when a later part is malformed.
    // "check:wait:3:00000000000000ff" gives number 3 and fingerprint 255.
    PictureCheck c;
    if (v.substr(0, 6) == "frame:") {
        c.when = PictureCheck::When::Frame;
        v.remove_prefix(6);
    } else if (v.substr(0, 5) == "wait:") {
        c.when = PictureCheck::When::Wait;
        v.remove_prefix(5);
    } else {
        return false;
    }
    const size_t colon = v.find(':');
    uint64_t n = 0;
    if (colon == std::string_view::npos || !Number(v.substr(0, colon), 0, kMaxScriptFrame, n) ||
        n == 0) {
        return false;
    }
    const std::string_view hex = v.substr(colon + 1);
    // Sixteen digits of four bits fill the 64 bits exactly, so the shifts below drop nothing.
    // Upper-case digits are refused.
    if (hex.size() != 16) {
        return false;
    }
    uint64_t f = 0;
    for (const char ch : hex) {
        int d;
        if (ch >= '0' && ch <= '9') {
            d = ch - '0';
        } else if (ch >= 'a' && ch <= 'f') {
            d = ch - 'a' + 10;
        } else {
            return false;
        }
        f = f << 4 | static_cast<uint64_t>(d);
    }
    c.number = static_cast<uint32_t>(n);
    c.fingerprint = f;
    check = c;
    return true;
}

bool IsReplayToken(std::string_view token) {
    return token.substr(0, kClock.size()) == kClock || token.substr(0, kCheck.size()) == kCheck;
}

std::string FingerprintText(uint64_t fingerprint) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
    return text;
}

namespace {

std::string Quoted(std::string_view text, size_t maxBytes, bool backslashAsIs) {
    static const char kHex[] = "0123456789abcdef";
    std::string q = "'";
    // maxBytes counts bytes of the text, not of the result: an escaped byte takes four characters
    // but counts once.
    for (size_t i = 0; i < text.size() && i < maxBytes; ++i) {
        // Unsigned, so that bytes from 128 up compare above 126 and index kHex within 0..15. A
        // newline comes out as \x0a.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126 || c == '\'' || (c == '\\' && !backslashAsIs)) {
            q += "\\x";
            q += kHex[c >> 4];
            q += kHex[c & 15];
        } else {
            q += static_cast<char>(c);
        }
    }
    if (text.size() > maxBytes) {
        q += "...";
    }
    q += '\'';
    return q;
}

}  // namespace

std::string QuotedForMessage(std::string_view text, size_t maxBytes) {
    return Quoted(text, maxBytes, false);
}

std::string QuotedPathForMessage(std::string_view path) {
    return Quoted(path, 200, true);
}
