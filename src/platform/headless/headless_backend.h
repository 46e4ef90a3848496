// The test back end: keys typed by a program, a virtual clock that advances only by delays, and a
// log of every tone. It never shows anything; tests and the runner read the framebuffer directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/key_script/typed_keys.h"

struct ToneRecord {
    int64_t atMs;  // virtual time the tone started, ms since the run started
    int hz;
    int64_t ms;  // how long it sounded
};

// Keys are typed into it as TypedKeys (TypeKey, TypeExtended, TypeKeys...) and wait there to be
// read, with no type-ahead limit.
class HeadlessBackend : public Backend, public TypedKeys {
  public:
    HeadlessBackend();

    // Called when the program waits for a key with nothing in the buffer; it may type keys. If the
    // buffer is still empty afterwards, ReadKeyByte throws KeysExhausted.
    std::function<void()> onKeyWait;
    // Called just before a keystroke's first byte is handed to the program, and also for each
    // keystroke the keyboard flush takes away, while DiscardingKeys() is true.
    std::function<void()> onKeystrokeRead;
    bool DiscardingKeys() const { return discarding_; }
    // Called on every frame mark of the play loop.
    std::function<void(FrameEvent, uint32_t)> onFrame;
    // Called when the program closes the screen, before it is closed.
    std::function<void()> onCloseScreen;
    // Called for every tone as it ends (or, for one still sounding, at FinishTone).
    std::function<void(const ToneRecord&)> onTone;
    // Keep every tone in Tones(); a long run that streams them through onTone turns this off.
    bool keepToneLog = true;

    // A replay's recorded clock readings: while this gives one, the program reads it instead of
    // the virtual clock.
    std::function<bool(TimeOfDayValue&)> recordedTime;

    // The virtual clock: time of day in ms since midnight at the start, and ms elapsed since.
    void SetStartTime(int64_t msSinceMidnight);
    int64_t ElapsedMs() const { return elapsedMs_; }

    const std::vector<ToneRecord>& Tones() const { return tones_; }
    void ClearTones() { tones_.clear(); }
    uint64_t ToneCount() const { return toneCount_; }  // tones ended so far, logged or not
    void FinishTone();  // ends a tone still sounding, at the present virtual time

    bool screenOpen = false;
    bool failOpen = false;  // makes OpenScreen fail, for tests of the start-up
    std::string failReason = "no display";

    bool OpenScreen(std::string& reason) override;
    void CloseScreen() override;
    bool KeyAvailable() override;
    uint8_t ReadKeyByte() override;
    void DiscardKeystroke() override;  // the flush's take, marked by DiscardingKeys()
    void ToneOn(int hz) override;
    void ToneOff() override;
    void DelayMs(int ms) override;
    TimeOfDayValue TimeOfDay() override;
    void OnFrameEvent(FrameEvent event, uint32_t frame) override;

  private:
    bool discarding_ = false;      // the keyboard flush is taking a keystroke away
    int64_t startMs_ = 12 * 3600 * 1000;
    int64_t elapsedMs_ = 0;
    std::vector<ToneRecord> tones_;
    int toneHz_ = 0;
    int64_t toneStartMs_ = 0;
    uint64_t toneCount_ = 0;
    void EndTone();
};
