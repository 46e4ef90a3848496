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
// Tokens are taken in order, by a cursor. A plain token is typed when the program waits for a key
// with nothing in the buffer, one copy a wait. An "@N:" token is typed, with all its copies, at the
// first frame start at or after frame N once the cursor stands on it; the "@N:" tokens right
// behind it that are due go at the same frame start. A plain token at the cursor holds back the
// timed ones behind it, and a timed one holds back the plain ones: when the program waits for a
// key and the cursor stands on a timed token (or the script is over), the script has run out for
// that wait.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_backend.h"

struct ScriptKey {
    uint8_t code = 0;       // the key's byte, or its scan code when extended
    bool extended = false;  // 0 then the scan code
    bool timed = false;     // has "@N:"
    uint32_t frame = 0;     // N of "@N:"
    uint32_t count = 1;     // K of "*K"
    uint32_t line = 0;      // line of the script, from 1
    std::string text;       // the token as written
};

// Parses a whole script. On a bad token returns false with a message naming the token and its line.
bool ParseKeyScript(std::string_view text, std::vector<ScriptKey>& keys, std::string& error);

// A decimal number of digits only, at most max; false when empty, not all digits, or above max.
bool ParseDecimal(std::string_view s, uint64_t max, uint64_t& value);

// Types a parsed script into a headless back end, following the program's waits and frames.
class ScriptedKeyboard {
  public:
    ScriptedKeyboard(HeadlessBackend& backend, std::vector<ScriptKey> keys);

    void AtProgramStart();              // types the "@0:" keys
    void AtFrameStart(uint32_t frame);  // types the timed keys due at this frame
    // The program waits for a key with nothing in the buffer: types the next plain token, or throws
    // KeysExhausted with a line saying where the script ran out.
    void AtKeyWait(bool inPlay, uint32_t frame);
    void AtKeystrokeRead(bool inPlay);  // counts the keystrokes read outside play

    uint32_t KeystrokesReadOutsidePlay() const { return readOutsidePlay_; }
    uint64_t KeystrokesLeft() const;     // keystrokes of the script not typed yet
    const ScriptKey* NextToken() const;  // the token at the cursor, or null at the end

  private:
    void Type(const ScriptKey& key, uint32_t copies);

    HeadlessBackend& backend_;
    std::vector<ScriptKey> keys_;
    size_t cursor_ = 0;
    uint32_t typedOfCursor_ = 0;  // copies of the token at the cursor typed already
    uint32_t readOutsidePlay_ = 0;
};
