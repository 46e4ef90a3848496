// The desktop's key events as the bytes the game reads, through the SDL back end's keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/pc_keyboard.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/services.h"
#include "sdl/sdl_events.h"

namespace {

SDL_Event Down(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE, bool repeat = false) {
    return KeyEvent(SDL_KEYDOWN, sym, sc, mod, repeat);
}

SDL_Event Up(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
    return KeyEvent(SDL_KEYUP, sym, sc, mod, false);
}

SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// One press and release as the desktop reports it: the key, its text (if it makes any), the
// release.
std::vector<SDL_Event> Press(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE,
                             const std::string& text = "") {
    std::vector<SDL_Event> events{Down(sym, sc, mod)};
    if (!text.empty()) {
        events.push_back(TextEvent(text));
    }
    events.push_back(Up(sym, sc, mod));
    return events;
}

std::vector<uint8_t> Drain(SdlKeyboard& k) {
    std::vector<uint8_t> bytes;
    while (k.Buffer().Available()) {
        bytes.push_back(k.Buffer().ReadByte());
    }
    return bytes;
}

// The window session's part of the route as the keyboard sees it: the platform's keys go no
// further, and their fresh presses are counted.
struct PlatformKeys : KeyGate {
    int toggles = 0;
    int screenshots = 0;
    int pauses = 0;
    bool TakeKeyPress(const WindowKeyPress& p) override {
        if (p.platform == PlatformKey::kNone) return false;
        if (!p.repeat) {
            toggles += p.platform == PlatformKey::kFullscreen ? 1 : 0;
            screenshots += p.platform == PlatformKey::kScreenshot ? 1 : 0;
            pauses += p.platform == PlatformKey::kPause ? 1 : 0;
        }
        return true;
    }
};

void Feed(SdlKeyboard& k, const std::vector<SDL_Event>& events, KeyGate* gate = nullptr) {
    for (const SDL_Event& e : events) {
        k.HandleEvent(e, gate);
    }
}

// What the keyboard module gives for a PC key: a desktop key that is that PC key gives the same.
std::vector<uint8_t> Pc(PcKey key, PcModifiers mods = {}) {
    const PcKeyResult r = TranslatePcKey(key, mods);
    if (r.kind != PcKeyResult::Kind::kKeystroke) return {};
    if (r.keystroke.code != 0) return {r.keystroke.code};
    return {0, r.keystroke.scan};
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct KeyCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<uint8_t> bytes;
    bool toggle = false;
    bool screenshot = false;
};

std::vector<KeyCase> KeyCases() {
    const Uint16 numLock = KMOD_NUM;
    const PcModifiers shift{.shift = true};
    const PcModifiers ctrl{.ctrl = true};
    const PcModifiers alt{.alt = true};
    return {
        // Characters: what the desktop typed, in code page 437.
        {"letter", Press(SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, "q"), {'q'}},
        {"shifted letter", Press(SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT, "Q"), {'Q'}},
        // On a French layout the key in the Q position types "a": the character counts, not the
        // place.
        {"layout letter", Press(SDLK_a, SDL_SCANCODE_Q, KMOD_NONE, "a"), {'a'}},
        {"space", Press(SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, " "), {32}},
        {"minus", Press(SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, "-"), {'-'}},
        {"plus typed with shift", Press(SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT, "+"), {'+'}},
        {"accented letter", Press(SDLK_e, SDL_SCANCODE_2, KMOD_NONE, "\xC3\xA9"), {130}},
        {"sharp s", Press(SDLK_s, SDL_SCANCODE_MINUS, KMOD_NONE, "\xC3\x9F"), {225}},
        {"pound sign", Press(SDLK_3, SDL_SCANCODE_3, KMOD_LSHIFT, "\xC2\xA3"), {156}},
        {"euro sign is not on the PC",
         Press(SDLK_e, SDL_SCANCODE_E, KMOD_RALT, "\xE2\x82\xAC"),
         {}},
        {"AltGr character", Press(SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, "@"), {'@'}},
        {"AltGr arrow is no arrow", Press(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_RALT), {}},
        {"two characters in one text",
         Press(SDLK_e, SDL_SCANCODE_E, KMOD_NONE,
               "\xC2\xB1"
               "e"),
         {241, 'e'}},
        // Keys the PC decides, each the PC key of the same name.
        {"enter", Press(SDLK_RETURN, SDL_SCANCODE_RETURN), Pc(PcKey::kEnter)},
        {"ctrl enter", Press(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL),
         Pc(PcKey::kEnter, ctrl)},
        {"escape", Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), Pc(PcKey::kEscape)},
        {"backspace", Press(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), Pc(PcKey::kBackspace)},
        {"ctrl backspace", Press(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_RCTRL),
         Pc(PcKey::kBackspace, ctrl)},
        {"tab", Press(SDLK_TAB, SDL_SCANCODE_TAB), Pc(PcKey::kTab)},
        {"shift tab", Press(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT), Pc(PcKey::kTab, shift)},
        {"up", Press(SDLK_UP, SDL_SCANCODE_UP), Pc(PcKey::kUp)},
        {"down", Press(SDLK_DOWN, SDL_SCANCODE_DOWN), Pc(PcKey::kDown)},
        {"left", Press(SDLK_LEFT, SDL_SCANCODE_LEFT), Pc(PcKey::kLeft)},
        {"right", Press(SDLK_RIGHT, SDL_SCANCODE_RIGHT), Pc(PcKey::kRight)},
        {"page up", Press(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP), Pc(PcKey::kPageUp)},
        {"page down", Press(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN), Pc(PcKey::kPageDown)},
        {"home", Press(SDLK_HOME, SDL_SCANCODE_HOME), Pc(PcKey::kHome)},
        {"end", Press(SDLK_END, SDL_SCANCODE_END), Pc(PcKey::kEnd)},
        {"insert", Press(SDLK_INSERT, SDL_SCANCODE_INSERT), Pc(PcKey::kInsert)},
        {"delete", Press(SDLK_DELETE, SDL_SCANCODE_DELETE), Pc(PcKey::kDelete)},
        {"ctrl left", Press(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL), Pc(PcKey::kLeft, ctrl)},
        {"ctrl right", Press(SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_RCTRL), Pc(PcKey::kRight, ctrl)},
        {"ctrl page up", Press(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_LCTRL),
         Pc(PcKey::kPageUp, ctrl)},
        {"ctrl insert gives nothing", Press(SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LCTRL), {}},
        {"arrows ignore NumLock", Press(SDLK_UP, SDL_SCANCODE_UP, numLock), Pc(PcKey::kUp)},
        {"F1", Press(SDLK_F1, SDL_SCANCODE_F1), Pc(PcKey::kF1)},
        {"F6", Press(SDLK_F6, SDL_SCANCODE_F6), Pc(PcKey::kF6)},
        {"shift F2", Press(SDLK_F2, SDL_SCANCODE_F2, KMOD_RSHIFT), Pc(PcKey::kF2, shift)},
        {"ctrl F3", Press(SDLK_F3, SDL_SCANCODE_F3, KMOD_LCTRL), Pc(PcKey::kF3, ctrl)},
        {"alt F4", Press(SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT), Pc(PcKey::kF4, alt)},
        {"F12 takes a screenshot", Press(SDLK_F12, SDL_SCANCODE_F12), {}, false, true},
        {"ctrl F12 takes a screenshot", Press(SDLK_F12, SDL_SCANCODE_F12, KMOD_LCTRL), {}, false,
         true},
        {"ctrl A", Press(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL), Pc(PcKey::kA, ctrl)},
        {"ctrl Z", Press(SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL), Pc(PcKey::kZ, ctrl)},
        // Ctrl with a letter is the layout's letter; Alt with one is the key's position.
        {"layout ctrl letter", Press(SDLK_a, SDL_SCANCODE_Q, KMOD_LCTRL), Pc(PcKey::kA, ctrl)},
        {"ctrl bracket", Press(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL),
         Pc(PcKey::kLeftBracket, ctrl)},
        {"ctrl digit gives nothing", Press(SDLK_5, SDL_SCANCODE_5, KMOD_LCTRL), {}},
        {"left alt letter", Press(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, "q"), Pc(PcKey::kQ, alt)},
        {"layout alt letter", Press(SDLK_a, SDL_SCANCODE_Q, KMOD_LALT, "a"), Pc(PcKey::kQ, alt)},
        {"alt letter of a layout without it", Press(SDLK_UNKNOWN, SDL_SCANCODE_X, KMOD_LALT),
         Pc(PcKey::kX, alt)},
        {"alt 1", Press(SDLK_1, SDL_SCANCODE_1, KMOD_LALT), Pc(PcKey::k1, alt)},
        {"alt 0 on a layout whose key types a grave",
         Press(static_cast<SDL_Keycode>(0xE0), SDL_SCANCODE_0, KMOD_LALT), Pc(PcKey::k0, alt)},
        {"alt punctuation gives nothing", Press(SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT), {}},
        // The keypad: the desktop's text decides a digit; without text it is the PC's keypad key
        // with NumLock off.
        {"keypad 8 with NumLock", Press(SDLK_KP_8, SDL_SCANCODE_KP_8, numLock, "8"), {'8'}},
        {"keypad 8 without NumLock", Press(SDLK_KP_8, SDL_SCANCODE_KP_8), Pc(PcKey::kKeypad8)},
        {"keypad 8, shift inverts NumLock",
         Press(SDLK_KP_8, SDL_SCANCODE_KP_8, numLock | KMOD_LSHIFT), Pc(PcKey::kKeypad8)},
        {"keypad 0 without NumLock", Press(SDLK_KP_0, SDL_SCANCODE_KP_0), Pc(PcKey::kKeypad0)},
        {"keypad point without NumLock", Press(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD),
         Pc(PcKey::kKeypadPeriod)},
        {"keypad 3 without NumLock", Press(SDLK_KP_3, SDL_SCANCODE_KP_3), Pc(PcKey::kKeypad3)},
        {"keypad ctrl 4 without NumLock", Press(SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_LCTRL),
         Pc(PcKey::kKeypad4, ctrl)},
        {"keypad 5 without NumLock gives nothing", Press(SDLK_KP_5, SDL_SCANCODE_KP_5), {}},
        // The desktop's text decides, whatever NumLock state SDL believes.
        {"keypad digit the desktop typed",
         Press(SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, "0"),
         {'0'}},
        {"keypad point on a layout with a decimal comma",
         Press(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, numLock, ","),
         {','}},
        {"keypad arrow settled by the next press",
         {Down(SDLK_KP_4, SDL_SCANCODE_KP_4), Down(SDLK_b, SDL_SCANCODE_B), TextEvent("b")},
         Pc(PcKey::kKeypad4) + std::vector<uint8_t>{'b'}},
        {"keypad plus", Press(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, "+"),
         Pc(PcKey::kKeypadPlus)},
        {"keypad minus", Press(SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, numLock, "-"),
         Pc(PcKey::kKeypadMinus)},
        {"keypad enter", Press(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), Pc(PcKey::kKeypadEnter)},
        // The platform's keys: the window's, never the game's.
        {"F11 toggles fullscreen", Press(SDLK_F11, SDL_SCANCODE_F11), {}, true},
        {"alt enter toggles fullscreen",
         Press(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, "\r"),
         {},
         true},
        {"alt keypad enter toggles fullscreen",
         Press(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT),
         {},
         true},
        {"ctrl alt enter is no toggle",
         Press(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_LALT),
         {}},
        {"shift alone", Press(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), {}},
    };
}

}  // namespace

