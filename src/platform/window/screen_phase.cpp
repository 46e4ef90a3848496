#include "platform/window/screen_phase.h"

const char* ScreenPhaseName(ScreenPhase phase) {
    switch (phase) {
        case ScreenPhase::Starting:
            return "starting";
        case ScreenPhase::Title:
            return "title";
        case ScreenPhase::Question:
            return "question";
        case ScreenPhase::Briefing:
            return "briefing";
        case ScreenPhase::Play:
            return "play";
        case ScreenPhase::Score:
            return "score";
    }
    return "starting";
}

ScreenPhase ScreenPhases::OnKeyRead() {
    if (inPlay_ || secondByte_) {
        return phase_;
    }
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
    return phase_;
}
