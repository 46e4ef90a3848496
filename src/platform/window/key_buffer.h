// The PC keyboard's type-ahead buffer: fifteen keystrokes, each an ordinary character or an
// extended key (the byte 0 followed by its scan code). Nothing here knows about SDL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/pc/pc_keyboard.h"

class KeyBuffer {
  public:
    static constexpr size_t kCapacity = 15;

    // Queues a keystroke; a keystroke that finds the buffer full is dropped. A repeat of a held key
    // is not queued while the same keystroke still waits, so that a released key stops at once.
    // Returns whether the keystroke was queued.
    bool Push(Keystroke k, bool repeat);

    // A byte waits: a queued keystroke, or the scan code of an extended key whose 0 was read.
    bool Available() const { return scanPending_ || count_ > 0; }
    // The next byte; 0 when nothing waits (callers test Available first). Reading the 0 of an
    // extended key takes the keystroke out of the buffer and keeps its scan code for the next read.
    uint8_t ReadByte();
    size_t Waiting() const { return count_; }  // keystrokes still in the buffer
    void Clear();

  private:
    bool Contains(Keystroke k) const;

    std::array<Keystroke, kCapacity> ring_{};
    size_t head_ = 0;
    size_t count_ = 0;
    bool scanPending_ = false;
    uint8_t pendingScan_ = 0;
};
