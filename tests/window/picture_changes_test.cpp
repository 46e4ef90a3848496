// Which parts of the picture changed since a window showed it, and when a window shows the next
// picture: at most once a refresh, never an unchanged one, nothing while hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/window/picture_changes.h"
#include "platform/window/present_pacer.h"
#include "window/picture_pattern.h"

namespace {

bool Covered(const std::vector<PictureRect>& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(), [&](const PictureRect& r) {
        return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
    });
}

TEST(ShownPicture, FindsEveryChangedPixelAndLittleElse) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;
        size_t maxRects;
        int maxArea;  // of all rectangles together
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0},
        {"one pixel", {{0, 0}}, 1, 1},
        {"the last pixel", {{639, 349}}, 1, 1},
        {"a crosshair moved",
         {{100, 50},
          {101, 49},
          {101, 50},
          {102, 50},
          {101, 51},
          {110, 50},
          {111, 49},
          {111, 50},
          {112, 50},
          {111, 51}},
         1,
         13 * 3},
        {"two far apart", {{10, 10}, {600, 300}}, 2, 2},
        {"side by side in the same rows", {{50, 200}, {500, 200}, {50, 230}, {500, 230}}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownPicture shown;
        Picture p = Pattern(1);
        ASSERT_EQ(shown.Take(p.data(), false).size(), 1u) << "the first look finds everything";
        for (const auto& [x, y] : c.changed) {
            p[static_cast<size_t>(y) * kScreenWidth + x] ^= 9;
        }
        const std::vector<PictureRect> rects = shown.Take(p.data(), false);
        EXPECT_LE(rects.size(), c.maxRects);
        EXPECT_EQ(rects.empty(), c.changed.empty());
        int area = 0;
        for (const PictureRect& r : rects) area += (r.x1 - r.x0) * (r.y1 - r.y0);
        EXPECT_LE(area, c.maxArea);
        for (const auto& [x, y] : c.changed) {
            EXPECT_TRUE(Covered(rects, x, y)) << x << "," << y;
        }
        // Taken as shown: a second look finds nothing, a whole look everything.
        EXPECT_TRUE(shown.Take(p.data(), false).empty());
        EXPECT_EQ(shown.Take(p.data(), true),
                  std::vector<PictureRect>({{0, 0, kScreenWidth, kScreenHeight}}));
    }
}

TEST(ShownPicture, ScatteredChangesAllFoundHoweverMany) {
    ShownPicture shown;
    Picture p = Pattern(2);
    shown.Take(p.data(), false);
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::pair<int, int>> changed;
        const int n = 1 + round * round * 3;
        for (int i = 0; i < n; ++i) {
            const int x = static_cast<int>(rng() % kScreenWidth);
            const int y = static_cast<int>(rng() % kScreenHeight);
            p[static_cast<size_t>(y) * kScreenWidth + x] ^= 5;
            changed.emplace_back(x, y);
        }
        const std::vector<PictureRect> rects = shown.Take(p.data(), false);
        for (const auto& [x, y] : changed) {
            // (A pixel changed twice in one round is back as it was; it may be left out.)
            if (std::count(changed.begin(), changed.end(), std::make_pair(x, y)) % 2 == 0) continue;
            ASSERT_TRUE(Covered(rects, x, y)) << "round " << round << " at " << x << "," << y;
        }
    }
}

TEST(PresentPacer, AtMostOnePictureARefreshNoneWhenNothingChangedOrHidden) {
    PresentPacer pacer;
    pacer.SetRefreshMs(16);
    // The first picture is due at once and whole.
    EXPECT_TRUE(pacer.Due(0, 1));
    EXPECT_TRUE(pacer.RedrawAllAsked());
    pacer.Looked(1, true, 0);
    EXPECT_FALSE(pacer.RedrawAllAsked());
    EXPECT_EQ(pacer.DueMs(1), PresentPacer::kNever) << "nothing drawn since";
    // A change is due a refresh after the last picture, not before.
    EXPECT_FALSE(pacer.Due(15.9, 2));
    EXPECT_TRUE(pacer.Due(16, 2));
    EXPECT_EQ(pacer.DueMs(2), 16);
    // A look that found the picture unchanged shows nothing and waits for the next change.
    pacer.Looked(2, false, 20);
    EXPECT_EQ(pacer.DueMs(2), PresentPacer::kNever);
    EXPECT_TRUE(pacer.Due(20, 3));
    EXPECT_EQ(pacer.Shown(), 1u);
    // Hidden, nothing is due; seen again, the whole picture is.
    pacer.SetVisible(false);
    EXPECT_EQ(pacer.DueMs(3), PresentPacer::kNever);
    pacer.SetVisible(true);
    EXPECT_TRUE(pacer.RedrawAllAsked());
    EXPECT_TRUE(pacer.Due(20, 2));
}

}  // namespace
