// The browser's key presses become the same keystrokes as on the desktop.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/pc/pc_keyboard.h"

namespace {

struct KeyCase {
    const char* what;
    WebKeyPress press;
    std::optional<Keystroke> keystroke;
    bool preventDefault;
};

WebKeyPress Press(const char* key, const char* code, bool ctrl = false, bool shift = false,
                  bool alt = false, bool meta = false) {
    return WebKeyPress{key, code, ctrl, shift, alt, meta};
}

Keystroke C(int c) {
    return Keystroke::Char(static_cast<uint8_t>(c));
}

constexpr bool kCtrl = true, kShift = true, kAlt = true, kMeta = true;

// What the keyboard module gives for a PC key: a browser key that is that PC key gives the same.
std::optional<Keystroke> Pc(PcKey key, PcModifiers mods = {}) {
    const PcKeyResult r = TranslatePcKey(key, mods);
    if (r.kind != PcKeyResult::Kind::kKeystroke) return std::nullopt;
    return r.keystroke;
}
constexpr PcModifiers kPcShift{.shift = true};
constexpr PcModifiers kPcCtrl{.ctrl = true};
constexpr PcModifiers kPcAlt{.alt = true};

const KeyCase kCases[] = {
    // Characters, by what the layout typed.
    {"letter", Press("q", "KeyQ"), C('q'), true},
    {"capital", Press("Q", "KeyQ", false, kShift), C('Q'), true},
    {"space", Press(" ", "Space"), C(32), true},
    {"plus from the keypad", Press("+", "NumpadAdd"), C('+'), true},
    {"minus", Press("-", "Minus"), C('-'), true},
    {"digit", Press("6", "Digit6"), C('6'), true},
    {"code page 437 letter", Press("\xC3\xA9", "Digit2"), C(130), true},
    {"character code page 437 lacks", Press("\xE2\x82\xAC", "KeyE"), std::nullopt, true},
    {"AltGr character", Press("@", "KeyQ", kCtrl, false, kAlt), C('@'), true},
    // Extended keys: 0 and the PC scan code.
    {"up", Press("ArrowUp", "ArrowUp"), Pc(PcKey::kUp), true},
    {"down", Press("ArrowDown", "ArrowDown"), Pc(PcKey::kDown), true},
    {"left", Press("ArrowLeft", "ArrowLeft"), Pc(PcKey::kLeft), true},
    {"right", Press("ArrowRight", "ArrowRight"), Pc(PcKey::kRight), true},
    {"ctrl left", Press("ArrowLeft", "ArrowLeft", kCtrl), Pc(PcKey::kLeft, kPcCtrl), true},
    {"ctrl right", Press("ArrowRight", "ArrowRight", kCtrl), Pc(PcKey::kRight, kPcCtrl), true},
    {"page up", Press("PageUp", "PageUp"), Pc(PcKey::kPageUp), true},
    {"page down", Press("PageDown", "PageDown"), Pc(PcKey::kPageDown), true},
    {"home", Press("Home", "Home"), Pc(PcKey::kHome), true},
    {"end", Press("End", "End"), Pc(PcKey::kEnd), true},
    {"insert", Press("Insert", "Insert"), Pc(PcKey::kInsert), true},
    {"delete", Press("Delete", "Delete"), Pc(PcKey::kDelete), true},
    {"ctrl insert gives nothing", Press("Insert", "Insert", kCtrl), std::nullopt, true},
    {"alt left is plain left", Press("ArrowLeft", "ArrowLeft", false, false, kAlt),
     Pc(PcKey::kLeft), true},
    {"keypad 4 with NumLock off", Press("ArrowLeft", "Numpad4"), Pc(PcKey::kKeypad4), true},
    {"keypad 4 with NumLock on", Press("4", "Numpad4"), C('4'), true},
    {"keypad centre with NumLock off", Press("Clear", "Numpad5"), std::nullopt, true},
    {"F1", Press("F1", "F1"), Pc(PcKey::kF1), false},
    {"F6", Press("F6", "F6"), Pc(PcKey::kF6), false},
    {"shift F1", Press("F1", "F1", false, kShift), Pc(PcKey::kF1, kPcShift), false},
    {"ctrl F1", Press("F1", "F1", kCtrl), Pc(PcKey::kF1, kPcCtrl), false},
    {"alt F6", Press("F6", "F6", false, false, kAlt), Pc(PcKey::kF6, kPcAlt), false},
    {"F11 stays the browser's", Press("F11", "F11"), std::nullopt, false},
    {"shift tab", Press("Tab", "Tab", false, kShift), Pc(PcKey::kTab, kPcShift), true},
    {"alt letter by position", Press("x", "KeyX", false, false, kAlt), Pc(PcKey::kX, kPcAlt),
     false},
    {"alt 1", Press("1", "Digit1", false, false, kAlt), Pc(PcKey::k1, kPcAlt), false},
    {"alt 0", Press("0", "Digit0", false, false, kAlt), Pc(PcKey::k0, kPcAlt), false},
    // Control keys and Ctrl combinations.
    {"enter", Press("Enter", "Enter"), Pc(PcKey::kEnter), true},
    {"ctrl enter", Press("Enter", "NumpadEnter", kCtrl), Pc(PcKey::kKeypadEnter, kPcCtrl), true},
    {"escape", Press("Escape", "Escape"), Pc(PcKey::kEscape), true},
    {"backspace", Press("Backspace", "Backspace"), Pc(PcKey::kBackspace), true},
    {"ctrl backspace", Press("Backspace", "Backspace", kCtrl), Pc(PcKey::kBackspace, kPcCtrl),
     true},
    {"tab", Press("Tab", "Tab"), Pc(PcKey::kTab), true},
    {"ctrl a", Press("a", "KeyA", kCtrl), Pc(PcKey::kA, kPcCtrl), false},
    {"ctrl shift z", Press("Z", "KeyZ", kCtrl, kShift), Pc(PcKey::kZ, kPcCtrl), false},
    {"ctrl letter of another script, by position", Press("\xD1\x84", "KeyA", kCtrl),
     Pc(PcKey::kA, kPcCtrl), false},
    {"ctrl bracket", Press("[", "BracketLeft", kCtrl), Pc(PcKey::kLeftBracket, kPcCtrl), false},
    {"ctrl digit gives nothing", Press("5", "Digit5", kCtrl), std::nullopt, false},
    {"ctrl letter of the layout", Press("q", "KeyA", kCtrl), Pc(PcKey::kQ, kPcCtrl), false},
    {"alt letter by position on another layout", Press("q", "KeyA", false, false, kAlt),
     Pc(PcKey::kA, kPcAlt), false},
    {"ctrl page down", Press("PageDown", "PageDown", kCtrl), Pc(PcKey::kPageDown, kPcCtrl), true},
    {"alt punctuation gives nothing", Press("-", "Minus", false, false, kAlt), std::nullopt, false},
    // Keys that give the PC nothing and stay the browser's.
    {"shift alone", Press("Shift", "ShiftLeft", false, kShift), std::nullopt, false},
    {"dead key", Press("Dead", "BracketRight"), std::nullopt, false},
    {"system shortcut", Press("c", "KeyC", false, false, false, kMeta), std::nullopt, false},
    {"empty key text", Press("", ""), std::nullopt, false},
};

TEST(WebKeys, PressesGiveTheDesktopKeystrokes) {
    for (const KeyCase& k : kCases) {
        SCOPED_TRACE(k.what);
        const WebKeyResult r = TranslateWebKey(k.press);
        ASSERT_EQ(r.keystroke.has_value(), k.keystroke.has_value());
        if (k.keystroke) {
            EXPECT_EQ(r.keystroke->code, k.keystroke->code);
            EXPECT_EQ(r.keystroke->scan, k.keystroke->scan);
        }
        EXPECT_EQ(r.preventDefault, k.preventDefault);
        EXPECT_EQ(r.platformKey, PlatformKey::kNone);
    }
}

// The window session's part of the route as the keyboard sees it: the platform's keys go no
// further, and their fresh presses are counted.
struct PlatformKeys : KeyGate {
    int screenshots = 0;
    bool TakeKeyPress(const WindowKeyPress& p) override {
        if (p.platform == PlatformKey::kNone) return false;
        screenshots += p.platform == PlatformKey::kScreenshot && !p.repeat ? 1 : 0;
        return true;
    }
};

TEST(WebKeys, F12SavesThePictureAndTheGameNeverSeesIt) {
    for (const WebKeyPress& p : {Press("F12", "F12"), Press("F12", "F12", kCtrl)}) {
        const WebKeyResult r = TranslateWebKey(p);
        EXPECT_EQ(r.platformKey, PlatformKey::kScreenshot);
        EXPECT_FALSE(r.keystroke.has_value());
        EXPECT_TRUE(r.preventDefault);
    }
    WebKeyboard k;
    PlatformKeys gate;
    EXPECT_TRUE(k.Press(Press("F12", "F12"), false, &gate).preventDefault);
    EXPECT_TRUE(k.Press(Press("F12", "F12"), true, &gate).preventDefault);
    EXPECT_EQ(gate.screenshots, 1) << "a held F12 is one press";
    EXPECT_FALSE(k.Buffer().Available());
}

TEST(WebKeys, AltEnterSwitchesFullScreenAndNeverReachesTheGame) {
    for (const char* code : {"Enter", "NumpadEnter"}) {
        SCOPED_TRACE(code);
        const WebKeyResult r = TranslateWebKey(Press("Enter", code, false, false, kAlt));
        EXPECT_EQ(r.platformKey, PlatformKey::kFullscreen);
        EXPECT_FALSE(r.keystroke.has_value());
        EXPECT_TRUE(r.preventDefault);
    }
    // With Ctrl as well (how some systems report AltGr) it is no toggle.
    const WebKeyResult altGr = TranslateWebKey(Press("Enter", "Enter", kCtrl, false, kAlt));
    EXPECT_EQ(altGr.platformKey, PlatformKey::kNone);
}

TEST(WebKeys, ThePagesOwnKeysAreNamedAndKeptFromTheGame) {
    const struct {
        WebKeyPress press;
        PlatformKey expected;
    } cases[] = {
        {Press("Enter", "Enter", false, false, kAlt), PlatformKey::kFullscreen},
        {Press("Enter", "NumpadEnter", false, false, kAlt), PlatformKey::kFullscreen},
        {Press("Pause", "Pause"), PlatformKey::kPause},
        {Press("Pause", "Pause", kCtrl), PlatformKey::kPause},
        // F11 is the browser's own full screen, not the page's.
        {Press("F11", "F11"), PlatformKey::kNone},
        {Press("Enter", "Enter"), PlatformKey::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.press.key) + " " + std::string(c.press.code));
        const WebKeyResult r = TranslateWebKey(c.press);
        EXPECT_EQ(r.platformKey, c.expected);
        if (c.expected != PlatformKey::kNone) {
            EXPECT_FALSE(r.keystroke.has_value());
        }
    }
}

