// The browser back end. The only code, with the page's entry point, that calls emscripten; the
// page's JavaScript is web_library.js.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/files/time_stamp.h"
#include "platform/graphics/graphics.h"
#include "platform/pc/program_keys.h"
#include "platform/screenshot/screenshot.h"
#include "platform/settings/player_settings.h"
#include "platform/web/web_keys.h"
#include "platform/window/picture_scaler.h"
#include "platform/window/screen_view.h"
#include "platform/window/steady_clock.h"
#include "platform/window/window_palette.h"

// The page's side, in web_library.js.
extern "C" {
int kovra_screen_open(const char* selector);
int kovra_screen_visible();
double kovra_screen_refresh_ms();
int kovra_screen_take_resized();
void kovra_screen_box(int* size);
void kovra_screen_painted();
int kovra_screen_size(int w, int h);
void kovra_screen_draw(const uint8_t* rgba, int x, int y, int w, int h, int sx, int sy);
void kovra_screen_put(const uint8_t* rgba, int w, int h, int x, int y, int dw, int dh);
void kovra_screen_shown();
void kovra_screen_close();
void kovra_screen_toggle_fullscreen();
void kovra_screen_save(const uint8_t* rgba, int w, int h, const char* name);
void kovra_speaker_open();
void kovra_speaker_set(int hz);
void kovra_page_phase(const char* phase);
void kovra_page_paused(int paused);
void kovra_page_note(const char* note);
void kovra_page_keys(const char* rows);
int kovra_settings_read(int* values);
int kovra_settings_take_changed(int* values);
void kovra_settings_show(int volume, int mute, int picture, int keep);
}

namespace {

// Palette colours as the canvas's pixels: the bytes red, green, blue and opaque in memory order.
std::array<uint32_t, 16> RgbaColours(bool dimmed) {
    std::array<uint32_t, 16> colours{};
    for (size_t i = 0; i < 16; ++i) {
        const uint32_t c = WindowPalette(dimmed)[i];
        const uint8_t bytes[4] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                  static_cast<uint8_t>(c), 255};
        std::memcpy(&colours[i], bytes, 4);
    }
    return colours;
}

std::string_view Text(const char* field, size_t size) {
    return std::string_view(field, strnlen(field, size));
}

// The page's settings (volume, sound off, picture mode: three ints) as this run's.
PlayerSettings SettingsOf(const int values[3]) {
    SettingsOverrides o;
    o.volume = std::clamp(values[0], 0, Settings::kMaxVolume);
    o.mute = values[1] != 0;
    o.picture = values[2] >= 0 && values[2] < static_cast<int>(std::size(kPictureModes))
                    ? kPictureModes[values[2]]
                    : PictureMode::kSmooth;
    return PlayerSettings(nullptr, o);
}

// The program's keys that the page has, a line each: the keys, a tab, what they do.
std::string PageKeyRows() {
    std::string rows;
    for (const ProgramKeyRow& r : ProgramKeyRows()) {
        if (r.onPage) {
            rows.append(r.keys).append("\t").append(r.does).append("\n");
        }
    }
    return rows;
}

}  // namespace

// The window session's host in the browser: the canvas, the page's events, Web Audio.
struct WebBackend::Host : WindowHost {
    Host(WebBackend& owner, std::string canvasSelector)
        : session(owner), canvas(std::move(canvasSelector)) {}

    WindowSession& session;
    std::string canvas;
    bool open = false;
    WebKeyboard keyboard;
    std::vector<uint32_t> rgba = std::vector<uint32_t>(640 * 350);  // the picture as the canvas's
    int scaleX = 0, scaleY = 0;  // the canvas's pixels: the picture enlarged by these
    double refreshMs = 1000.0 / 60.0;
    double lastYieldMs = 0;
    bool tabVisible = true;
    bool canvasFocused = true;
    int speakerHz = 0;
    bool shownPaused = false;
    std::string shownNote;
    // The player's settings, which the page keeps; the picture drawn sharp or with scanlines is
    // drawn here into the canvas's own pixels (`canvasPixels`, the canvas's size).
    PlayerSettings settings;
    PictureMode drawnMode = PictureMode::kSmooth;
    PictureScaler scaler;
    std::vector<uint32_t> canvasPixels;
    int canvasW = 0, canvasH = 0;

