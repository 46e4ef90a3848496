// The browser back end. The only code, with the page's entry point, that calls emscripten.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/web/web_keys.h"
#include "platform/window/screen_view.h"
#include "platform/window/window_palette.h"

// ---- The canvas ------------------------------------------------------------------------------
// The page's canvas is a 4:3 box on the page (its style keeps it so, letterboxed in full screen).
// Its pixels are the 640x350 picture enlarged by whole factors without smoothing, as many as fit
// the box's device pixels; the browser scales them smoothly to the box, so pixels stay sharp and
// rows keep even heights. Only the rectangles that changed are drawn: into the unscaled picture
// (a canvas of its own, `picture`), then enlarged from it into the canvas.

// clang-format off
EM_JS(int, kovra_screen_open, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas || !canvas.getContext) return 0;
    const ctx = canvas.getContext("2d", {alpha: false});
    if (!ctx) return 0;
    const picture = document.createElement("canvas");
    picture.width = 640;
    picture.height = 350;
    const pictureCtx = picture.getContext("2d", {alpha: false});
    if (!pictureCtx) return 0;
    const s = {canvas: canvas, ctx: ctx, picture: picture, pictureCtx: pictureCtx, image: null,
               resized: true};
    if (typeof ResizeObserver === "function") {
        new ResizeObserver(() => { s.resized = true; }).observe(canvas);
    }
    window.addEventListener("resize", () => { s.resized = true; });
    // A page that cannot be seen is drawn nothing; seen again, it is drawn whole.
    document.addEventListener("visibilitychange", () => { s.resized = true; });
    Module.kovraScreen = s;
    if (Module.onScreen) Module.onScreen("open", picture);
    return 1;
});

// Whether the page can be seen.
EM_JS(int, kovra_screen_visible, (), { return document.hidden ? 0 : 1; });

// Whether the canvas box may have changed its size (or the page was hidden) since the last call.
EM_JS(int, kovra_screen_take_resized, (), {
    const s = Module.kovraScreen;
    if (!s || !s.resized) return 0;
    s.resized = false;
    return 1;
});

// The canvas box's size in device pixels, into `size` (two ints).
EM_JS(void, kovra_screen_box, (int* size), {
    const s = Module.kovraScreen;
    const ratio = window.devicePixelRatio || 1;
    HEAP32[size >> 2] = s ? Math.max(1, Math.round(s.canvas.clientWidth * ratio)) : 1;
    HEAP32[(size >> 2) + 1] = s ? Math.max(1, Math.round(s.canvas.clientHeight * ratio)) : 1;
});

// Returns once the browser has painted a frame (at most a tenth of a second).
EM_ASYNC_JS(void, kovra_screen_painted, (), {
    await new Promise((done) => {
        const timer = setTimeout(done, 100);
        requestAnimationFrame(() => requestAnimationFrame(() => { clearTimeout(timer); done(); }));
    });
});

// Gives the canvas w x h pixels (which clears them); returns whether they changed.
EM_JS(int, kovra_screen_size, (int w, int h), {
    const s = Module.kovraScreen;
    if (!s || (s.canvas.width === w && s.canvas.height === h)) return 0;
    s.canvas.width = w;
    s.canvas.height = h;
    return 1;
});

// Draws the picture's rectangle (x, y, w, h) from `rgba` (the whole 640x350 picture, four bytes a
// pixel) into the picture and, enlarged sx by sy, into the canvas.
EM_JS(void, kovra_screen_draw, (const uint8_t* rgba, int x, int y, int w, int h, int sx, int sy), {
    const s = Module.kovraScreen;
    if (!s) return;
    if (!s.image || s.image.data.buffer !== HEAPU8.buffer || s.rgba !== rgba) {
        // The program's memory seen as the picture's pixels, anew when that memory grew.
        s.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 350 * 4), 640, 350);
        s.rgba = rgba;
    }
    s.pictureCtx.putImageData(s.image, 0, 0, x, y, w, h);
    s.ctx.imageSmoothingEnabled = false;
    s.ctx.drawImage(s.picture, x, y, w, h, x * sx, y * sy, w * sx, h * sy);
});

// After the rectangles of one picture.
EM_JS(void, kovra_screen_shown, (), {
    const s = Module.kovraScreen;
    if (s && Module.onScreen) Module.onScreen("shown", s.picture);
});

EM_JS(void, kovra_screen_close, (), {
    const s = Module.kovraScreen;
    if (!s) return;
    // Back to text: the picture goes.
    s.ctx.fillStyle = "#000";
    s.ctx.fillRect(0, 0, s.canvas.width, s.canvas.height);
    Module.kovraScreen = null;
    if (Module.onScreen) Module.onScreen("closed", s.picture);
});