// A paused game waits for a key: the modifier and lock keys alone are not one, every other key
// is; F11 is no key of the page's.
TEST(WebKeys, ModifierAndLockKeysAloneAreNotAKeyThatEndsAPause) {
    const struct {
        WebKeyPress press;
        PcKey key;
    } cases[] = {
        {Press("Shift", "ShiftLeft", false, kShift), PcKey::kModifier},
        {Press("Control", "ControlRight", kCtrl), PcKey::kModifier},
        {Press("Alt", "AltLeft", false, false, kAlt), PcKey::kModifier},
        {Press("AltGraph", "AltRight", kCtrl, false, kAlt), PcKey::kModifier},
        {Press("Meta", "MetaLeft", false, false, false, kMeta), PcKey::kModifier},
        {Press("CapsLock", "CapsLock"), PcKey::kModifier},
        {Press("NumLock", "NumLock"), PcKey::kModifier},
        {Press("a", "KeyA"), PcKey::kNone},
        {Press("c", "KeyC", false, false, false, kMeta), PcKey::kNone},
        {Press("ArrowLeft", "ArrowLeft"), PcKey::kLeft},
        {Press("F11", "F11"), PcKey::kNone},
        {Press("Escape", "Escape"), PcKey::kEscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.press.key) + " " + std::string(c.press.code));
        EXPECT_EQ(TranslateWebKey(c.press).key, c.key);
    }
}