TEST(SdlKeyboardMapping, EachPressGivesThePcBytesOnce) {
    for (const KeyCase& c : KeyCases()) {
        SCOPED_TRACE(c.name);
        SdlKeyboard k;
        PlatformKeys gate;
        Feed(k, c.events, &gate);
        EXPECT_EQ(Drain(k), c.bytes);
        EXPECT_EQ(gate.toggles, c.toggle ? 1 : 0);
        EXPECT_EQ(gate.screenshots, c.screenshot ? 1 : 0);
        // Without the session the platform's keys give the game nothing either.
        SdlKeyboard alone;
        Feed(alone, c.events);
        EXPECT_EQ(Drain(alone), c.bytes);
    }
}

TEST(SdlKeyboardMapping, ToggleKeysStayOutOfTheGameAroundOtherKeys) {
    SdlKeyboard k;
    PlatformKeys gate;
    Feed(k, Press(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a"), &gate);
    Feed(k, Press(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), &gate);
    Feed(k, Press(SDLK_F12, SDL_SCANCODE_F12), &gate);
    Feed(k, Press(SDLK_RETURN, SDL_SCANCODE_RETURN), &gate);
    EXPECT_EQ(Drain(k), (std::vector<uint8_t>{'a', 13}));
    EXPECT_EQ(gate.toggles, 1);
    EXPECT_EQ(gate.screenshots, 1);
}

TEST(SdlKeyboardMapping, TheWindowsOwnKeysAreNamedForTheBackEnd) {
    const struct {
        SDL_Keycode sym;
        SDL_Scancode sc;
        Uint16 mod;
        PlatformKey expected;
    } cases[] = {
        {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, PlatformKey::kFullscreen},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, PlatformKey::kFullscreen},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, PlatformKey::kPause},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL, PlatformKey::kPause},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, PlatformKey::kNone},
        {SDLK_F6, SDL_SCANCODE_F6, KMOD_NONE, PlatformKey::kNone},
        {SDLK_F7, SDL_SCANCODE_F7, KMOD_NONE, PlatformKey::kVolumeDown},
        {SDLK_F8, SDL_SCANCODE_F8, KMOD_NONE, PlatformKey::kVolumeUp},
        {SDLK_F9, SDL_SCANCODE_F9, KMOD_LSHIFT, PlatformKey::kMute},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, PlatformKey::kPictureMode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sym);
        SDL_Keysym key{};
        key.sym = c.sym;
        key.scancode = c.sc;
        key.mod = c.mod;
        const SdlKeyboard::PressResult r = SdlKeyboard::TranslatePress(key);
        EXPECT_EQ(r.platformKey, c.expected);
        if (c.expected != PlatformKey::kNone) {
            // Decided here, so no text that follows reaches the game either.
            EXPECT_TRUE(r.handled);
            EXPECT_FALSE(r.keystroke.has_value());
            EXPECT_FALSE(r.unlessText.has_value());
        }
    }
    // The Pause key and its text give the game nothing; a key the session takes gives no text,
    // and its repeats give nothing either.
    SdlKeyboard k;
    PlatformKeys gate;
    Feed(k, Press(SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, "p"), &gate);
    EXPECT_TRUE(Drain(k).empty());
    EXPECT_EQ(gate.pauses, 1);
    EXPECT_EQ(gate.toggles, 0);
    struct TakesAll : KeyGate {
        bool TakeKeyPress(const WindowKeyPress&) override { return true; }
    } all;
    Feed(k, {Down(SDLK_a, SDL_SCANCODE_A), TextEvent("a"), Down(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true),
             TextEvent("a")},
         &all);
    Feed(k, {Down(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true), TextEvent("a"), Up(SDLK_a, SDL_SCANCODE_A)});
    EXPECT_TRUE(Drain(k).empty());
}

