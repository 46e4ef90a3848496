/*
 * Runs the program without a display or a real clock: keys come from the typed queue, time moves
 * only through DelayMs, and tones become records. A tone is open from ToneOn until EndTone, which
 * a new pitch, ToneOff or FinishTone reaches; it is logged only then, with its length taken from
 * the virtual clock. Optional hooks let the owner type keys or watch events as they happen.
 */
#include "platform/headless/headless_backend.h"

HeadlessBackend::HeadlessBackend() = default;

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
    return HasKeys();
}

uint8_t HeadlessBackend::ReadKeyByte() {
    if (!HasKeys() && onKeyWait) {
        onKeyWait();
    }
    if (!HasKeys()) {
        throw KeysExhausted("the program waits for a key and the key script has run out");
    }
    // Skipped before the second byte of an extended key, so the hook runs once for each keystroke,
    // not for each byte.
    if (!SecondByteNext() && onKeystrokeRead) {
        onKeystrokeRead();
    }
    return TakeByte();
}

void HeadlessBackend::DiscardKeystroke() {
    // Returning here keeps a flush of an empty buffer from reaching onKeyWait or throwing
    // KeysExhausted.
    if (!HasKeys()) {
        return;
    }
    // The destructor lowers the flag on every way out, even when a hook throws during the read.
    struct Discarding {
        bool& flag;
        explicit Discarding(bool& f) : flag(f) { flag = true; }
        ~Discarding() { flag = false; }
    } discarding(discarding_);
    // A 0 read here leads an extended key whose scan code goes with it; a scan code whose 0 the
    // program already read goes alone.
    if (ReadKeyByte() == 0 && SecondByteNext() && HasKeys()) {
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
    // Wraps past midnight. A start at noon plus 3723450 ms gives 46923450, which reads as 13:02:03
    // and 45 hundredths.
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