// Alt+Enter: the canvas's stage (the canvas alone, centred on black) fills the screen, or leaves
// full screen. Called within the key press, so the browser grants it.
EM_JS(void, kovra_screen_toggle_fullscreen, (), {
    const s = Module.kovraScreen;
    if (!s) return;
    const stage = s.canvas.closest("#stage") || s.canvas;
    if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
        stage.requestFullscreen().catch(() => {});
    }
    s.resized = true;
});

// ---- The speaker -----------------------------------------------------------------------------
// A square wave at a moderate volume through a mild low-pass. Browsers start sound only after a
// gesture of the player's, so the audio graph is made at the first key press or click; tones
// asked for before that are silent.
EM_JS(void, kovra_speaker_open, (), {
    if (Module.kovraSpeaker) return;
    const sp = {ctx: null, osc: null, gain: null, hz: 0, on: false};
    Module.kovraSpeaker = sp;
    const Context = window.AudioContext || window.webkitAudioContext;
    const report = (state) => { if (Module.onAudio) Module.onAudio(state); };
    if (!Context) { report("unavailable"); return; }
    report("waiting");
    const start = () => {
        if (sp.ctx) {
            if (sp.ctx.state === "suspended") sp.ctx.resume();
            return;
        }
        try {
            sp.ctx = new Context();
            sp.osc = sp.ctx.createOscillator();
            sp.osc.type = "square";
            sp.osc.frequency.value = 440;
            const filter = sp.ctx.createBiquadFilter();
            filter.type = "lowpass";
            filter.frequency.value = 5000;
            filter.Q.value = 0.5;
            sp.gain = sp.ctx.createGain();
            sp.gain.gain.value = 0;
            sp.osc.connect(filter);
            filter.connect(sp.gain);
            sp.gain.connect(sp.ctx.destination);
            sp.osc.start();
            const update = () => report(sp.ctx.state === "running" ? "running" : "waiting");
            sp.ctx.onstatechange = update;
            if (sp.ctx.state === "suspended") sp.ctx.resume();
            update();
        } catch (e) {
            sp.ctx = null;
            report("unavailable");
        }
    };
    for (const type of ["keydown", "pointerdown", "touchstart"]) {
        window.addEventListener(type, start, {capture: true});
    }
});

// Each request is placed on the sound's clock by the moment it was made, so that a tone lasts
// exactly as long as the program held it, whatever the size of the sound's blocks: the map from
// the page's clock to the sound's is set, a little ahead, by a tone begun in silence and held
// while the tone sounds.
EM_JS(void, kovra_speaker_set, (int hz), {
    const sp = Module.kovraSpeaker;
    if (!sp || !sp.ctx) return;
    const lead = 0.015;
    const now = performance.now() / 1000;
    const soundNow = sp.ctx.currentTime;
    if (sp.offset === undefined || (hz > 0 && !sp.on) || now + sp.offset < soundNow) {
        sp.offset = soundNow + lead - now;
    }
    const t = now + sp.offset;
    if (hz > 0) {
        sp.osc.frequency.setValueAtTime(hz, t);
        sp.gain.gain.setValueAtTime(0.12, t);
    } else {
        sp.gain.gain.setValueAtTime(0, t);
    }
    sp.on = hz > 0;
    if (Module.onTone) Module.onTone(hz, t);
});

