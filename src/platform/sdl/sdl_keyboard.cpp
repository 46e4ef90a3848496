#include "platform/sdl/sdl_keyboard.h"

#include "platform/pc/pc_keyboard.h"
#include "platform/window/cp437.h"

namespace {

// Ctrl, Shift and Alt on either side, the system keys and the locks: keys that alone give the PC
// no keystroke.
bool IsModifier(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
        case SDLK_APPLICATION:
            return true;
        default:
            return false;
    }
}

// The PC key of a desktop key. The keypad by its position; the keys with a name by what the
// layout says they are; the letter and digit keys by position under Alt (the PC's Alt codes are
// the keys' scan codes) and otherwise by the layout's letter (Ctrl+letter is the layout's).
PcKey PcKeyOf(const SDL_Keysym& key, bool alt) {
    switch (key.scancode) {
        case SDL_SCANCODE_KP_0:
            return PcKey::kKeypad0;
        case SDL_SCANCODE_KP_1:
            return PcKey::kKeypad1;
        case SDL_SCANCODE_KP_2:
            return PcKey::kKeypad2;
        case SDL_SCANCODE_KP_3:
            return PcKey::kKeypad3;
        case SDL_SCANCODE_KP_4:
            return PcKey::kKeypad4;
        case SDL_SCANCODE_KP_5:
            return PcKey::kKeypad5;
        case SDL_SCANCODE_KP_6:
            return PcKey::kKeypad6;
        case SDL_SCANCODE_KP_7:
            return PcKey::kKeypad7;
        case SDL_SCANCODE_KP_8:
            return PcKey::kKeypad8;
        case SDL_SCANCODE_KP_9:
            return PcKey::kKeypad9;
        case SDL_SCANCODE_KP_PERIOD:
            return PcKey::kKeypadPeriod;
        case SDL_SCANCODE_KP_PLUS:
            return PcKey::kKeypadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return PcKey::kKeypadMinus;
        case SDL_SCANCODE_KP_MULTIPLY:
            return PcKey::kKeypadMultiply;
        case SDL_SCANCODE_KP_DIVIDE:
            return PcKey::kKeypadDivide;
        case SDL_SCANCODE_KP_ENTER:
            return PcKey::kKeypadEnter;
        default:
            break;
    }
    switch (key.sym) {
        case SDLK_UP:
            return PcKey::kUp;
        case SDLK_DOWN:
            return PcKey::kDown;
        case SDLK_LEFT:
            return PcKey::kLeft;
        case SDLK_RIGHT:
            return PcKey::kRight;
        case SDLK_PAGEUP:
            return PcKey::kPageUp;
        case SDLK_PAGEDOWN:
            return PcKey::kPageDown;
        case SDLK_HOME:
            return PcKey::kHome;
        case SDLK_END:
            return PcKey::kEnd;
        case SDLK_INSERT:
            return PcKey::kInsert;
        case SDLK_DELETE:
            return PcKey::kDelete;
        case SDLK_RETURN:
            return PcKey::kEnter;
        case SDLK_KP_ENTER:
            return PcKey::kKeypadEnter;
        case SDLK_ESCAPE:
            return PcKey::kEscape;
        case SDLK_BACKSPACE:
            return PcKey::kBackspace;
        case SDLK_TAB:
            return PcKey::kTab;
        case SDLK_PAUSE:
            return PcKey::kPause;
        default:
            break;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) {
        return PcFunctionKey(key.sym - SDLK_F1 + 1);
    }
    if (IsModifier(key.sym)) {
        return PcKey::kModifier;
    }
    if (alt) {
        if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
            return PcLetterKey(static_cast<char>('A' + (key.scancode - SDL_SCANCODE_A)));
        }
        if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0) {
            // The digit row runs 1..9, 0.
            return PcDigitKey(static_cast<char>('0' + (key.scancode - SDL_SCANCODE_1 + 1) % 10));
        }
        return PcKey::kNone;
    }
    switch (key.sym) {
        case SDLK_LEFTBRACKET:
            return PcKey::kLeftBracket;
        case SDLK_BACKSLASH:
            return PcKey::kBackslash;
        case SDLK_RIGHTBRACKET:
            return PcKey::kRightBracket;
        default:
            break;
    }
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return PcLetterKey(static_cast<char>(key.sym));
    }
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) {
        return PcDigitKey(static_cast<char>(key.sym));
    }
    return PcKey::kNone;
}

