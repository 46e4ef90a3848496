#include "platform/sdl/sdl_keyboard.h"

#include "platform/window/cp437.h"

namespace {

// The PC scan codes of the extended keys, plain and with Ctrl (0 when the PC gives nothing).
struct ExtendedKey {
    uint8_t plain;
    uint8_t ctrl;
};

std::optional<ExtendedKey> NavigationKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_UP:
            return ExtendedKey{72, 0};
        case SDLK_DOWN:
            return ExtendedKey{80, 0};
        case SDLK_LEFT:
            return ExtendedKey{75, 115};
        case SDLK_RIGHT:
            return ExtendedKey{77, 116};
        case SDLK_PAGEUP:
            return ExtendedKey{73, 132};
        case SDLK_PAGEDOWN:
            return ExtendedKey{81, 118};
        case SDLK_HOME:
            return ExtendedKey{71, 119};
        case SDLK_END:
            return ExtendedKey{79, 117};
        case SDLK_INSERT:
            return ExtendedKey{82, 0};
        case SDLK_DELETE:
            return ExtendedKey{83, 0};
        default:
            return std::nullopt;
    }
}

// The keypad's digit keys and the navigation keys they double as, by position.
std::optional<SDL_Keycode> KeypadNavigation(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_KP_7:
            return SDLK_HOME;
        case SDL_SCANCODE_KP_8:
            return SDLK_UP;
        case SDL_SCANCODE_KP_9:
            return SDLK_PAGEUP;
        case SDL_SCANCODE_KP_4:
            return SDLK_LEFT;
        case SDL_SCANCODE_KP_5:
            return SDLK_UNKNOWN;  // the centre key has none
        case SDL_SCANCODE_KP_6:
            return SDLK_RIGHT;
        case SDL_SCANCODE_KP_1:
            return SDLK_END;
        case SDL_SCANCODE_KP_2:
            return SDLK_DOWN;
        case SDL_SCANCODE_KP_3:
            return SDLK_PAGEDOWN;
        case SDL_SCANCODE_KP_0:
            return SDLK_INSERT;
        case SDL_SCANCODE_KP_PERIOD:
            return SDLK_DELETE;
        default:
            return std::nullopt;
    }
}

// Alt with a letter or digit gives 0 and the key's scan code (digits 120..129), by position.
uint8_t AltScan(SDL_Scancode sc) {
    static constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        return kLetters[sc - SDL_SCANCODE_A];
    }
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
        return static_cast<uint8_t>(120 + (sc - SDL_SCANCODE_1));
    }
    return 0;
}

SdlKeyboard::PressResult Give(Keystroke k) {
    SdlKeyboard::PressResult r;
    r.handled = true;
    r.keystroke = k;
    return r;
}

SdlKeyboard::PressResult Swallow() {
    SdlKeyboard::PressResult r;
    r.handled = true;
    return r;
}

SdlKeyboard::PressResult Extended(const ExtendedKey& e, bool ctrl) {
    if (ctrl) {
        return e.ctrl != 0 ? Give(Keystroke::Extended(e.ctrl)) : Swallow();
    }
    return Give(Keystroke::Extended(e.plain));
}

}  // namespace

