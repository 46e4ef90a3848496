/*
 * Turns key script text into tokens and types the keys among them into a headless back end. Bytes
 * come from a string or a stream through Fill and Peek into Next, which cuts out one token, sorts
 * it into clock reading, check or key, and fills a ScriptKey. ScriptedKeyboard keeps one key token
 * as its cursor; program start, frame starts and key waits type from it, and Advance fetches the
 * next once its copies are used up. ScriptTokensOfKind walks a separate reader for the other
 * kinds. A failed read is remembered in the reader, so it ends the script for good.
 */
#include "platform/headless/key_script.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/pc/pc_keyboard.h"

namespace {

// The keys a script names, as the PC keys the keyboard module translates, so that a script's
// "CtrlLeft" is what Ctrl+Left gives on the desktop and the page. Space is the one printable
// character that cannot name itself.
struct NamedKey {
    std::string_view name;
    PcKey key;
    // Passed on as a modifier, so that Left and CtrlLeft share one PcKey and differ in this flag
    // alone.
    bool ctrl = false;
};

// Names are compared whole and with their case, so "F1" cannot match "F10" and the order of the
// rows is free.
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

// Both limits keep a parsed 64-bit value small enough for the uint32_t field of ScriptKey that it
// is cast to.
constexpr uint32_t kMaxRepeat = 1000000;
constexpr uint64_t kMaxFrame = 0x7FFFFFFF;

// NUL is not a blank, so it reaches the tests in Next that refuse it.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string Quoted(std::string_view token) {
    return QuotedForMessage(token);
}

// Parses one token; on failure sets why (without the line).
bool ParseToken(std::string_view token, ScriptKey& key, std::string& why) {
    // Prefix and suffix are peeled off rest while token stays whole for the messages: "@12:Left*3"
    // gives frame 12, then count 3, and leaves "Left" to look up.
    std::string_view rest = token;
    // The size test lets a lone "@" through as a character that names itself; with more behind it,
    // "@" must begin a prefix.
    if (rest.size() > 1 && rest.front() == '@') {
        // The first colon ends the prefix, so "@5:byte:7" leaves "byte:7" and "@5::" leaves the
        // key ":".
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
        // The last star starts the suffix, so "**3" is the star key three times. A star in first
        // place is no suffix, which keeps a key in front of every count.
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
        // Codes 33 to 126 name themselves. Bytes from 127 up match nothing below either and end as
        // an unknown key.
        if (c > 32 && c < 127) {
            key.code = c;
            return true;
        }
    }
    if (rest == "Space") {
        key.code = ' ';
        return true;
    }
    for (const NamedKey& n : kNamedKeys) {
        if (rest == n.name) {
            PcModifiers mods;
            mods.ctrl = n.ctrl;
            const Keystroke k = TranslatePcKey(n.key, mods).keystroke;
            // A translated code of 0 marks an extended key, whose scan code then takes the place
            // of the byte in key.code; Enter stays an ordinary 13.
            key.extended = k.code == 0;
            key.code = key.extended ? k.scan : k.code;
            return true;
        }
    }
    // byte:0 is refused because a zero byte announces an extended key, while scan:0 is accepted.
    // Taking substr of a shorter token is harmless, as it is cut at the token's end.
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
    // The whole token is added only when a prefix or suffix was peeled off: "@3:Foo" gives
    // "unknown key 'Foo' in '@3:Foo'".
    why = "unknown key " + Quoted(rest) +
          (rest.size() == token.size() ? std::string() : " in " + Quoted(token));
    return false;
}

}  // namespace