// A paused game waits for a key: the modifier and lock keys alone are not one, every other key is.
TEST(SdlKeyboardMapping, ModifierAndLockKeysAloneAreNotAKeyThatEndsAPause) {
    const struct {
        SDL_Keycode sym;
        bool modifier;
    } cases[] = {
        {SDLK_LSHIFT, true},  {SDLK_RSHIFT, true},      {SDLK_LCTRL, true},
        {SDLK_RCTRL, true},   {SDLK_LALT, true},        {SDLK_RALT, true},
        {SDLK_LGUI, true},    {SDLK_RGUI, true},        {SDLK_MODE, true},
        {SDLK_CAPSLOCK, true}, {SDLK_NUMLOCKCLEAR, true}, {SDLK_SCROLLLOCK, true},
        {SDLK_a, false},      {SDLK_SPACE, false},      {SDLK_RETURN, false},
        {SDLK_LEFT, false},   {SDLK_F1, false},         {SDLK_ESCAPE, false},
        {SDLK_KP_PLUS, false},
    };
    for (const auto& c : cases) {
        for (const Uint16 mod : {KMOD_NONE, KMOD_LALT, KMOD_LCTRL}) {
            SDL_Keysym key{};
            key.sym = c.sym;
            key.mod = mod;
            EXPECT_EQ(SdlKeyboard::TranslatePress(key).key == PcKey::kModifier, c.modifier)
                << SDL_GetKeyName(c.sym) << " with " << mod;
        }
    }
}

