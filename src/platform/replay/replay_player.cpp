/*
 * Plays a recording to the program in place of the keyboard and the clock, while the screen and
 * the delays stay those of the inner back end. In play, frame events drive it: a frame's keys are
 * typed as it starts, and the checker is told as it ends. Outside play, a read that finds no key
 * holds the screen, then types the next recorded keystroke. Esc or the recording's end leaves by
 * throwing ReplayStopped through the program.
 */
#include "platform/replay/replay_player.h"

#include <algorithm>

#include "platform/frame_event.h"

ReplayingBackend::ReplayingBackend(Backend& inner, const LoadedReplay& replay)
    : WrappingBackend(inner),
      keyboard_(keys_, replay.source.Reader(), replay.summary.keystrokes),
      checker_(replay.source, replay.summary, true, [this](const std::string& what) {
          // The hook is looked up when the program parts, not here, so the owner can set it after
          // construction.
          if (onDiverged) onDiverged(what);
      }) {
    // Keys of "@0:" are typed when the program starts, as the runner types them.
    keyboard_.AtProgramStart();
}

void ReplayingBackend::WatchViewer() {
    while (inner_.KeyAvailable()) {
        const uint8_t b = inner_.ReadKeyByte();
        if (b == 0) {
            if (inner_.KeyAvailable()) inner_.ReadKeyByte();  // an extended key: ignored
        } else if (b == 27) {
            throw ReplayStopped("the replay was stopped with Esc", true);
        }
    }
}

void ReplayingBackend::Hold() {
    // The wait is sliced so that Esc is noticed within about 50 ms: a holdMs of 120 gives delays
    // of 50, 50 and 20, and 0 gives none.
    constexpr int kStep = 50;
    for (int left = holdMs; left > 0; left -= kStep) {
        WatchViewer();
        inner_.DelayMs(std::min(left, kStep));
    }
    WatchViewer();
}

void ReplayingBackend::StopAtRanOut(bool inPlay) {
    if (checker_.AtKeysRanOut(inPlay, CurrentFrame(), readOutsidePlay_,
                              keyboard_.KeystrokesLeft())) {
        throw ReplayStopped("the recording ends here: it was stopped at this screen", false);
    }
    throw ReplayStopped(checker_.Parting(), false);
}

bool ReplayingBackend::KeyAvailable() {
    WatchViewer();
    return keys_.HasKeys();
}

uint8_t ReplayingBackend::ReadKeyByte() {
    const bool inPlay = InPlay();
    // Keystrokes are counted, not bytes: an extended key read as 0 and then 72 is numbered, and
    // held for, at its 0 only.
    if (!secondByteNext_ && !inPlay) {
        checker_.AtKeystrokeRead(++readOutsidePlay_);
        // A screen that waits for a key: shown a moment, then given the recorded keystroke.
        if (!keys_.HasKeys()) {
            Hold();
            try {
                keyboard_.AtKeyWait(false, CurrentFrame());
            } catch (const KeysExhausted&) {
                StopAtRanOut(false);
            }
        }
    }
    if (!keys_.HasKeys()) {
        StopAtRanOut(inPlay);
    }
    const uint8_t b = keys_.TakeByte();
    // Only a first byte of 0 announces a second; the scan code clears the flag whatever its value.
    secondByteNext_ = !secondByteNext_ && b == 0;
    return b;
}

void ReplayingBackend::DiscardKeystroke() {
    keys_.DiscardKeystroke();
}

void ReplayingBackend::DelayMs(int ms) {
    WatchViewer();
    inner_.DelayMs(ms);
    WatchViewer();
}

TimeOfDayValue ReplayingBackend::TimeOfDay() {
    TimeOfDayValue t{};
    return checker_.NextClock(t) ? t : inner_.TimeOfDay();
}

void ReplayingBackend::OnFrameEvent(FrameEvent event, uint32_t frame) {
    inner_.OnFrameEvent(event, frame);
    switch (event) {
        case FrameEvent::FrameStarts:
            // Tested before any key is typed, so that a frame past the recording is not played.
            if (checker_.PastRecordedPlay(frame, keyboard_.KeystrokesLeft())) {
                // Past the recorded play: either the recording stops here, or it goes on after
                // play, which should have ended.
                throw ReplayStopped(
                    checker_.Parted() ? checker_.Parting()
                                      : "the recording ends here, after frame " +
                                            std::to_string(checker_.LastFrame()) +
                                            " of play: it was stopped before the game ended",
                    false);
            }
            keyboard_.AtFrameStart(frame);
            break;
        case FrameEvent::FrameEnds:
            checker_.AtFrameEnd(frame);
            break;
        case FrameEvent::PlayEnds:
            checker_.AtPlayEnd(frame);
            break;
        default:
            break;
    }
}

void ReplayingBackend::Finish() {
    checker_.AtProgramEnd(keyboard_.KeystrokesLeft());
}
