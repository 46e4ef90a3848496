// The keyboard that types a key script, following the program's waits and frames. The headless
// back end and the replayer both take its keys (they wait in a TypedKeys until read).
//
// Tokens are taken in order, by a cursor. A plain token is typed when the program waits for a key
// with nothing in the buffer, one copy a wait. An "@N:" token is typed, with all its copies, at the
// first frame start at or after frame N once the cursor stands on it; the "@N:" tokens right
// behind it that are due go at the same frame start. A plain token at the cursor holds back the
// timed ones behind it, and a timed one holds back the plain ones: when the program waits for a
// key and the cursor stands on a timed token (or the script is over), the script has run out for
// that wait. Tokens that are not keys (a replay's clock readings and checks) are passed over.
//
// The keyboard keeps one token at a time, a repeated "*K" as one token and a count; the keys it
// has typed wait as runs of one key and a count.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/key_script/key_script.h"
#include "platform/key_script/typed_keys.h"

class ScriptedKeyboard {
  public:
    // A script held as parsed tokens.
    ScriptedKeyboard(TypedKeys& keys, std::vector<ScriptKey> tokens);
    // A script read as it is typed, from a reader of a script already checked whole; keystrokes
    // is the number of keystrokes it holds.
    ScriptedKeyboard(TypedKeys& keys, std::unique_ptr<KeyScriptReader> reader,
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

    TypedKeys& keys_;
    std::vector<ScriptKey> tokens_;  // the parsed script, or empty when read as typed
    size_t nextToken_ = 0;
    std::unique_ptr<KeyScriptReader> reader_;
    ScriptKey cursor_;
    bool atEnd_ = false;
    uint32_t typedOfCursor_ = 0;  // copies of the token at the cursor typed already
    uint64_t keystrokes_ = 0;
    uint64_t typed_ = 0;
    uint32_t readOutsidePlay_ = 0;
};
