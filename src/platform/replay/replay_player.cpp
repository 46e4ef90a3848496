#include "platform/replay/replay_player.h"

#include <algorithm>
#include <utility>

#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"

ReplayingBackend::ReplayingBackend(Backend& inner, ReplayScript replay)
    : WrappingBackend(inner),
      keyboard_(keys_, replay.keys),
      clocks_(std::move(replay.clocks)),
      checks_(std::move(replay.checks)) {
    for (const ScriptKey& k : replay.keys) {
        if (k.timed) lastFrame_ = std::max(lastFrame_, k.frame);
    }
    for (const PictureCheck& c : checks_) {
        if (c.when == PictureCheck::When::Frame) lastFrame_ = std::max(lastFrame_, c.number);
    }
}

void ReplayingBackend::Diverge(const std::string& what) {
    if (diverged_) {
        return;
    }
    diverged_ = true;
    divergence_ = what;
    if (onDiverged) {
        onDiverged(what);
    }
}

bool ReplayingBackend::Exhausted() const {
    return keyboard_.KeystrokesLeft() == 0 && nextClock_ == clocks_.size() &&
           checksDone_ == checks_.size();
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
    constexpr int kStep = 50;
    for (int left = holdMs; left > 0; left -= kStep) {
        WatchViewer();
        inner_.DelayMs(std::min(left, kStep));
    }
    WatchViewer();
}

void ReplayingBackend::CheckPicture(PictureCheck::When when, uint32_t number) {
    // Checks of each kind come in the order of their numbers.
    size_t& next = when == PictureCheck::When::Frame ? nextFrameCheck_ : nextWaitCheck_;
    while (next < checks_.size() &&
           (checks_[next].when != when || checks_[next].number < number)) {
        if (checks_[next].when == when) {
            ++checksDone_;  // a moment that passed unseen counts as done
        }
        ++next;
    }
    if (next == checks_.size() || checks_[next].number != number) {
        return;
    }
    const PictureCheck& c = checks_[next++];
    ++checksDone_;
    if (c.fingerprint != PictureFingerprint(ScreenPixels())) {
        Diverge(when == PictureCheck::When::Frame
                    ? "the replay parts from the recording in frame " + std::to_string(number) +
                          " of play: the picture is not the recorded one"
                    : "the replay parts from the recording at keystroke " +
                          std::to_string(number) +
                          " outside play: the picture is not the recorded one");
    }
}

bool ReplayingBackend::KeyAvailable() {
    WatchViewer();
    return keys_.KeyAvailable();
}

uint8_t ReplayingBackend::ReadKeyByte() {
    const bool inPlay = InPlay();
    if (!secondByteNext_ && !inPlay) {
        CheckPicture(PictureCheck::When::Wait, ++readOutsidePlay_);
        // A screen that waits for a key: shown a moment, then given the recorded keystroke.
        if (!keys_.KeyAvailable()) {
            Hold();
            try {
                keyboard_.AtKeyWait(false, CurrentFrame());
            } catch (const KeysExhausted&) {
                if (Exhausted()) {
                    throw ReplayStopped("the recording ends here: it was stopped at this screen",
                                        false);
                }
                Diverge("the program waits for keystroke " + std::to_string(readOutsidePlay_) +
                        " outside play, which the recording does not have");
                throw ReplayStopped(divergence_, false);
            }
        }
    }
    if (!keys_.KeyAvailable()) {
        Diverge("the program reads a key in frame " + std::to_string(CurrentFrame()) +
                " of play that the recording does not have");
        throw ReplayStopped(divergence_, false);
    }
    const uint8_t b = keys_.ReadKeyByte();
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
    if (nextClock_ < clocks_.size()) {
        return clocks_[nextClock_++];
    }
    Diverge("the program reads the clock more often than it did when it was recorded");
    return inner_.TimeOfDay();
}

void ReplayingBackend::OnFrameEvent(FrameEvent event, uint32_t frame) {
    inner_.OnFrameEvent(event, frame);
    switch (event) {
        case FrameEvent::FrameStarts:
            if (frame > lastFrame_) {
                // Past the recorded play: either the recording stops here, or it goes on after
                // play, which should have ended.
                if (Exhausted()) {
                    throw ReplayStopped("the recording ends here, after frame " +
                                            std::to_string(lastFrame_) +
                                            " of play: it was stopped before the game ended",
                                        false);
                }
                Diverge("play goes on after frame " + std::to_string(lastFrame_) +
                        ", where it ended in the recording");
                throw ReplayStopped(divergence_, false);
            }
            keyboard_.AtFrameStart(frame);
            break;
        case FrameEvent::FrameEnds:
            CheckPicture(PictureCheck::When::Frame, frame);
            break;
        case FrameEvent::PlayEnds:
            if (frame < lastFrame_) {
                Diverge("play ended after frame " + std::to_string(frame) +
                        ", but the recorded play went on to frame " + std::to_string(lastFrame_));
            }
            break;
        default:
            break;
    }
}

void ReplayingBackend::Finish() {
    if (nextClock_ < clocks_.size()) {
        Diverge("the program read the clock fewer times than it did when it was recorded");
    } else if (keyboard_.KeystrokesLeft() > 0) {
        Diverge("the program ended before it read every recorded keystroke");
    } else if (checksDone_ < checks_.size()) {
        Diverge("the program ended before every recorded picture was shown");
    }
}