// ---- The clock -------------------------------------------------------------------------------
// The browser's local time of day less the time spent paused: hour, minute, second and
// hundredths in one number.
EM_JS(int, kovra_time_of_day, (double pausedMs), {
    const d = new Date(Date.now() - pausedMs);
    return (d.getHours() << 24) | (d.getMinutes() << 16) | (d.getSeconds() << 8) |
           Math.min(99, Math.floor(d.getMilliseconds() / 10));
});
// ---- The page around the picture ------------------------------------------------------------
// The page says what the keys do on the screen that is up, and that the game is paused.
EM_JS(void, kovra_page_phase, (const char* phase), {
    if (Module.onPhase) Module.onPhase(UTF8ToString(phase));
});
EM_JS(void, kovra_page_paused, (int paused), {
    if (Module.onPause) Module.onPause(!!paused);
});
// F12: the picture as a 1280x960 PNG, each pixel enlarged without smoothing (the row of output row
// y is the one whose band holds its middle), in the palette's colours; the page downloads it.
EM_JS(void, kovra_screen_save, (const uint8_t* pixels, const uint32_t* palette), {
    const rgb = HEAPU32.subarray(palette >> 2, (palette >> 2) + 16);
    const out = document.createElement("canvas");
    out.width = 1280;
    out.height = 960;
    const ctx = out.getContext("2d");
    if (!ctx) return;
    const image = ctx.createImageData(1280, 960);
    const d = image.data;
    for (let y = 0; y < 960; y++) {
        const row = Math.floor((2 * y + 1) * 350 / 1920);
        for (let x = 0; x < 1280; x++) {
            const c = rgb[HEAPU8[pixels + row * 640 + (x >> 1)] & 15];
            const o = 4 * (y * 1280 + x);
            d[o] = (c >> 16) & 255;
            d[o + 1] = (c >> 8) & 255;
            d[o + 2] = c & 255;
            d[o + 3] = 255;
        }
    }
    ctx.putImageData(image, 0, 0);
    const two = (n) => String(n).padStart(2, "0");
    const t = new Date();
    const name = "kovra_" + t.getFullYear() + "-" + two(t.getMonth() + 1) + "-" + two(t.getDate()) +
        "_" + two(t.getHours()) + "-" + two(t.getMinutes()) + "-" + two(t.getSeconds()) + ".png";
    out.toBlob((blob) => {
        if (!blob) return;
        if (Module.onScreenshot) {
            Module.onScreenshot(blob, name);
            return;
        }
        const a = document.createElement("a");
        a.href = URL.createObjectURL(blob);
        a.download = name;
        a.click();
        setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    }, "image/png");
});
// clang-format on

namespace {

constexpr double kRefreshMs = 1000.0 / 60.0;  // at most one picture per display refresh
constexpr double kForever = std::numeric_limits<double>::infinity();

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

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
    auto* backend = static_cast<WebBackend*>(user);
    WebKeyPress press;
    press.key = Text(e->key, sizeof e->key);
    press.code = Text(e->code, sizeof e->code);
    press.ctrl = e->ctrlKey != 0;
    press.shift = e->shiftKey != 0;
    press.alt = e->altKey != 0;
    press.meta = e->metaKey != 0;
    if (backend->TakePauseKey(press.key, e->repeat != 0,
                              TranslateWebKey(press).fullscreenToggle)) {
        return EM_TRUE;
    }
    const WebKeyResult r = backend->Keyboard().Press(press, e->repeat != 0);
    if (r.fullscreenToggle && e->repeat == 0) {
        kovra_screen_toggle_fullscreen();
    }
    if (r.screenshot) {
        backend->SaveScreenshot();
    }
    return r.preventDefault ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* e, void* user) {
    static_cast<WebBackend*>(user)->Keyboard().Release(Text(e->code, sizeof e->code));
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebBackend*>(user)->Keyboard().LoseFocus();
    static_cast<WebBackend*>(user)->SetSight(true, false);
    return EM_FALSE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebBackend*>(user)->SetSight(true, true);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebBackend*>(user)->SetSight(e->hidden == 0, true);
    return EM_FALSE;
}

// The canvas's keys and focus and the page's visibility are told to the back end, or to nothing
// when it is null.
void Listen(const char* canvas, WebBackend* backend) {
    const bool on = backend != nullptr;
    emscripten_set_keydown_callback(canvas, backend, EM_TRUE, on ? OnKeyDown : nullptr);
    emscripten_set_keyup_callback(canvas, backend, EM_TRUE, on ? OnKeyUp : nullptr);
    emscripten_set_blur_callback(canvas, backend, EM_TRUE, on ? OnBlur : nullptr);
    emscripten_set_focus_callback(canvas, backend, EM_TRUE, on ? OnFocus : nullptr);
    emscripten_set_visibilitychange_callback(backend, EM_TRUE, on ? OnVisibility : nullptr);
}

// Keys that alone give the PC no keystroke.
bool IsModifierKey(std::string_view key) {
    for (const std::string_view m : {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Fn",
                                     "CapsLock", "NumLock", "ScrollLock", "Hyper", "Super"}) {
        if (key == m) return true;
    }
    return false;
}

}  // namespace

WebBackend::WebBackend(std::string canvasSelector) : canvas_(std::move(canvasSelector)) {}

WebBackend::~WebBackend() {
    CloseScreen();
}

