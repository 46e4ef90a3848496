/*
 * Cuts a key script into checked tokens and lets several readers go through one script, each at
 * its own pace. CheckKeyScript runs a reader over the whole script and tallies it; ScriptSource
 * then makes fresh readers, and ScriptTokensOfKind picks one kind of token out of such a reader.
 * Within a reader, Peek refills an empty view through Fill and Next consumes it. Readers of a
 * shared file have one file position between them, so each keeps an offset of its own. Skipping
 * keys leaves them unchecked, so the full check has to come first.
 */
#include "platform/key_script/key_script.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

KeyScriptReader::KeyScriptReader(std::string_view text) : text_(text) {}

KeyScriptReader::KeyScriptReader(std::FILE* stream)
    : stream_(stream), chunk_(new char[kKeyScriptChunk]) {}

// Seeking and reading are separate steps on one FILE, so readers that share it must take turns and
// not run at the same moment.
std::unique_ptr<KeyScriptReader> KeyScriptReader::Sharing(std::FILE* file) {
    auto reader = std::make_unique<KeyScriptReader>(file);
    reader->sharing_ = true;
    return reader;
}

// Uses the onChunk hook, so it replaces a hook set earlier, and setting onChunk afterwards ends
// the copying.
void KeyScriptReader::CopyTo(std::FILE* copy) {
    onChunk = [copy](const char* bytes, size_t size) {
        return std::fwrite(bytes, 1, size, copy) == size ? 0 : (errno != 0 ? errno : EIO);
    };
}

bool KeyScriptReader::Fill() {
    if (stream_ == nullptr || readErrno_ != 0) {
        return false;
    }
    // Another reader may have moved the file since the last chunk. The seek also clears an
    // end-of-file mark that a reader further on has left.
    if (sharing_ && std::fseek(stream_, static_cast<long>(offset_), SEEK_SET) != 0) {
        readErrno_ = errno != 0 ? errno : EIO;
        return false;
    }
    const size_t n = std::fread(chunk_.get(), 1, kKeyScriptChunk, stream_);
    if (n == 0) {
        if (std::ferror(stream_)) {
            readErrno_ = errno != 0 ? errno : EIO;
        }
        return false;
    }
    // Advances by the bytes really read, so a short read leaves no gap: a file of 40000 bytes is
    // read from 0, 16384 and 32768, the last chunk holding 7232.
    offset_ += static_cast<int64_t>(n);
    if (onChunk) {
        // Cleared so that the hook of CopyTo reports the error of its own write, or EIO if none
        // was set, and not an older one.
        errno = 0;
        if (const int failed = onChunk(chunk_.get(), n); failed != 0) {
            readErrno_ = failed;
            return false;
        }
    }
    // Set only after the hook has agreed, so a refused chunk yields no tokens.
    text_ = std::string_view(chunk_.get(), n);
    return true;
}

int KeyScriptReader::Peek() {
    if (text_.empty() && !Fill()) {
        return -1;
    }
    // The cast keeps bytes in 0..255, apart from the -1 that means the end.
    return static_cast<unsigned char>(text_.front());
}

std::string KeyScriptReader::Where() const {
    return "line " + std::to_string(line_) + ": ";
}