SdlKeyboard::PressResult SdlKeyboard::TranslatePress(const SDL_Keysym& key) {
    const Uint16 mod = key.mod;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    // The right Alt is AltGr on many layouts, and Ctrl with Alt is how some desktops report it:
    // with either, the typed character decides. Alt combinations are the left Alt's.
    const bool altGr = (mod & (KMOD_MODE | KMOD_RALT)) != 0 || (ctrl && alt);

    if (key.sym == SDLK_F11 ||
        ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && alt && !ctrl)) {
        PressResult r;
        r.handled = true;
        r.fullscreenToggle = true;
        return r;
    }
    if (altGr) {
        return PressResult{};
    }

    if (const auto nav = KeypadNavigation(key.scancode)) {
        // A digit when the desktop types one (NumLock on, or Shift inverting it, as on the PC);
        // otherwise the navigation key on the same cap. The desktop's text decides, so that its
        // own NumLock state counts and one press never gives both.
        PressResult r;
        if (*nav != SDLK_UNKNOWN) {
            r.unlessText = Extended(*NavigationKey(*nav), ctrl).keystroke;
        }
        return r;
    }
    switch (key.scancode) {
        case SDL_SCANCODE_KP_PLUS:
            return Give(Keystroke::Char('+'));
        case SDL_SCANCODE_KP_MINUS:
            return Give(Keystroke::Char('-'));
        case SDL_SCANCODE_KP_MULTIPLY:
            return Give(Keystroke::Char('*'));
        case SDL_SCANCODE_KP_DIVIDE:
            return Give(Keystroke::Char('/'));
        case SDL_SCANCODE_KP_ENTER:
            return Give(Keystroke::Char(ctrl ? 10 : 13));
        default:
            break;
    }

    if (const auto nav = NavigationKey(key.sym)) {
        return Extended(*nav, ctrl);
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
        const int n = key.sym - SDLK_F1;
        const int base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
        return Give(Keystroke::Extended(static_cast<uint8_t>(base + n)));
    }
    switch (key.sym) {
        case SDLK_RETURN:
            return Give(Keystroke::Char(ctrl ? 10 : 13));
        case SDLK_ESCAPE:
            return Give(Keystroke::Char(27));
        case SDLK_BACKSPACE:
            return Give(Keystroke::Char(ctrl ? 127 : 8));
        case SDLK_TAB:
            return shift ? Give(Keystroke::Extended(15)) : Give(Keystroke::Char(9));
        default:
            break;
    }

    if (alt) {
        const uint8_t scan = AltScan(key.scancode);
        return scan != 0 ? Give(Keystroke::Extended(scan)) : Swallow();
    }
    if (ctrl) {
        // The letter the desktop's layout puts on the key.
        if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
            return Give(Keystroke::Char(static_cast<uint8_t>(key.sym - SDLK_a + 1)));
        }
        switch (key.sym) {
            case SDLK_LEFTBRACKET:
                return Give(Keystroke::Char(27));
            case SDLK_BACKSLASH:
                return Give(Keystroke::Char(28));
            case SDLK_RIGHTBRACKET:
                return Give(Keystroke::Char(29));
            default:
                break;
        }
        // Modifier keys themselves decide nothing; other Ctrl combinations give nothing.
        if (key.sym == SDLK_LCTRL || key.sym == SDLK_RCTRL || key.sym == SDLK_LSHIFT ||
            key.sym == SDLK_RSHIFT || key.sym == SDLK_LALT || key.sym == SDLK_RALT) {
            return PressResult{};
        }
        return Swallow();
    }
    // Everything else is a character (or nothing): the desktop's text decides.
    return PressResult{};
}

void SdlKeyboard::Settle() {
    if (unlessText_) {
        buffer_.Push(*unlessText_, unlessTextIsRepeat_);
        unlessText_.reset();
    }
}

void SdlKeyboard::HandleKeyDown(const SDL_KeyboardEvent& key) {
    Settle();
    const SDL_Scancode sc = key.keysym.scancode;
    const bool inRange = sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES;
    if (key.repeat != 0) {
        // A repeat of a key released by focus loss (or never seen pressed) gives nothing.
        if (!inRange || !held_.test(sc)) {
            textTaken_ = true;
            return;
        }
    } else if (inRange) {
        held_.set(sc);
    }
    const PressResult r = TranslatePress(key.keysym);
    textTaken_ = r.handled;
    textIsRepeat_ = key.repeat != 0;
    if (r.fullscreenToggle && key.repeat == 0) {
        toggleRequested_ = true;
    }
    if (r.keystroke) {
        buffer_.Push(*r.keystroke, key.repeat != 0);
    }
    unlessText_ = r.unlessText;
    unlessTextIsRepeat_ = key.repeat != 0;
}

void SdlKeyboard::HandleText(const SDL_TextInputEvent& text) {
    if (textTaken_) {
        return;
    }
    // One press gives its text once, and its text replaces what the press would give without.
    textTaken_ = true;
    unlessText_.reset();
    const size_t len = strnlen(text.text, sizeof text.text);
    for (char32_t c : DecodeUtf8(std::string_view(text.text, len))) {
        if (const auto code = Cp437FromUnicode(c)) {
            buffer_.Push(Keystroke::Char(*code), textIsRepeat_);
        }
    }
}

void SdlKeyboard::HandleEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_TEXTINPUT) {
        Settle();  // a press's text comes right after it, or not at all
    }
    switch (event.type) {
        case SDL_KEYDOWN:
            HandleKeyDown(event.key);
            break;
        case SDL_KEYUP: {
            const SDL_Scancode sc = event.key.keysym.scancode;
            if (sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES) {
                held_.reset(sc);
            }
            break;
        }
        case SDL_TEXTINPUT:
            HandleText(event.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                held_.reset();
                textTaken_ = true;
            }
            break;
        default:
            break;
    }
}

bool SdlKeyboard::TakeFullscreenToggle() {
    const bool r = toggleRequested_;
    toggleRequested_ = false;
    return r;
}
