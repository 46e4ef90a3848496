// The replayer: a back end that wraps the one that shows the game and plays a replay on it at the
// game's own pace. The program gets the recorded keystrokes and clock readings instead of the
// keyboard's and the clock's; the viewer's keys are ignored but Esc, which stops the replay (the
// back end's own keys, such as full screen and pause, work as ever). The replay checker says when
// the program parts from the recording.
//
// The replay is read as it is played (replay_reader.h): its keys by the scripted keyboard, its
// clock readings and checks by the checker, each from its own place in the file.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/backend.h"
#include "platform/key_script/scripted_keyboard.h"
#include "platform/key_script/typed_keys.h"
#include "platform/replay/replay_checker.h"
#include "platform/replay/replay_reader.h"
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
    // The replay must outlive the replayer.
    ReplayingBackend(Backend& inner, const LoadedReplay& replay);

    // How long a screen that waits for a key stays before its recorded keystroke is typed.
    int holdMs = 1500;
    // Called once, at the first sign that the program parts from the recording.
    std::function<void(const std::string&)> onDiverged;

    bool Diverged() const { return checker_.Parted(); }
    const std::string& Divergence() const { return checker_.Parting(); }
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
    [[noreturn]] void StopAtRanOut(bool inPlay);

    TypedKeys keys_;  // the keystrokes typed from the recording, waiting to be read
    ScriptedKeyboard keyboard_;
    ReplayChecker checker_;
    bool secondByteNext_ = false;
    uint32_t readOutsidePlay_ = 0;
};
