// The PC keyboard, once for the whole platform: its scan codes by name, and what a key with its
// modifiers puts in the PC's keyboard buffer, which is what ReadKeyByte gives the game. A back end
// only says which PC key its own key is (an SDL scancode, a browser's key code, a script's name);
// everything the PC does with that key is decided here. Nothing here knows any back end.
#pragma once

#include <cstdint>

// One keystroke of the PC's buffer: an ordinary character, or an extended key that the program
// reads as the byte 0 followed by its scan code.
struct Keystroke {
    uint8_t code;  // the character code; 0 for an extended key
    uint8_t scan;  // the scan code of an extended key; 0 for an ordinary key

    static constexpr Keystroke Char(uint8_t c) { return Keystroke{c, 0}; }
    static constexpr Keystroke Extended(uint8_t s) { return Keystroke{0, s}; }
    bool operator==(const Keystroke&) const = default;
};

// The scan codes that follow the 0 of an extended key.
namespace pc_scan {
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPageDown = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
inline constexpr uint8_t kShiftF1 = 84;  // Shift+F1..F10 are 84..93
inline constexpr uint8_t kCtrlF1 = 94;   // Ctrl+F1..F10 are 94..103
inline constexpr uint8_t kAltF1 = 104;   // Alt+F1..F10 are 104..113
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kCtrlEnd = 117;
inline constexpr uint8_t kCtrlPageDown = 118;
inline constexpr uint8_t kCtrlHome = 119;
inline constexpr uint8_t kAlt1 = 120;  // Alt+1..Alt+9 are 120..128, Alt+0 is 129
inline constexpr uint8_t kCtrlPageUp = 132;
}  // namespace pc_scan

// The character codes of the PC's control keys.
namespace pc_char {
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kCtrlEnter = 10;  // line feed
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;
inline constexpr uint8_t kCtrlBackspace = 127;
}  // namespace pc_char

// The PC keys this module knows, by what is printed on them. Letters and digits are the keys, not
// the characters: which character a key types is the desktop's layout's business.
// clang-format off
enum class PcKey : uint8_t {
    kNone,  // a key the PC table has no name for (punctuation, keys the PC lacks)
    kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
    kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
    k0, k1, k2, k3, k4, k5, k6, k7, k8, k9,
    kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
    kF11, kF12,  // the keyboards of the game's day had ten function keys: these give the game nothing
    kUp, kDown, kLeft, kRight, kPageUp, kPageDown, kHome, kEnd, kInsert, kDelete,
    kEnter, kEscape, kBackspace, kTab,
    kLeftBracket, kBackslash, kRightBracket,
    kKeypad0, kKeypad1, kKeypad2, kKeypad3, kKeypad4, kKeypad5, kKeypad6, kKeypad7, kKeypad8,
    kKeypad9, kKeypadPeriod,
    kKeypadPlus, kKeypadMinus, kKeypadMultiply, kKeypadDivide, kKeypadEnter,
    kModifier,  // Shift, Ctrl or Alt pressed by itself
    kPause,
};
// clang-format on

// The letter key A..Z for a letter in either case; kNone for anything else.
PcKey PcLetterKey(char letter);
// The digit key 0..9 on the main block for a digit character; kNone for anything else.
PcKey PcDigitKey(char digit);
// The function key F1..F12; kNone for any other number.
PcKey PcFunctionKey(int n);

struct PcModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // The right Alt as AltGr (or Ctrl with Alt, as some systems report it): the layout's third
    // character decides, so the PC's own combinations do not apply.
    bool altGr = false;
    bool numLock = false;
};

// What a press gives the program's keyboard buffer.
struct PcKeyResult {
    enum class Kind : uint8_t {
        kTyped,      // the character the layout types decides (nothing when it types none)
        kNothing,    // the PC gives nothing for this combination
        kKeystroke,  // this keystroke, whatever the layout
    };
    Kind kind = Kind::kTyped;
    Keystroke keystroke{0, 0};  // when kind is kKeystroke

    bool operator==(const PcKeyResult&) const = default;
};

// The keys the platform takes for itself, recognised here and nowhere else; the game never sees
// them in a window, which takes them before their bytes. TranslatePcKey gives nothing for F11,
// F12, Pause and Alt+Enter, which headless runs never type; F7..F10 were keys of the PC and keep
// its bytes there.
enum class PlatformKey : uint8_t {
    kNone,         // a key for the game
    kFullscreen,   // F11, or Alt+Enter: the picture fills the screen, or stops
    kPause,        // the PC's Pause key: the program halts until the next keystroke
    kScreenshot,   // F12, with any modifiers: the picture saved as an image
    kVolumeDown,   // F7, with any modifiers: the speaker a step quieter
    kVolumeUp,     // F8, with any modifiers: a step louder
    kMute,         // F9, with any modifiers: the sound off, or on again
    kPictureMode,  // F10, with any modifiers: the next picture mode (smooth, sharp, scanlines)
};

PlatformKey PlatformKeyOf(PcKey key, PcModifiers mods);

// The PC's translation of a key and its modifiers into the keystroke the program reads.
PcKeyResult TranslatePcKey(PcKey key, PcModifiers mods);