bool KeyScriptReader::Next(ScriptKey& key, std::string& error) {
    error.clear();
    // Blanks, comments and skipped keys each start another round; a wanted token, an error or the
    // end leaves the loop.
    for (;;) {
        int c = Peek();
        if (c < 0) {
            if (ReadFailed()) {
                error = std::strerror(readErrno_);
            }
            return false;
        }
        if (c == 0) {
            error = Where() + "a NUL byte: this is not a key script";
            return false;
        }
        if (c == '#') {
            // A comment runs to the end of the line; NUL is refused in it too.
            int d;
            while ((d = Peek()) >= 0 && d != '\n' && d != 0) {
                text_.remove_prefix(1);
            }
            continue;
        }
        if (IsBlank(static_cast<char>(c))) {
            line_ += c == '\n';
            text_.remove_prefix(1);
            continue;
        }
        // Both replay words begin with "c", so any other first letter settles the matter without
        // storing the token or limiting its length. A NUL stops the skipping and is refused in the
        // next round.
        if (skipKeys_ && c != 'c') {
            // Neither a clock reading nor a check: passed over to its end.
            while ((c = Peek()) > 0 && !IsBlank(static_cast<char>(c)) && c != '#') {
                text_.remove_prefix(1);
            }
            continue;
        }
        // Parsing sets only the fields a token has, so a count or frame from the previous token
        // must not remain.
        key = ScriptKey{};
        key.line = line_;
        std::string& token = key.text;
        while ((c = Peek()) > 0 && !IsBlank(static_cast<char>(c)) && c != '#') {
            if (token.size() == kMaxTokenBytes) {
                token.push_back(static_cast<char>(c));
                error = Where() + "no key is written with more than " +
                        std::to_string(kMaxTokenBytes) + " bytes: " + QuotedForMessage(token);
                return false;
            }
            token.push_back(static_cast<char>(c));
            text_.remove_prefix(1);
        }
        if (IsReplayToken(token)) {
            // A replay's clock reading or check of the picture.
            if (ParseClockToken(token, key.clock)) {
                key.kind = ScriptKey::Kind::Clock;
            } else if (ParseCheckToken(token, key.check)) {
                key.kind = ScriptKey::Kind::Check;
            } else {
                error = Where() + "malformed " + QuotedForMessage(token) +
                        (token[1] == 'l' ? " (a clock reading is clock:HH:MM:SS.CC)"
                                         : " (a check is check:frame:N:HEX or check:wait:K:HEX, "
                                           "with 16 hexadecimal digits)");
                return false;
            }
            return true;
        }
        // Reached by "c" or "c*5"; "CtrlLeft", with its capital, was passed over above.
        if (skipKeys_) {
            continue;  // a key that starts with "c": not wanted either
        }
        std::string why;
        if (!ParseKeyToken(token, key, why)) {
            error = Where() + why;
            return false;
        }
        // Keys for the program start must lead: any other key sets plainSeen_, after which "@0:"
        // is refused. Clock readings and checks return earlier and do not count.
        const bool atStart = key.timed && key.frame == 0;
        if (atStart && plainSeen_) {
            error = Where() + QuotedForMessage(token) +
                    " is typed when the program starts, so it must come before every other key";
            return false;
        }
        plainSeen_ = plainSeen_ || !atStart;
        return true;
    }
}

// A file takes precedence over text. Either must outlive the readers made here, since they hold
// only a view or the pointer.
std::unique_ptr<KeyScriptReader> ScriptSource::Reader() const {
    return file != nullptr ? KeyScriptReader::Sharing(file)
                           : std::make_unique<KeyScriptReader>(text);
}

// "y*3 @5:Left" gives 4 keystrokes and last frame 5. After a failure the summary holds the tally
// up to the bad token.
bool CheckKeyScript(KeyScriptReader& reader, KeyScriptSummary& summary, std::string& error) {
    summary = KeyScriptSummary{};
    ScriptKey key;
    while (reader.Next(key, error)) {
        switch (key.kind) {
            case ScriptKey::Kind::Key:
                summary.keystrokes += key.count;
                if (key.timed) summary.lastFrame = std::max(summary.lastFrame, key.frame);
                break;
            case ScriptKey::Kind::Clock:
                ++summary.clocks;
                break;
            case ScriptKey::Kind::Check:
                if (key.check.when == PictureCheck::When::Frame) {
                    ++summary.frameChecks;
                    summary.lastFrame = std::max(summary.lastFrame, key.check.number);
                } else {
                    // The number of a wait check counts keystrokes, not frames, so lastFrame is
                    // left alone.
                    ++summary.waitChecks;
                }
                break;
        }
    }
    return error.empty();
}

// Tokens read before a bad one remain in keys, and an empty error is what tells the end of the
// script from a failure.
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
    : reader_(std::move(reader)), kind_(kind) {
    // A reader that skips keys would never give one, so this is left off when keys are the kind
    // asked for.
    if (kind_ != ScriptKey::Kind::Key) {
        reader_->SkipKeys();
    }
}

// Starts as a taker of all checks, which also sets the reader to skip keys, and is then narrowed
// to one moment.
ScriptTokensOfKind::ScriptTokensOfKind(std::unique_ptr<KeyScriptReader> reader,
                                       PictureCheck::When when)
    : ScriptTokensOfKind(std::move(reader), ScriptKey::Kind::Check) {
    anyCheck_ = false;
    when_ = when;
}

// The moment is compared for checks alone, as a clock reading's check field holds nothing of its
// own.
bool ScriptTokensOfKind::Wanted() const {
    return next_.kind == kind_ && (kind_ != ScriptKey::Kind::Check || anyCheck_ ||
                                   next_.check.when == when_);
}

const ScriptKey* ScriptTokensOfKind::Peek() {
    std::string error;
    while (!have_ && !atEnd_) {
        atEnd_ = !reader_->Next(next_, error);
        // Thrown before have_ is set, so a token that failed to read is never handed out; atEnd_
        // is already true, and a later Peek gives null.
        if (!error.empty()) {
            throw KeyScriptUnreadable(error);
        }
        have_ = !atEnd_ && Wanted();
    }
    return have_ ? &next_ : nullptr;
}

// Without a Peek before it this skips nothing, because the next token is read only by Peek.
void ScriptTokensOfKind::Take() {
    have_ = false;
}
