/*
 * Draws the picture into the surface SDL keeps for the window and sends the changed parts to the
 * screen. Begin fetches the surface and tells the caller when its old pixels can't be relied on;
 * Draw then works on the surface Begin stored, so each Draw needs a Begin before it with no window
 * events between. The scaler turns picture rectangles into window rectangles, and the sixteen
 * colours are kept ready in the surface's pixel format until that format or the dimming changes.
 */
#include "platform/sdl/sdl_present.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/graphics/graphics.h"
#include "platform/window/window_palette.h"

void SdlPresenter::PreferNativeSurface() {
    if (SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) != nullptr) {
        return;  // the user's choice
    }
    // Drivers with a framebuffer of their own; the others get SDL's texture framebuffer, through
    // whichever renderer SDL can give.
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name is null until SDL's video is started, and then no hint is set; so this
    // belongs after that start and before the first SDL_GetWindowSurface.
    const std::string_view name = driver != nullptr ? driver : "";
    if (name == "x11" || name == "windows") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
}

void SdlPresenter::Attach(SDL_Window* window) {
    window_ = window;
    // Forgetting the surface makes the next successful Begin ask for the whole window.
    surface_ = nullptr;
}

void SdlPresenter::Detach() {
    window_ = nullptr;
    surface_ = nullptr;
    scratch_ = {};
}

bool SdlPresenter::Visible() const {
    return window_ != nullptr &&
           (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

// Only ever sets `whole` to true, so the caller gives it a starting value and its own request for
// a full redraw survives.
bool SdlPresenter::Begin(bool& whole) {
    if (window_ == nullptr) {
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
        return false;
    }
    // The size is compared too, since a new surface may be allocated at the old one's address.
    if (surface != surface_ || surface->w != surfaceW_ || surface->h != surfaceH_) {
        // A new surface (the window was resized or made anew) holds nothing of the picture.
        surface_ = surface;
        surfaceW_ = surface->w;
        surfaceH_ = surface->h;
        scaler_.SetLayout(LayoutFor(surface->w, surface->h));
        scratch_ = {};
        whole = true;
    }
    // TakeColours records the format during Draw, so this keeps asking for everything until a Draw
    // has got that far.
    if (surface->format->format != surfaceFormat_) {
        whole = true;
    }
    return true;
}

void SdlPresenter::TakeColours(SDL_Surface* surface, bool dimmed) {
    if (surface->format->format == surfaceFormat_ && dimmed == dimmed_) {
        return;
    }
    surfaceFormat_ = surface->format->format;
    dimmed_ = dimmed;
    direct_ = surface->format->BytesPerPixel == 4;
    const auto& palette = WindowPalette(dimmed_);
    for (size_t i = 0; i < colours_.size(); ++i) {
        const uint32_t c = palette[i];
        // An entry 0xAA5500 splits into r 0xAA, g 0x55, b 0x00; unconverted it becomes 0xFFAA5500.
        const auto r = static_cast<Uint8>(c >> 16), g = static_cast<Uint8>(c >> 8),
                   b = static_cast<Uint8>(c);
        // Into the surface's own pixels, or ARGB8888 to be converted.
        colours_[i] = direct_ ? SDL_MapRGB(surface->format, r, g, b) : 0xFF000000u | c;
    }
}

void SdlPresenter::DrawArea(SDL_Surface* surface, const WindowRect& area) {
    if (area.Empty()) {
        return;
    }
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    const auto pitch = static_cast<size_t>(surface->pitch);
    if (direct_) {
        scaler_.Draw(ScreenPixels(), colours_, area,
                     pixels + static_cast<size_t>(area.y0) * pitch +
                         static_cast<size_t>(area.x0) * 4,
                     pitch);
        return;
    }
    const int w = area.x1 - area.x0, h = area.y1 - area.y0;
    // The scratch rows are packed, w * 4 bytes each, whatever the surface's pitch.
    scratch_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    scaler_.Draw(ScreenPixels(), colours_, area, reinterpret_cast<uint8_t*>(scratch_.data()),
                 static_cast<size_t>(w) * 4);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, scratch_.data(), w * 4,
                      surface->format->format,
                      pixels + static_cast<size_t>(area.y0) * pitch +
                          static_cast<size_t>(area.x0) * surface->format->BytesPerPixel,
                      surface->pitch);
}

bool SdlPresenter::Draw(const std::vector<PictureRect>& changes, bool whole, bool dimmed) {
    SDL_Surface* surface = surface_;
    if (surface == nullptr) {
        return false;
    }
    // New dimming changes the colours but not the pixels already drawn, so it must come with
    // `whole`.
    TakeColours(surface, dimmed);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    int result = 0;
    if (whole) {
        // The bars black, then the picture.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        DrawArea(surface, scaler_.Whole());
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        result = SDL_UpdateWindowSurface(window_);
        scratch_ = {};
    } else {
        std::vector<SDL_Rect>& rects = rects_;
        rects.clear();
        for (const PictureRect& r : changes) {
            const WindowRect area = scaler_.Touched(r);
            if (area.Empty()) continue;
            DrawArea(surface, area);
            rects.push_back(SDL_Rect{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0});
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        // With nothing to send, the call succeeds without going to SDL.
        result = rects.empty() ? 0
                               : SDL_UpdateWindowSurfaceRects(window_, rects.data(),
                                                              static_cast<int>(rects.size()));
    }
    return result == 0;  // otherwise the surface went stale under us
}
