// The PC keyboard module against the PC's own key codes. The expected bytes are written out from
// the PC's documented conventions (the extended keys' scan codes, the control characters, the
// BIOS's codes for Shift, Ctrl and Alt combinations, and the letter keys' positions row by row),
// never taken from the module's tables, so a wrong code in the module fails here.
#include "platform/pc/pc_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = PcKeyResult::Kind;

constexpr PcModifiers kPlain{};
constexpr PcModifiers kShift{.shift = true};
constexpr PcModifiers kCtrl{.ctrl = true};
constexpr PcModifiers kAlt{.alt = true};
constexpr PcModifiers kAltGr{.altGr = true};
constexpr PcModifiers kNumLock{.numLock = true};
constexpr PcModifiers kShiftNumLock{.shift = true, .numLock = true};

// What the program reads for a press: the bytes of ReadKeyByte, or that the layout's character
// decides, or nothing.
struct Expected {
    Kind kind;
    std::vector<uint8_t> bytes;
};

Expected Bytes(std::vector<uint8_t> b) {
    return Expected{Kind::kKeystroke, std::move(b)};
}
Expected Ext(int scan) {
    return Bytes({0, static_cast<uint8_t>(scan)});
}
const Expected kTypedChar{Kind::kTyped, {}};
const Expected kNothing{Kind::kNothing, {}};

Expected Actual(PcKey key, PcModifiers mods) {
    const PcKeyResult r = TranslatePcKey(key, mods);
    if (r.kind != Kind::kKeystroke) {
        return Expected{r.kind, {}};
    }
    if (r.keystroke.code != 0) {
        EXPECT_EQ(r.keystroke.scan, 0) << "an ordinary key has no scan code";
        return Bytes({r.keystroke.code});
    }
    return Ext(r.keystroke.scan);
}

struct Case {
    const char* what;
    PcKey key;
    PcModifiers mods;
    Expected expected;
};

