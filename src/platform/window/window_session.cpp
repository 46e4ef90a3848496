#include "platform/window/window_session.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/files/time_stamp.h"
#include "platform/graphics/graphics.h"
#include "platform/settings/player_settings.h"

namespace {

// How long a note stays after the window's title.
constexpr double kNoteMs = 3000;
// The longest a paused program or a program screen sleeps without looking at the picture.
constexpr double kLongestHoldWaitMs = 100;

}  // namespace

WindowSession::WindowSession(WindowHost* host) : host_(host) {
    AddProgramKey([](const WindowKeyPress& p) { return p.platform == PlatformKey::kFullscreen; },
                  [this] {
                      host_->ToggleFullscreen();
                      pacer_.RedrawAll();
                  },
                  true);
    // F12: the picture as the player sees it, saved; the game sees nothing of it. Like a
    // picture shown, the time it took is given back by the next frame delay.
    AddProgramKey([](const WindowKeyPress& p) { return p.platform == PlatformKey::kScreenshot; },
                  [this] {
                      const double start = host_->NowMs();
                      std::string note;
                      host_->SaveScreenshot(note);
                      ShowNote(note);
                      presentingSinceDelayMs_ += host_->NowMs() - start;
                  });
}

void WindowSession::AddProgramKey(std::function<bool(const WindowKeyPress&)> matches,
                                  std::function<void()> act, bool whilePaused) {
    programKeys_.push_back(ProgramKey{std::move(matches), std::move(act), whilePaused});
}

bool WindowSession::OpenScreen(std::string& reason) {
    if (open_) {
        return true;
    }
    if (!host_->OpenWindow(reason)) {
        return false;
    }
    open_ = true;
    ReadRefresh();
    pacer_.RedrawAll();
    Look();
    return true;
}

void WindowSession::CloseScreen() {
    if (!open_) {
        return;
    }
    open_ = false;
    host_->CloseWindow();
}

void WindowSession::ReadRefresh() {
    pacer_.SetRefreshMs(host_->RefreshMs());
}

double WindowSession::PausedMs(double nowMs) const {
    return pause_.PausedMs(nowMs) + screensMs_ + (screenKeys_ != nullptr ? nowMs - screenFromMs_ : 0);
}

// ---- Keys --------------------------------------------------------------------------------------

bool WindowSession::TakeKeyPress(const WindowKeyPress& press) {
    const double now = host_->NowMs();
    const bool fresh = !press.repeat;
    // A key that alone gives the PC no keystroke is no key that ends a pause.
    const bool counts = fresh && press.key != PcKey::kModifier;
    const ProgramKey* program = nullptr;
    for (const ProgramKey& k : programKeys_) {
        if (k.matches(press)) {
            program = &k;
            break;
        }
    }
    if (screenKeys_ != nullptr) {
        // A screen of the program's own: its keys are the screen's, the program's still work.
        if (program != nullptr) {
            if (fresh) program->act();
        } else if (press.platform != PlatformKey::kPause && !(*screenKeys_)(press)) {
            screenDone_ = true;
        }
        return true;
    }
    const bool escapeInPlay =
        escapePausesPlay_ && press.key == PcKey::kEscape && pause_.InPlay();
    if (press.platform == PlatformKey::kPause || escapeInPlay) {
        // The Pause key (and Esc in play) never reaches the game; while paused it ends the pause
        // like any key.
        if (fresh) {
            pause_.PauseKey(now);
        }
        return true;
    }
    if (!pause_.Paused()) {
        if (counts) {
            pause_.KeyPress(now);  // a key in the window: it has the keyboard
        }
        if (program != nullptr) {
            if (fresh) program->act();
            return true;
        }
        return false;
    }
    // Paused: the first press ends the pause and goes with what it would give; no other key
    // reaches the game. The keys that work while paused still work.
    if (program != nullptr && program->whilePaused) {
        if (fresh) program->act();
    } else if (counts) {
        pause_.KeyPress(now);
    }
    return true;
}

void WindowSession::SetSeen(bool seen) {
    pause_.SetSeen(seen || !pausesWhenUnseen_, host_->NowMs());
}

void WindowSession::SetPausesWhenUnseen(bool pauses) {
    pausesWhenUnseen_ = pauses;
}

// ---- Events, the pause -----------------------------------------------------------------------