bool WebBackend::OpenScreen(std::string& reason) {
    if (open_) {
        return true;
    }
    if (kovra_screen_open(canvas_.c_str()) == 0) {
        reason = "the page has no canvas " + canvas_ + " that can draw";
        return false;
    }
    open_ = true;
    Listen(canvas_.c_str(), this);
    kovra_speaker_open();
    pacer_.RedrawAll();
    lastYieldMs_ = emscripten_get_now();
    Present();
    return true;
}

void WebBackend::CloseScreen() {
    if (!open_) {
        return;
    }
    kovra_speaker_set(0);
    Listen(canvas_.c_str(), nullptr);
    kovra_screen_close();
    open_ = false;
}

bool WebBackend::Dirty() const {
    return open_ && pacer_.Pending(ScreenVersion());
}

void WebBackend::Present() {
    if (!open_) {
        return;
    }
    const double now = emscripten_get_now();
    const uint32_t version = ScreenVersion();
    pacer_.SetVisible(kovra_screen_visible() != 0);
    if (!pacer_.Visible()) {
        return;
    }
    int box[2] = {1, 1};
    kovra_screen_box(box);
    const ScreenLayout l = LayoutFor(box[0], box[1]);
    if (kovra_screen_size(kScreenWidth * l.scaleX, kScreenHeight * l.scaleY) != 0 ||
        l.scaleX != scaleX_ || l.scaleY != scaleY_) {
        scaleX_ = l.scaleX;
        scaleY_ = l.scaleY;
        pacer_.RedrawAll();
    }
    const std::vector<PictureRect>& changes = shown_.Take(ScreenPixels(), pacer_.RedrawAllAsked());
    if (changes.empty()) {
        pacer_.Looked(version, false, now);
        return;
    }
    const std::array<uint32_t, 16> colours = RgbaColours(dimmed_);
    const uint8_t* src = ScreenPixels();
    for (const PictureRect& r : changes) {
        for (int y = r.y0; y < r.y1; ++y) {
            const size_t row = static_cast<size_t>(y) * kScreenWidth;
            for (int x = r.x0; x < r.x1; ++x) {
                rgba_[row + static_cast<size_t>(x)] = colours[src[row + static_cast<size_t>(x)] & 15];
            }
        }
        kovra_screen_draw(reinterpret_cast<const uint8_t*>(rgba_.data()), r.x0, r.y0, r.x1 - r.x0,
                          r.y1 - r.y0, scaleX_, scaleY_);
    }
    kovra_screen_shown();
    pacer_.Looked(version, true, emscripten_get_now());
}

void WebBackend::PresentIfDue() {
    if (!open_) {
        return;
    }
    pacer_.SetVisible(kovra_screen_visible() != 0);
    if (kovra_screen_take_resized() != 0) {
        pacer_.RedrawAll();
    }
    if (pacer_.Due(emscripten_get_now(), ScreenVersion())) {
        Present();
    }
}

void WebBackend::SetDimmed(bool dimmed) {
    if (dimmed != dimmed_) {
        dimmed_ = dimmed;
        pacer_.RedrawAll();
        PresentIfDue();
    }
}

void WebBackend::RedrawAll() {
    pacer_.RedrawAll();
    PresentIfDue();
}

void WebBackend::ShowNow() {
    if (!open_ || kovra_screen_visible() == 0) {
        return;
    }
    const double slot = pacer_.NextSlotMs();
    const double now = emscripten_get_now();
    if (slot > now) {
        Yield(slot - now);  // the browser shows the picture before at its refresh meanwhile
    }
    Present();
    kovra_screen_painted();
    lastYieldMs_ = emscripten_get_now();
}

void WebBackend::Yield(double ms) {
    // The browser runs its events (keys, resizing, sound) while the program sleeps.
    // Whole milliseconds, rounded up: a sleep ends at its deadline or just after, never short.
    emscripten_sleep(static_cast<unsigned>(std::ceil(std::max(0.0, ms))));
    lastYieldMs_ = emscripten_get_now();
    HoldWhilePaused();  // the keys and the page's events came in while the program slept
}

bool WebBackend::TakePauseKey(std::string_view key, bool repeat, bool fullscreenToggle) {
    const double now = emscripten_get_now();
    const bool counts = !repeat && !IsModifierKey(key);
    if (key == "Pause") {
        if (!repeat) {
            canvasFocused_ = true;
            pause_.PauseKey(now);
        }
        return true;
    }
    if (counts) {
        canvasFocused_ = true;  // a key on the canvas: it has the keyboard
    }
    if (!pause_.Paused()) {
        if (counts) {
            pause_.KeyPress(now);
        }
        return false;
    }
    // Paused: the first press ends the pause and goes; the full-screen key still works.
    if (fullscreenToggle) {
        if (!repeat) {
            kovra_screen_toggle_fullscreen();
        }
    } else if (counts) {
        pause_.KeyPress(now);
    }
    return true;
}

