// What the desktop's window adds to the game and the game never sees: whether the player can see
// the window (for the pause while unseen), the window's title while paused, and the size the
// window goes back to after full screen.
#pragma once

#define SDL_MAIN_HANDLED
#include <SDL.h>

// Whether the player can see the game, from the window's events: shown, not minimised, and
// holding the keyboard.
class WindowSight {
  public:
    // Takes a window event (SDL_WindowEventID); true when what it tells changed the sight.
    bool Take(Uint8 windowEvent);
    // A key pressed in the window: the window holds the keyboard.
    void KeyPressed() { focused_ = true; }
    bool Seen() const { return shown_ && !minimised_ && focused_; }

  private:
    bool shown_ = true;
    bool minimised_ = false;
    bool focused_ = true;
};

// The window's title, paused or not.
const char* PausedWindowTitle(bool paused);

// The window's size, place and maximised state before it went to full screen.
struct SavedWindowGeometry {
    bool valid = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool maximised = false;
};
SavedWindowGeometry SaveWindowGeometry(SDL_Window* window);
void RestoreWindowGeometry(SDL_Window* window, const SavedWindowGeometry& geometry);