void WindowSession::AfterEvents() {
    pacer_.SetVisible(host_->PictureVisible());
    if (!note_.empty() && host_->NowMs() >= noteUntilMs_) {
        note_.clear();
        ShowState();
    }
    HoldWhilePaused();
}

void WindowSession::Pump() {
    host_->PollEvents();
    AfterEvents();
}

void WindowSession::Wait(double untilMs) {
    host_->WaitForEvents(untilMs);
    AfterEvents();
}

void WindowSession::ShowState() {
    host_->ShowState(pause_.Paused(), note_);
}

void WindowSession::AddSettingsKeys(PlayerSettings& settings, std::function<void()> apply) {
    const auto key = [this, &settings, apply](PlatformKey which,
                                              std::string (PlayerSettings::*change)()) {
        AddProgramKey([which](const WindowKeyPress& p) { return p.platform == which; },
                      [this, &settings, apply, which, change] {
                          const std::string note = (settings.*change)();
                          apply();
                          if (which == PlatformKey::kPictureMode) {
                              RedrawAll();  // the whole picture in the new look
                          }
                          ShowNote(note);
                      },
                      true);
    };
    key(PlatformKey::kVolumeDown, &PlayerSettings::VolumeDown);
    key(PlatformKey::kVolumeUp, &PlayerSettings::VolumeUp);
    key(PlatformKey::kMute, &PlayerSettings::ToggleMute);
    key(PlatformKey::kPictureMode, &PlayerSettings::NextPicture);
}

void WindowSession::ShowNote(const std::string& note) {
    note_ = note;
    noteUntilMs_ = host_->NowMs() + kNoteMs;
    ShowState();
}

void WindowSession::FollowSpeaker() {
    host_->SetTone(pause_.SpeakerHz());
}

void WindowSession::SetDimmed(bool dimmed) {
    if (dimmed != dimmed_) {
        dimmed_ = dimmed;
        pacer_.RedrawAll();
    }
}

// While paused the program stands here: the picture stays, dimmed, no time passes for the game,
// no tone sounds; the window's events are taken until a key ends the pause.
void WindowSession::HoldWhilePaused() {
    if (holding_ || !pause_.Paused() || !open_) {
        return;
    }
    holding_ = true;
    const double presenting = presentingSinceDelayMs_;
    FollowSpeaker();
    ShowState();
    SetDimmed(true);
    while (pause_.Paused()) {
        PresentIfDue();
        Wait(std::min({PresentDueMs(), host_->NowMs() + kLongestHoldWaitMs,
                       host_->NowMs() + host_->KeyWaitSliceMs()}));
    }
    SetDimmed(false);
    ShowState();
    FollowSpeaker();
    presentingSinceDelayMs_ = presenting;  // pictures shown while paused took none of the game's time
    holding_ = false;
}

void WindowSession::RunProgramScreen(const std::function<bool(const WindowKeyPress&)>& onKey,
                                     bool dimmed) {
    if (!open_ || screenKeys_ != nullptr) {
        return;
    }
    screenFromMs_ = host_->NowMs();
    screenKeys_ = &onKey;
    screenDone_ = false;
    const double presenting = presentingSinceDelayMs_;
    if (dimmed) SetDimmed(true);
    while (!screenDone_) {
        Pump();
        PresentIfDue();
        if (screenDone_) break;
        Wait(std::min({PresentDueMs(), host_->NowMs() + kLongestHoldWaitMs,
                       host_->NowMs() + host_->KeyWaitSliceMs()}));
    }
    if (dimmed) SetDimmed(false);
    host_->Keys().Clear();
    screensMs_ += host_->NowMs() - screenFromMs_;
    screenKeys_ = nullptr;
    presentingSinceDelayMs_ = presenting;
}

// ---- Pictures ----------------------------------------------------------------------------------

double WindowSession::PresentDueMs() const {
    return open_ ? pacer_.DueMs(ScreenVersion()) : kForever;
}

void WindowSession::PresentIfDue() {
    const double now = host_->NowMs();
    if (open_ && pacer_.Due(now, ScreenVersion())) {
        Look();
        presentingSinceDelayMs_ += host_->NowMs() - now;
    }
}

