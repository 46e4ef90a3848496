// The browser's key presses as the PC keyboard's keystrokes. It reads the fields of a keydown
// event (its key and code texts and the modifiers) and calls nothing of the browser, so it can be
// tested anywhere.
#pragma once

#include <optional>
#include <string_view>

#include "platform/sdl/key_buffer.h"

struct WebKeyPress {
    std::string_view key;   // KeyboardEvent.key: the character typed, or the key's name
    std::string_view code;  // KeyboardEvent.code: the key's position ("KeyA", "Digit1", ...)
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
};

struct WebKeyResult {
    std::optional<Keystroke> keystroke;  // what the PC would have put in its buffer
    bool preventDefault = false;         // the page keeps the press from the browser
    bool fullscreenToggle = false;       // Alt+Enter: the picture fills the screen, or stops
};

WebKeyResult TranslateWebKey(const WebKeyPress& press);
