#include "platform/web/web_keys.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pc/pc_keyboard.h"
#include "platform/window/cp437.h"

namespace {

// The PC key a key name stands for; kNone when the name is a character or a key the PC lacks. The
// keypad reports the navigation names too when NumLock is off, and "Clear" for its centre key.
PcKey NamedPcKey(std::string_view key) {
    static constexpr std::pair<std::string_view, PcKey> kNames[] = {
        {"ArrowUp", PcKey::kUp},     {"ArrowDown", PcKey::kDown},
        {"ArrowLeft", PcKey::kLeft}, {"ArrowRight", PcKey::kRight},
        {"PageUp", PcKey::kPageUp},  {"PageDown", PcKey::kPageDown},
        {"Home", PcKey::kHome},      {"End", PcKey::kEnd},
        {"Insert", PcKey::kInsert},  {"Delete", PcKey::kDelete},
        {"Clear", PcKey::kKeypad5},  {"Enter", PcKey::kEnter},
        {"Escape", PcKey::kEscape},  {"Backspace", PcKey::kBackspace},
        {"Tab", PcKey::kTab},        {"Pause", PcKey::kPause},
    };
    for (const auto& [name, pc] : kNames) {
        if (key == name) return pc;
    }
    return PcKey::kNone;
}

// Keys that alone give the PC no keystroke: the modifiers, the system keys and the locks.
bool IsModifierName(std::string_view key) {
    for (const std::string_view m : {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Fn",
                                     "CapsLock", "NumLock", "ScrollLock", "Hyper", "Super"}) {
        if (key == m) return true;
    }
    return false;
}

// F1..F12 by name ("F" and a number); nothing for a name that is not a function key at all.
std::optional<int> FunctionKeyNumber(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') {
        return std::nullopt;
    }
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The letter or digit key at a key's position ("KeyA", "Digit1"), for Alt combinations.
PcKey KeyAtPosition(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return PcLetterKey(code[3]);
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit") {
        return PcDigitKey(code[5]);
    }
    return PcKey::kNone;
}

// The one character a press typed, or nothing when its key text names a key.
std::optional<char32_t> TypedCharacter(std::string_view key) {
    const std::vector<char32_t> chars = DecodeUtf8(key);
    if (chars.size() != 1) {
        return std::nullopt;
    }
    return chars[0];
}

// The key of a Ctrl combination: the layout's letter, or the key's position when the browser
// reports no letter; or one of [ \ ].
PcKey CtrlKey(std::string_view key, std::string_view code) {
    if (key.size() == 1) {
        const PcKey letter = PcLetterKey(key[0]);
        if (letter != PcKey::kNone) return letter;
    }
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z' &&
        TypedCharacter(key).value_or(U'a') > 127) {
        return PcLetterKey(code[3]);
    }
    if (key == "[") return PcKey::kLeftBracket;
    if (key == "\\") return PcKey::kBackslash;
    if (key == "]") return PcKey::kRightBracket;
    return PcKey::kNone;
}

WebKeyResult Give(Keystroke k, bool preventDefault = true) {
    WebKeyResult r;
    r.keystroke = k;
    r.preventDefault = preventDefault;
    return r;
}

WebKeyResult Swallow() {
    WebKeyResult r;
    r.preventDefault = true;
    return r;
}

// A key the PC decides by itself: its keystroke, or nothing kept from the browser.
WebKeyResult Decided(const PcKeyResult& r, bool preventDefault) {
    if (r.kind == PcKeyResult::Kind::kKeystroke) {
        return Give(r.keystroke, preventDefault);
    }
    return preventDefault ? Swallow() : WebKeyResult{};
}

// What the PC gives for a press, and whether the page keeps it from the browser.
WebKeyResult Translate(const WebKeyPress& p, PcModifiers mods, PcKey named,
                       const std::optional<int>& function) {
    if (!mods.altGr && function) {
        // F1..F10, alone or with Shift, Ctrl or Alt; they stay the browser's too (F5 still
        // reloads). F13 and beyond are the browser's alone.
        if (named == PcKey::kNone) {
            return WebKeyResult{};
        }
        return Decided(TranslatePcKey(named, mods), false);
    }
    if (!mods.altGr && named != PcKey::kNone) {
        return Decided(TranslatePcKey(named, mods), true);
    }

    if (!mods.altGr && p.alt) {
        // Alt combinations stay the browser's too (its menus); the game still hears them.
        return Decided(TranslatePcKey(KeyAtPosition(p.code), mods), false);
    }
    if (!mods.altGr && p.ctrl) {
        return Decided(TranslatePcKey(CtrlKey(p.key, p.code), mods), false);
    }
    if (const std::optional<char32_t> typed = TypedCharacter(p.key)) {
        if (const auto code = Cp437FromUnicode(*typed)) {
            return Give(Keystroke::Char(*code));
        }
        return Swallow();  // a character code page 437 lacks
    }
    // Modifiers alone, dead keys and keys the PC lacks: nothing.
    return WebKeyResult{};
}

}  // namespace

WebKeyResult TranslateWebKey(const WebKeyPress& p) {
    if (p.meta) {
        // The system's own shortcuts (Cmd, the Windows key) are left to the browser.
        WebKeyResult r;
        r.key = IsModifierName(p.key) ? PcKey::kModifier : PcKey::kNone;
        return r;
    }
    PcModifiers mods;
    mods.shift = p.shift;
    mods.ctrl = p.ctrl;
    mods.alt = p.alt;
    // Ctrl with Alt is how some systems report AltGr: the typed character decides.
    mods.altGr = p.ctrl && p.alt;

    const std::optional<int> function = FunctionKeyNumber(p.key);
    const PcKey named = function ? PcFunctionKey(*function) : NamedPcKey(p.key);
    // F11 is the browser's own full screen: the page leaves it to the browser.
    const PcKey key = IsModifierName(p.key) ? PcKey::kModifier
                      : named == PcKey::kF11 ? PcKey::kNone
                                             : named;
    const PlatformKey platform = PlatformKeyOf(key, mods);
    WebKeyResult r;
    if (platform != PlatformKey::kNone) {
        // The page's own keys (Alt+Enter, Pause, F12, as on the desktop): the game never sees
        // them, and they are kept from the browser.
        r.preventDefault = true;
    } else if (named != PcKey::kF11) {
        r = Translate(p, mods, named, function);
    }
    r.key = key;
    r.mods = mods;
    r.platformKey = platform;
    return r;
}

WebKeyResult WebKeyboard::Press(const WebKeyPress& press, bool repeat, KeyGate* gate) {
    WebKeyResult r = TranslateWebKey(press);
    if (gate != nullptr &&
        gate->TakeKeyPress(WindowKeyPress{r.key, r.mods, r.platformKey, repeat})) {
        // Taken by the window session: nothing for the game, nothing for the browser.
        r.keystroke.reset();
        r.preventDefault = true;
        return r;
    }
    const bool known = held_.find(press.code) != held_.end();
    if (repeat && !known && !press.code.empty()) {
        // Still kept from the browser when it is one of the game's keys.
        r.keystroke.reset();
        return r;
    }
    if (!press.code.empty()) {
        held_.emplace(press.code);
    }
    if (r.keystroke) {
        buffer_.Push(*r.keystroke, repeat);
    }
    return r;
}

void WebKeyboard::Release(std::string_view code) {
    const auto it = held_.find(code);
    if (it != held_.end()) {
        held_.erase(it);
    }
}

void WebKeyboard::LoseFocus() {
    held_.clear();
}
