#include "platform/headless/key_script.h"

#include <utility>

namespace {

struct NamedKey {
    std::string_view name;
    uint8_t code;
    bool extended;
};

constexpr NamedKey kNamedKeys[] = {
    {"Space", 32, false},     {"Enter", 13, false}, {"Esc", 27, false},  {"Tab", 9, false},
    {"Backspace", 8, false},  {"Left", 75, true},   {"Right", 77, true}, {"Up", 72, true},
    {"Down", 80, true},       {"PgUp", 73, true},   {"PgDn", 81, true},  {"Home", 71, true},
    {"End", 79, true},        {"Ins", 82, true},    {"Del", 83, true},   {"CtrlLeft", 115, true},
    {"CtrlRight", 116, true}, {"F1", 59, true},     {"F2", 60, true},    {"F3", 61, true},
    {"F4", 62, true},         {"F5", 63, true},     {"F6", 64, true},    {"F7", 65, true},
    {"F8", 66, true},         {"F9", 67, true},     {"F10", 68, true},
};

constexpr uint32_t kMaxRepeat = 1000000;
constexpr uint64_t kMaxFrame = 0x7FFFFFFF;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string Quoted(std::string_view token) {
    std::string q;
    q.reserve(token.size() + 2);
    q.push_back('\'');
    q.append(token);
    q.push_back('\'');
    return q;
}

// Parses one token; on failure sets why (without the line).
bool ParseToken(std::string_view token, ScriptKey& key, std::string& why) {
    std::string_view rest = token;
    if (rest.size() > 1 && rest.front() == '@') {
        const size_t colon = rest.find(':');
        uint64_t frame = 0;
        if (colon == std::string_view::npos ||
            !ParseDecimal(rest.substr(1, colon - 1), kMaxFrame, frame)) {
            why = "malformed @N: prefix in " + Quoted(token) + " (N is a frame number 0.." +
                  std::to_string(kMaxFrame) + ")";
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
    for (const NamedKey& n : kNamedKeys) {
        if (rest == n.name) {
            key.code = n.code;
            key.extended = n.extended;
            return true;
        }
    }
    const bool isByte = rest.substr(0, 5) == "byte:";
    if (isByte || rest.substr(0, 5) == "scan:") {
        uint64_t v = 0;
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

}  // namespace

// A decimal number of digits only; false when empty, not digits, or above max.
bool ParseDecimal(std::string_view s, uint64_t max, uint64_t& value) {
    if (s.empty() || s.size() > 12) {
        return false;
    }
    uint64_t v = 0;
    for (char c : s) {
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

bool ParseKeyScript(std::string_view text, std::vector<ScriptKey>& keys, std::string& error) {
    keys.clear();
    uint32_t line = 1;
    size_t i = 0;
    bool plainSeen = false;  // a key without "@0:" came before
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != '#') {
            ++i;
        }
        ScriptKey key;
        key.line = line;
        key.text = std::string(text.substr(start, i - start));
        std::string why;
        if (!ParseToken(key.text, key, why)) {
            error = "line " + std::to_string(line) + ": " + why;
            return false;
        }
        const bool atStart = key.timed && key.frame == 0;
        if (atStart && plainSeen) {
            error = "line " + std::to_string(line) + ": " + Quoted(key.text) +
                    " is typed when the program starts, so it must come before every other key";
            return false;
        }
        plainSeen = plainSeen || !atStart;
        keys.push_back(std::move(key));
    }
    return true;
}

ScriptedKeyboard::ScriptedKeyboard(HeadlessBackend& backend, std::vector<ScriptKey> keys)
    : backend_(backend), keys_(std::move(keys)) {}

void ScriptedKeyboard::Type(const ScriptKey& key, uint32_t copies) {
    for (uint32_t i = 0; i < copies; ++i) {
        if (key.extended) {
            backend_.TypeExtended(key.code);
        } else {
            backend_.TypeKey(key.code);
        }
    }
}

const ScriptKey* ScriptedKeyboard::NextToken() const {
    return cursor_ < keys_.size() ? &keys_[cursor_] : nullptr;
}

uint64_t ScriptedKeyboard::KeystrokesLeft() const {
    uint64_t n = 0;
    for (size_t i = cursor_; i < keys_.size(); ++i) {
        n += keys_[i].count;
    }
    return n - typedOfCursor_;
}

void ScriptedKeyboard::AtProgramStart() {
    while (cursor_ < keys_.size() && keys_[cursor_].timed && keys_[cursor_].frame == 0) {
        Type(keys_[cursor_], keys_[cursor_].count);
        ++cursor_;
    }
}

void ScriptedKeyboard::AtFrameStart(uint32_t frame) {
    while (cursor_ < keys_.size() && keys_[cursor_].timed && keys_[cursor_].frame <= frame) {
        Type(keys_[cursor_], keys_[cursor_].count - typedOfCursor_);
        typedOfCursor_ = 0;
        ++cursor_;
    }
}

void ScriptedKeyboard::AtKeyWait(bool inPlay, uint32_t frame) {
    const ScriptKey* next = NextToken();
    if (next != nullptr && !next->timed) {
        Type(*next, 1);
        if (++typedOfCursor_ == next->count) {
            typedOfCursor_ = 0;
            ++cursor_;
        }
        return;
    }
    std::string where = inPlay
                            ? "in frame " + std::to_string(frame) + " of play"
                            : "at wait " + std::to_string(readOutsidePlay_ + 1) + " (keystroke " +
                                  std::to_string(readOutsidePlay_ + 1) + " outside play)";
    std::string message = "the key script ran out " + where + ": the program waits for a key";
    if (next != nullptr) {
        message += " and the next key, " + Quoted(next->text) + " on line " +
                   std::to_string(next->line) + ", is for frame " + std::to_string(next->frame) +
                   " of play";
    }
    throw KeysExhausted(message);
}

void ScriptedKeyboard::AtKeystrokeRead(bool inPlay) {
    if (!inPlay) {
        ++readOutsidePlay_;
    }
}
