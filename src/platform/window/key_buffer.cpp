/*
 * A ring of keystrokes with the oldest at head_: Push adds behind the newest, and ReadByte takes
 * from the front, spreading an extended key over two calls.
 */
#include "platform/window/key_buffer.h"

bool KeyBuffer::Contains(Keystroke k) const {
    for (size_t i = 0; i < count_; ++i) {
        if (ring_[(head_ + i) % kCapacity] == k) {
            return true;
        }
    }
    return false;
}

bool KeyBuffer::Push(Keystroke k, bool repeat) {
    if (count_ == kCapacity || (repeat && Contains(k))) {
        return false;
    }
    // With head_ 13 and count_ 4, the slot is 17 % 15 = 2.
    ring_[(head_ + count_) % kCapacity] = k;
    ++count_;
    return true;
}

uint8_t KeyBuffer::ReadByte() {
    // The kept scan code goes out before the queue, so no other keystroke comes between an
    // extended key's two bytes.
    if (scanPending_) {
        scanPending_ = false;
        return pendingScan_;
    }
    if (count_ == 0) {
        return 0;
    }
    const Keystroke k = ring_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    if (k.code == 0) {
        scanPending_ = true;
        pendingScan_ = k.scan;
    }
    return k.code;
}

void KeyBuffer::Clear() {
    head_ = 0;
    count_ = 0;
    // Otherwise the next read would give a scan code whose 0 came before the clearing.
    scanPending_ = false;
}
