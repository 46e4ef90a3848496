// The window's picture enlarged without a window: any part drawn alone as the whole would draw it,
// the picture modes (sharp, scanlines) and the dimmed colours.
#include "platform/window/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/window/picture_changes.h"
#include "platform/window/window_palette.h"
#include "window/picture_pattern.h"

namespace {

TEST(PictureScaler, APartDrawnAloneIsThatPartOfTheWholeAndAChangeStaysInItsTouchedPart) {
    for (const auto& size : kSizes) {
        for (const PictureMode mode : kPictureModes) {
            SCOPED_TRACE(testing::Message()
                         << size[0] << "x" << size[1] << " " << PictureModeName(mode));
            PictureScaler s;
            const ScreenLayout l = LayoutFor(size[0], size[1]);
            s.SetLayout(l);
            s.SetMode(mode);
            Picture p = Pattern(4);
            const std::vector<uint32_t> before = DrawWhole(s, p);
            std::mt19937 rng(11);
            for (int n = 0; n < 30; ++n) {
                const int x0 = n == 0   ? 0
                               : n == 1 ? kScreenWidth - 3
                                        : static_cast<int>(rng() % (kScreenWidth - 3));
                const int y0 = n == 0   ? 0
                               : n == 1 ? kScreenHeight - 2
                                        : static_cast<int>(rng() % (kScreenHeight - 2));
                const PictureRect changed{x0, y0, x0 + 3, y0 + 2};
                Picture q = p;
                for (int y = changed.y0; y < changed.y1; ++y) {
                    for (int x = changed.x0; x < changed.x1; ++x)
                        q[static_cast<size_t>(y) * kScreenWidth + x] ^= 15;
                }
                const std::vector<uint32_t> after = DrawWhole(s, q);
                const WindowRect touched = s.Touched(changed);
                // Every window pixel the change altered is in the touched part ...
                for (int y = 0; y < l.h; ++y) {
                    for (int x = 0; x < l.w; ++x) {
                        const size_t i = static_cast<size_t>(y) * l.w + x;
                        if (before[i] == after[i]) continue;
                        ASSERT_TRUE(x + l.x >= touched.x0 && x + l.x < touched.x1 &&
                                    y + l.y >= touched.y0 && y + l.y < touched.y1)
                            << "pixel " << x << "," << y << " changed outside " << touched.x0 << ","
                            << touched.y0 << "-" << touched.x1 << "," << touched.y1;
                    }
                }
                // ... which is not much more than the change enlarged ...
                EXPECT_LE(touched.x1 - touched.x0, (3 + 2) * l.w / kScreenWidth + 3);
                EXPECT_LE(touched.y1 - touched.y0, (2 + 2) * l.h / kScreenHeight + 3);
                // ... and drawn alone over the old picture gives the new one.
                std::vector<uint32_t> patched = before;
                s.Draw(
                    q.data(), Argb(false), touched,
                    reinterpret_cast<uint8_t*>(
                        &patched[static_cast<size_t>(touched.y0 - l.y) * l.w + (touched.x0 - l.x)]),
                    static_cast<size_t>(l.w) * 4);
                ASSERT_EQ(patched, after) << "change at " << x0 << "," << y0;
            }
        }
    }
}

// Stripes one picture pixel wide, of colours 1..15 in turn: down the columns, or along the rows.
Picture Stripes(bool columns) {
    Picture p(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            p[static_cast<size_t>(y) * kScreenWidth + x] =
                static_cast<uint8_t>(1 + (columns ? x : y) % 15);
        }
    }
    return p;
}

// The lengths of the runs of equal values.
std::vector<int> Runs(const std::vector<uint32_t>& values) {
    std::vector<int> runs;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i == 0 || values[i] != values[i - 1]) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