// A held key as the canvas hears it, and how many keystrokes reach the buffer.
TEST(WebKeyboard, RepeatsOfHeldKeysOnlyAndNeverPiledUp) {
    const WebKeyPress left = Press("ArrowLeft", "ArrowLeft");
    const WebKeyPress up = Press("ArrowUp", "ArrowUp");

    WebKeyboard kb;
    // A repeat of a key never seen pressed (held before the canvas had the keyboard) gives
    // nothing, though the page still keeps it from the browser.
    EXPECT_TRUE(kb.Press(left, true).preventDefault);
    EXPECT_EQ(kb.Buffer().Waiting(), 0u);

    // Pressed, then repeated while its keystroke still waits: one keystroke.
    kb.Press(left, false);
    kb.Press(left, true);
    kb.Press(left, true);
    EXPECT_EQ(kb.Buffer().Waiting(), 1u);
    // Another key's press is queued behind it.
    kb.Press(up, false);
    EXPECT_EQ(kb.Buffer().Waiting(), 2u);
    // Once the game has read the arrow, its next repeat is queued again.
    EXPECT_EQ(kb.Buffer().ReadByte(), 0);
    EXPECT_EQ(kb.Buffer().ReadByte(), 75);
    kb.Press(left, true);
    EXPECT_EQ(kb.Buffer().Waiting(), 2u);

    // Released, or released by focus loss: its repeats give nothing.
    kb.Buffer().Clear();
    kb.Release("ArrowLeft");
    kb.Press(left, true);
    kb.Press(up, true);
    EXPECT_EQ(kb.Buffer().Waiting(), 1u);  // the up arrow is still held
    kb.LoseFocus();
    kb.Press(up, true);
    EXPECT_EQ(kb.Buffer().Waiting(), 1u);
}

TEST(WebKeyboard, FifteenKeystrokesWaitAndTheSixteenthIsDropped) {
    WebKeyboard kb;
    for (int i = 0; i < 16; ++i) {
        kb.Press(Press(i < 15 ? "a" : "b", i < 15 ? "KeyA" : "KeyB"), false);
    }
    ASSERT_EQ(kb.Buffer().Waiting(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(kb.Buffer().ReadByte(), 'a');
    }
    EXPECT_FALSE(kb.Buffer().Available());
}

}  // namespace