const Case kCases[] = {
    // The extended keys and their scan codes.
    {"Up", PcKey::kUp, kPlain, Ext(72)},
    {"Down", PcKey::kDown, kPlain, Ext(80)},
    {"Left", PcKey::kLeft, kPlain, Ext(75)},
    {"Right", PcKey::kRight, kPlain, Ext(77)},
    {"PgUp", PcKey::kPageUp, kPlain, Ext(73)},
    {"PgDn", PcKey::kPageDown, kPlain, Ext(81)},
    {"Home", PcKey::kHome, kPlain, Ext(71)},
    {"End", PcKey::kEnd, kPlain, Ext(79)},
    {"Ins", PcKey::kInsert, kPlain, Ext(82)},
    {"Del", PcKey::kDelete, kPlain, Ext(83)},
    {"Ctrl+Left", PcKey::kLeft, kCtrl, Ext(115)},
    {"Ctrl+Right", PcKey::kRight, kCtrl, Ext(116)},
    {"Ctrl+PgUp", PcKey::kPageUp, kCtrl, Ext(0x84)},
    {"Ctrl+PgDn", PcKey::kPageDown, kCtrl, Ext(0x76)},
    {"Ctrl+Home", PcKey::kHome, kCtrl, Ext(0x77)},
    {"Ctrl+End", PcKey::kEnd, kCtrl, Ext(0x75)},
    {"Ctrl+Up gives nothing", PcKey::kUp, kCtrl, kNothing},
    {"Ctrl+Down gives nothing", PcKey::kDown, kCtrl, kNothing},
    {"Ctrl+Ins gives nothing", PcKey::kInsert, kCtrl, kNothing},
    {"Ctrl+Del gives nothing", PcKey::kDelete, kCtrl, kNothing},
    {"Shift leaves an arrow alone", PcKey::kLeft, kShift, Ext(75)},
    {"Alt leaves an arrow alone", PcKey::kLeft, kAlt, Ext(75)},
    // Function keys: alone 59..68; the BIOS's Shift, Ctrl and Alt sets start at 0x54, 0x5E, 0x68.
    // (A window takes F7..F10 before their bytes; a key script types them.)
    {"F1", PcKey::kF1, kPlain, Ext(59)},
    {"F5", PcKey::kF5, kPlain, Ext(63)},
    {"F10", PcKey::kF10, kPlain, Ext(68)},
    {"Shift+F1", PcKey::kF1, kShift, Ext(0x54)},
    {"Shift+F10", PcKey::kF10, kShift, Ext(0x5D)},
    {"Ctrl+F1", PcKey::kF1, kCtrl, Ext(0x5E)},
    {"Ctrl+F10", PcKey::kF10, kCtrl, Ext(0x67)},
    {"Alt+F1", PcKey::kF1, kAlt, Ext(0x68)},
    {"Alt+F10", PcKey::kF10, kAlt, Ext(0x71)},
    {"Alt wins over Ctrl and Shift", PcKey::kF2, PcModifiers{.shift = true, .alt = true},
     Ext(0x69)},
    {"F12 is the platform's", PcKey::kF12, kPlain, kNothing},
    {"Alt+F12 is the platform's", PcKey::kF12, kAlt, kNothing},
    // Control keys.
    {"Enter", PcKey::kEnter, kPlain, Bytes({13})},
    {"Ctrl+Enter is line feed", PcKey::kEnter, kCtrl, Bytes({10})},
    {"keypad Enter", PcKey::kKeypadEnter, kPlain, Bytes({13})},
    {"Esc", PcKey::kEscape, kPlain, Bytes({27})},
    {"Esc with Ctrl", PcKey::kEscape, kCtrl, Bytes({27})},
    {"Backspace", PcKey::kBackspace, kPlain, Bytes({8})},
    {"Ctrl+Backspace", PcKey::kBackspace, kCtrl, Bytes({127})},
    {"Tab", PcKey::kTab, kPlain, Bytes({9})},
    {"Shift+Tab", PcKey::kTab, kShift, Ext(15)},
    // Ctrl with a letter: 1..26 whatever Shift says; with [ \ ] the ASCII controls 27..29.
    {"Ctrl+A", PcKey::kA, kCtrl, Bytes({1})},
    {"Ctrl+K", PcKey::kK, kCtrl, Bytes({11})},
    {"Ctrl+Shift+Z", PcKey::kZ, PcModifiers{.shift = true, .ctrl = true}, Bytes({26})},
    {"Ctrl+[", PcKey::kLeftBracket, kCtrl, Bytes({27})},
    {"Ctrl+\\", PcKey::kBackslash, kCtrl, Bytes({28})},
    {"Ctrl+]", PcKey::kRightBracket, kCtrl, Bytes({29})},
    {"Ctrl+digit gives nothing", PcKey::k5, kCtrl, kNothing},
    {"Ctrl+unnamed key gives nothing", PcKey::kNone, kCtrl, kNothing},
    {"Ctrl alone decides nothing", PcKey::kModifier, kCtrl, kTypedChar},
    // Alt with a digit: the BIOS's 0x78.. for 1..9, then 0.
    {"Alt+1", PcKey::k1, kAlt, Ext(0x78)},
    {"Alt+9", PcKey::k9, kAlt, Ext(0x80)},
    {"Alt+0", PcKey::k0, kAlt, Ext(0x81)},
    {"Alt+bracket gives nothing", PcKey::kLeftBracket, kAlt, kNothing},
    {"Alt alone gives nothing", PcKey::kModifier, kAlt, kNothing},
    // Characters: the layout's.
    {"a letter", PcKey::kQ, kPlain, kTypedChar},
    {"a capital", PcKey::kQ, kShift, kTypedChar},
    {"a digit", PcKey::k6, kPlain, kTypedChar},
    {"an unnamed key", PcKey::kNone, kPlain, kTypedChar},
    {"AltGr with a letter", PcKey::kQ, kAltGr, kTypedChar},
    {"AltGr with an arrow", PcKey::kLeft, kAltGr, kTypedChar},
    {"AltGr with Enter", PcKey::kEnter, kAltGr, kTypedChar},
    // The keypad: digits with NumLock on, the keys printed under them with it off; Shift inverts.
    {"keypad 8, NumLock on", PcKey::kKeypad8, kNumLock, kTypedChar},
    {"keypad 8, NumLock off", PcKey::kKeypad8, kPlain, Ext(72)},
    {"keypad 8, Shift with NumLock on", PcKey::kKeypad8, kShiftNumLock, Ext(72)},
    {"keypad 8, Shift with NumLock off", PcKey::kKeypad8, kShift, kTypedChar},
    {"keypad 7 is Home", PcKey::kKeypad7, kPlain, Ext(71)},
    {"keypad 9 is PgUp", PcKey::kKeypad9, kPlain, Ext(73)},
    {"keypad 4 is Left", PcKey::kKeypad4, kPlain, Ext(75)},
    {"keypad 6 is Right", PcKey::kKeypad6, kPlain, Ext(77)},
    {"keypad 1 is End", PcKey::kKeypad1, kPlain, Ext(79)},
    {"keypad 2 is Down", PcKey::kKeypad2, kPlain, Ext(80)},
    {"keypad 3 is PgDn", PcKey::kKeypad3, kPlain, Ext(81)},
    {"keypad 0 is Ins", PcKey::kKeypad0, kPlain, Ext(82)},
    {"keypad point is Del", PcKey::kKeypadPeriod, kPlain, Ext(83)},
    {"keypad point, NumLock on", PcKey::kKeypadPeriod, kNumLock, kTypedChar},
    {"keypad 5 alone is nothing", PcKey::kKeypad5, kPlain, kNothing},
    {"keypad Ctrl+4 is Ctrl+Left", PcKey::kKeypad4, kCtrl, Ext(115)},
    {"keypad Ctrl+0 is nothing", PcKey::kKeypad0, kCtrl, kNothing},
    {"keypad plus", PcKey::kKeypadPlus, kPlain, Bytes({'+'})},
    {"keypad minus, NumLock on", PcKey::kKeypadMinus, kNumLock, Bytes({'-'})},
    {"keypad times", PcKey::kKeypadMultiply, kPlain, Bytes({'*'})},
    {"keypad divide", PcKey::kKeypadDivide, kPlain, Bytes({'/'})},
    // The platform's own keys never reach the game.
    {"F11", PcKey::kF11, kPlain, kNothing},
    {"Alt+Enter", PcKey::kEnter, kAlt, kNothing},
    {"Alt+keypad Enter", PcKey::kKeypadEnter, kAlt, kNothing},
    {"Pause", PcKey::kPause, kPlain, kNothing},
    {"Ctrl+Pause", PcKey::kPause, kCtrl, kNothing},
};

