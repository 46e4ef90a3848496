// The desktop's key and text events as the PC keyboard's keystrokes. It reads SDL's event records
// but calls nothing of SDL, so it works without a display.
#pragma once

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <bitset>
#include <optional>
#include <vector>

#include "platform/pc/pc_keyboard.h"
#include "platform/settings/settings.h"
#include "platform/window/key_buffer.h"
#include "platform/window/window_session.h"

class SdlKeyboard {
  public:
    // Takes one event: key presses, releases and typed text fill the buffer; focus loss releases
    // every held key. Other events are ignored. Each press goes to `gate` first (the window
    // session): a press it takes gives nothing, nor does its text, nor do its repeats.
    void HandleEvent(const SDL_Event& event, KeyGate* gate = nullptr);
    // After the events at hand are taken: a press still waiting to see whether text follows it
    // gives its keystroke now.
    void Settle();

    KeyBuffer& Buffer() { return buffer_; }
    // The player's key map: a key mapped gives what its PC key gives, and no longer its own.
    void SetKeyMap(std::vector<KeyMapping> map) { map_ = std::move(map); }

    // A key press as the PC sees it: its PC key and modifiers (kModifier for Shift, Ctrl, Alt,
    // the system and the lock keys alone), what the platform makes of it, and the keystroke it
    // gives when the key itself decides it (everything but plain characters, which come from the
    // desktop's text). No keystroke when the text decides, or when the PC has no code for the
    // combination.
    struct PressResult {
        PcKey key = PcKey::kNone;
        PcModifiers mods;
        PlatformKey platformKey = PlatformKey::kNone;  // a key the window keeps for itself
        bool handled = false;  // the press is decided here; text that follows it is not taken
        std::optional<Keystroke> keystroke;
        std::optional<Keystroke> unlessText;  // given when the desktop types nothing for the press
    };
    static PressResult TranslatePress(const SDL_Keysym& key,
                                      const std::vector<KeyMapping>& map = {});

  private:
    void HandleKeyDown(const SDL_KeyboardEvent& key, KeyGate* gate);
    void HandleText(const SDL_TextInputEvent& text);

    KeyBuffer buffer_;
    std::vector<KeyMapping> map_;
    std::bitset<SDL_NUM_SCANCODES> held_;
    bool textTaken_ = true;      // the last press was decided by its key: ignore its text
    bool textIsRepeat_ = false;  // the text that follows is the desktop's repeat of a held key
    std::optional<Keystroke> unlessText_;  // the last press's keystroke, unless text follows
    bool unlessTextIsRepeat_ = false;
};
