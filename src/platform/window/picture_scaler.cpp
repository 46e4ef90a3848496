/*
 * Turns the picture's colour indices into window pixels through tables that give, for each output
 * column and row, the picture pixels it reads and their weights. SetLayout and SetMode rebuild the
 * tables, and a layout has to be set before Touched or Draw, which index them. Touched goes
 * through the inverse tables from changed picture pixels to window pixels. Draw paints such an
 * area, blending vertically and then horizontally, or leaves it to DrawNearest in the unblended
 * modes. Blending uses the shared scratch rows mixed_ and plain_, so calls to Draw on one object
 * must not overlap.
 */
#include "platform/window/picture_scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/graphics.h"

// Neither a nor b decreases as d grows. Draw and Touched depend on this: they take a whole range
// from the entries at its two ends.
void PictureScaler::MakeTaps(int pictureSize, int factor, int outSize, bool nearest,
                             std::vector<Tap>& taps, std::vector<int>& first,
                             std::vector<int>& last) {
    // The enlarged picture (pictureSize * factor pixels) sampled at the centres of the output
    // pixels, in 16.16 fixed point; the taps left of the first centre and right of the last
    // take the edge pixel.
    const int64_t enlarged = static_cast<int64_t>(pictureSize) * factor;
    const int64_t step = (enlarged << 16) / outSize;
    // Half a step less half an enlarged pixel, so that centres line up with centres. For 640
    // pixels at factor 1 on 960 outputs, step is 43690 and start is -10923: output 0 keeps the
    // edge tap, output 1 lands at 32767 and mixes pixels 0 and 1 with f = 63.
    const int64_t start = (int64_t{1 << 15} * enlarged) / outSize - (1 << 15);
    taps.resize(static_cast<size_t>(outSize));
    // Starting values that any real output index replaces in the min and max below; a last still
    // at -1 afterwards marks a pixel that nothing read.
    first.assign(static_cast<size_t>(pictureSize), outSize);
    last.assign(static_cast<size_t>(pictureSize), -1);
    for (int d = 0; d < outSize; ++d) {
        const int64_t at = start + d * step;
        Tap t{0, 0, 0};
        if (nearest) {
            // The picture pixel under the output pixel's centre, d + 1/2 of outSize: each picture
            // pixel is read by outSize / pictureSize output pixels, rounded down or up.
            t.a = t.b =
                static_cast<uint16_t>((int64_t{2} * d + 1) * pictureSize / (int64_t{2} * outSize));
        } else if (at >= 0) {
            const int64_t e = at >> 16;
            // From the last enlarged pixel on, e + 1 would lie outside the picture, so both taps
            // take the edge.
            if (e > enlarged - 2) {
                t.a = t.b = static_cast<uint16_t>((enlarged - 1) / factor);
            } else {
                t.a = static_cast<uint16_t>(e / factor);
                t.b = static_cast<uint16_t>((e + 1) / factor);
                // Enlarged neighbours from the same picture pixel need no mixing. At factor 2, e =
                // 0 gives pixel 0 twice, while e = 1 gives pixels 0 and 1, so only the seams are
                // blended.
                t.f = t.a == t.b ? 0 : static_cast<uint8_t>((at >> 9) & 127);
            }
        }
        taps[static_cast<size_t>(d)] = t;
        for (const int p : {static_cast<int>(t.a), static_cast<int>(t.b)}) {
            first[static_cast<size_t>(p)] = std::min(first[static_cast<size_t>(p)], d);
            last[static_cast<size_t>(p)] = std::max(last[static_cast<size_t>(p)], d);
        }
    }
    // A picture pixel that no output pixel reads (the picture shrunk) still counts as read by
    // its neighbours' outputs, so that a change there redraws where it would show.
    for (int p = 0; p < pictureSize; ++p) {
        // Going upwards lets a run of unread pixels pass the same output along: each takes the
        // last output of the pixel before it, already filled in.
        if (last[static_cast<size_t>(p)] < 0) {
            first[static_cast<size_t>(p)] = last[static_cast<size_t>(p)] =
                p == 0 ? 0 : last[static_cast<size_t>(p - 1)];
        }
    }
}