TEST(SdlKeyboardRepeat, ARepeatWaitsUntilTheSameKeystrokeIsRead) {
    SdlKeyboard k;
    // Right held: the desktop repeats it, but only one keystroke waits until the game reads it.
    k.HandleEvent(Down(SDLK_RIGHT, SDL_SCANCODE_RIGHT));
    for (int i = 0; i < 5; ++i) {
        k.HandleEvent(Down(SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, true));
    }
    EXPECT_EQ(k.Buffer().Waiting(), 1u);
    EXPECT_EQ(Drain(k), (std::vector<uint8_t>{0, 77}));
    // Once read, the next repeat is queued again.
    k.HandleEvent(Down(SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, true));
    EXPECT_EQ(Drain(k), (std::vector<uint8_t>{0, 77}));
    // A character key repeats through its text the same way.
    k.HandleEvent(Down(SDLK_a, SDL_SCANCODE_A));
    k.HandleEvent(TextEvent("a"));
    k.HandleEvent(Down(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true));
    k.HandleEvent(TextEvent("a"));
    EXPECT_EQ(Drain(k), (std::vector<uint8_t>{'a'}));
    // Fresh presses are never held back, even of a keystroke that waits.
    Feed(k, Press(SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, "z"));
    Feed(k, Press(SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, "z"));
    EXPECT_EQ(Drain(k), (std::vector<uint8_t>{'z', 'z'}));
}

