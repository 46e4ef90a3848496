// The desktop back end: window, keyboard and speaker through SDL.
#include "platform/sdl/sdl_backend.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <thread>

#include "platform/graphics/graphics.h"
#include "platform/sdl/quiet_stderr.h"
#ifdef KOVRA_SCREENSHOTS
#include "platform/screenshot/screenshot.h"
#endif
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/sdl_window_comforts.h"
#include "platform/window/pause.h"
#include "platform/window/screen_view.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kForever = Clock::time_point::max();

double Ms(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}
Clock::time_point FromMs(double ms) {
    if (!(ms < 1e15)) {
        return kForever;
    }
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}
}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SdlPresenter presenter;
    bool videoStarted = false;
    bool fullscreen = false;

    SdlKeyboard keyboard;
    SdlSpeaker speaker;
    // The Pause key and the freeze while unseen: the program is held in HoldWhilePaused.
    PauseState pause;
    WindowSight sight;
    bool holding = false;
    bool swallowText = false;  // the press that ended a pause gives no text either
    SavedWindowGeometry beforeFullscreen;

    // Time spent showing pictures since the last delay or key wait: on the adapter a picture cost
    // nothing to show, so the next frame delay gives this time back (see DelayMs).
    Clock::duration presentingSinceDelay{};

    // The window's title: the program's name for it, and a short note for a moment (F12's).
    std::string titleBase = "Kovra";
    std::string titleNote;
    Clock::time_point titleNoteUntil{};
    void ShowTitle();
    void TakeScreenshot();

    void HandleEvent(const SDL_Event& e);
    bool HandlePauseKeys(const SDL_Event& e);
    void HoldWhilePaused();
    void FollowSpeaker();
    void Pump();
    Clock::time_point PresentDue() {
        return window == nullptr ? kForever : FromMs(presenter.Pacer().DueMs(ScreenVersion()));
    }
    void PresentIfDue();
    void ShowNow();
    void WaitUntil(Clock::time_point deadline, bool untilKey);
    void ToggleFullscreen();
    void ReadRefresh();
    bool StartVideo(std::string& reason);
    void Close();
};

bool SdlBackend::Impl::StartVideo(std::string& reason) {
    QuietStderr quiet;
    // A driver the user named (SDL_VIDEODRIVER, or the hint) is taken whichever it is, windowless
    // ones too; an empty name names nothing.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && *asked != '\0') {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            reason = SDL_GetError();
            return false;
        }
        videoStarted = true;
        return true;
    }
    // Otherwise only a driver that shows a window will do: SDL's off-screen and dummy drivers
    // would run the game where nobody sees it. Each is asked for over whatever the environment
    // says, and the driver that really started is the one checked.
    auto windowless = [](std::string_view name) {
        return name == "offscreen" || name == "dummy" || name == "evdev";
    };
    std::string failures;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (windowless(name)) {
            continue;
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failures += (failures.empty() ? "" : ", ") + std::string(SDL_GetError());
            continue;
        }
        const char* started = SDL_GetCurrentVideoDriver();
        if (started != nullptr && !windowless(started)) {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            videoStarted = true;
            return true;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        failures += (failures.empty() ? "" : ", ") + std::string(started ? started : "?") +
                    " shows no window";
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    reason = "no display (" + (failures.empty() ? std::string("no video driver") : failures) + ")";
    return false;
}

static double SteadyMs() {
    return 1000.0 * SteadySeconds();
}