void ExpectCase(const Case& c) {
    SCOPED_TRACE(c.what);
    const Expected got = Actual(c.key, c.mods);
    EXPECT_EQ(got.kind, c.expected.kind);
    EXPECT_EQ(got.bytes, c.expected.bytes);
}

TEST(PcKeyboard, KeysGiveThePcBytes) {
    for (const Case& c : kCases) ExpectCase(c);
}

// Alt with a letter gives the letter key's scan code: its place on the keyboard, counted along
// the three letter rows, which begin at 16 (Q), 30 (A) and 44 (Z).
TEST(PcKeyboard, AltLettersGiveTheKeysPositions) {
    const struct {
        const char* row;
        int firstScan;
    } rows[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
    int letters = 0;
    for (const auto& r : rows) {
        for (int i = 0; r.row[i] != '\0'; ++i) {
            const char letter = r.row[i];
            ExpectCase(Case{"Alt+letter", PcLetterKey(letter), kAlt, Ext(r.firstScan + i)});
            // The layout's letter in either case names the same key.
            EXPECT_EQ(PcLetterKey(static_cast<char>(letter - 'A' + 'a')), PcLetterKey(letter));
            ++letters;
        }
    }
    EXPECT_EQ(letters, 26);
    // Alt+Shift is still Alt.
    ExpectCase(Case{"Alt+Shift+A", PcKey::kA, PcModifiers{.shift = true, .alt = true}, Ext(30)});
}

// Ctrl with each letter gives its place in the alphabet, from the letter's own character.
TEST(PcKeyboard, CtrlLettersGiveTheirControlCodes) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        ExpectCase(Case{"Ctrl+letter", PcLetterKey(letter), kCtrl,
                        Bytes({static_cast<uint8_t>(letter & 0x1F)})});
    }
}

