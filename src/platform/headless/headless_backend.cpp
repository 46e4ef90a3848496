#include "platform/headless/headless_backend.h"

HeadlessBackend::HeadlessBackend() = default;

void HeadlessBackend::TypeKey(uint8_t code) {
    TypeKeys(code, false, 1);
}

void HeadlessBackend::TypeExtended(uint8_t scan) {
    TypeKeys(scan, true, 1);
}

void HeadlessBackend::TypeKeys(uint8_t code, bool extended, uint64_t copies) {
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

void HeadlessBackend::SetStartTime(int64_t msSinceMidnight) {
    startMs_ = msSinceMidnight;
    elapsedMs_ = 0;
}

bool HeadlessBackend::OpenScreen(std::string& reason) {
    if (failOpen) {
        reason = failReason;
        return false;
    }
    screenOpen = true;
    return true;
}

void HeadlessBackend::CloseScreen() {
    if (onCloseScreen) {
        onCloseScreen();
    }
    screenOpen = false;
}

bool HeadlessBackend::KeyAvailable() {
    return !keys_.empty();
}

uint8_t HeadlessBackend::ReadKeyByte() {
    if (keys_.empty() && onKeyWait) {
        onKeyWait();
    }
    if (keys_.empty()) {
        throw KeysExhausted("the program waits for a key and the key script has run out");
    }
    if (!secondByteNext_ && onKeystrokeRead) {
        onKeystrokeRead();
    }
    KeyRun& run = keys_.front();
    --pendingBytes_;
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

void HeadlessBackend::DiscardKeystroke() {
    if (keys_.empty()) {
        return;
    }
    struct Discarding {
        bool& flag;
        explicit Discarding(bool& f) : flag(f) { flag = true; }
        ~Discarding() { flag = false; }
    } discarding(discarding_);
    // A 0 read here leads an extended key whose scan code goes with it; a scan code whose 0 the
    // program already read goes alone.
    if (ReadKeyByte() == 0 && secondByteNext_ && !keys_.empty()) {
        ReadKeyByte();
    }
}

void HeadlessBackend::EndTone() {
    if (toneHz_ == 0) {
        return;
    }
    const ToneRecord r{toneStartMs_, toneHz_, elapsedMs_ - toneStartMs_};
    ++toneCount_;
    if (keepToneLog) {
        tones_.push_back(r);
    }
    if (onTone) {
        onTone(r);
    }
    toneHz_ = 0;
}

void HeadlessBackend::ToneOn(int hz) {
    if (hz <= 0 || hz == toneHz_) {
        return;  // the same pitch asked again keeps sounding as one tone
    }
    EndTone();
    toneHz_ = hz;
    toneStartMs_ = elapsedMs_;
}

void HeadlessBackend::ToneOff() {
    EndTone();
}

void HeadlessBackend::FinishTone() {
    EndTone();
}

void HeadlessBackend::DelayMs(int ms) {
    if (ms > 0) {
        elapsedMs_ += ms;
    }
}

TimeOfDayValue HeadlessBackend::TimeOfDay() {
    if (TimeOfDayValue recorded{}; recordedTime && recordedTime(recorded)) {
        return recorded;
    }
    constexpr int64_t kDayMs = 24LL * 3600 * 1000;
    int64_t t = (startMs_ + elapsedMs_) % kDayMs;
    TimeOfDayValue v{};
    v.hour = static_cast<uint8_t>(t / 3600000);
    v.minute = static_cast<uint8_t>(t / 60000 % 60);
    v.second = static_cast<uint8_t>(t / 1000 % 60);
    v.hundredths = static_cast<uint8_t>(t / 10 % 100);
    return v;
}

void HeadlessBackend::OnFrameEvent(FrameEvent event, uint32_t frame) {
    if (onFrame) {
        onFrame(event, frame);
    }
}