TEST(SdlKeyboardRepeat, FocusLossReleasesHeldKeys) {
    for (const bool focusLost : {false, true}) {
        SCOPED_TRACE(focusLost ? "focus lost" : "focus kept");
        SdlKeyboard k;
        k.HandleEvent(Down(SDLK_UP, SDL_SCANCODE_UP));
        k.HandleEvent(Down(SDLK_a, SDL_SCANCODE_A));
        k.HandleEvent(TextEvent("a"));
        Drain(k);
        if (focusLost) {
            k.HandleEvent(FocusLost());
        }
        k.HandleEvent(Down(SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, true));
        k.HandleEvent(Down(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true));
        k.HandleEvent(TextEvent("a"));
        const std::vector<uint8_t> expected =
            focusLost ? std::vector<uint8_t>{} : std::vector<uint8_t>{0, 72, 'a'};
        EXPECT_EQ(Drain(k), expected);
        // A new press after the focus came back works as ever.
        Feed(k, Press(SDLK_UP, SDL_SCANCODE_UP));
        EXPECT_EQ(Drain(k), (std::vector<uint8_t>{0, 72}));
    }
}

TEST(SdlKeyboardBuffer, FifteenKeystrokesWaitAndTheSixteenthIsDropped) {
    SdlKeyboard k;
    const char letters[] = "abcdefghijklmnop";  // sixteen
    for (int i = 0; i < 16; ++i) {
        const auto sym = static_cast<SDL_Keycode>(SDLK_a + i);
        const auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
        Feed(k, Press(sym, sc, KMOD_NONE, std::string(1, letters[i])));
    }
    EXPECT_EQ(k.Buffer().Waiting(), 15u);
    // Reading one makes room for one more.
    EXPECT_EQ(k.Buffer().ReadByte(), 'a');
    Feed(k, Press(SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, "z"));
    Feed(k, Press(SDLK_y, SDL_SCANCODE_Y, KMOD_NONE, "y"));
    const std::vector<uint8_t> expected{'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i',
                                        'j', 'k', 'l', 'm', 'n', 'o', 'z'};
    EXPECT_EQ(Drain(k), expected);
}

