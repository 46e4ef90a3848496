/*
 * Compares a running program with its recording through three separate readers of one script:
 * clock readings, frame pictures and keystroke pictures. Callers report events as they happen; the
 * methods use up the matching tokens and hand a difference to Part, which keeps only the first.
 * Frame and keystroke numbers must come in rising order, since a token once passed is gone.
 */
#include "platform/replay/replay_checker.h"

#include <utility>

#include "platform/frame_event.h"
#include "platform/replay/replay_format.h"

ReplayChecker::ReplayChecker(const ScriptSource& source, const KeyScriptSummary& summary,
                             bool wholeRecording, std::function<void(const std::string&)> onPart)
    : onPart_(std::move(onPart)),
      clocks_(source.Reader(), ScriptKey::Kind::Clock),
      frameChecks_(source.Reader(), PictureCheck::When::Frame),
      waitChecks_(source.Reader(), PictureCheck::When::Wait),
      lastFrame_(summary.lastFrame),
      whole_(wholeRecording),
      hasClocks_(summary.clocks > 0),
      hasFrameChecks_(summary.frameChecks > 0),
      hasWaitChecks_(summary.waitChecks > 0) {}

void ReplayChecker::Part(const std::string& where, const std::string& what) {
    if (parted_) {
        return;
    }
    // Set before the callback runs, so that nothing the callback does can lead to a second
    // message.
    parted_ = true;
    parting_ = "the replay parts from the recording " + where + ": " + what;
    if (onPart_) {
        onPart_(parting_);
    }
}

bool ReplayChecker::NextClock(TimeOfDayValue& t) {
    if (const ScriptKey* next = hasClocks_ ? clocks_.Peek() : nullptr) {
        t = next->clock;
        clocks_.Take();
        return true;
    }
    // A key script that holds no readings may read the clock as often as it likes; a whole
    // recording, or a script whose readings are used up, parts here.
    if (hasClocks_ || whole_) {
        Part(InPlay() ? "in frame " + std::to_string(CurrentFrame()) + " of play"
                      : std::string("outside play"),
             "the program reads the clock more often than it did when it was recorded (the "
             "readings after the last are the clock's own)");
    }
    return false;
}

// `where` is worded only when the picture differs: the checks run at every frame's end, and a
// frame of play must not pay for a message it never prints.
template <typename Where>
void ReplayChecker::Check(ScriptTokensOfKind& checks, uint32_t number, Where where) {
    const ScriptKey* next;
    // With checks for frames 3 and 7, a call for 5 drops 3 and leaves 7 waiting; a call for 7 then
    // compares it.
    while ((next = checks.Peek()) != nullptr && next->check.number < number) {
        checks.Take();  // a moment that passed unseen
    }
    if (next == nullptr || next->check.number != number) {
        return;
    }
    const bool same = next->check.fingerprint == ScreenFingerprint();
    checks.Take();
    if (!same) {
        Part(where(), "the picture is not the recorded one");
    }
}

void ReplayChecker::AtFrameEnd(uint32_t frame) {
    if (!hasFrameChecks_) return;  // a key script without checks is never read for them
    Check(frameChecks_, frame, [frame] { return "in frame " + std::to_string(frame) + " of play"; });
}

void ReplayChecker::AtKeystrokeRead(uint32_t keystroke) {
    if (!hasWaitChecks_) return;
    Check(waitChecks_, keystroke,
          [keystroke] { return "at keystroke " + std::to_string(keystroke) + " outside play"; });
}

void ReplayChecker::AtPlayEnd(uint32_t frame) {
    // With a last frame of 500, ending after 480 parts and ending after 500 does not; a longer
    // play is caught by PastRecordedPlay.
    if (whole_ && frame < lastFrame_) {
        Part("at the end of play",
             "play ended after frame " + std::to_string(frame) +
                 ", but the recorded play went on to frame " + std::to_string(lastFrame_));
    }
}

bool ReplayChecker::PastRecordedPlay(uint32_t frame, uint64_t keystrokesLeft) {
    if (!whole_ || frame <= lastFrame_) {
        return false;
    }
    if (!UsedUp(keystrokesLeft)) {
        Part("in frame " + std::to_string(frame) + " of play",
             "play goes on after frame " + std::to_string(lastFrame_) +
                 ", where it ended in the recording");
    }
    // True even when the run has just parted: the answer says only that the recorded play is over,
    // and Parted tells the rest.
    return true;
}

bool ReplayChecker::AtKeysRanOut(bool inPlay, uint32_t frame, uint32_t keystroke,
                                 uint64_t keystrokesLeft) {
    // A key script says nothing of what follows its last key, so running out of keys is no
    // parting.
    if (!whole_) {
        return false;
    }
    if (!inPlay) {
        // The screen that waits was shown, and kept as such, before its key was to come: a
        // recording stopped there ends with that picture.
        AtKeystrokeRead(keystroke);
    }
    // Asked only after the waiting screen's check above, which would otherwise still be unused and
    // make a recording stopped there look unfinished.
    if (UsedUp(keystrokesLeft)) {
        return true;
    }
    if (inPlay) {
        Part("in frame " + std::to_string(frame) + " of play",
             "the program reads a key that the recording does not have");
    } else {
        Part("at keystroke " + std::to_string(keystroke) + " outside play",
             "the program waits for a keystroke that the recording does not have");
    }
    return false;
}

void ReplayChecker::AtProgramEnd(uint64_t keystrokesLeft) {
    // Leftover readings and checks count for a key script too, leftover keystrokes only for a
    // whole recording. One cause is named, the clock's first.
    if (hasClocks_ && clocks_.Peek() != nullptr) {
        Part("at the end", "the program read the clock fewer times than it did when it was recorded");
    } else if ((hasFrameChecks_ && frameChecks_.Peek() != nullptr) ||
               (hasWaitChecks_ && waitChecks_.Peek() != nullptr)) {
        Part("at the end", "the program ended before every recorded picture was shown");
    } else if (whole_ && keystrokesLeft > 0) {
        Part("at the end", "the program ended before it read every recorded keystroke");
    }
}

bool ReplayChecker::UsedUp(uint64_t keystrokesLeft) {
    // The keystrokes left come from the caller as a count, since the checker has no reader of its
    // own for them.
    return keystrokesLeft == 0 && (!hasClocks_ || clocks_.Peek() == nullptr) &&
           (!hasFrameChecks_ || frameChecks_.Peek() == nullptr) &&
           (!hasWaitChecks_ || waitChecks_.Peek() == nullptr);
}
