/*
 * Moves a script's keys into a TypedKeys through a single cursor token, filled from the vector or
 * from the reader. Both constructors end in Advance, so the cursor already stands on the first
 * key, or atEnd_ is set, before the first event arrives. Program start, frame start and key wait
 * then type from the cursor and advance it once its copies are used up.
 */
#include "platform/key_script/scripted_keyboard.h"

#include <string>
#include <utility>

ScriptedKeyboard::ScriptedKeyboard(TypedKeys& keys, std::vector<ScriptKey> tokens)
    : keys_(keys), tokens_(std::move(tokens)) {
    // "a*3" counts as 3. Clock readings and checks are left out because they are never typed, so
    // KeystrokesLeft can come down to 0.
    for (const ScriptKey& k : tokens_) {
        if (k.kind == ScriptKey::Kind::Key) {
            keystrokes_ += k.count;
        }
    }
    Advance();
}

ScriptedKeyboard::ScriptedKeyboard(TypedKeys& keys, std::unique_ptr<KeyScriptReader> reader,
                                   uint64_t keystrokes)
    : keys_(keys), reader_(std::move(reader)), keystrokes_(keystrokes) {
    Advance();
}

void ScriptedKeyboard::Advance() {
    typedOfCursor_ = 0;
    do {
        if (reader_ == nullptr) {
            atEnd_ = nextToken_ >= tokens_.size();
            if (!atEnd_) {
                cursor_ = std::move(tokens_[nextToken_++]);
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

void ScriptedKeyboard::Type(const ScriptKey& key, uint32_t copies) {
    keys_.TypeKeys(key.code, key.extended, copies);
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
    // With "@3:a", "@5:b*2" and "c" ahead, a call for frame 5 types a, b, b and stops at the
    // untimed c.
    while (!atEnd_ && cursor_.timed && cursor_.frame <= frame) {
        Type(cursor_, cursor_.count - typedOfCursor_);
        Advance();
    }
}

void ScriptedKeyboard::AtKeyWait(bool inPlay, uint32_t frame) {
    const ScriptKey* next = NextToken();
    // "a*3" serves three waits: typedOfCursor_ goes 1, 2, 3, and only the third moves the cursor.
    if (next != nullptr && !next->timed) {
        Type(*next, 1);
        if (++typedOfCursor_ == next->count) {
            Advance();
        }
        return;
    }
    // readOutsidePlay_ holds the keystrokes already read, so after four the message names wait 5.
    std::string where = inPlay
                            ? "in frame " + std::to_string(frame) + " of play"
                            : "at wait " + std::to_string(readOutsidePlay_ + 1) + " (keystroke " +
                                  std::to_string(readOutsidePlay_ + 1) + " outside play)";
    std::string message = "the key script ran out " + where + ": the program waits for a key";
    if (next != nullptr) {
        message += " and the next key, " + QuotedForMessage(next->text) + " on line " +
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