    bool OpenWindow(std::string& reason) override;
    void CloseWindow() override;
    double NowMs() override { return SteadyMs(); }
    double WallClockMs() override { return SystemClockMs(); }
    double RefreshMs() override { return refreshMs; }
    void PollEvents() override {
        // A game that never waits still lets the browser deliver keys and show the picture.
        if (NowMs() - lastYieldMs >= refreshMs) Sleep(0);
    }
    void WaitForEvents(double untilMs) override {
        // A frame's whole delay is one sleep: each wake-up costs the page more than its frame.
        Sleep(std::min(untilMs - NowMs(), 1000.0));
    }
    // The browser hands over its events only while the program sleeps: a key wait looks at the
    // keys and the canvas once a refresh.
    double KeyWaitSliceMs() override { return refreshMs; }
    bool PictureVisible() override { return open && kovra_screen_visible() != 0; }
    bool BeginPicture(bool& whole) override;
    bool DrawPicture(const std::vector<PictureRect>& changes, bool whole, bool dimmed) override;
    void PictureShown() override {
        kovra_screen_painted();
        lastYieldMs = NowMs();
    }
    KeyBuffer& Keys() override { return keyboard.Buffer(); }
    void SetTone(int hz) override {
        if (hz != speakerHz) {
            speakerHz = hz;
            kovra_speaker_set(hz);
        }
    }
    void ShowState(bool paused, const std::string& note) override {
        if (paused != shownPaused) {
            shownPaused = paused;
            kovra_page_paused(paused ? 1 : 0);
        }
        if (note != shownNote) {
            shownNote = note;
            kovra_page_note(note.c_str());
        }
    }
    void ToggleFullscreen() override { kovra_screen_toggle_fullscreen(); }
    void SaveScreenshot(std::string& note) override;

    void DrawScaled(const std::array<uint32_t, 16>& colours, const PictureRect& r);
    void Sleep(double ms);
    // The settings to the page: the speaker's loudness, the picture's look, the panel; kept in
    // the browser's storage when the player changed them.
    void ShowSettings(bool keep) {
        const Settings& now = settings.Now();
        kovra_settings_show(now.volume, now.mute ? 1 : 0, static_cast<int>(now.picture),
                            keep ? 1 : 0);
    }
    void SetSight(bool tabShown, bool focused);
    void Listen(bool on);
};

void WebBackend::Host::Sleep(double ms) {
    // The browser runs its events (keys, resizing, sound) while the program sleeps.
    // Whole milliseconds, rounded up: a sleep ends at its deadline or just after, never short.
    emscripten_sleep(static_cast<unsigned>(std::ceil(std::max(0.0, ms))));
    lastYieldMs = NowMs();
    if (kovra_screen_take_resized() != 0) {
        session.RedrawAll();
    }
    int values[3] = {};
    if (kovra_settings_take_changed(values) != 0) {
        // Changed on the page's panel: the page has applied and kept them already.
        settings = SettingsOf(values);
        if (settings.Now().picture != drawnMode) {
            session.RedrawAll();
        }
    }
    const double measured = kovra_screen_refresh_ms();
    if (measured > 0 && measured != refreshMs) {
        refreshMs = measured;
        session.ReadRefresh();
    }
}

void WebBackend::Host::SetSight(bool tabShown, bool focused) {
    tabVisible = tabShown;
    if (tabShown) {
        canvasFocused = focused;
    }
    session.SetSeen(tabVisible && canvasFocused);
}

bool WebBackend::Host::BeginPicture(bool& whole) {
    if (!open) {
        return false;
    }
    int box[2] = {1, 1};
    kovra_screen_box(box);
    const ScreenLayout l = LayoutFor(box[0], box[1]);
    const PictureMode mode = settings.Now().picture;
    if (mode != drawnMode) {
        drawnMode = mode;
        whole = true;
    }
    if (mode == PictureMode::kSmooth) {
        // The picture enlarged by whole factors; the browser scales the canvas to its box.
        if (kovra_screen_size(kScreenWidth * l.scaleX, kScreenHeight * l.scaleY) != 0 ||
            l.scaleX != scaleX || l.scaleY != scaleY) {
            scaleX = l.scaleX;
            scaleY = l.scaleY;
            whole = true;
        }
        return true;
    }
    // Sharp and scanlines: a canvas pixel for each of the box's device pixels, drawn here.
    scaleX = scaleY = 0;
    if (kovra_screen_size(box[0], box[1]) != 0 || box[0] != canvasW || box[1] != canvasH ||
        !(scaler.Layout() == l) || scaler.Mode() != mode) {
        canvasW = box[0];
        canvasH = box[1];
        scaler.SetLayout(l);
        scaler.SetMode(mode);
        canvasPixels.assign(static_cast<size_t>(canvasW) * static_cast<size_t>(canvasH),
                            RgbaColours(false)[0]);
        whole = true;
    }
    return true;
}

