/*
 * Queues keystrokes as runs and hands them out byte by byte, with secondByteNext_ remembering that
 * an extended key's 0 is out and its scan code is due.
 */
#include "platform/key_script/typed_keys.h"

void TypedKeys::TypeKey(uint8_t code) {
    TypeKeys(code, false, 1);
}

void TypedKeys::TypeExtended(uint8_t scan) {
    TypeKeys(scan, true, 1);
}

void TypedKeys::TypeKeys(uint8_t code, bool extended, uint64_t copies) {
    if ((code == 0 && !extended) || copies == 0) {
        return;  // 0 only ever leads an extended key
    }
    pendingBytes_ += copies * (extended ? 2 : 1);
    if (!keys_.empty() && keys_.back().code == code && keys_.back().extended == extended) {
        keys_.back().count += copies;
        return;
    }
    keys_.push_back({code, extended, copies});
}

uint8_t TypedKeys::TakeByte() {
    KeyRun& run = keys_.front();
    --pendingBytes_;
    // The count drops only with the scan code, so the run stays at the front between its two
    // bytes.
    if (run.extended && !secondByteNext_) {
        secondByteNext_ = true;
        return 0;
    }
    secondByteNext_ = false;
    const uint8_t b = run.code;
    if (--run.count == 0) {
        keys_.pop_front();
    }
    return b;
}

void TypedKeys::DiscardKeystroke() {
    if (keys_.empty()) {
        return;
    }
    // secondByteNext_ tells a leading 0 from a scan code that is itself 0.
    if (TakeByte() == 0 && secondByteNext_ && !keys_.empty()) {
        TakeByte();
    }
}