// Keys as the pause sees them; true when the event goes no further. The Pause key never reaches
// the game; while paused, the first press ends the pause and goes with its text, and no other key
// reaches the game (the full-screen keys still work).
bool SdlBackend::Impl::HandlePauseKeys(const SDL_Event& e) {
    if (e.type == SDL_TEXTINPUT || e.type == SDL_TEXTEDITING) {
        return swallowText || pause.Paused();
    }
    if (e.type != SDL_KEYDOWN) {
        return false;
    }
    const SDL_Keysym& key = e.key.keysym;
    const bool fresh = e.key.repeat == 0;
    if (fresh) {
        sight.KeyPressed();
    }
    const SdlKeyboard::PressResult press = SdlKeyboard::TranslatePress(key);
    if (press.platformKey == PlatformKey::kPause) {
        if (fresh) {
            pause.PauseKey(SteadyMs());
        }
        swallowText = true;
        return true;
    }
    if (!pause.Paused()) {
        swallowText = false;
        if (fresh && !IsModifierKey(key)) {
            pause.KeyPress(SteadyMs());  // a key in the window: it has the keyboard
        }
        return false;
    }
    if (fresh && press.fullscreenToggle) {
        ToggleFullscreen();
    } else if (fresh && !IsModifierKey(key)) {
        pause.KeyPress(SteadyMs());
    }
    swallowText = true;
    return true;
}

void SdlBackend::Impl::FollowSpeaker() {
    const int hz = pause.SpeakerHz();
    if (hz > 0) {
        speaker.ToneOn(hz);
    } else {
        speaker.ToneOff();
    }
}

// While paused the program stands here: the picture stays, dimmed, no time passes for the game,
// no tone sounds; the window's events are taken until a key ends the pause.
void SdlBackend::Impl::HoldWhilePaused() {
    if (holding || !pause.Paused() || window == nullptr) {
        return;
    }
    holding = true;
    const Clock::duration presenting = presentingSinceDelay;
    FollowSpeaker();
    SDL_SetWindowTitle(window, PausedWindowTitle(true));
    presenter.SetDimmed(true);
    while (pause.Paused()) {
        PresentIfDue();
        const auto wake = std::min(PresentDue(), Clock::now() + std::chrono::milliseconds(100));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<int64_t>(1, ms.count()))) != 0) {
            HandleEvent(e);
        }
    }
    keyboard.Settle();
    presenter.SetDimmed(false);
    ShowTitle();
    FollowSpeaker();
    presentingSinceDelay = presenting;  // pictures shown while paused took none of the game's time
    holding = false;
}

void SdlBackend::Impl::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && sight.Take(e.window.event)) {
        pause.SetSeen(sight.Seen(), SteadyMs());
    }
    if (HandlePauseKeys(e)) {
        HoldWhilePaused();
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            // Closing the window ends the program at once, from any screen.
            Close();
            std::exit(0);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // The window's pixels are gone or moved: all of them again.
                    presenter.Pacer().RedrawAll();
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    ReadRefresh();
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            presenter.Pacer().RedrawAll();  // SDL's texture framebuffer, where it uses one
            break;
        default:
            break;
    }
    keyboard.HandleEvent(e);
    if (keyboard.TakeFullscreenToggle()) {
        ToggleFullscreen();
    }
    if (keyboard.TakeScreenshotRequest()) {
        TakeScreenshot();
    }
    HoldWhilePaused();
}

void SdlBackend::Impl::ShowTitle() {
    if (window == nullptr) {
        return;
    }
    const std::string title = pause.Paused() ? std::string(PausedWindowTitle(true))
                              : titleNote.empty() ? titleBase
                                                  : titleBase + " - " + titleNote;
    SDL_SetWindowTitle(window, title.c_str());
}

// F12: the picture as the player sees it, saved; the game sees nothing of it.
void SdlBackend::Impl::TakeScreenshot() {
    const Clock::time_point start = Clock::now();
#ifdef KOVRA_SCREENSHOTS
    std::string path, why;
    if (SaveScreenshot(ScreenPixels(), path, why)) {
        titleNote = "screenshot saved: " + path.substr(path.find_last_of("/\\") + 1);
    } else {
        std::fprintf(stderr, "kovra: the screenshot could not be saved: %s\n", why.c_str());
        titleNote = "the screenshot could not be saved";
    }
#else
    std::fprintf(stderr, "kovra: this build of the game cannot save screenshots\n");
    titleNote = "screenshots are not available";
#endif
    titleNoteUntil = Clock::now() + std::chrono::seconds(3);
    ShowTitle();
    // Like a picture shown, the time it took is given back by the next frame delay.
    presentingSinceDelay += Clock::now() - start;
}