void PictureScaler::SetLayout(const ScreenLayout& layout) {
    // Empty columns_ means that no tables exist yet, so even a layout equal to the initial one
    // must build them.
    if (layout == layout_ && !columns_.empty()) {
        return;
    }
    layout_ = layout;
    MakeTables();
}

void PictureScaler::SetMode(PictureMode mode) {
    if (mode != mode_) {
        mode_ = mode;
        if (!columns_.empty()) {
            MakeTables();  // else SetLayout makes them
        }
    }
}

void PictureScaler::MakeTables() {
    const bool nearest = mode_ != PictureMode::kSmooth;
    MakeTaps(kScreenWidth, layout_.scaleX, layout_.w, nearest, columns_, columnFirst_, columnLast_);
    MakeTaps(kScreenHeight, layout_.scaleY, layout_.h, nearest, rows_, rowFirst_, rowLast_);
    mixed_.assign(static_cast<size_t>(kScreenWidth) * 4, 0);
    plain_.assign(static_cast<size_t>(kScreenWidth), 0);
    // Stays empty outside scanlines mode, and that emptiness is what the loop below and
    // DrawNearest test.
    darkRows_.assign(mode_ == PictureMode::kScanlines ? rows_.size() : 0, 0);
    for (int p = 0; p < kScreenHeight && !darkRows_.empty(); ++p) {
        const int first = rowFirst_[static_cast<size_t>(p)],
                  last = rowLast_[static_cast<size_t>(p)];
        // At a height of 1080, picture row 0 covers output rows 0 to 2, so row 2 is darkened. A
        // row only one or two high keeps its full brightness.
        if (last - first + 1 >= 3) {
            darkRows_[static_cast<size_t>(last)] = 1;
        }
    }
}

WindowRect PictureScaler::Whole() const {
    return WindowRect{layout_.x, layout_.y, layout_.x + layout_.w, layout_.y + layout_.h};
}

WindowRect PictureScaler::Touched(const PictureRect& r) const {
    // The clamps keep x0 and x1 - 1 valid as table indices, even when the rectangle reaches beyond
    // the picture.
    const int x0 = std::clamp(r.x0, 0, kScreenWidth - 1), x1 = std::clamp(r.x1, 1, kScreenWidth);
    const int y0 = std::clamp(r.y0, 0, kScreenHeight - 1), y1 = std::clamp(r.y1, 1, kScreenHeight);
    if (x1 <= x0 || y1 <= y0) {
        return WindowRect{0, 0, 0, 0};
    }
    // The tables hold inclusive ends, hence the + 1. With 960 smooth columns, picture column 1 is
    // read by outputs 1 to 3, giving [1, 4) from the layout's left edge.
    return WindowRect{layout_.x + columnFirst_[static_cast<size_t>(x0)],
                      layout_.y + rowFirst_[static_cast<size_t>(y0)],
                      layout_.x + columnLast_[static_cast<size_t>(x1 - 1)] + 1,
                      layout_.y + rowLast_[static_cast<size_t>(y1 - 1)] + 1};
}