bool WebBackend::Host::DrawPicture(const std::vector<PictureRect>& changes, bool /*whole*/,
                                   bool dimmed) {
    const std::array<uint32_t, 16> colours = RgbaColours(dimmed);
    const uint8_t* src = ScreenPixels();
    for (const PictureRect& r : changes) {
        for (int y = r.y0; y < r.y1; ++y) {
            const size_t row = static_cast<size_t>(y) * kScreenWidth;
            for (int x = r.x0; x < r.x1; ++x) {
                rgba[row + static_cast<size_t>(x)] = colours[src[row + static_cast<size_t>(x)] & 15];
            }
        }
        kovra_screen_draw(reinterpret_cast<const uint8_t*>(rgba.data()), r.x0, r.y0, r.x1 - r.x0,
                          r.y1 - r.y0, scaleX, scaleY);
        if (scaleX == 0) {
            DrawScaled(colours, r);
        }
    }
    kovra_screen_shown();
    return true;
}

// The canvas pixels a picture rectangle touches, in the sharp or scanlines look, put on the canvas.
void WebBackend::Host::DrawScaled(const std::array<uint32_t, 16>& colours, const PictureRect& r) {
    const WindowRect t = scaler.Touched(r);
    if (t.Empty()) {
        return;
    }
    const size_t pitch = static_cast<size_t>(canvasW);
    uint32_t* at = canvasPixels.data() + static_cast<size_t>(t.y0) * pitch + static_cast<size_t>(t.x0);
    scaler.Draw(ScreenPixels(), colours, t, reinterpret_cast<uint8_t*>(at), pitch * 4);
    // A darkened row's pixels come out half opaque too: every pixel of the canvas is opaque.
    uint32_t opaque = 0;
    const uint8_t full[4] = {0, 0, 0, 255};
    std::memcpy(&opaque, full, 4);
    for (int y = t.y0; y < t.y1; ++y, at += pitch) {
        for (int x = 0; x < t.x1 - t.x0; ++x) {
            at[x] |= opaque;
        }
    }
    kovra_screen_put(reinterpret_cast<const uint8_t*>(canvasPixels.data()), canvasW, canvasH, t.x0,
                     t.y0, t.x1 - t.x0, t.y1 - t.y0);
}

// F12: the picture, enlarged to the screenshot's size by the screenshot's rows, offered to the
// page as a PNG to download under the screenshot's name.
void WebBackend::Host::SaveScreenshot(std::string& note) {
    const std::array<uint32_t, 16> colours = RgbaColours(false);
    std::vector<uint32_t> picture(static_cast<size_t>(kScreenshotWidth) * kScreenshotHeight);
    const uint8_t* screen = ScreenPixels();
    for (int y = 0; y < kScreenshotHeight; ++y) {
        const uint8_t* src = screen + static_cast<size_t>(ScreenshotSourceRow(y)) * kScreenWidth;
        uint32_t* out = picture.data() + static_cast<size_t>(y) * kScreenshotWidth;
        for (int x = 0; x < kScreenshotWidth; ++x) {
            out[x] = colours[src[x / 2] & 15];
        }
    }
    const std::string name = StampedName(LocalTimeNow()) + ".png";
    kovra_screen_save(reinterpret_cast<const uint8_t*>(picture.data()), kScreenshotWidth,
                      kScreenshotHeight, name.c_str());
    note = "screenshot: " + name;
}

