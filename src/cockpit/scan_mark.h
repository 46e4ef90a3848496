// One craft's mark on a scan display, kept in step with the craft by XOR drawing: the mark is drawn
// at its new place and again at its old place to erase it, never by clearing the window. Both scans
// follow the same rules; only their bitmaps and the long-range scan's tone differ.
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "world/game_state.h"

struct ScanMarkImages {
    const Bitmap& mark;
    const Bitmap& burst;
    int toneHz;  // sounded while the burst shows; 0 for none
};

constexpr int kBurstMs = 40;

// x, y: where the craft stands on the scan this frame; prevX, prevY, drawn: the display's memory
// of the mark. Runs in the scan's viewport.
template <typename Pos>
void DrawScanMark(bool visible, Pos x, Pos y, Pos& prevX, Pos& prevY, bool& drawn, bool destroyed,
                  const ScanMarkImages& images) {
    if (!visible) {
        // Out of the scan: the mark goes at once. After a warp the window is blank already.
        if (drawn && !game.scansCleared) {
            PutImage(prevX, prevY, images.mark.data(), kXorPut);
        }
        drawn = false;
        return;
    }
    if (game.scansCleared) {
        PutImage(x, y, images.mark.data(), kXorPut);
    } else if (!(drawn && prevX == x && prevY == y)) {
        if (drawn) {
            PutImage(prevX, prevY, images.mark.data(), kXorPut);
        }
        PutImage(x, y, images.mark.data(), kXorPut);
    }
    prevX = x;
    prevY = y;
    drawn = true;

    if (destroyed) {
        // The mark gives way to the flash, which stays for the burst's time and is then erased.
        PutImage(x, y, images.mark.data(), kXorPut);
        PutImage(x, y, images.burst.data(), kXorPut);
        if (images.toneHz != 0) {
            ToneOn(images.toneHz);
        }
        DelayMs(kBurstMs);
        if (images.toneHz != 0) {
            ToneOff();
        }
        PutImage(x, y, images.burst.data(), kXorPut);
    }
}