TEST(PictureScaler, SharpGivesEveryWindowPixelThePaletteColourOfOnePicturePixel) {
    const Picture pattern = Pattern(5);
    for (const auto& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        PictureScaler s;
        s.SetMode(PictureMode::kSharp);  // a mode set before any layout holds for the first
        s.SetLayout(LayoutFor(size[0], size[1]));
        const ScreenLayout& l = s.Layout();
        const std::array<uint32_t, 16> palette = Argb(false);
        for (const uint32_t c : DrawWhole(s, pattern)) {
            ASSERT_NE(std::find(palette.begin(), palette.end(), c), palette.end()) << std::hex << c;
        }
        // Every picture column and row is there, in order, as wide or high as the others or one
        // window pixel more; exactly as wide as each other where the width is a whole factor.
        for (const bool columns : {true, false}) {
            SCOPED_TRACE(columns ? "columns" : "rows");
            const std::vector<uint32_t> whole = DrawWhole(s, Stripes(columns));
            std::vector<uint32_t> line;
            const int n = columns ? l.w : l.h;
            for (int i = 0; i < n; ++i) {
                line.push_back(
                    whole[columns ? static_cast<size_t>(i) : static_cast<size_t>(i) * l.w]);
            }
            const std::vector<int> runs = Runs(line);
            const int pictureSize = columns ? kScreenWidth : kScreenHeight;
            if (n < pictureSize) {
                EXPECT_LE(*std::max_element(runs.begin(), runs.end()),
                          1);  // shrunk: each one pixel
                continue;
            }
            ASSERT_EQ(runs.size(), static_cast<size_t>(pictureSize));
            for (size_t i = 0; i < runs.size(); ++i) {
                ASSERT_EQ(line[static_cast<size_t>(std::accumulate(
                              runs.begin(), runs.begin() + static_cast<long>(i), 0))],
                          palette[1 + i % 15])
                    << i;
            }
            const auto [least, most] = std::minmax_element(runs.begin(), runs.end());
            EXPECT_EQ(*least, n / pictureSize);
            EXPECT_LE(*most, *least + 1);
            if (n % pictureSize == 0) {
                EXPECT_EQ(*most, *least);
            }
        }
    }
}

TEST(PictureScaler, ScanlinesDarkenTheLastWindowRowOfEveryPictureRowThreeOrMoreHigh) {
    const Picture p = Pattern(6);
    const Picture rows = Stripes(false);
    for (const auto& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        PictureScaler s = ScalerFor(size, PictureMode::kSharp);
        const int w = s.Layout().w;
        const std::vector<uint32_t> sharp = DrawWhole(s, p);
        // Which window rows each picture row takes, from the sharp picture of its rows.
        const std::vector<uint32_t> striped = DrawWhole(s, rows);
        std::vector<uint32_t> rowColours;
        for (int y = 0; y < s.Layout().h; ++y) {
            rowColours.push_back(striped[static_cast<size_t>(y) * w]);
        }
        const std::vector<int> runs = Runs(rowColours);
        std::vector<bool> darkened(rowColours.size(), false);  // the rows that should be
        int y = 0, expectedDark = 0;
        for (const int run : runs) {
            y += run;
            if (run >= 3) {
                darkened[static_cast<size_t>(y - 1)] = true;
                ++expectedDark;
            }
        }
        s.SetMode(PictureMode::kScanlines);
        const std::vector<uint32_t> lined = DrawWhole(s, p);
        int dark = 0;
        for (size_t r = 0; r < darkened.size(); ++r) {
            for (int x = 0; x < w; ++x) {
                const size_t i = r * static_cast<size_t>(w) + static_cast<size_t>(x);
                if (!darkened[r]) {
                    ASSERT_EQ(lined[i], sharp[i]) << "row " << r;
                    continue;
                }
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(Channel(lined[i], k), Channel(sharp[i], k) / 2) << "row " << r;
            }
            dark += darkened[r] ? 1 : 0;
        }
        EXPECT_EQ(dark, expectedDark);
        // Where every picture row is three window rows high or more, every one has its line.
        if (s.Layout().h >= 3 * kScreenHeight) {
            EXPECT_EQ(dark, kScreenHeight);
        }
        if (s.Layout().h < 2 * kScreenHeight) {
            EXPECT_EQ(dark, 0);
        }
    }
}

TEST(PictureScaler, DimmedHalvesEveryChannel) {
    Picture p(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            p[static_cast<size_t>(y) * kScreenWidth + x] = static_cast<uint8_t>(x / 40);
    }
    PictureScaler s;
    s.SetLayout(LayoutFor(1280, 960));
    const std::vector<uint32_t> bright = DrawWhole(s, p), dim = DrawWhole(s, p, true);
    for (int c = 0; c < 16; ++c) {
        // The middle of each bar: its colour, then halved.
        const size_t i = static_cast<size_t>(480) * 1280 + static_cast<size_t>(c * 80 + 40);
        EXPECT_EQ(bright[i], 0xFF000000u | kPalette[c]) << c;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Channel(dim[i], k), Channel(kPalette[c], k) / 2) << c;
    }
}

}  // namespace
