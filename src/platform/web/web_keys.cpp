#include "platform/web/web_keys.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/window/cp437.h"

namespace {

struct NamedKey {
    std::string_view name;
    uint8_t plain;  // scan code alone
    uint8_t ctrl;   // scan code with Ctrl (0: the PC gives nothing)
};

// The navigation keys by their names; the keypad reports these names too when NumLock is off.
constexpr std::array<NamedKey, 10> kNavigation = {{
    {"ArrowUp", 72, 0},
    {"ArrowDown", 80, 0},
    {"ArrowLeft", 75, 115},
    {"ArrowRight", 77, 116},
    {"PageUp", 73, 132},
    {"PageDown", 81, 118},
    {"Home", 71, 119},
    {"End", 79, 117},
    {"Insert", 82, 0},
    {"Delete", 83, 0},
}};

// Alt with a letter or digit gives 0 and the key's scan code, by position.
uint8_t AltScan(std::string_view code) {
    static constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return kLetters[code[3] - 'A'];
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        // 1..9 give 120..128, 0 gives 129.
        return static_cast<uint8_t>(code[5] == '0' ? 129 : 120 + (code[5] - '1'));
    }
    return 0;
}

// The one character a press typed, or nothing when its key text names a key.
std::optional<char32_t> TypedCharacter(std::string_view key) {
    const std::vector<char32_t> chars = DecodeUtf8(key);
    if (chars.size() != 1) {
        return std::nullopt;
    }
    return chars[0];
}

// The letter of a Ctrl combination: the layout's letter, or the key's position when the browser
// reports no letter.
std::optional<char> CtrlLetter(std::string_view key, std::string_view code) {
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return c;
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    }
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z' &&
        TypedCharacter(key).value_or(U'a') > 127) {
        return static_cast<char>(code[3] - 'A' + 'a');
    }
    return std::nullopt;
}

WebKeyResult Give(Keystroke k, bool preventDefault = true) {
    return WebKeyResult{k, preventDefault};
}

WebKeyResult Swallow() {
    return WebKeyResult{std::nullopt, true};
}

}  // namespace

WebKeyResult TranslateWebKey(const WebKeyPress& p) {
    // The system's own shortcuts (Cmd, the Windows key) are left to the browser.
    if (p.meta) {
        return WebKeyResult{};
    }
    // Ctrl with Alt is how some systems report AltGr: the typed character decides.
    const bool altGr = p.ctrl && p.alt;

    if (!altGr) {
        // Alt+Enter switches full screen, as on the desktop; the game never sees it.
        if (p.key == "Enter" && p.alt) {
            WebKeyResult r;
            r.preventDefault = true;
            r.fullscreenToggle = true;
            return r;
        }
        for (const NamedKey& n : kNavigation) {
            if (p.key == n.name) {
                if (p.ctrl) {
                    return n.ctrl != 0 ? Give(Keystroke::Extended(n.ctrl)) : Swallow();
                }
                return Give(Keystroke::Extended(n.plain));
            }
        }
        if (p.key == "Clear") {  // the keypad's centre key with NumLock off
            return Swallow();
        }
        // F1..F10, alone or with Shift, Ctrl or Alt. The browser keeps them (F5 still reloads).
        if (p.key.size() >= 2 && p.key.size() <= 3 && p.key[0] == 'F') {
            int n = 0;
            bool digits = true;
            for (char c : p.key.substr(1)) {
                digits = digits && c >= '0' && c <= '9';
                n = n * 10 + (c - '0');
            }
            if (digits && n >= 1 && n <= 10) {
                const int base = p.alt ? 104 : p.ctrl ? 94 : p.shift ? 84 : 59;
                return Give(Keystroke::Extended(static_cast<uint8_t>(base + n - 1)), false);
            }
            if (digits) {
                return WebKeyResult{};  // F11, F12...: the browser's
            }
        }
        if (p.key == "Enter") return Give(Keystroke::Char(p.ctrl ? 10 : 13));
        if (p.key == "Escape") return Give(Keystroke::Char(27));
        if (p.key == "Backspace") return Give(Keystroke::Char(p.ctrl ? 127 : 8));
        if (p.key == "Tab") {
            return p.shift ? Give(Keystroke::Extended(15)) : Give(Keystroke::Char(9));
        }
    }

    const std::optional<char32_t> typed = TypedCharacter(p.key);
    if (!altGr && p.alt) {
        // Alt combinations stay the browser's too (its menus); the game still hears them.
        const uint8_t scan = AltScan(p.code);
        return scan != 0 ? Give(Keystroke::Extended(scan), false) : WebKeyResult{};
    }
    if (!altGr && p.ctrl) {
        if (const auto letter = CtrlLetter(p.key, p.code)) {
            return Give(Keystroke::Char(static_cast<uint8_t>(*letter - 'a' + 1)), false);
        }
        if (p.key == "[") return Give(Keystroke::Char(27), false);
        if (p.key == "\\") return Give(Keystroke::Char(28), false);
        if (p.key == "]") return Give(Keystroke::Char(29), false);
        return WebKeyResult{};
    }
    if (typed) {
        if (const auto code = Cp437FromUnicode(*typed)) {
            return Give(Keystroke::Char(*code));
        }
        return Swallow();  // a character code page 437 lacks
    }
    // Modifiers alone, dead keys and keys the PC lacks: nothing.
    return WebKeyResult{};
}

WebKeyResult WebKeyboard::Press(const WebKeyPress& press, bool repeat) {
    const bool known = held_.find(press.code) != held_.end();
    if (repeat && !known && !press.code.empty()) {
        // Still kept from the browser when it is one of the game's keys.
        WebKeyResult r = TranslateWebKey(press);
        r.keystroke.reset();
        r.fullscreenToggle = false;
        return r;
    }
    if (!press.code.empty()) {
        held_.emplace(press.code);
    }
    const WebKeyResult r = TranslateWebKey(press);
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