bool WindowSession::Look() {
    const uint32_t version = ScreenVersion();
    const double now = host_->NowMs();
    if (!open_ || !pacer_.Visible()) {
        return false;
    }
    bool whole = false;
    if (!host_->BeginPicture(whole)) {
        // Tried again a refresh later, all of it.
        pacer_.Looked(version, false, now);
        pacer_.RedrawAll();
        return false;
    }
    if (whole) {
        pacer_.RedrawAll();
    }
    const bool all = pacer_.RedrawAllAsked();
    const std::vector<PictureRect>& changes = shown_.Take(ScreenPixels(), all);
    if (changes.empty()) {
        pacer_.Looked(version, false, now);
        return false;
    }
    const bool kept = host_->DrawPicture(changes, all, dimmed_);
    // The next picture's refresh counts from the moment this one stands in the window.
    pacer_.Looked(version, true, host_->NowMs());
    if (!kept) {
        pacer_.RedrawAll();  // the window's pixels went stale under us: all of them again
    }
    return true;
}

// The current picture at the next refresh slot, events flowing meanwhile; nothing when the
// window cannot be seen.
void WindowSession::ShowNow() {
    if (!open_) {
        return;
    }
    Pump();
    if (!pacer_.Visible()) {
        return;
    }
    const double slot = pacer_.NextSlotMs();
    while (host_->NowMs() < slot) {
        Wait(slot);
    }
    pacer_.SetVisible(host_->PictureVisible());
    if (Look()) {
        host_->PictureShown();
    }
}

void WindowSession::OnPictureToShow() {
    if (!open_) {
        return;
    }
    // The picture before it had its refresh; then this one is shown at once, and has its own
    // refresh counted from the moment it stands in the window.
    ShowNow();
    presentingSinceDelayMs_ = 0;
}

// ---- Waits and the clock -----------------------------------------------------------------------

void WindowSession::WaitUntil(double deadlineMs, bool untilKey) {
    // A pause in the wait adds its length to the deadline: no time passes for the game.
    double pausedCounted = PausedMs(host_->NowMs());
    for (;;) {
        Pump();
        PresentIfDue();
        if (untilKey && host_->Keys().Available()) {
            return;
        }
        const double now = host_->NowMs();
        const double paused = PausedMs(now);
        if (deadlineMs != kForever) {
            deadlineMs += paused - pausedCounted;
        }
        pausedCounted = paused;
        if (now >= deadlineMs) {
            return;
        }
        double wake = std::min(deadlineMs, PresentDueMs());
        if (untilKey) {
            wake = std::min(wake, now + host_->KeyWaitSliceMs());
        }
        if (wake > now) {
            Wait(wake);
        }
    }
}

bool WindowSession::KeyAvailable() {
    Pump();
    PresentIfDue();
    return host_->Keys().Available();
}

uint8_t WindowSession::ReadKeyByte() {
    WaitUntil(kForever, true);
    presentingSinceDelayMs_ = 0;  // pictures shown while waiting were the wait's own time
    return host_->Keys().ReadByte();
}

void WindowSession::DelayMs(int ms) {
    if (ms <= 0) {
        return;
    }
    // The picture shown while the frame polled the keyboard took time the frame would not take on
    // the adapter: the delay is shortened by it, so that a frame lasts its work and its delay.
    const double wanted = ms;
    const double given = std::min(presentingSinceDelayMs_, wanted);
    WaitUntil(host_->NowMs() + (wanted - given), false);
    presentingSinceDelayMs_ = 0;
}

void WindowSession::ToneOn(int hz) {
    if (hz < kLowestToneHz) {
        return;
    }
    pause_.ToneOn(hz);
    FollowSpeaker();
}

void WindowSession::ToneOff() {
    pause_.ToneOff();
    FollowSpeaker();
}

TimeOfDayValue WindowSession::TimeOfDay() {
    // The time of day less the time spent paused: the game's clock stood still meanwhile.
    const double ms = host_->WallClockMs() - PausedMs(host_->NowMs());
    const double seconds = std::floor(ms / 1000.0);
    const std::tm local = LocalTime(static_cast<std::time_t>(seconds));
    const int hundredths = std::clamp(static_cast<int>((ms - seconds * 1000.0) / 10.0), 0, 99);
    return TimeOfDayValue{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                          static_cast<uint8_t>(std::min(local.tm_sec, 59)),
                          static_cast<uint8_t>(hundredths)};
}

void WindowSession::OnFrameEvent(FrameEvent event, uint32_t /*frame*/) {
    if (event == FrameEvent::PlayBegins || event == FrameEvent::PlayEnds) {
        pause_.SetInPlay(event == FrameEvent::PlayBegins, host_->NowMs());
        HoldWhilePaused();  // play that begins unseen begins paused
    }
}
