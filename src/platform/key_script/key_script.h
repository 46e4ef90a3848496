// Key scripts: the keystrokes a run types, as text, read token by token.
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
// How the keys are typed is the scripted keyboard's (scripted_keyboard.h).
//
// How much is held: a script is read in chunks of kKeyScriptChunk bytes, so a file or stream of any
// size is never held whole, and a token is at most kMaxTokenBytes long (a longer one is refused as
// soon as it grows past that). A script checked whole is read again by readers of their own (the
// keys, the clock readings, the checks), each one chunk at a time from its own place in the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_script/key_tokens.h"

constexpr size_t kKeyScriptChunk = 16 * 1024;
constexpr size_t kMaxTokenBytes = 64;  // the longest valid token has 44 bytes

// Reads a script token by token, from text in memory or from a stream, checking each token as it
// comes. NUL bytes are refused wherever they stand: such a file is not a key script.
class KeyScriptReader {
  public:
    explicit KeyScriptReader(std::string_view text);
    explicit KeyScriptReader(std::FILE* stream);
    // A reader of a seekable file from its start that reads at its own place, so that several
    // may read one file at once. The file is not closed by the reader.
    static std::unique_ptr<KeyScriptReader> Sharing(std::FILE* file);

    // The next token: true, or false at the end of the script and on a bad token or a failed read,
    // with error set to a message (naming the line) in those two cases.
    bool Next(ScriptKey& key, std::string& error);
    bool ReadFailed() const { return readErrno_ != 0; }  // the false was a failed read
    int ReadErrno() const { return readErrno_; }
    // Called with every chunk read from a stream, before its tokens are read: 0 to go on, or an
    // error number that ends the reading as a failed read with that error.
    std::function<int(const char* bytes, size_t size)> onChunk;
    // Every chunk read from the stream is also written to copy (checked: a failed write ends
    // the reading as a failed read).
    void CopyTo(std::FILE* copy);
    // Gives only the replay's tokens, passing over the keys unread: for a script checked before.
    void SkipKeys() { skipKeys_ = true; }

  private:
    int Peek();  // the next byte, or -1 at the end or on a failed read
    bool Fill();
    std::string Where() const;

    std::FILE* stream_ = nullptr;
    bool sharing_ = false;  // seeks to its own place before each chunk
    int64_t offset_ = 0;    // where its next chunk starts, when sharing
    std::unique_ptr<char[]> chunk_;
    std::string_view text_;  // unread text of the chunk (or of the text in memory)
    uint64_t line_ = 1;
    bool plainSeen_ = false;  // a key without "@0:" came before
    bool skipKeys_ = false;
    int readErrno_ = 0;
};

// A script that several readers read at once, each from its start: text in memory, or a seekable
// file (which stays its owner's).
struct ScriptSource {
    std::string_view text;
    std::FILE* file = nullptr;

    std::unique_ptr<KeyScriptReader> Reader() const;
};

// What a script checked whole holds.
struct KeyScriptSummary {
    uint64_t keystrokes = 0;  // "*K" counted
    uint32_t lastFrame = 0;   // the last frame of play a timed key or a frame check names
    uint64_t clocks = 0;
    uint64_t frameChecks = 0;
    uint64_t waitChecks = 0;
};

// Reads the whole script, checking every token. False on a bad token or a failed read, with error
// set as Next sets it.
bool CheckKeyScript(KeyScriptReader& reader, KeyScriptSummary& summary, std::string& error);

// Thrown when a script checked before can no longer be read during a run.
class KeyScriptUnreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Takes the tokens of one kind that is not a key (clock readings or checks of one moment), in
// their order, with a reader of its own over the script, so that they need not stand where the
// keys are typed. The script was checked whole before.
class ScriptTokensOfKind {
  public:
    ScriptTokensOfKind(std::unique_ptr<KeyScriptReader> reader, ScriptKey::Kind kind);
    // Only the checks of this moment.
    ScriptTokensOfKind(std::unique_ptr<KeyScriptReader> reader, PictureCheck::When when);
    const ScriptKey* Peek();  // the next one, or null when none is left
    void Take();              // moves on from the one Peek gave

  private:
    bool Wanted() const;

    std::unique_ptr<KeyScriptReader> reader_;
    ScriptKey::Kind kind_;
    bool anyCheck_ = true;
    PictureCheck::When when_ = PictureCheck::When::Frame;
    ScriptKey next_;
    bool have_ = false;
    bool atEnd_ = false;
};

// Parses a whole script held in memory. On a bad token returns false with a message naming the
// token and its line.
bool ParseKeyScript(std::string_view text, std::vector<ScriptKey>& keys, std::string& error);