void SdlBackend::Impl::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        HandleEvent(e);
    }
    keyboard.Settle();
    presenter.CheckVisible();
    if (!titleNote.empty() && Clock::now() >= titleNoteUntil) {
        titleNote.clear();
        ShowTitle();
    }
}

void SdlBackend::Impl::ToggleFullscreen() {
    if (window == nullptr) {
        return;
    }
    fullscreen = !fullscreen;
    if (fullscreen) {
        beforeFullscreen = SaveWindowGeometry(window);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        RestoreWindowGeometry(window, beforeFullscreen);
    }
    presenter.Pacer().RedrawAll();
}

void SdlBackend::Impl::ReadRefresh() {
    if (window == nullptr) {
        return;
    }
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    int hz = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        hz = mode.refresh_rate;
    }
    presenter.Pacer().SetRefreshMs(1000.0 / hz);
}

void SdlBackend::Impl::PresentIfDue() {
    const Clock::time_point now = Clock::now();
    if (window != nullptr && presenter.Pacer().Due(Ms(now), ScreenVersion())) {
        presenter.Look(Ms(now));
        presentingSinceDelay += Clock::now() - now;
    }
}

// The current picture at the next refresh slot, events flowing meanwhile; nothing when the
// window cannot be seen.
void SdlBackend::Impl::ShowNow() {
    if (window == nullptr) {
        return;
    }
    Pump();
    if (!presenter.Pacer().Visible()) {
        return;
    }
    const Clock::time_point slot = FromMs(presenter.Pacer().NextSlotMs());
    for (auto now = Clock::now(); now < slot; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(slot - now);
        SDL_Event e;
        if (left.count() < 2) {
            std::this_thread::sleep_until(slot);
        } else if (SDL_WaitEventTimeout(
                       &e, static_cast<int>(std::min<int64_t>(left.count() - 1, 100))) != 0) {
            HandleEvent(e);
        }
    }
    const Clock::time_point now = Clock::now();
    presenter.CheckVisible();
    presenter.Look(Ms(now));
    presentingSinceDelay += Clock::now() - now;
}

void SdlBackend::Impl::WaitUntil(Clock::time_point deadline, bool untilKey) {
    // A pause in the wait adds its length to the deadline: no time passes for the game.
    double pausedCounted = pause.PausedMs(SteadyMs());
    for (;;) {
        Pump();
        PresentIfDue();
        if (untilKey && keyboard.Buffer().Available()) {
            return;
        }
        const double paused = pause.PausedMs(SteadyMs());
        if (paused != pausedCounted && deadline != kForever) {
            deadline += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double, std::milli>(paused - pausedCounted));
        }
        pausedCounted = paused;
        const auto now = Clock::now();
        if (now >= deadline) {
            return;
        }
        const auto wake = std::min(deadline, PresentDue());
        if (wake <= now) {
            continue;
        }
        const auto left = wake - now;
        if (left > std::chrono::milliseconds(2)) {
            // Sleep until an event comes or shortly before the wake-up, then sleep the rest finely.
            // A frame's whole delay (150 ms at most) is one sleep: each wake-up costs the
            // program more than its frame does.
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() - 1;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(ms, 250))) != 0) {
                HandleEvent(e);
            }
        } else {
            std::this_thread::sleep_for(left);
        }
    }
}

void SdlBackend::Impl::Close() {
    speaker.Close();
    presenter.Detach();
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
    SDL_Quit();
}

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {}

SdlBackend::~SdlBackend() {
    impl_->Close();
}

