// The browser's key presses become the same keystrokes as on the desktop.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
Keystroke E(int s) {
    return Keystroke::Extended(static_cast<uint8_t>(s));
}

constexpr bool kCtrl = true, kShift = true, kAlt = true, kMeta = true;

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
    {"up", Press("ArrowUp", "ArrowUp"), E(72), true},
    {"down", Press("ArrowDown", "ArrowDown"), E(80), true},
    {"left", Press("ArrowLeft", "ArrowLeft"), E(75), true},
    {"right", Press("ArrowRight", "ArrowRight"), E(77), true},
    {"ctrl left", Press("ArrowLeft", "ArrowLeft", kCtrl), E(115), true},
    {"ctrl right", Press("ArrowRight", "ArrowRight", kCtrl), E(116), true},
    {"page up", Press("PageUp", "PageUp"), E(73), true},
    {"page down", Press("PageDown", "PageDown"), E(81), true},
    {"home", Press("Home", "Home"), E(71), true},
    {"end", Press("End", "End"), E(79), true},
    {"insert", Press("Insert", "Insert"), E(82), true},
    {"delete", Press("Delete", "Delete"), E(83), true},
    {"ctrl insert gives nothing", Press("Insert", "Insert", kCtrl), std::nullopt, true},
    {"alt left is plain left", Press("ArrowLeft", "ArrowLeft", false, false, kAlt), E(75), true},
    {"keypad 4 with NumLock off", Press("ArrowLeft", "Numpad4"), E(75), true},
    {"keypad 4 with NumLock on", Press("4", "Numpad4"), C('4'), true},
    {"keypad centre with NumLock off", Press("Clear", "Numpad5"), std::nullopt, true},
    {"F1", Press("F1", "F1"), E(59), false},
    {"F10", Press("F10", "F10"), E(68), false},
    {"shift F1", Press("F1", "F1", false, kShift), E(84), false},
    {"ctrl F1", Press("F1", "F1", kCtrl), E(94), false},
    {"alt F10", Press("F10", "F10", false, false, kAlt), E(113), false},
    {"F11 stays the browser's", Press("F11", "F11"), std::nullopt, false},
    {"shift tab", Press("Tab", "Tab", false, kShift), E(15), true},
    {"alt letter by position", Press("x", "KeyX", false, false, kAlt), E(45), false},
    {"alt 1", Press("1", "Digit1", false, false, kAlt), E(120), false},
    {"alt 0", Press("0", "Digit0", false, false, kAlt), E(129), false},
    // Control keys and Ctrl combinations.
    {"enter", Press("Enter", "Enter"), C(13), true},
    {"ctrl enter", Press("Enter", "NumpadEnter", kCtrl), C(10), true},
    {"escape", Press("Escape", "Escape"), C(27), true},
    {"backspace", Press("Backspace", "Backspace"), C(8), true},
    {"ctrl backspace", Press("Backspace", "Backspace", kCtrl), C(127), true},
    {"tab", Press("Tab", "Tab"), C(9), true},
    {"ctrl a", Press("a", "KeyA", kCtrl), C(1), false},
    {"ctrl shift z", Press("Z", "KeyZ", kCtrl, kShift), C(26), false},
    {"ctrl letter of another script, by position", Press("\xD1\x84", "KeyA", kCtrl), C(1), false},
    {"ctrl bracket", Press("[", "BracketLeft", kCtrl), C(27), false},
    {"ctrl digit gives nothing", Press("5", "Digit5", kCtrl), std::nullopt, false},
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
        EXPECT_FALSE(r.fullscreenToggle);
    }
}

TEST(WebKeys, AltEnterSwitchesFullScreenAndNeverReachesTheGame) {
    for (const char* code : {"Enter", "NumpadEnter"}) {
        SCOPED_TRACE(code);
        const WebKeyResult r = TranslateWebKey(Press("Enter", code, false, false, kAlt));
        EXPECT_TRUE(r.fullscreenToggle);
        EXPECT_FALSE(r.keystroke.has_value());
        EXPECT_TRUE(r.preventDefault);
    }
    // With Ctrl as well (how some systems report AltGr) it is no toggle.
    const WebKeyResult altGr = TranslateWebKey(Press("Enter", "Enter", kCtrl, false, kAlt));
    EXPECT_FALSE(altGr.fullscreenToggle);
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
