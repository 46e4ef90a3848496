#include "platform/sdl/sdl_keyboard.h"

#include "platform/pc/pc_keyboard.h"
#include "platform/window/cp437.h"

namespace {

template <typename Key>
struct KeyName {
    Key key;
    PcKey pc;
};

// The keypad, by position.
constexpr KeyName<SDL_Scancode> kKeypad[] = {
    {SDL_SCANCODE_KP_0, PcKey::kKeypad0},          {SDL_SCANCODE_KP_1, PcKey::kKeypad1},
    {SDL_SCANCODE_KP_2, PcKey::kKeypad2},          {SDL_SCANCODE_KP_3, PcKey::kKeypad3},
    {SDL_SCANCODE_KP_4, PcKey::kKeypad4},          {SDL_SCANCODE_KP_5, PcKey::kKeypad5},
    {SDL_SCANCODE_KP_6, PcKey::kKeypad6},          {SDL_SCANCODE_KP_7, PcKey::kKeypad7},
    {SDL_SCANCODE_KP_8, PcKey::kKeypad8},          {SDL_SCANCODE_KP_9, PcKey::kKeypad9},
    {SDL_SCANCODE_KP_PERIOD, PcKey::kKeypadPeriod}, {SDL_SCANCODE_KP_PLUS, PcKey::kKeypadPlus},
    {SDL_SCANCODE_KP_MINUS, PcKey::kKeypadMinus},   {SDL_SCANCODE_KP_MULTIPLY, PcKey::kKeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::kKeypadDivide}, {SDL_SCANCODE_KP_ENTER, PcKey::kKeypadEnter},
};

// The keys with a name, by what the layout says they are; Ctrl, Shift and Alt on either side,
// the system keys and the locks are keys that alone give the PC no keystroke.
constexpr KeyName<SDL_Keycode> kNamed[] = {
    {SDLK_UP, PcKey::kUp},           {SDLK_DOWN, PcKey::kDown},
    {SDLK_LEFT, PcKey::kLeft},       {SDLK_RIGHT, PcKey::kRight},
    {SDLK_PAGEUP, PcKey::kPageUp},   {SDLK_PAGEDOWN, PcKey::kPageDown},
    {SDLK_HOME, PcKey::kHome},       {SDLK_END, PcKey::kEnd},
    {SDLK_INSERT, PcKey::kInsert},   {SDLK_DELETE, PcKey::kDelete},
    {SDLK_RETURN, PcKey::kEnter},    {SDLK_KP_ENTER, PcKey::kKeypadEnter},
    {SDLK_ESCAPE, PcKey::kEscape},   {SDLK_BACKSPACE, PcKey::kBackspace},
    {SDLK_TAB, PcKey::kTab},         {SDLK_PAUSE, PcKey::kPause},
    {SDLK_LCTRL, PcKey::kModifier},  {SDLK_RCTRL, PcKey::kModifier},
    {SDLK_LSHIFT, PcKey::kModifier}, {SDLK_RSHIFT, PcKey::kModifier},
    {SDLK_LALT, PcKey::kModifier},   {SDLK_RALT, PcKey::kModifier},
    {SDLK_LGUI, PcKey::kModifier},   {SDLK_RGUI, PcKey::kModifier},
    {SDLK_MODE, PcKey::kModifier},   {SDLK_CAPSLOCK, PcKey::kModifier},
    {SDLK_NUMLOCKCLEAR, PcKey::kModifier}, {SDLK_SCROLLLOCK, PcKey::kModifier},
    {SDLK_APPLICATION, PcKey::kModifier},
};

// The punctuation the PC's Ctrl combinations know, by the layout's character.
constexpr KeyName<SDL_Keycode> kBrackets[] = {
    {SDLK_LEFTBRACKET, PcKey::kLeftBracket},
    {SDLK_BACKSLASH, PcKey::kBackslash},
    {SDLK_RIGHTBRACKET, PcKey::kRightBracket},
};

template <typename Key, size_t N>
PcKey Find(const KeyName<Key> (&names)[N], Key key) {
    for (const KeyName<Key>& n : names) {
        if (n.key == key) return n.pc;
    }
    return PcKey::kNone;
}

// The PC key of a desktop key. The keypad by its position; the keys with a name by what the
// layout says they are; the letter and digit keys by position under Alt (the PC's Alt codes are
// the keys' scan codes) and otherwise by the layout's letter (Ctrl+letter is the layout's).
PcKey PcKeyOf(const SDL_Keysym& key, bool alt) {
    if (const PcKey pad = Find(kKeypad, key.scancode); pad != PcKey::kNone) {
        return pad;
    }
    if (const PcKey named = Find(kNamed, key.sym); named != PcKey::kNone) {
        return named;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) {
        return PcFunctionKey(key.sym - SDLK_F1 + 1);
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
    if (const PcKey bracket = Find(kBrackets, key.sym); bracket != PcKey::kNone) {
        return bracket;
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

// The character a letter, digit or bracket key gives by itself, as a US keyboard types it (the
// desktop's layout typed the character of the key pressed, not of the key it is mapped to).
std::optional<Keystroke> OwnCharacter(PcKey key, bool upper, bool numLock) {
    const int k = static_cast<int>(key);
    if (k >= static_cast<int>(PcKey::kA) && k <= static_cast<int>(PcKey::kZ)) {
        return Keystroke::Char(
            static_cast<uint8_t>((upper ? 'A' : 'a') + k - static_cast<int>(PcKey::kA)));
    }
    if (k >= static_cast<int>(PcKey::k0) && k <= static_cast<int>(PcKey::k9)) {
        return Keystroke::Char(static_cast<uint8_t>('0' + k - static_cast<int>(PcKey::k0)));
    }
    if (IsKeypadDigit(key) && numLock) {
        return Keystroke::Char(
            key == PcKey::kKeypadPeriod
                ? '.'
                : static_cast<uint8_t>('0' + k - static_cast<int>(PcKey::kKeypad0)));
    }
    switch (key) {
        case PcKey::kLeftBracket:
            return Keystroke::Char('[');
        case PcKey::kBackslash:
            return Keystroke::Char('\\');
        case PcKey::kRightBracket:
            return Keystroke::Char(']');
        default:
            return std::nullopt;
    }
}

}  // namespace

SdlKeyboard::PressResult SdlKeyboard::TranslatePress(const SDL_Keysym& key,
                                                     const std::vector<KeyMapping>& map) {
    const Uint16 mod = key.mod;
    PcModifiers mods;
    mods.shift = (mod & KMOD_SHIFT) != 0;
    mods.ctrl = (mod & KMOD_CTRL) != 0;
    mods.alt = (mod & KMOD_ALT) != 0;
    // The right Alt is AltGr on many layouts, and Ctrl with Alt is how some desktops report it:
    // with either, the typed character decides. Alt combinations are the left Alt's.
    mods.altGr = (mod & (KMOD_MODE | KMOD_RALT)) != 0 || (mods.ctrl && mods.alt);
    const PcKey pc = PcKeyOf(key, mods.alt);
    if (const PcKey to = MappedKey(map, pc); to != pc) {
        // A key of the player's map is the PC key it names: what that key gives is decided here,
        // and the text the desktop types for the key pressed is not taken.
        PressResult r;
        r.key = to;
        r.mods = mods;
        r.platformKey = PlatformKeyOf(to, mods);
        r.handled = true;
        if (r.platformKey != PlatformKey::kNone) {
            return r;
        }
        const bool numLock = ((mod & KMOD_NUM) != 0) != mods.shift;
        PcModifiers pcMods = mods;
        pcMods.numLock = (mod & KMOD_NUM) != 0;
        const PcKeyResult t = TranslatePcKey(to, pcMods);
        if (t.kind == PcKeyResult::Kind::kKeystroke) {
            r.keystroke = t.keystroke;
        } else if (t.kind == PcKeyResult::Kind::kTyped) {
            r.keystroke = OwnCharacter(to, mods.shift != ((mod & KMOD_CAPS) != 0), numLock);
        }
        return r;
    }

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
    const PressResult r = TranslatePress(key.keysym, map_);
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
