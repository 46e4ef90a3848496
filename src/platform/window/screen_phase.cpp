/*
 * Infers the current screen from the key bytes read and from play beginning and ending. OnKeyRead
 * is called before a read and OnByteRead after it, since the phase depends on the keystrokes
 * counted so far.
 */
#include "platform/window/screen_phase.h"

#include <cstddef>
#include <iterator>

const char* ScreenPhaseName(ScreenPhase phase) {
    // The phases' names, in the order of the phases.
    static constexpr const char* kNames[] = {"starting", "title", "question", "briefing",
                                             "play",     "score", "again",    "continue",
                                             "held"};
    static_assert(std::size(kNames) == static_cast<size_t>(ScreenPhase::Held) + 1);
    const auto i = static_cast<size_t>(phase);
    return i < std::size(kNames) ? kNames[i] : kNames[0];
}

ScreenPhase ScreenPhases::OnKeyRead() {
    if (inPlay_ || secondByte_) {
        return phase_;
    }
    // Tested first because keystrokes_ no longer counts after play.
    if (played_) {
        phase_ = ScreenPhase::Score;
    } else if (keystrokes_ == 0) {
        phase_ = ScreenPhase::Title;
    } else if (keystrokes_ == 1) {
        phase_ = ScreenPhase::Question;
    } else {
        phase_ = ScreenPhase::Briefing;
    }
    return phase_;
}

void ScreenPhases::OnByteRead(uint8_t byte) {
    if (secondByte_) {
        secondByte_ = false;
        return;
    }
    // An extended key arriving as 0, 72 counts once, at the 0; the 72 only clears the flag.
    secondByte_ = byte == 0;
    if (!inPlay_ && !played_) {
        ++keystrokes_;
    }
}

ScreenPhase ScreenPhases::OnPlayBegins() {
    inPlay_ = true;
    secondByte_ = false;
    phase_ = ScreenPhase::Play;
    return phase_;
}

ScreenPhase ScreenPhases::OnPlayEnds() {
    inPlay_ = false;
    played_ = true;
    secondByte_ = false;
    // Still Play here; the next OnKeyRead turns it into Score.
    return phase_;
}
