#include "platform/pc/pc_keyboard.h"

#include <iterator>

namespace {

using Kind = PcKeyResult::Kind;

constexpr int Index(PcKey k) {
    return static_cast<int>(k);
}

bool InRange(PcKey k, PcKey first, PcKey last) {
    return Index(k) >= Index(first) && Index(k) <= Index(last);
}

PcKeyResult Give(Keystroke k) {
    return PcKeyResult{Kind::kKeystroke, k};
}

PcKeyResult Typed() {
    return PcKeyResult{Kind::kTyped, {0, 0}};
}

PcKeyResult Nothing() {
    return PcKeyResult{Kind::kNothing, {0, 0}};
}

// The scan codes of the letter keys A..Z, which Alt with the letter gives: the keys' positions on
// the PC keyboard, row by row from Q (16), A (30) and Z (44).
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The scan codes of a navigation key, alone and with Ctrl (0: the PC gives nothing).
struct Navigation {
    uint8_t plain;
    uint8_t ctrl;
};

// In the order of PcKey from kUp to kDelete.
constexpr Navigation kNavigation[] = {
    {pc_scan::kUp, 0},
    {pc_scan::kDown, 0},
    {pc_scan::kLeft, pc_scan::kCtrlLeft},
    {pc_scan::kRight, pc_scan::kCtrlRight},
    {pc_scan::kPageUp, pc_scan::kCtrlPageUp},
    {pc_scan::kPageDown, pc_scan::kCtrlPageDown},
    {pc_scan::kHome, pc_scan::kCtrlHome},
    {pc_scan::kEnd, pc_scan::kCtrlEnd},
    {pc_scan::kInsert, 0},
    {pc_scan::kDelete, 0},
};
static_assert(std::size(kNavigation) == Index(PcKey::kDelete) - Index(PcKey::kUp) + 1);

// The navigation key printed under each keypad digit, kKeypad0..kKeypad9 and the point; the centre
// key has none.
constexpr PcKey kKeypadNavigation[] = {
    PcKey::kInsert, PcKey::kEnd,  PcKey::kDown, PcKey::kPageDown, PcKey::kLeft,   PcKey::kNone,
    PcKey::kRight,  PcKey::kHome, PcKey::kUp,   PcKey::kPageUp,   PcKey::kDelete,
};
static_assert(std::size(kKeypadNavigation) ==
              Index(PcKey::kKeypadPeriod) - Index(PcKey::kKeypad0) + 1);

PcKeyResult NavigationKey(PcKey key, PcModifiers mods) {
    const Navigation& n = kNavigation[Index(key) - Index(PcKey::kUp)];
    if (mods.ctrl) {
        return n.ctrl != 0 ? Give(Keystroke::Extended(n.ctrl)) : Nothing();
    }
    return Give(Keystroke::Extended(n.plain));
}

}  // namespace

PcKey PcLetterKey(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return PcKey::kNone;
    return static_cast<PcKey>(Index(PcKey::kA) + (letter - 'A'));
}

PcKey PcDigitKey(char digit) {
    if (digit < '0' || digit > '9') return PcKey::kNone;
    return static_cast<PcKey>(Index(PcKey::k0) + (digit - '0'));
}

PcKey PcFunctionKey(int n) {
    if (n < 1 || n > 12) return PcKey::kNone;
    return static_cast<PcKey>(Index(PcKey::kF1) + n - 1);
}

PlatformKey PlatformKeyOf(PcKey key, PcModifiers mods) {
    if (key == PcKey::kF11) {
        return PlatformKey::kFullscreen;
    }
    if (key == PcKey::kPause) {
        return PlatformKey::kPause;
    }
    if (key == PcKey::kF12) {
        return PlatformKey::kScreenshot;
    }
    // F7..F10: keys the game reads on no screen but as "any key" or "not y".
    switch (key) {
        case PcKey::kF7:
            return PlatformKey::kVolumeDown;
        case PcKey::kF8:
            return PlatformKey::kVolumeUp;
        case PcKey::kF9:
            return PlatformKey::kMute;
        case PcKey::kF10:
            return PlatformKey::kPictureMode;
        default:
            break;
    }
    if ((key == PcKey::kEnter || key == PcKey::kKeypadEnter) && mods.alt && !mods.ctrl) {
        return PlatformKey::kFullscreen;
    }
    return PlatformKey::kNone;
}

