// The replay checker: follows a run of the program against its recording and says, once, at the
// first sign, where and how the run parts from it. The desktop's replayer and the headless runner
// both use it, so a replay that parts says the same wherever it is played:
//
//   the replay parts from the recording WHERE: WHAT
//
// It gives the run the recorded clock readings in order, compares the picture at each recorded
// check, and, for a whole recording (a replay, not a key script with a few readings or checks),
// also watches the play's length and the keystrokes: play ending before the recorded play did or
// going on after it, and a key the recording has no keystroke for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/key_script/key_script.h"

class ReplayChecker {
  public:
    // onPart is called once, with the whole message, when the run parts from the recording.
    ReplayChecker(const ScriptSource& source, const KeyScriptSummary& summary, bool wholeRecording,
                  std::function<void(const std::string&)> onPart);

    // The next recorded clock reading: true, or false when none is left (the run parts, if the
    // recording has readings or is whole, since the program reads the clock more often).
    bool NextClock(TimeOfDayValue& t);
    void AtFrameEnd(uint32_t frame);           // the picture at the end of frame N of play
    void AtKeystrokeRead(uint32_t keystroke);  // ... when the K-th keystroke outside play is read
    void AtPlayEnd(uint32_t frame);            // play ended after this frame
    // A frame of play starts after the last one the recording names: true when so. Unless the
    // recording is used up (it was stopped there), the run parts.
    bool PastRecordedPlay(uint32_t frame, uint64_t keystrokesLeft);
    // The program waits for a key that the script does not give it: true when the recording is
    // used up (it was stopped there); otherwise the run parts.
    bool AtKeysRanOut(bool inPlay, uint32_t frame, uint32_t keystroke, uint64_t keystrokesLeft);
    // The program ended: readings, checks and keystrokes left over.
    void AtProgramEnd(uint64_t keystrokesLeft);

    // Every reading, check and keystroke of the recording has been used.
    bool UsedUp(uint64_t keystrokesLeft);
    uint32_t LastFrame() const { return lastFrame_; }
    bool Parted() const { return parted_; }
    const std::string& Parting() const { return parting_; }

  private:
    void Part(const std::string& where, const std::string& what);
    template <typename Where>
    void Check(ScriptTokensOfKind& checks, uint32_t number, Where where);

    std::function<void(const std::string&)> onPart_;
    ScriptTokensOfKind clocks_, frameChecks_, waitChecks_;
    uint32_t lastFrame_;
    bool whole_;
    bool hasClocks_, hasFrameChecks_, hasWaitChecks_;  // as the summary counted them
    bool parted_ = false;
    std::string parting_;
};
