// The desktop back end: window, keyboard and speaker through SDL.
#include "platform/sdl/sdl_backend.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "platform/settings/player_settings.h"
#include "platform/window/screen_view.h"
#include "platform/window/steady_clock.h"

namespace {

// A folder as the player knows it: the home folder as ~.
std::string ShortFolder(const std::string& folder) {
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    const std::string_view h = home != nullptr ? home : "";
    if (h.size() > 1 && folder.compare(0, h.size(), h) == 0 &&
        (folder.size() == h.size() || folder[h.size()] == '/' || folder[h.size()] == '\\')) {
        std::string shortened(1, '~');
        shortened.append(folder, h.size(), std::string::npos);
        return shortened;
    }
    return folder;
}

}  // namespace

// The window session's host on the desktop: SDL's window, events, surface and audio.
struct SdlBackend::Host : WindowHost {
    explicit Host(SdlBackend& owner) : session(owner) {}

    WindowSession& session;
    SDL_Window* window = nullptr;
    SdlPresenter presenter;
    bool videoStarted = false;
    bool fullscreen = false;
    SdlKeyboard keyboard;
    SdlSpeaker speaker;
    WindowSight sight;  // whether the player can see the window, for the pause while unseen
    SavedWindowGeometry beforeFullscreen;
    std::string titleBase = "Kovra";
    PlayerSettings* settings = nullptr;

    // The player's sound and picture settings, as they are now.
    void ApplySettings();
    // The window as it stands: in full screen, its size and place before it.
    WindowStart WindowNow() const;
    SDL_Window* CreateWindow();

    bool OpenWindow(std::string& reason) override;
    void CloseWindow() override { Close(); }
    double NowMs() override { return SteadyMs(); }
    double WallClockMs() override { return SystemClockMs(); }
    double RefreshMs() override;
    void PollEvents() override;
    void WaitForEvents(double untilMs) override;
    bool PictureVisible() override { return presenter.Visible(); }
    bool BeginPicture(bool& whole) override { return presenter.Begin(whole); }
    bool DrawPicture(const std::vector<PictureRect>& changes, bool whole, bool dimmed) override {
        return presenter.Draw(changes, whole, dimmed);
    }
    KeyBuffer& Keys() override { return keyboard.Buffer(); }
    void SetTone(int hz) override {
        if (hz > 0) {
            speaker.ToneOn(hz);
        } else {
            speaker.ToneOff();
        }
    }
    void ShowState(bool paused, const std::string& note) override;
    void ToggleFullscreen() override;
    void SaveScreenshot(std::string& note) override;

    void HandleEvent(const SDL_Event& e);
    bool StartVideo(std::string& reason);
    void Close();
};

bool SdlBackend::Host::StartVideo(std::string& reason) {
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

void SdlBackend::Host::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Closing the window ends the program at once, from any screen.
            Close();
            std::exit(0);
        case SDL_WINDOWEVENT:
            if (sight.Take(e.window.event)) {
                session.SetSeen(sight.Seen());
            }
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // The window's pixels are gone or moved: all of them again.
                    session.RedrawAll();
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    session.ReadRefresh();
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            session.RedrawAll();  // SDL's texture framebuffer, where it uses one
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat == 0) {
                sight.KeyPressed();  // a key in the window: it has the keyboard
            }
            break;
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            if (session.Paused()) {
                return;  // no text reaches the game while paused
            }
            break;
        default:
            break;
    }
    keyboard.HandleEvent(e, &session);
}

void SdlBackend::Host::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        HandleEvent(e);
    }
    keyboard.Settle();
}

void SdlBackend::Host::WaitForEvents(double untilMs) {
    const double left = untilMs - NowMs();
    if (left <= 0) {
        PollEvents();
    } else if (left > 2) {
        // Sleep until an event comes or shortly before the wake-up; the rest is slept finely by
        // the next call. A frame's whole delay (150 ms at most) is one sleep: each wake-up costs
        // the program more than its frame does.
        const int ms = static_cast<int>(std::min(std::floor(left) - 1, 250.0));
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, std::max(1, ms)) != 0) {
            HandleEvent(e);
            PollEvents();
        }
    } else {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
    }
}

void SdlBackend::Host::ShowState(bool paused, const std::string& note) {
    if (window == nullptr) {
        return;
    }
    const std::string title = paused         ? std::string(PausedWindowTitle(true))
                              : note.empty() ? titleBase
                                             : titleBase + " - " + note;
    SDL_SetWindowTitle(window, title.c_str());
}