PcKeyResult TranslatePcKey(PcKey key, PcModifiers mods) {
    // The window's keys that the game's PC did not have give nothing; F7..F10 keep the PC's
    // bytes (a key script types them as the PC did), the windows take them before this.
    switch (PlatformKeyOf(key, mods)) {
        case PlatformKey::kFullscreen:
        case PlatformKey::kPause:
        case PlatformKey::kScreenshot:
            return Nothing();
        default:
            break;
    }
    if (mods.altGr) {
        return Typed();
    }

    // The keypad's digits with NumLock on (Shift inverts it) are the digits the layout types;
    // otherwise they are the navigation keys printed under them.
    if (InRange(key, PcKey::kKeypad0, PcKey::kKeypadPeriod)) {
        if (mods.numLock != mods.shift) {
            return Typed();
        }
        key = kKeypadNavigation[Index(key) - Index(PcKey::kKeypad0)];
        if (key == PcKey::kNone) {
            return Nothing();
        }
    }
    switch (key) {
        case PcKey::kKeypadPlus:
            return Give(Keystroke::Char('+'));
        case PcKey::kKeypadMinus:
            return Give(Keystroke::Char('-'));
        case PcKey::kKeypadMultiply:
            return Give(Keystroke::Char('*'));
        case PcKey::kKeypadDivide:
            return Give(Keystroke::Char('/'));
        case PcKey::kEnter:
        case PcKey::kKeypadEnter:
            return Give(Keystroke::Char(mods.ctrl ? pc_char::kCtrlEnter : pc_char::kEnter));
        case PcKey::kEscape:
            return Give(Keystroke::Char(pc_char::kEscape));
        case PcKey::kBackspace:
            return Give(Keystroke::Char(mods.ctrl ? pc_char::kCtrlBackspace : pc_char::kBackspace));
        case PcKey::kTab:
            return mods.shift ? Give(Keystroke::Extended(pc_scan::kShiftTab))
                              : Give(Keystroke::Char(pc_char::kTab));
        default:
            break;
    }
    // Shift and Alt leave the navigation keys as they are.
    if (InRange(key, PcKey::kUp, PcKey::kDelete)) {
        return NavigationKey(key, mods);
    }
    if (InRange(key, PcKey::kF1, PcKey::kF10)) {
        const uint8_t base = mods.alt     ? pc_scan::kAltF1
                             : mods.ctrl  ? pc_scan::kCtrlF1
                             : mods.shift ? pc_scan::kShiftF1
                                          : pc_scan::kF1;
        return Give(
            Keystroke::Extended(static_cast<uint8_t>(base + Index(key) - Index(PcKey::kF1))));
    }

    const bool letter = InRange(key, PcKey::kA, PcKey::kZ);
    if (mods.alt) {
        // Alt with a letter or digit gives 0 and the key's scan code; with anything else, nothing.
        if (letter) {
            return Give(Keystroke::Extended(kLetterScan[Index(key) - Index(PcKey::kA)]));
        }
        if (InRange(key, PcKey::k0, PcKey::k9)) {
            const int digit = Index(key) - Index(PcKey::k0);
            return Give(Keystroke::Extended(
                static_cast<uint8_t>(pc_scan::kAlt1 + (digit == 0 ? 9 : digit - 1))));
        }
        return Nothing();
    }
    if (mods.ctrl) {
        // Ctrl with a letter or one of [ \ ] gives the character's control code, its code less 64.
        if (letter) {
            return Give(Keystroke::Char(static_cast<uint8_t>(Index(key) - Index(PcKey::kA) + 1)));
        }
        switch (key) {
            case PcKey::kLeftBracket:
                return Give(Keystroke::Char('[' - 64));
            case PcKey::kBackslash:
                return Give(Keystroke::Char('\\' - 64));
            case PcKey::kRightBracket:
                return Give(Keystroke::Char(']' - 64));
            case PcKey::kModifier:
                return Typed();  // Ctrl itself, or Shift or Alt pressed with it, decides nothing
            default:
                return Nothing();
        }
    }
    // Letters, digits and every other key: the character the layout types.
    return Typed();
}
