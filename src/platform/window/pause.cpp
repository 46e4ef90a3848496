#include "platform/window/pause.h"

#include <algorithm>

void PauseState::Halt(Reason why, double nowMs) {
    if (Paused()) {
        return;
    }
    reason_ = why;
    haltedAt_ = nowMs;
    toneHz_ = 0;  // the tone stops, and is not taken up again
}

void PauseState::Resume(double nowMs) {
    if (!Paused()) {
        return;
    }
    // A clock that stepped back never gives back time: the halt lasted at least nothing.
    pausedBefore_ += std::max(0.0, nowMs - haltedAt_);
    reason_ = Reason::None;
}

void PauseState::PauseKey(double nowMs) {
    if (Paused()) {
        seen_ = true;
        Resume(nowMs);
    } else {
        Halt(Reason::Key, nowMs);
    }
}

bool PauseState::KeyPress(double nowMs) {
    seen_ = true;
    if (!Paused()) {
        return false;
    }
    Resume(nowMs);
    return true;
}

void PauseState::SetSeen(bool seen, double nowMs) {
    seen_ = seen;
    if (!seen && inPlay_) {
        Halt(Reason::Unseen, nowMs);
    }
}

void PauseState::SetInPlay(bool inPlay, double nowMs) {
    inPlay_ = inPlay;
    if (inPlay && !seen_) {
        Halt(Reason::Unseen, nowMs);
    }
}

double PauseState::PausedMs(double nowMs) const {
    return pausedBefore_ + (Paused() ? std::max(0.0, nowMs - haltedAt_) : 0.0);
}

void PauseState::ToneOn(int hz) {
    toneHz_ = Paused() ? 0 : hz;
}