namespace {

WebBackend::Host* HostOf(void* user) {
    return static_cast<WebBackend::Host*>(user);
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
    WebBackend::Host& host = *HostOf(user);
    WebKeyPress press;
    press.key = Text(e->key, sizeof e->key);
    press.code = Text(e->code, sizeof e->code);
    press.ctrl = e->ctrlKey != 0;
    press.shift = e->shiftKey != 0;
    press.alt = e->altKey != 0;
    press.meta = e->metaKey != 0;
    const WebKeyResult r = host.keyboard.Press(press, e->repeat != 0, &host.session);
    if (e->repeat == 0 && r.key != PcKey::kModifier) {
        host.canvasFocused = true;  // a key on the canvas: it has the keyboard
    }
    return r.preventDefault ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* e, void* user) {
    HostOf(user)->keyboard.Release(Text(e->code, sizeof e->code));
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    HostOf(user)->keyboard.LoseFocus();
    HostOf(user)->SetSight(true, false);
    return EM_FALSE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void* user) {
    HostOf(user)->SetSight(true, true);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    HostOf(user)->SetSight(e->hidden == 0, true);
    return EM_FALSE;
}

}  // namespace

// The canvas's keys and focus and the page's visibility are told to the host, or to nothing.
void WebBackend::Host::Listen(bool on) {
    const char* c = canvas.c_str();
    void* user = on ? this : nullptr;
    emscripten_set_keydown_callback(c, user, EM_TRUE, on ? OnKeyDown : nullptr);
    emscripten_set_keyup_callback(c, user, EM_TRUE, on ? OnKeyUp : nullptr);
    emscripten_set_blur_callback(c, user, EM_TRUE, on ? OnBlur : nullptr);
    emscripten_set_focus_callback(c, user, EM_TRUE, on ? OnFocus : nullptr);
    emscripten_set_visibilitychange_callback(user, EM_TRUE, on ? OnVisibility : nullptr);
}

bool WebBackend::Host::OpenWindow(std::string& reason) {
    if (open) {
        return true;
    }
    if (kovra_screen_open(canvas.c_str()) == 0) {
        reason = "the page has no canvas " + canvas + " that can draw";
        return false;
    }
    open = true;
    Listen(true);
    kovra_speaker_open();
    int values[3] = {Settings::kMaxVolume, 0, 0};
    kovra_settings_read(values);
    settings = SettingsOf(values);
    ShowSettings(false);
    kovra_page_keys(PageKeyRows().c_str());
    lastYieldMs = NowMs();
    return true;
}

void WebBackend::Host::CloseWindow() {
    if (!open) {
        return;
    }
    SetTone(0);
    Listen(false);
    kovra_screen_close();
    open = false;
}

WebBackend::WebBackend(std::string canvasSelector)
    : host_(std::make_unique<Host>(*this, std::move(canvasSelector))) {
    UseHost(*host_);
    // F7..F10, as on the desktop; each says on the page what it did, and the page keeps it.
    AddSettingsKeys(host_->settings, [this] { host_->ShowSettings(true); });
}

WebBackend::~WebBackend() {
    host_->CloseWindow();
}

WebKeyboard& WebBackend::Keyboard() {
    return host_->keyboard;
}

void WebBackend::TellPhase(ScreenPhase phase) {
    if (phase != toldPhase_) {
        toldPhase_ = phase;
        kovra_page_phase(ScreenPhaseName(phase));
    }
}

void WebBackend::OnFrameEvent(FrameEvent event, uint32_t frame) {
    if (event == FrameEvent::PlayBegins) {
        TellPhase(phases_.OnPlayBegins());
    } else if (event == FrameEvent::PlayEnds) {
        TellPhase(phases_.OnPlayEnds());
    }
    WindowSession::OnFrameEvent(event, frame);  // play that begins unseen begins paused
}

void WebBackend::ShowsPlayAgain() {
    playAgainUp_ = true;
    TellPhase(ScreenPhase::Again);
}

void WebBackend::ShowsContinueOffer() {
    TellPhase(ScreenPhase::Continue);
}

void WebBackend::ShowsHeld(bool held) {
    TellPhase(held ? ScreenPhase::Held : phases_.Current());
}

void WebBackend::NewGame() {
    playAgainUp_ = false;
    phases_ = ScreenPhases{};
    TellPhase(ScreenPhase::Starting);
}

uint8_t WebBackend::ReadKeyByte() {
    if (playAgainUp_) {
        return WindowSession::ReadKeyByte();
    }
    TellPhase(phases_.OnKeyRead());
    const uint8_t byte = WindowSession::ReadKeyByte();
    phases_.OnByteRead(byte);
    return byte;
}
