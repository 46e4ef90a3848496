// The replayer: a back end that wraps the one that shows the game and plays a replay on it at the
// game's own pace. The program gets the recorded keystrokes and clock readings instead of the
// keyboard's and the clock's; the viewer's keys are ignored but Esc, which stops the replay (the
// back end's own keys, such as full screen and pause, work as ever). It says when the program
// parts from the recording: a picture unlike the recorded one, a clock read more or fewer times,
// a key the recording has no keystroke for, play ending before keys recorded for later frames.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/replay/replay_script.h"
#include "platform/replay/wrapping_backend.h"

// Thrown out of the program when the replay stops before the program's end: the viewer pressed
// Esc, the recording ends (it was stopped before the game ended), or the program waits for a key
// that the recording does not have.
class ReplayStopped : public std::runtime_error {
  public:
    ReplayStopped(const std::string& why, bool byViewer)
        : std::runtime_error(why), byViewer_(byViewer) {}
    bool ByViewer() const { return byViewer_; }

  private:
    bool byViewer_;
};

class ReplayingBackend : public WrappingBackend {
  public:
    ReplayingBackend(Backend& inner, ReplayScript replay);

    // How long a screen that waits for a key stays before its recorded keystroke is typed.
    int holdMs = 1500;
    // Called once, at the first sign that the program parts from the recording.
    std::function<void(const std::string&)> onDiverged;

    bool Diverged() const { return diverged_; }
    const std::string& Divergence() const { return divergence_; }
    // After the program's end: whatever the recording has that the program did not use.
    void Finish();

    // The keys and the clock come from the recording; the screen and the speaker are the inner
    // back end's.
    bool KeyAvailable() override;
    uint8_t ReadKeyByte() override;
    void DiscardKeystroke() override;
    void DelayMs(int ms) override;
    TimeOfDayValue TimeOfDay() override;
    void OnFrameEvent(FrameEvent event, uint32_t frame) override;

  private:
    void WatchViewer();  // takes the viewer's keys: Esc stops, the rest are ignored
    void Hold();
    void Diverge(const std::string& what);
    void CheckPicture(PictureCheck::When when, uint32_t number);
    bool Exhausted() const;

    HeadlessBackend keys_;  // the keystrokes typed from the recording, waiting to be read
    ScriptedKeyboard keyboard_;
    std::vector<TimeOfDayValue> clocks_;
    std::vector<PictureCheck> checks_;
    size_t nextClock_ = 0;
    size_t nextFrameCheck_ = 0;
    size_t nextWaitCheck_ = 0;
    size_t checksDone_ = 0;
    uint32_t lastFrame_ = 0;  // the last frame of play the recording names
    bool secondByteNext_ = false;
    uint32_t readOutsidePlay_ = 0;
    bool diverged_ = false;
    std::string divergence_;
};
