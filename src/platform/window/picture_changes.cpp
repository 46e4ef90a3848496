#include "platform/window/picture_changes.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/graphics.h"

namespace {
// Changes at most this far apart, across or down, go into one rectangle: a rectangle costs a
// call to the window system, a few pixels more cost almost nothing.
constexpr int kJoinColumns = 24;
constexpr int kJoinRows = 2;
// Past this many rectangles the whole picture is cheaper to send than their overhead.
constexpr size_t kMaxRects = 48;
}  // namespace

ShownPicture::ShownPicture() : shown_(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0xFF) {}

const std::vector<PictureRect>& ShownPicture::Take(const uint8_t* screen, bool whole) {
    rects_.clear();
    const auto wholePicture = [&]() -> const std::vector<PictureRect>& {
        rects_.assign(1, PictureRect{0, 0, kScreenWidth, kScreenHeight});
        std::memcpy(shown_.data(), screen, shown_.size());
        return rects_;
    };
    if (whole) {
        return wholePicture();
    }
    // Rectangles still open to the rows below: those whose last row is at most kJoinRows above.
    size_t openFrom = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        uint8_t* was = shown_.data() + static_cast<size_t>(y) * kScreenWidth;
        const uint8_t* now = screen + static_cast<size_t>(y) * kScreenWidth;
        if (std::memcmp(was, now, kScreenWidth) == 0) {
            continue;
        }
        while (openFrom < rects_.size() && rects_[openFrom].y1 + kJoinRows < y) {
            ++openFrom;
        }
        int x = 0;
        while (x < kScreenWidth) {
            while (x < kScreenWidth && was[x] == now[x]) ++x;
            if (x == kScreenWidth) break;
            // A run of changes, ending where kJoinColumns pixels in a row are unchanged.
            const int start = x;
            int end = x + 1;  // one past the last changed pixel
            for (int same = 0; x < kScreenWidth && same < kJoinColumns; ++x) {
                if (was[x] != now[x]) {
                    end = x + 1;
                    same = 0;
                } else {
                    ++same;
                }
            }
            x = end;
            bool joined = false;
            for (size_t i = openFrom; i < rects_.size() && !joined; ++i) {
                PictureRect& r = rects_[i];
                if (start < r.x1 + kJoinColumns && end + kJoinColumns > r.x0) {
                    r.x0 = std::min(r.x0, start);
                    r.x1 = std::max(r.x1, end);
                    r.y1 = y + 1;
                    joined = true;
                }
            }
            if (!joined) {
                rects_.push_back(PictureRect{start, y, end, y + 1});
            }
        }
        std::memcpy(was, now, kScreenWidth);
        if (rects_.size() > kMaxRects) {
            return wholePicture();
        }
    }
    // Rectangles that grew into each other, joined.
    for (size_t i = 0; i < rects_.size(); ++i) {
        for (size_t j = i + 1; j < rects_.size();) {
            PictureRect& a = rects_[i];
            const PictureRect& b = rects_[j];
            if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 + kJoinRows && b.y0 < a.y1 + kJoinRows) {
                a = PictureRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                                std::max(a.y1, b.y1)};
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                j = i + 1;
            } else {
                ++j;
            }
        }
    }
    return rects_;
}
