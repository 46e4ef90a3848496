// The desktop's key and text events as the PC keyboard's keystrokes. It reads SDL's event records
// but calls nothing of SDL, so it works without a display.
#pragma once

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <bitset>
#include <optional>

#include "platform/pc/pc_keyboard.h"
#include "platform/window/key_buffer.h"

// Ctrl, Shift or Alt, on either side: the PC's own shift keys.
bool IsShiftCtrlOrAlt(SDL_Keycode sym);

class SdlKeyboard {
  public:
    // Takes one event: key presses, releases and typed text fill the buffer; focus loss releases
    // every held key. Other events are ignored.
    void HandleEvent(const SDL_Event& event);
    // After the events at hand are taken: a press still waiting to see whether text follows it
    // gives its keystroke now.
    void Settle();

    // F11 or Alt+Enter was pressed since the last call (the fullscreen toggle; the game never sees
    // it).
    bool TakeFullscreenToggle();
    // F12 was pressed since the last call (a screenshot; the game never sees it either).
    bool TakeScreenshotRequest();

    KeyBuffer& Buffer() { return buffer_; }

    // The keystroke a key press gives when the key itself decides it (everything but plain
    // characters, which come from the desktop's text). Nothing when the text decides, or when the
    // PC has no code for the combination.
    struct PressResult {
        bool handled = false;  // the press is decided here; text that follows it is not taken
        std::optional<Keystroke> keystroke;
        std::optional<Keystroke> unlessText;  // given when the desktop types nothing for the press
        bool fullscreenToggle = false;
        PlatformKey platformKey = PlatformKey::kNone;  // a key the window keeps for itself
        bool screenshot = false;
    };
    static PressResult TranslatePress(const SDL_Keysym& key);

  private:
    void HandleKeyDown(const SDL_KeyboardEvent& key);
    void HandleText(const SDL_TextInputEvent& text);

    KeyBuffer buffer_;
    std::bitset<SDL_NUM_SCANCODES> held_;
    bool textTaken_ = true;      // the last press was decided by its key: ignore its text
    bool textIsRepeat_ = false;  // the text that follows is the desktop's repeat of a held key
    bool toggleRequested_ = false;
    bool screenshotRequested_ = false;
    std::optional<Keystroke> unlessText_;  // the last press's keystroke, unless text follows
    bool unlessTextIsRepeat_ = false;
};
