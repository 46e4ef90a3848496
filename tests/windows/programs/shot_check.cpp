// Whether a window's picture, taken with xwd, shows a screen the headless runner saved as a plain
// PGM of colour indices: the picture is the largest 4:3 rectangle centred in the window, and every
// screen pixel whose neighbours share its colour must show that colour (within a few levels) at
// the middle of the place it is scaled to. Prints the agreement; exit status 0 when it holds for
// 99 % of those pixels and 95 % of each colour's, and (so that a blank window cannot pass) every
// colour the screen shows in 200 pixels or more was checked in 50 places at least; 1 when not, 2
// for unreadable files.
//
//   kovra-shot-check SHOT.xwd SCREEN.pgm
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/palette.h"
#include "support/xwd_picture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;

// A plain PGM (P2) of 640x350 colour indices, as kovra-run --shot writes it.
std::optional<std::vector<uint8_t>> ReadPgm(const std::string& path) {
    std::ifstream in(path);
    std::string magic;
    int w = 0, h = 0, max = 0;
    if (!(in >> magic >> w >> h >> max) || magic != "P2" || w != kWidth || h != kHeight) {
        return std::nullopt;
    }
    std::vector<uint8_t> screen(static_cast<size_t>(kWidth) * kHeight);
    for (uint8_t& c : screen) {
        int v = -1;
        if (!(in >> v) || v < 0 || v > 15) return std::nullopt;
        c = static_cast<uint8_t>(v);
    }
    return screen;
}

bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8) {
        const int d = static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255);
        if (d > 4 || d < -4) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kovra-shot-check SHOT.xwd SCREEN.pgm\n");
        return 2;
    }
    const auto shot = ReadXwd(argv[1]);
    const auto screen = ReadPgm(argv[2]);
    if (!shot || !screen) {
        std::fprintf(stderr, "kovra-shot-check: cannot read %s\n", !shot ? argv[1] : argv[2]);
        return 2;
    }
    // The largest 4:3 rectangle, centred.
    int rx = 0, ry = 0, rw = shot->width, rh = shot->height;
    if (rw * 3 > rh * 4) {
        rw = (rh * 4 + 1) / 3;
        rx = (shot->width - rw) / 2;
    } else {
        rh = (rw * 3 + 2) / 4;
        ry = (shot->height - rh) / 2;
    }
    const int reach = rw == kWidth ? 0 : 1;  // the neighbours the linear scaling mixes in
    std::array<int, 16> shown{}, checked{}, matched{};
    for (const uint8_t c : *screen) ++shown[c];
    int all = 0, good = 0;
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            const uint8_t c = (*screen)[static_cast<size_t>(y) * kWidth + x];
            bool interior = true;
            for (int dy = -1; dy <= 1 && interior; ++dy) {
                for (int dx = -reach; dx <= reach && interior; ++dx) {
                    interior = (*screen)[static_cast<size_t>(y + dy) * kWidth + x + dx] == c;
                }
            }
            if (!interior) continue;
            const int wx = rx + static_cast<int>((x + 0.5) * rw / kWidth);
            const int wy = ry + static_cast<int>((y + 0.5) * rh / kHeight);
            ++all;
            ++checked[c];
            if (Near(shot->pixels[static_cast<size_t>(wy) * shot->width + wx], kPalette[c])) {
                ++good;
                ++matched[c];
            }
        }
    }
    bool ok = all > 0 && good >= all * 0.99;
    std::ostringstream out;
    out << shot->width << "x" << shot->height << " window: " << good << " of " << all
        << " screen pixels shown in their colour; by colour:";
    for (int c = 0; c < 16; ++c) {
        if (shown[c] == 0) continue;
        out << ' ' << c << ':' << matched[c] << '/' << checked[c];
        if (checked[c] >= 50 && matched[c] < checked[c] * 0.95) ok = false;
        if (shown[c] >= 200 && checked[c] < 50) {
            out << " (too few to tell)";
            ok = false;
        }
    }
    std::printf("%s\n", out.str().c_str());
    return ok ? 0 : 1;
}