TEST(SdlKeyboardBuffer, AnExtendedKeyIsOneKeystrokeOfTwoBytes) {
    SdlKeyboard k;
    for (int i = 0; i < 16; ++i) {
        Feed(k, Press(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL));
    }
    EXPECT_EQ(k.Buffer().Waiting(), 15u);
    // Reading its 0 takes the keystroke out of the buffer; its scan code follows on the next read.
    EXPECT_EQ(k.Buffer().ReadByte(), 0);
    EXPECT_EQ(k.Buffer().Waiting(), 14u);
    Feed(k, Press(SDLK_b, SDL_SCANCODE_B, KMOD_NONE, "b"));
    EXPECT_EQ(k.Buffer().ReadByte(), 115);
    std::vector<uint8_t> rest = Drain(k);
    ASSERT_EQ(rest.size(), 29u);
    EXPECT_EQ(rest.back(), 'b');
    for (size_t i = 0; i + 1 < rest.size(); ++i) {
        EXPECT_EQ(rest[i], i % 2 == 0 ? 0 : 115) << "at " << i;
    }
}

TEST(SdlKeyboardBuffer, FlushDiscardsWaitingKeystrokesAndAHalfReadExtendedKey) {
    SdlBackend backend;  // never opened: its keyboard is fed directly
    InstallBackend(&backend);
    SdlKeyboard& k = backend.Keyboard();
    Feed(k, Press(SDLK_x, SDL_SCANCODE_X, KMOD_NONE, "x"));
    Feed(k, Press(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN));
    Feed(k, Press(SDLK_n, SDL_SCANCODE_N, KMOD_NONE, "n"));
    ASSERT_TRUE(KeyAvailable());
    FlushKeyboard();
    EXPECT_FALSE(KeyAvailable());

    // An extended key whose 0 the game has read: the flush takes its scan code too.
    Feed(k, Press(SDLK_DOWN, SDL_SCANCODE_DOWN));
    ASSERT_EQ(ReadKeyByte(), 0);
    FlushKeyboard();
    EXPECT_FALSE(KeyAvailable());

    // Keys typed after the flush arrive as usual.
    Feed(k, Press(SDLK_y, SDL_SCANCODE_Y, KMOD_NONE, "y"));
    EXPECT_TRUE(KeyAvailable());
    EXPECT_EQ(ReadKeyByte(), 'y');
    InstallBackend(nullptr);
}

TEST(Cp437, TypedTextBecomesCodePage437) {
    struct Case {
        const char* utf8;
        std::vector<uint8_t> codes;
    };
    const Case cases[] = {
        {"A~ ", {'A', '~', ' '}},
        {"\xC3\x87\xC3\xBC", {128, 129}},          // the first two of the upper half
        {"\xC2\xA0", {255}},                       // the last: no-break space
        {"\xE2\x96\x91\xE2\x96\x88", {176, 219}},  // shade and block
        {"\x7F\x01\t", {}},                        // control characters are not characters
        {"\xF0\x9F\x98\x80", {}},                  // not in the code page
        {"\xC3", {}},                              // truncated sequence
        {"\x80"
         "a\xC0\xAF"
         "b",
         {'a', 'b'}},  // stray and overlong bytes are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        SdlKeyboard k;
        k.HandleEvent(Down(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN));
        k.HandleEvent(TextEvent(c.utf8));
        EXPECT_EQ(Drain(k), c.codes);
    }
}
