// The browser's key presses as the PC keyboard's keystrokes. It reads the fields of a keydown
// event (its key and code texts and the modifiers) and calls nothing of the browser, so it can be
// tested anywhere.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/pc/pc_keyboard.h"
#include "platform/window/key_buffer.h"
#include "platform/window/window_session.h"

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
    // The PC key the press is for the window session, with its modifiers: a named key (F11 is
    // the browser's own full screen, so none), kModifier for Shift, Control, Alt, the system
    // and the lock keys alone; and what the platform makes of it.
    PcKey key = PcKey::kNone;
    PcModifiers mods;
    PlatformKey platformKey = PlatformKey::kNone;  // a key the page keeps from the game
};

WebKeyResult TranslateWebKey(const WebKeyPress& press);

// The keyboard as the canvas hears it: presses fill the type-ahead buffer; a browser's repeat of
// a held key is not queued while the same keystroke still waits, and a repeat of a key that was
// released by focus loss (or never seen pressed) gives nothing.
class WebKeyboard {
  public:
    // A keydown event; returns what the page does with it. The press goes to `gate` first (the
    // window session): a press it takes gives nothing and is kept from the browser.
    WebKeyResult Press(const WebKeyPress& press, bool repeat, KeyGate* gate = nullptr);
    void Release(std::string_view code);  // a keyup event
    void LoseFocus();                     // the canvas lost the keyboard

    KeyBuffer& Buffer() { return buffer_; }

  private:
    KeyBuffer buffer_;
    std::set<std::string, std::less<>> held_;
};
