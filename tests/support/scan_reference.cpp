/*
 * Builds the picture the scan windows should show and compares it with the screen pixel by pixel.
 * ScansMatchState copies the cached empty panel, stamps on it the marks the state calls for, then
 * walks both windows and gathers the differences. The first call draws the panel on the live
 * screen for a moment and puts the screen back; later calls reuse that copy and only read.
 */
#include "support/scan_reference.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "cockpit/cockpit.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/raster.h"
#include "world/game_state.h"

namespace {

// A mark as rows of text, where 'X' is a lit pixel and any other character leaves the screen
// alone. Rows beyond height are null pointers, as in the one-pixel long-range marks, so loops must
// stop at height.
struct Shape {
    const char* rows[3];
    int height;
    uint8_t colour;
};

constexpr Shape kSrEnemy{{".XX.", "XXXX", "XXXX"}, 3, 12};
constexpr Shape kSrTanker{{"X..X", "XXXX", "X..X"}, 3, 11};
constexpr Shape kCrosshair{{".X.", "XXX", ".X."}, 3, 15};
constexpr Shape kLrEnemy{{"X"}, 1, 12};
constexpr Shape kLrTanker{{"X"}, 1, 11};

using Screen = std::vector<uint8_t>;  // kScreenWidth x kScreenHeight colour indices

// The panel as the game draws it before play, with both scan windows empty. Drawn once, on a
// blank screen, with the live screen and drawing state put back afterwards.
const Screen& EmptyPanel() {
    // The static local runs this once, at the first call. The drawn panel has to be copied out
    // before the saved screen is written back, and the drawing state is restored too, since
    // drawing the panel may change it.
    static const Screen panel = [] {
        Screen saved(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
        const gfx::State savedState = gfx::state;
        std::memset(gfx::screen, 0, sizeof gfx::screen);
        DrawCockpitPanel();
        Screen drawn(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
        std::memcpy(gfx::screen, saved.data(), saved.size());
        gfx::state = savedState;
        return drawn;
    }();
    return panel;
}

// XORs a shape with its top-left at (x, y) of the window, clipped to the window.
void Stamp(Screen& s, const ScanWindow& w, int64_t x, int64_t y, const Shape& shape) {
    // Clipping is done for each pixel, so a mark may hang over an edge: with x at -1 in the
    // short-range window, column 0 falls on 12 and is skipped while column 1 lands on 13 and is
    // drawn. The 64-bit sums leave room for remembered positions far outside the window.
    for (int row = 0; row < shape.height; ++row) {
        for (int col = 0; shape.rows[row][col] != '\0'; ++col) {
            if (shape.rows[row][col] != 'X') continue;
            const int64_t sx = w.x1 + x + col;
            const int64_t sy = w.y1 + y + row;
            if (sx < w.x1 || sx > w.x2 || sy < w.y1 || sy > w.y2) continue;
            // XOR makes overlaps come out in mixed colours: an enemy, 12, under the crosshair, 15,
            // gives 3, and two enemies on the same spot cancel to 0. The order of stamping
            // therefore makes no difference.
            s[static_cast<size_t>(sy * kScreenWidth + sx)] ^= shape.colour;
        }
    }
}

// The gate entry of the location line reaches into the long-range scan's square at its lower
// left; that text is not the scan's.
bool OutsideScan(const ScanWindow& w, int x, int y) {
    // The window is recognised by its address, so callers must pass the constant itself and not a
    // copy. The part left out is x 421 to 426 by y 308 to 315, 48 pixels that are never compared.
    return &w == &kLongRangeWindow && x <= 426 && y >= 308 && y <= 315;
}

}  // namespace

bool ScansMatchState(std::string* diff) {
    Screen expected = EmptyPanel();
    const int l = game.currentLocation;
    // The range check also guards the array indexes below, as a zeroed record has location 0. When
    // it fails, or after a warp, the expected picture stays the empty panel.
    if (!game.scansCleared && l >= 1 && l <= kLocations) {
        for (int s = 1; s <= kShips; ++s) {
            if (!game.shipPresent[s][l]) continue;
            if (game.shipSrsDrawn[s][l]) {
                Stamp(expected, kShortRangeWindow, game.shipSrsPrevX[s][l], game.shipSrsPrevY[s][l],
                      kSrEnemy);
            }
            if (game.shipLrsDrawn[s][l]) {
                Stamp(expected, kLongRangeWindow, game.shipLrsPrevX[s][l], game.shipLrsPrevY[s][l],
                      kLrEnemy);
            }
        }
        if (l == kGate && game.tankerPresent) {
            if (game.tankerSrsDrawn) {
                Stamp(expected, kShortRangeWindow, game.tankerSrsPrevX, game.tankerSrsPrevY,
                      kSrTanker);
            }
            if (game.tankerLrsDrawn) {
                Stamp(expected, kLongRangeWindow, game.tankerLrsPrevX, game.tankerLrsPrevY,
                      kLrTanker);
            }
        }
        // The crosshair has no drawn flag to consult: it is expected whenever the scans are not
        // blank, even with no craft present.
        Stamp(expected, kShortRangeWindow, game.crosshairPrevX, game.crosshairPrevY, kCrosshair);
    }

    int count = 0;
    std::ostringstream out;
    for (const ScanWindow* w : {&kShortRangeWindow, &kLongRangeWindow}) {
        for (int y = w->y1; y <= w->y2; ++y) {
            for (int x = w->x1; x <= w->x2; ++x) {
                if (OutsideScan(*w, x, y)) continue;
                const int want = expected[static_cast<size_t>(y * kScreenWidth + x)];
                const int got = ScreenPixel(x, y);
                if (want == got) continue;
                // The count goes on past eight so that the report gives the full number, while
                // only the first eight pixels are listed.
                if (++count <= 8) {
                    out << " (" << x << ", " << y << ") expected " << want << " got " << got << ";";
                }
            }
        }
    }
    if (count != 0 && diff != nullptr) {
        std::ostringstream head;
        head << count << " pixel(s) differ:" << out.str();
        *diff = head.str();
    }
    return count == 0;
}