// maxBytes counts bytes of the input, not of the result: an escaped byte takes four characters, so
// a tab becomes \x09. Escaping the quote and the backslash keeps the end of the quoted text
// unmistakable.
std::string QuotedForMessage(std::string_view text, size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string q = "'";
    for (size_t i = 0; i < text.size() && i < maxBytes; ++i) {
        // Unsigned, so that c >> 4 stays in 0..15 as an index into kHex for bytes of 128 and up.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126 || c == '\'' || c == '\\') {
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

// Keeps a view, not a copy, so the text must outlive the reader. With no stream set, the end of
// the view is the end of the script.
KeyScriptReader::KeyScriptReader(std::string_view text) : text_(text) {}

// The view starts empty, so nothing is read until the first Peek. The stream is not closed here
// and must stay open while the reader is in use.
KeyScriptReader::KeyScriptReader(std::FILE* stream)
    : stream_(stream), chunk_(new char[kKeyScriptChunk]) {}

// Replaces the view with the next chunk. Peek calls it only once the view is empty, so no unread
// byte is overwritten.
bool KeyScriptReader::Fill() {
    if (stream_ == nullptr || readErrno_ != 0) {
        return false;
    }
    const size_t n = std::fread(chunk_.get(), 1, kKeyScriptChunk, stream_);
    if (n == 0) {
        // fread gives 0 both at the end and on an error, and ferror tells them apart. EIO stands
        // in for a zero errno, because ReadFailed takes zero to mean no failure.
        if (std::ferror(stream_)) {
            readErrno_ = errno != 0 ? errno : EIO;
        }
        return false;
    }
    // The copy is written before the chunk is shown to Peek, so no token is read from bytes that
    // could not be copied.
    if (copy_ != nullptr && std::fwrite(chunk_.get(), 1, n, copy_) != n) {
        readErrno_ = errno != 0 ? errno : EIO;
        return false;
    }
    text_ = std::string_view(chunk_.get(), n);
    return true;
}

// Does not consume the byte; callers drop it with remove_prefix. Bytes come back as 0..255, so
// 0xFF is not mistaken for the -1 of the end.
int KeyScriptReader::Peek() {
    if (text_.empty() && !Fill()) {
        return -1;
    }
    return static_cast<unsigned char>(text_.front());
}

std::string KeyScriptReader::Where() const {
    return "line " + std::to_string(line_) + ": ";
}

bool KeyScriptReader::Next(ScriptKey& key, std::string& error) {
    error.clear();
    for (;;) {
        const int c = Peek();
        if (c < 0) {
            if (ReadFailed()) {
                error = std::strerror(readErrno_);
            }
            return false;
        }
        // The NUL is left unread, so a further call fails in the same way.
        if (c == 0) {
            error = Where() + "a NUL byte: this is not a key script";
            return false;
        }
        if (c == '#') {
            // A comment runs to the end of the line; NUL is refused in it too.
            int d;
            // Stops in front of the newline, so that the blank branch below consumes and counts
            // it.
            while ((d = Peek()) >= 0 && d != '\n' && d != 0) {
                text_.remove_prefix(1);
            }
            continue;
        }
        if (IsBlank(static_cast<char>(c))) {
            // Only a newline counts, so "\r\n" is one line.
            line_ += c == '\n';
            text_.remove_prefix(1);
            continue;
        }
        break;
    }
    // Clears the previous token's values, since ParseToken sets just the fields it finds: without
    // this, a count of 3 would pass on to a following plain "y".
    key = ScriptKey{};
    key.line = line_;
    std::string& token = key.text;
    int c;
    // "#" ends a token even without a blank before it, so "Enter#x" is Enter and a comment, and
    // the character itself has to be written byte:35. A NUL ends the token too and is refused by
    // the next call. Copying byte by byte lets a token run across two chunks.
    while ((c = Peek()) > 0 && !IsBlank(static_cast<char>(c)) && c != '#') {
        // Stops input without blanks from growing the token endlessly: the 65th byte is refused.
        if (token.size() == kMaxTokenBytes) {
            token.push_back(static_cast<char>(c));
            error = Where() + "no key is written with more than " + std::to_string(kMaxTokenBytes) +
                    " bytes: " + QuotedForMessage(token);
            return false;
        }
        token.push_back(static_cast<char>(c));
        text_.remove_prefix(1);
    }
    std::string why;
    if (IsReplayToken(token)) {
        // A replay's clock reading or check of the picture.
        if (ParseClockToken(token, key.clock)) {
            key.kind = ScriptKey::Kind::Clock;
        } else if (ParseCheckToken(token, key.check)) {
            key.kind = ScriptKey::Kind::Check;
        } else {
            error = Where() + "malformed " + Quoted(token) +
                    (token[1] == 'l' ? " (a clock reading is clock:HH:MM:SS.CC)"
                                     : " (a check is check:frame:N:HEX or check:wait:K:HEX, "
                                       "with 16 hexadecimal digits)");
            return false;
        }
        return true;
    }
    if (!ParseToken(token, key, why)) {
        error = Where() + why;
        return false;
    }
    // The keyboard's cursor only moves forward and AtProgramStart stops at the first key not for
    // frame 0, so a later "@0:" key could not be typed in time. "@0:y Enter" passes and "Enter
    // @0:y" fails. Clock readings and checks have returned above and may stand before "@0:" keys.
    const bool atStart = key.timed && key.frame == 0;
    if (atStart && plainSeen_) {
        error = Where() + Quoted(token) +
                " is typed when the program starts, so it must come before every other key";
        return false;
    }
    plainSeen_ = plainSeen_ || !atStart;
    return true;
}

// On failure, keys still holds the tokens before the bad one. Moving key out is fine because Next
// resets it before filling it again.
bool ParseKeyScript(std::string_view text, std::vector<ScriptKey>& keys, std::string& error) {
    keys.clear();
    KeyScriptReader reader(text);
    ScriptKey key;
    while (reader.Next(key, error)) {
        keys.push_back(std::move(key));
    }
    return error.empty();
}

ScriptTokensOfKind::ScriptTokensOfKind(std::unique_ptr<KeyScriptReader> reader,
                                       ScriptKey::Kind kind)
    : reader_(std::move(reader)), kind_(kind) {}

// Tokens of other kinds are read and dropped. Repeated calls give the same token until Take, and
// the pointer refers to next_, which the first Peek after Take overwrites.
const ScriptKey* ScriptTokensOfKind::Peek() {
    std::string error;
    while (!have_ && !atEnd_) {
        atEnd_ = !reader_->Next(next_, error);
        if (!error.empty()) {
            throw KeyScriptUnreadable(error);
        }
        have_ = !atEnd_ && next_.kind == kind_;
    }
    return have_ ? &next_ : nullptr;
}

// Drops only the flag; the reading happens in the next Peek.
void ScriptTokensOfKind::Take() {
    have_ = false;
}

ScriptedKeyboard::ScriptedKeyboard(HeadlessBackend& backend, std::vector<ScriptKey> keys)
    : backend_(backend), keys_(std::move(keys)) {
    // Summed before Advance starts moving tokens out of the list, so KeystrokesLeft can count down
    // from the full total.
    for (const ScriptKey& k : keys_) {
        if (k.kind == ScriptKey::Kind::Key) {
            keystrokes_ += k.count;
        }
    }
    Advance();
}

ScriptedKeyboard::ScriptedKeyboard(HeadlessBackend& backend,
                                   std::unique_ptr<KeyScriptReader> reader, uint64_t keystrokes)
    : backend_(backend), reader_(std::move(reader)), keystrokes_(keystrokes) {
    // Puts the cursor on the first key, which already reads the script, so construction can throw
    // KeyScriptUnreadable.
    Advance();
}

void ScriptedKeyboard::Advance() {
    typedOfCursor_ = 0;
    do {
        if (reader_ == nullptr) {
            atEnd_ = nextKey_ >= keys_.size();
            if (!atEnd_) {
                // Moved, not copied: the cursor never goes back to an earlier token.
                cursor_ = std::move(keys_[nextKey_++]);
            }
        } else {
            std::string error;
            atEnd_ = !reader_->Next(cursor_, error);
            if (!error.empty()) {
                // The script was checked whole before: only its reading can fail now.
                throw KeyScriptUnreadable(error);
            }
        }
        // A replay's clock readings and checks are taken by others.
    } while (!atEnd_ && cursor_.kind != ScriptKey::Kind::Key);
}

// Goes to the back end as one run with a count, so a large "*K" is not spread out into single keys
// here.
void ScriptedKeyboard::Type(const ScriptKey& key, uint32_t copies) {
    backend_.TypeKeys(key.code, key.extended, copies);
    typed_ += copies;
}

const ScriptKey* ScriptedKeyboard::NextToken() const {
    return atEnd_ ? nullptr : &cursor_;
}

void ScriptedKeyboard::AtProgramStart() {
    while (!atEnd_ && cursor_.timed && cursor_.frame == 0) {
        Type(cursor_, cursor_.count);
        Advance();
    }
}

void ScriptedKeyboard::AtFrameStart(uint32_t frame) {
    // Also takes frames already past: in "y @5:Left*3 @6:Up", if y is typed in frame 7, the start
    // of frame 8 types Left three times and then Up.
    while (!atEnd_ && cursor_.timed && cursor_.frame <= frame) {
        Type(cursor_, cursor_.count - typedOfCursor_);
        Advance();
    }
}

void ScriptedKeyboard::AtKeyWait(bool inPlay, uint32_t frame) {
    const ScriptKey* next = NextToken();
    if (next != nullptr && !next->timed) {
        Type(*next, 1);
        // The cursor stays put until every copy is used, so "y*3" answers three waits.
        if (++typedOfCursor_ == next->count) {
            Advance();
        }
        return;
    }
    std::string where = inPlay
                            ? "in frame " + std::to_string(frame) + " of play"
                            : "at wait " + std::to_string(readOutsidePlay_ + 1) + " (keystroke " +
                                  std::to_string(readOutsidePlay_ + 1) + " outside play)";
    std::string message = "the key script ran out " + where + ": the program waits for a key";
    // A token still at the cursor here must be a timed one, so its frame can be named.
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