bool IsKeypadDigit(PcKey k) {
    return static_cast<int>(k) >= static_cast<int>(PcKey::kKeypad0) &&
           static_cast<int>(k) <= static_cast<int>(PcKey::kKeypadPeriod);
}

}  // namespace

SdlKeyboard::PressResult SdlKeyboard::TranslatePress(const SDL_Keysym& key) {
    const Uint16 mod = key.mod;
    PcModifiers mods;
    mods.shift = (mod & KMOD_SHIFT) != 0;
    mods.ctrl = (mod & KMOD_CTRL) != 0;
    mods.alt = (mod & KMOD_ALT) != 0;
    // The right Alt is AltGr on many layouts, and Ctrl with Alt is how some desktops report it:
    // with either, the typed character decides. Alt combinations are the left Alt's.
    mods.altGr = (mod & (KMOD_MODE | KMOD_RALT)) != 0 || (mods.ctrl && mods.alt);
    const PcKey pc = PcKeyOf(key, mods.alt);

    PressResult r;
    r.key = pc;
    r.mods = mods;
    r.platformKey = PlatformKeyOf(pc, mods);
    if (r.platformKey != PlatformKey::kNone) {
        // The window's own keys never reach the game.
        r.handled = true;
        return r;
    }
    if (IsKeypadDigit(pc)) {
        // A digit when the desktop types one (NumLock on, or Shift inverting it, as on the PC);
        // otherwise the navigation key on the same cap. The desktop's text decides, so that its
        // own NumLock state counts and one press never gives both.
#ifdef _WIN32
        // Windows keeps Alt with the keypad's digits for typing a character by its code, and
        // types nothing for them: the digit NumLock (or Shift) puts on the cap is given here, as
        // the other desktops' text gives it.
        if (mods.alt && !mods.altGr && ((mod & KMOD_NUM) != 0) != mods.shift) {
            const int digit = static_cast<int>(pc) - static_cast<int>(PcKey::kKeypad0);
            r.handled = true;
            r.keystroke = Keystroke::Char(
                pc == PcKey::kKeypadPeriod ? '.' : static_cast<uint8_t>('0' + digit));
            return r;
        }
#endif
        PcModifiers numLockOff = mods;
        numLockOff.shift = false;
        numLockOff.numLock = false;
        const PcKeyResult nav = TranslatePcKey(pc, numLockOff);
        if (nav.kind == PcKeyResult::Kind::kKeystroke) {
            r.unlessText = nav.keystroke;
        }
        return r;
    }
    const PcKeyResult t = TranslatePcKey(pc, mods);
    switch (t.kind) {
        case PcKeyResult::Kind::kKeystroke:
            r.handled = true;
            r.keystroke = t.keystroke;
            break;
        case PcKeyResult::Kind::kNothing:
            r.handled = true;
            break;
        case PcKeyResult::Kind::kTyped:
            break;  // the desktop's text decides
    }
    return r;
}

void SdlKeyboard::Settle() {
    if (unlessText_) {
        buffer_.Push(*unlessText_, unlessTextIsRepeat_);
        unlessText_.reset();
    }
}

void SdlKeyboard::HandleKeyDown(const SDL_KeyboardEvent& key, KeyGate* gate) {
    Settle();
    const SDL_Scancode sc = key.keysym.scancode;
    const bool inRange = sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES;
    // A repeat of a key released by focus loss (or never seen pressed) gives nothing.
    if (key.repeat != 0 && (!inRange || !held_.test(sc))) {
        textTaken_ = true;
        return;
    }
    const PressResult r = TranslatePress(key.keysym);
    if (gate != nullptr &&
        gate->TakeKeyPress(WindowKeyPress{r.key, r.mods, r.platformKey, key.repeat != 0})) {
        // Taken by the window: neither its text nor its repeats give anything.
        textTaken_ = true;
        return;
    }
    if (key.repeat == 0 && inRange) {
        held_.set(sc);
    }
    textTaken_ = r.handled;
    textIsRepeat_ = key.repeat != 0;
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

void SdlKeyboard::HandleEvent(const SDL_Event& event, KeyGate* gate) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_TEXTINPUT) {
        Settle();  // a press's text comes right after it, or not at all
    }
    switch (event.type) {
        case SDL_KEYDOWN:
            HandleKeyDown(event.key, gate);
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