void PictureScaler::Draw(const uint8_t* screen, const std::array<uint32_t, 16>& colours,
                         const WindowRect& area, uint8_t* out, size_t pitch) {
    const WindowRect whole = Whole();
    // From here on coordinates count from the layout's corner, as the tables do.
    const int x0 = std::max(area.x0, whole.x0) - layout_.x;
    const int x1 = std::min(area.x1, whole.x1) - layout_.x;
    const int y0 = std::max(area.y0, whole.y0) - layout_.y;
    const int y1 = std::min(area.y1, whole.y1) - layout_.y;
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // `out` belongs to the unclipped area's corner, so it moves past whatever was cut off at the
    // left and top. An area starting 160 pixels left of the layout skips 640 bytes a row; the bars
    // are not written.
    out += static_cast<size_t>(x0 - (area.x0 - layout_.x)) * 4;
    out += static_cast<size_t>(y0 - (area.y0 - layout_.y)) * pitch;
    if (mode_ != PictureMode::kSmooth) {
        DrawNearest(screen, colours, x0, x1, y0, y1, out, pitch);
        return;
    }
    // Only the picture columns this area reads are mixed, so the rest of mixed_ and plain_ may
    // hold older rows.
    const int from = columns_[static_cast<size_t>(x0)].a;
    const int to = columns_[static_cast<size_t>(x1 - 1)].b;  // picture columns read, inclusive
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    const uint8_t* previous = nullptr;
    Tap previousTap{0xFFFF, 0xFFFF, 0};
    for (int y = y0; y < y1; ++y, out += pitch) {
        const Tap v = rows_[static_cast<size_t>(y)];
        if (previous != nullptr && v.a == previousTap.a && v.b == previousTap.b &&
            v.f == previousTap.f) {
            std::memcpy(out, previous, rowBytes);  // the same mix as the row above
            continue;
        }
        const uint8_t* upper = screen + static_cast<size_t>(v.a) * kScreenWidth;
        const uint8_t* lower = screen + static_cast<size_t>(v.b) * kScreenWidth;
        // The picture row mixed vertically, each byte of each colour on its own.
        for (int p = from; p <= to; ++p) {
            const uint32_t cu = colours[upper[p] & 15];
            const uint32_t cl = colours[lower[p] & 15];
            uint16_t* m = &mixed_[static_cast<size_t>(p) * 4];
            uint32_t packed = 0;
            for (int k = 0; k < 4; ++k) {
                const unsigned u = (cu >> (8 * k)) & 255, l = (cl >> (8 * k)) & 255;
                // The weights add up to 128, so a sum is at most 255 * 128 = 32640 and fits 16
                // bits. It keeps its 7 fraction bits for the horizontal mix; only plain_ drops
                // them.
                m[k] = static_cast<uint16_t>(u * (128u - v.f) + l * v.f);
                packed |= static_cast<uint32_t>(m[k] >> 7) << (8 * k);
            }
            plain_[static_cast<size_t>(p)] = packed;
        }
        uint32_t* o = reinterpret_cast<uint32_t*>(out);
        for (int x = x0; x < x1; ++x, ++o) {
            const Tap h = columns_[static_cast<size_t>(x)];
            if (h.f == 0) {
                *o = plain_[h.a];
                continue;
            }
            const uint16_t* ma = &mixed_[static_cast<size_t>(h.a) * 4];
            const uint16_t* mb = &mixed_[static_cast<size_t>(h.b) * 4];
            uint32_t packed = 0;
            for (int k = 0; k < 4; ++k) {
                // Both weights together scale by 128 * 128, which the shift by 14 removes. The
                // result cannot pass 255, so no byte spills into the next.
                const uint32_t c = (ma[k] * (128u - h.f) + mb[k] * uint32_t{h.f}) >> 14;
                packed |= c << (8 * k);
            }
            *o = packed;
        }
        previous = out;
        previousTap = v;
    }
}

void PictureScaler::DrawNearest(const uint8_t* screen, const std::array<uint32_t, 16>& colours,
                                int x0, int x1, int y0, int y1, uint8_t* out, size_t pitch) const {
    // A scanline's colours: every byte halved.
    std::array<uint32_t, 16> dark{};
    for (size_t i = 0; i < dark.size(); ++i) {
        // The shift moves each byte's lowest bit into the top of the byte below, and the mask
        // clears it: 0x00FF0100 becomes 0x007F8080, then 0x007F0000.
        dark[i] = (colours[i] >> 1) & 0x7F7F7F7Fu;
    }
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    const uint8_t* previous = nullptr;
    int previousRow = -1;
    bool previousDark = false;
    for (int y = y0; y < y1; ++y, out += pitch) {
        const int row = rows_[static_cast<size_t>(y)].a;
        const bool darkRow = !darkRows_.empty() && darkRows_[static_cast<size_t>(y)] != 0;
        // Darkness has to match too, since a darkened row reads the same picture row as the bright
        // one above it.
        if (previous != nullptr && row == previousRow && darkRow == previousDark) {
            std::memcpy(out, previous, rowBytes);  // the same picture row, as the row above
            continue;
        }
        const std::array<uint32_t, 16>& table = darkRow ? dark : colours;
        const uint8_t* source = screen + static_cast<size_t>(row) * kScreenWidth;
        uint32_t* o = reinterpret_cast<uint32_t*>(out);
        for (int x = x0; x < x1; ++x) {
            *o++ = table[source[columns_[static_cast<size_t>(x)].a] & 15];
        }
        previous = out;
        previousRow = row;
        previousDark = darkRow;
    }
}