void SdlBackend::Host::SaveScreenshot(std::string& note) {
#ifdef KOVRA_SCREENSHOTS
    std::string path, why;
    if (::SaveScreenshot(ScreenPixels(), path, why)) {
        const size_t slash = path.find_last_of("/\\");
        note = slash == std::string::npos
                   ? "screenshot saved: " + path
                   : "screenshot saved in " + ShortFolder(path.substr(0, slash)) + ": " +
                         path.substr(slash + 1);
    } else {
        std::fprintf(stderr, "kovra: the screenshot could not be saved: %s\n", why.c_str());
        note = "the screenshot could not be saved";
    }
#else
    std::fprintf(stderr, "kovra: this build of the game cannot save screenshots\n");
    note = "screenshots are not available";
#endif
}

void SdlBackend::Host::ToggleFullscreen() {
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
}

double SdlBackend::Host::RefreshMs() {
    SDL_DisplayMode mode;
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : -1;
    int hz = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        hz = mode.refresh_rate;
    }
    return 1000.0 / hz;
}

void SdlBackend::Host::ApplySettings() {
    if (settings == nullptr) {
        return;
    }
    const Settings& now = settings->Now();
    speaker.SetVolume(now.volume, now.mute);
    presenter.SetPictureMode(now.picture);
    keyboard.SetKeyMap(now.keys);
}

WindowStart SdlBackend::Host::WindowNow() const {
    WindowStart w;
    w.centred = false;
    w.fullscreen = fullscreen;
    const SavedWindowGeometry g = fullscreen ? beforeFullscreen : SaveWindowGeometry(window);
    w.x = g.x;
    w.y = g.y;
    w.w = g.w;
    w.h = g.h;
    w.maximised = g.maximised;
    return w;
}

// The window where the settings say, on the desktops there are now; or of the size that fits the
// first desktop, centred on it.
SDL_Window* SdlBackend::Host::CreateWindow() {
    std::vector<DesktopRect> desktops;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) {
            desktops.push_back(DesktopRect{r.x, r.y, r.w, r.h});
        }
    }
    const DesktopRect first = desktops.empty() ? DesktopRect{0, 0, 1024, 768} : desktops.front();
    const WindowSize fits = DefaultWindowSize(first.w, first.h);
    const WindowStart start = PlaceWindow(settings != nullptr ? settings->Now() : Settings{},
                                          desktops, WindowPlaceSize{fits.w, fits.h});
    const int x = start.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : start.x;
    const int y = start.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : start.y;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (start.maximised) {
        flags |= SDL_WINDOW_MAXIMIZED;
    }
    return SDL_CreateWindow(titleBase.c_str(), x, y, start.w, start.h, flags);
}

void SdlBackend::Host::Close() {
    if (window != nullptr && settings != nullptr) {
        settings->WindowLeft(WindowNow());
    }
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

bool SdlBackend::Host::OpenWindow(std::string& reason) {
    if (window != nullptr) {
        return true;
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (!StartVideo(reason)) {
        return false;
    }
    SdlPresenter::PreferNativeSurface();

    window = CreateWindow();
    // The window's surface: the window system's own pixels where the driver has them, else
    // SDL's texture through any renderer it offers.
    if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        reason = SDL_GetError();
        Close();
        return false;
    }
    presenter.Attach(window);
    SDL_SetWindowMinimumSize(window, 160, 120);
    SDL_StartTextInput();
    speaker.Open();
    ApplySettings();
    if (settings != nullptr) {
        if (settings->Now().fullscreen) {
            ToggleFullscreen();
        }
        settings->WindowStarted(WindowNow());
    }
    return true;
}

SdlBackend::SdlBackend() : host_(std::make_unique<Host>(*this)) {
    UseHost(*host_);
}

SdlBackend::~SdlBackend() {
    host_->Close();
}

SdlKeyboard& SdlBackend::Keyboard() {
    return host_->keyboard;
}

void SdlBackend::UseSettings(PlayerSettings& settings) {
    host_->settings = &settings;
    host_->ApplySettings();
    // Each of the settings' keys says what it did in the window's title.
    AddSettingsKeys(settings, [this] { host_->ApplySettings(); });
}

void SdlBackend::SetTitle(const std::string& title) {
    host_->titleBase = title;
    host_->ShowState(Paused(), Note());
}
