// Key scripts: the keystrokes a headless run types, as text, and the keyboard that types them.
//
// A script is a list of tokens separated by blanks or newlines; "#" starts a comment that runs to
// the end of the line. A token is a key, optionally with a prefix "@N:" and a suffix "*K":
//
//   y 6 - +            a printable character names itself ("@", "*" and ":" alone too)
//   Space Enter Esc Tab Backspace
//                      ordinary keys by name (32, 13, 27, 9, 8)
//   Left Right Up Down PgUp PgDn Home End Ins Del CtrlLeft CtrlRight F1..F10
//                      extended keys by name: 0, then the PC scan code
//   byte:N             an ordinary key with code N, 1..255
//   scan:N             an extended key with scan code N, 0..255
//   @N:key             typed at the start of frame N of play (frame 1 is the first); "@0:" types
//                      it when the program starts, so "@0:" keys must lead the script
//   key*K              the key K times (1..1000000), as if written K times
//
// Replays (see platform/replay/replay_format.h) add two tokens that are not keys:
//
//   clock:HH:MM:SS.CC  a recorded reading of the time of day: the program's readings take these,
//                      in order wherever they stand, instead of the clock, while any remain
//   check:frame:N:HEX  the picture's fingerprint at the end of frame N of play, and
//   check:wait:K:HEX   when the program reads its K-th keystroke outside play
//
// Tokens are taken in order, by a cursor. A plain token is typed when the program waits for a key
// with nothing in the buffer, one copy a wait. An "@N:" token is typed, with all its copies, at the
// first frame start at or after frame N once the cursor stands on it; the "@N:" tokens right
// behind it that are due go at the same frame start. A plain token at the cursor holds back the
// timed ones behind it, and a timed one holds back the plain ones: when the program waits for a
// key and the cursor stands on a timed token (or the script is over), the script has run out for
// that wait.
//
// How much is held: a script is read in chunks of kKeyScriptChunk bytes, so a file or stream of any
// size is never held whole, and a token is at most kMaxTokenBytes long (a longer one is refused as
// soon as it grows past that). The keyboard keeps one token at a time, a repeated "*K" as one token
// and a count; the keys it has typed wait in the back end as runs of one key and a count.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/replay/replay_format.h"

constexpr size_t kKeyScriptChunk = 16 * 1024;
constexpr size_t kMaxTokenBytes = 64;  // the longest valid token has 44 bytes

struct ScriptKey {
    enum class Kind : uint8_t { Key, Clock, Check };
    Kind kind = Kind::Key;  // the fields below are a key's unless noted
    TimeOfDayValue clock{};  // a clock reading's
    PictureCheck check;      // a check's
    uint8_t code = 0;       // the key's byte, or its scan code when extended
    bool extended = false;  // 0 then the scan code
    bool timed = false;     // has "@N:"
    uint32_t frame = 0;     // N of "@N:"
    uint32_t count = 1;     // K of "*K"
    uint64_t line = 0;      // line of the script, from 1
    std::string text;       // the token as written
};

// Reads a script token by token, from text in memory or from a stream, checking each token as it
// comes. NUL bytes are refused wherever they stand: such a file is not a key script.
class KeyScriptReader {
  public:
    explicit KeyScriptReader(std::string_view text);
    explicit KeyScriptReader(std::FILE* stream);

    // The next token: true, or false at the end of the script and on a bad token or a failed read,
    // with error set to a message (naming the line) in those two cases.
    bool Next(ScriptKey& key, std::string& error);
    bool ReadFailed() const { return readErrno_ != 0; }  // the false was a failed read
    int ReadErrno() const { return readErrno_; }
    // Every chunk read from the stream is also written to copy (checked: a failed write ends
    // the reading as a failed read).
    void CopyTo(std::FILE* copy) { copy_ = copy; }

  private:
    int Peek();  // the next byte, or -1 at the end or on a failed read
    bool Fill();
    std::string Where() const;

    std::FILE* stream_ = nullptr;
    std::FILE* copy_ = nullptr;
    std::unique_ptr<char[]> chunk_;
    std::string_view text_;  // unread text of the chunk (or of the text in memory)
    uint64_t line_ = 1;
    bool plainSeen_ = false;  // a key without "@0:" came before
    int readErrno_ = 0;
};

// Takes the tokens of one kind that is not a key (clock readings or checks), in their order, with
// a reader of its own over the script, so that they need not stand where the keys are typed.
class ScriptTokensOfKind {
  public:
    ScriptTokensOfKind(std::unique_ptr<KeyScriptReader> reader, ScriptKey::Kind kind);
    const ScriptKey* Peek();  // the next one, or null when none is left
    void Take();              // moves on from the one Peek gave

  private:
    std::unique_ptr<KeyScriptReader> reader_;
    ScriptKey::Kind kind_;
    ScriptKey next_;
    bool have_ = false;
    bool atEnd_ = false;
};

// Parses a whole script held in memory. On a bad token returns false with a message naming the
// token and its line.
bool ParseKeyScript(std::string_view text, std::vector<ScriptKey>& keys, std::string& error);

// The text in single quotes for a message: at most maxBytes of it (then "..."), with control
// bytes, quotes, backslashes and bytes above 126 written as \xNN.
std::string QuotedForMessage(std::string_view text, size_t maxBytes = 48);

// Thrown by the keyboard when its script can no longer be read during a run.
class KeyScriptUnreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Types a script into a headless back end, following the program's waits and frames.
class ScriptedKeyboard {
  public:
    // A script held as parsed tokens. Tokens that are not keys are passed over.
    ScriptedKeyboard(HeadlessBackend& backend, std::vector<ScriptKey> keys);
    // A script read as it is typed, from a reader of a script already checked whole; keystrokes
    // is the number of keystrokes it holds.
    ScriptedKeyboard(HeadlessBackend& backend, std::unique_ptr<KeyScriptReader> reader,
                     uint64_t keystrokes);

    void AtProgramStart();              // types the "@0:" keys
    void AtFrameStart(uint32_t frame);  // types the timed keys due at this frame
    // The program waits for a key with nothing in the buffer: types the next plain token, or throws
    // KeysExhausted with a line saying where the script ran out.
    void AtKeyWait(bool inPlay, uint32_t frame);
    void AtKeystrokeRead(bool inPlay);  // counts the keystrokes read outside play

    uint32_t KeystrokesReadOutsidePlay() const { return readOutsidePlay_; }
    uint64_t KeystrokesLeft() const { return keystrokes_ - typed_; }  // not typed yet
    const ScriptKey* NextToken() const;  // the token at the cursor, or null at the end

  private:
    void Type(const ScriptKey& key, uint32_t copies);
    void Advance();  // the cursor moves to the next token

    HeadlessBackend& backend_;
    std::vector<ScriptKey> keys_;  // the parsed script, or empty when read as typed
    size_t nextKey_ = 0;
    std::unique_ptr<KeyScriptReader> reader_;
    ScriptKey cursor_;
    bool atEnd_ = false;
    uint32_t typedOfCursor_ = 0;  // copies of the token at the cursor typed already
    uint64_t keystrokes_ = 0;
    uint64_t typed_ = 0;
    uint32_t readOutsidePlay_ = 0;
};
