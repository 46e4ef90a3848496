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
#include "platform/window/present_pacer.h"

class SdlPresenter {
  public:
    // Asks SDL for the window system's own framebuffer where it has one, before the first
    // surface is made (no renderer, no GPU driver's libraries), unless the user chose.
    static void PreferNativeSurface();

    void Attach(SDL_Window* window);
    void Detach();

    PresentPacer& Pacer() { return pacer_; }
    // Reads whether the window can be seen (neither hidden nor minimised).
    void CheckVisible();
    // Looks at the framebuffer and shows what changed since the last picture (all of it after
    // RedrawAll). Returns whether a picture went to the window.
    bool Look(double nowMs);
    // Shows the picture dimmed (each channel halved) or in its own colours; the whole window is
    // redrawn when that changes.
    void SetDimmed(bool dimmed);
    bool Dimmed() const { return dimmed_; }

  private:
    void TakeSurface(SDL_Surface* surface);
    void DrawArea(SDL_Surface* surface, const WindowRect& area);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;
    uint32_t surfaceFormat_ = 0;
    bool direct_ = true;  // the surface has 32-bit pixels the scaler writes into
    bool dimmed_ = false;
    std::array<uint32_t, 16> colours_{};
    PresentPacer pacer_;
    ShownPicture shown_;
    PictureScaler scaler_;
    std::vector<SDL_Rect> rects_;
    std::vector<uint32_t> scratch_;  // for a surface of another depth: the area, then converted
};