void WebBackend::SetSight(bool tabVisible, bool canvasFocused) {
    tabVisible_ = tabVisible;
    if (tabVisible) {
        canvasFocused_ = canvasFocused;
    }
    pause_.SetSeen(tabVisible_ && canvasFocused_, emscripten_get_now());
}

void WebBackend::FollowSpeaker() {
    const int hz = pause_.SpeakerHz();
    if (hz != speakerHz_) {
        speakerHz_ = hz;
        kovra_speaker_set(hz);
    }
}

// While paused the program stands here: the picture stays, dimmed, no time passes for the game,
// no tone sounds; the page's events are taken until a key ends the pause.
void WebBackend::HoldWhilePaused() {
    if (holding_ || !pause_.Paused() || !open_) {
        return;
    }
    holding_ = true;
    FollowSpeaker();
    SetDimmed(true);
    kovra_page_paused(1);
    while (pause_.Paused()) {
        PresentIfDue();
        Yield(kRefreshMs);
    }
    SetDimmed(false);
    kovra_page_paused(0);
    FollowSpeaker();
    holding_ = false;
}

void WebBackend::TellPhase(ScreenPhase phase) {
    if (phase != toldPhase_) {
        toldPhase_ = phase;
        kovra_page_phase(ScreenPhaseName(phase));
    }
}

void WebBackend::OnFrameEvent(FrameEvent event, uint32_t /*frame*/) {
    if (event == FrameEvent::PlayBegins) {
        pause_.SetInPlay(true, emscripten_get_now());
        TellPhase(phases_.OnPlayBegins());
        HoldWhilePaused();  // play that begins unseen begins paused
    } else if (event == FrameEvent::PlayEnds) {
        pause_.SetInPlay(false, emscripten_get_now());
        TellPhase(phases_.OnPlayEnds());
    }
}

void WebBackend::OnPictureToShow() {
    if (!open_) {
        return;
    }
    // The picture before it had its refresh; then this one is shown at once, and has its own
    // refresh counted from the moment it stands on the canvas.
    ShowNow();
}

void WebBackend::WaitUntil(double deadlineMs, bool untilKey) {
    // A pause in the wait adds its length to the deadline: no time passes for the game.
    double pausedCounted = pause_.PausedMs(emscripten_get_now());
    for (;;) {
        const double paused = pause_.PausedMs(emscripten_get_now());
        deadlineMs += paused - pausedCounted;
        pausedCounted = paused;
        PresentIfDue();
        if (untilKey && keyboard_.Buffer().Available()) {
            return;
        }
        const double now = emscripten_get_now();
        if (now >= deadlineMs) {
            return;
        }
        double wake = std::min(deadlineMs, pacer_.DueMs(ScreenVersion()));
        if (untilKey) {
            wake = std::min(wake, now + kRefreshMs);  // look at the keys and the canvas often
        }
        Yield(std::max(0.0, std::min(wake - now, 1000.0)));
    }
}

bool WebBackend::KeyAvailable() {
    // A game that never waits still lets the browser deliver keys and show the picture.
    if (emscripten_get_now() - lastYieldMs_ >= kRefreshMs) {
        PresentIfDue();
        Yield(0);
    }
    return keyboard_.Buffer().Available();
}

uint8_t WebBackend::ReadKeyByte() {
    TellPhase(phases_.OnKeyRead());
    WaitUntil(kForever, true);
    const uint8_t byte = keyboard_.Buffer().ReadByte();
    phases_.OnByteRead(byte);
    return byte;
}

void WebBackend::ToneOn(int hz) {
    pause_.ToneOn(std::max(hz, 1));
    FollowSpeaker();
}

void WebBackend::ToneOff() {
    pause_.ToneOff();
    FollowSpeaker();
}

void WebBackend::DelayMs(int ms) {
    if (ms <= 0) {
        return;
    }
    WaitUntil(emscripten_get_now() + ms, false);
}

TimeOfDayValue WebBackend::TimeOfDay() {
    const auto t =
        static_cast<uint32_t>(kovra_time_of_day(pause_.PausedMs(emscripten_get_now())));
    return TimeOfDayValue{static_cast<uint8_t>(t >> 24), static_cast<uint8_t>(t >> 16),
                          static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t)};
}

void WebBackend::SaveScreenshot() {
    kovra_screen_save(ScreenPixels(), kPalette.data());
}