bool SdlBackend::OpenScreen(std::string& reason) {
    Impl& s = *impl_;
    if (s.window != nullptr) {
        return true;
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (!s.StartVideo(reason)) {
        return false;
    }
    SdlPresenter::PreferNativeSurface();

    SDL_Rect desk{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) {
        SDL_GetDisplayBounds(0, &desk);
    }
    const WindowSize size = DefaultWindowSize(desk.w, desk.h);
    s.window = SDL_CreateWindow(s.titleBase.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                                size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // The window's surface: the window system's own pixels where the driver has them, else
    // SDL's texture through any renderer it offers.
    if (s.window == nullptr || SDL_GetWindowSurface(s.window) == nullptr) {
        reason = SDL_GetError();
        s.Close();
        return false;
    }
    s.presenter.Attach(s.window);
    SDL_SetWindowMinimumSize(s.window, 160, 120);
    s.ReadRefresh();
    SDL_StartTextInput();
    s.speaker.Open();
    s.presenter.Pacer().RedrawAll();
    s.presenter.Look(Ms(Clock::now()));
    return true;
}

void SdlBackend::CloseScreen() {
    impl_->Close();
}

uint64_t SdlBackend::PresentCount() const {
    return impl_->presenter.Pacer().Shown();
}

void SdlBackend::SetDimmed(bool dimmed) {
    impl_->presenter.SetDimmed(dimmed);
    impl_->PresentIfDue();
}

bool SdlBackend::Dimmed() const {
    return impl_->presenter.Dimmed();
}

void SdlBackend::RedrawAll() {
    impl_->presenter.Pacer().RedrawAll();
    impl_->PresentIfDue();
}

void SdlBackend::ShowNow() {
    impl_->ShowNow();
}

SdlKeyboard& SdlBackend::Keyboard() {
    return impl_->keyboard;
}

bool SdlBackend::KeyAvailable() {
    impl_->Pump();
    impl_->PresentIfDue();
    return impl_->keyboard.Buffer().Available();
}

uint8_t SdlBackend::ReadKeyByte() {
    impl_->WaitUntil(kForever, true);
    impl_->presentingSinceDelay = {};  // pictures shown while waiting were the wait's own time
    return impl_->keyboard.Buffer().ReadByte();
}

void SdlBackend::ToneOn(int hz) {
    impl_->pause.ToneOn(hz);
    impl_->FollowSpeaker();
}

void SdlBackend::ToneOff() {
    impl_->pause.ToneOff();
    impl_->FollowSpeaker();
}

void SdlBackend::OnFrameEvent(FrameEvent event, uint32_t /*frame*/) {
    Impl& s = *impl_;
    if (event == FrameEvent::PlayBegins || event == FrameEvent::PlayEnds) {
        s.pause.SetInPlay(event == FrameEvent::PlayBegins, SteadyMs());
        s.HoldWhilePaused();  // play that begins unseen begins paused
    }
}

void SdlBackend::OnPictureToShow() {
    Impl& s = *impl_;
    if (s.window == nullptr) {
        return;
    }
    // The picture before it had its refresh; then this one is shown at once, and has its own
    // refresh counted from the moment it stands in the window.
    s.ShowNow();
    s.presentingSinceDelay = {};
}

void SdlBackend::DelayMs(int ms) {
    if (ms <= 0) {
        return;
    }
    // The picture shown while the frame polled the keyboard took time the frame would not take on
    // the adapter: the delay is shortened by it, so that a frame lasts its work and its delay.
    const Clock::duration wanted = std::chrono::milliseconds(ms);
    const Clock::duration given = std::min(impl_->presentingSinceDelay, wanted);
    impl_->WaitUntil(Clock::now() + (wanted - given), false);
    impl_->presentingSinceDelay = {};
}

TimeOfDayValue SdlBackend::TimeOfDay() {
    using namespace std::chrono;
    // The time of day less the time spent paused: the game's clock stood still meanwhile.
    const auto paused = duration<double, std::milli>(impl_->pause.PausedMs(SteadyMs()));
    const auto now = system_clock::now() - duration_cast<system_clock::duration>(paused);
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    const auto sinceSecond = now - system_clock::from_time_t(secs);
    int hundredths = static_cast<int>(duration_cast<milliseconds>(sinceSecond).count() / 10);
    hundredths = std::clamp(hundredths, 0, 99);
    return TimeOfDayValue{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                          static_cast<uint8_t>(std::min(local.tm_sec, 59)),
                          static_cast<uint8_t>(hundredths)};
}

void SdlBackend::SetTitle(const std::string& title) {
    impl_->titleBase = title;
    impl_->ShowTitle();
}
