// Keystrokes typed and not read yet, as the program will read them: one byte for an ordinary key,
// 0 then the scan code for an extended one. No type-ahead limit: they wait as runs of one
// keystroke and a count, so a key typed a million times takes no more room than one.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>

// Thrown when the program waits for a key and none can be had.
class KeysExhausted : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TypedKeys {
  public:
    void TypeKey(uint8_t code);       // an ordinary key
    void TypeExtended(uint8_t scan);  // an extended key
    void TypeKeys(uint8_t code, bool extended, uint64_t copies);  // one of them, copies times

    bool HasKeys() const { return !keys_.empty(); }
    uint64_t PendingBytes() const { return pendingBytes_; }
    size_t PendingRuns() const { return keys_.size(); }
    void ClearKeys() {
        keys_.clear();
        pendingBytes_ = 0;
    }
    // The next byte is the scan code of an extended key whose 0 was taken.
    bool SecondByteNext() const { return secondByteNext_; }

    // The next byte; there must be one (HasKeys).
    uint8_t TakeByte();
    // The keyboard flush's take of one keystroke: a 0 taken here leads an extended key whose scan
    // code goes with it; a scan code whose 0 the program already read goes alone.
    void DiscardKeystroke();

  private:
    struct KeyRun {
        uint8_t code;
        bool extended;
        uint64_t count;
    };
    std::deque<KeyRun> keys_;
    uint64_t pendingBytes_ = 0;
    bool secondByteNext_ = false;
};