TEST(PcKeyboard, KeysByCharacterAndNumber) {
    EXPECT_EQ(PcLetterKey('@'), PcKey::kNone);
    EXPECT_EQ(PcLetterKey('['), PcKey::kNone);
    EXPECT_EQ(PcLetterKey('`'), PcKey::kNone);
    EXPECT_EQ(PcLetterKey('{'), PcKey::kNone);
    EXPECT_EQ(PcDigitKey('/'), PcKey::kNone);
    EXPECT_EQ(PcDigitKey(':'), PcKey::kNone);
    EXPECT_EQ(PcFunctionKey(0), PcKey::kNone);
    EXPECT_EQ(PcFunctionKey(13), PcKey::kNone);
    EXPECT_EQ(PcFunctionKey(11), PcKey::kF11);
    // Each function key by number gives its own code.
    for (int n = 1; n <= 10; ++n) {
        ExpectCase(Case{"F by number", PcFunctionKey(n), kPlain, Ext(58 + n)});
    }
    for (int d = 0; d <= 9; ++d) {
        ExpectCase(Case{"Alt+digit by character", PcDigitKey(static_cast<char>('0' + d)), kAlt,
                        Ext(d == 0 ? 0x81 : 0x77 + d)});
    }
}

// The keys the platform keeps: F11 with any modifier, Alt+Enter but never Ctrl+Alt+Enter (AltGr
// on some systems) nor plain Enter, and Pause.
TEST(PcKeyboard, PlatformKeysAreRecognisedInOnePlace) {
    const struct {
        PcKey key;
        PcModifiers mods;
        PlatformKey expected;
    } cases[] = {
        {PcKey::kF11, kPlain, PlatformKey::kFullscreen},
        {PcKey::kF11, kCtrl, PlatformKey::kFullscreen},
        {PcKey::kF11, kAltGr, PlatformKey::kFullscreen},
        {PcKey::kEnter, kAlt, PlatformKey::kFullscreen},
        {PcKey::kKeypadEnter, kAlt, PlatformKey::kFullscreen},
        {PcKey::kPause, kPlain, PlatformKey::kPause},
        {PcKey::kPause, kAltGr, PlatformKey::kPause},
        {PcKey::kEnter, PcModifiers{.ctrl = true, .alt = true}, PlatformKey::kNone},
        {PcKey::kEnter, kPlain, PlatformKey::kNone},
        {PcKey::kEnter, kCtrl, PlatformKey::kNone},
        {PcKey::kF6, kPlain, PlatformKey::kNone},
        {PcKey::kF7, kPlain, PlatformKey::kVolumeDown},
        {PcKey::kF8, kShift, PlatformKey::kVolumeUp},
        {PcKey::kF9, kCtrl, PlatformKey::kMute},
        {PcKey::kF10, kAlt, PlatformKey::kPictureMode},
        {PcKey::kF12, kPlain, PlatformKey::kScreenshot},
        {PcKey::kF12, kCtrl, PlatformKey::kScreenshot},
        {PcKey::kNone, kAlt, PlatformKey::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        EXPECT_EQ(PlatformKeyOf(c.key, c.mods), c.expected);
        // The keys the game's PC lacked give it nothing; F7..F10 keep their PC bytes.
        const bool pcKey = c.key >= PcKey::kF7 && c.key <= PcKey::kF10;
        if (c.expected != PlatformKey::kNone) {
            EXPECT_EQ(TranslatePcKey(c.key, c.mods).kind,
                      pcKey ? Kind::kKeystroke : Kind::kNothing);
        }
    }
}

}  // namespace
