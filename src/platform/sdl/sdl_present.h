// How the desktop window shows the picture: straight into the window's own surface, only the
// window pixels that a change of the framebuffer touches, redrawn with the picture's enlargement
// and sent with SDL_UpdateWindowSurfaceRects; the whole window after it lost its pixels; nothing
// while it cannot be seen, nothing when the picture is the one shown.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/window/picture_changes.h"
#include "platform/window/picture_scaler.h"

class SdlPresenter {
  public:
    // Asks SDL for the window system's own framebuffer where it has one, before the first
    // surface is made (no renderer, no GPU driver's libraries), unless the user chose.
    static void PreferNativeSurface();

    void Attach(SDL_Window* window);
    void Detach();

    // Whether the window can be seen (neither hidden nor minimised).
    bool Visible() const;
    // Takes the window's surface for a picture: false when there is none to draw into now;
    // `whole` set when the surface is new (the window was resized or made anew).
    bool Begin(bool& whole);
    // Draws the picture's changed rectangles (all of it, the bars black, when `whole`), dimmed
    // (each channel halved) or in its own colours, and sends them to the window: false when the
    // surface could not be drawn or went stale.
    bool Draw(const std::vector<PictureRect>& changes, bool whole, bool dimmed);
    // How the picture fills the window (PictureScaler); the caller has the whole window drawn
    // again.
    void SetPictureMode(PictureMode mode) { scaler_.SetMode(mode); }

  private:
    void TakeColours(SDL_Surface* surface, bool dimmed);
    void DrawArea(SDL_Surface* surface, const WindowRect& area);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;
    uint32_t surfaceFormat_ = 0;
    bool direct_ = true;  // the surface has 32-bit pixels the scaler writes into
    bool dimmed_ = false;
    std::array<uint32_t, 16> colours_{};
    PictureScaler scaler_;
    std::vector<SDL_Rect> rects_;
    std::vector<uint32_t> scratch_;  // for a surface of another depth: the area, then converted
};
