/*
 * Tracks from SDL's window events whether the game is in sight, and saves and restores a window's
 * geometry around full screen. Save before the switch, since the size and place are read from the
 * window as it is at the call.
 */
#include "platform/sdl/sdl_window_comforts.h"

bool WindowSight::Take(Uint8 windowEvent) {
    // Only a change of the combined answer counts: minimising a window that has already lost the
    // focus returns false.
    const bool before = Seen();
    switch (windowEvent) {
        case SDL_WINDOWEVENT_SHOWN:
            shown_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            shown_ = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        default:
            break;
    }
    return Seen() != before;
}

const char* PausedWindowTitle(bool paused) {
    return paused ? "Kovra - paused: press a key" : "Kovra";
}

SavedWindowGeometry SaveWindowGeometry(SDL_Window* window) {
    SavedWindowGeometry g;
    g.valid = true;
    g.maximised = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_GetWindowPosition(window, &g.x, &g.y);
    SDL_GetWindowSize(window, &g.w, &g.h);
    return g;
}

void RestoreWindowGeometry(SDL_Window* window, const SavedWindowGeometry& g) {
    if (!g.valid) {
        return;
    }
    if (g.maximised) {
        SDL_MaximizeWindow(window);
        // The saved size is not applied to a maximised window.
        return;
    }
    // Maximised state is left first, so that the size and place apply to an ordinary window.
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0) {
        SDL_RestoreWindow(window);
    }
    SDL_SetWindowSize(window, g.w, g.h);
    SDL_SetWindowPosition(window, g.x, g.y);
}
