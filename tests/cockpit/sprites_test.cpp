#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cockpit/cockpit.h"
#include "cockpit/cockpit_fixture.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/raster.h"
#include "world/world.h"

namespace {

using Sprites = CockpitTest;

std::vector<uint8_t> Snapshot() {
    return {ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight};
}

struct SpriteCase {
    const char* name;
    const Bitmap GameState::*image;
    int width, height;
    std::vector<std::string> rows;  // '.' colour 0, otherwise the colour's hex digit
};

const std::vector<SpriteCase> kSprites = {
    {"srEnemy", &GameState::srEnemyImage, 4, 3, {".cc.", "cccc", "cccc"}},
    {"srTanker", &GameState::srTankerImage, 4, 3, {"b..b", "bbbb", "b..b"}},
    {"lrEnemy", &GameState::lrEnemyImage, 2, 2, {"c.", ".."}},
    {"lrTanker", &GameState::lrTankerImage, 2, 2, {"b.", ".."}},
    {"lrBurst", &GameState::lrBurstImage, 2, 2, {"e.", ".."}},
    {"verticalTick",
     &GameState::verticalTickImage,
     2,
     9,
     {"4.", "4.", "4.", "4.", "4.", "4.", "4.", "4.", "4."}},
    {"horizontalTick", &GameState::horizontalTickImage, 9, 2, {"444444444", "........."}},
    {"crosshair", &GameState::crosshairImage, 3, 3, {".f.", "fff", ".f."}},
    {"gaugePointer",
     &GameState::gaugePointerImage,
     2,
     15,
     {"4.", "4.", "4.", "4.", "4.", "4.", "4.", "4.", "4.", "4.", "4.", "4.", "4.", "4.", "4."}},
};

// Reads a bitmap back by XOR-drawing it on black, with a blank margin around it to catch strays.
std::vector<std::string> DrawnOnBlack(const Bitmap& image, int width, int height) {
    SetViewPort(0, 0, 639, 349, true);
    ClearViewPort();
    PutImage(100, 100, image.data(), kXorPut);
    std::vector<std::string> rows;
    for (int y = 99; y <= 100 + height; ++y) {
        std::string row;
        for (int x = 99; x <= 100 + width; ++x) {
            const int c = ScreenPixel(x, y);
            row += c == 0 ? '.' : "0123456789abcdef"[c];
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Sprites, EachBitmapHasItsShapeColourAndCapturedSize) {
    for (const SpriteCase& c : kSprites) {
        SCOPED_TRACE(c.name);
        const Bitmap& image = game.*c.image;
        EXPECT_EQ(image.size(), ImageSize(0, 0, c.width - 1, c.height - 1));
        std::vector<std::string> want;
        const std::string blank(static_cast<size_t>(c.width) + 2, '.');
        want.push_back(blank);
        for (const std::string& r : c.rows) want.push_back("." + r + ".");
        want.push_back(blank);
        EXPECT_EQ(DrawnOnBlack(image, c.width, c.height), want);
    }
}

TEST_F(Sprites, TheBurstIsAFlatYellowStrokeOnTheMiddleRow) {
    // A circle of radius 1 is squashed to a vertical radius of 0 by the screen's aspect.
    EXPECT_EQ(game.srBurstImage.size(), ImageSize(0, 0, 3, 2));
    const std::vector<std::string> rows = DrawnOnBlack(game.srBurstImage, 4, 3);
    EXPECT_EQ(rows[1], "......");
    EXPECT_EQ(rows[3], "......");
    EXPECT_EQ(rows[2][1], 'e') << rows[2];  // column 0 of the bitmap
    EXPECT_EQ(rows[2][3], 'e') << rows[2];  // column 2
    EXPECT_EQ(rows[2][4], '.') << rows[2];  // column 3 stays empty
    for (char ch : rows[2]) EXPECT_TRUE(ch == '.' || ch == 'e') << rows[2];
}

TEST_F(Sprites, CreationLeavesWhiteAndTheLastScratchAreaCleared) {
    // The fixture drew the panel since; make the images again over a dirty corner.
    SetViewPort(0, 0, 639, 349, true);
    SetFillStyle(kSolidFill, 5);
    Bar(0, 0, 20, 20);
    SetColor(3);
    CreateSprites();
    EXPECT_EQ(GetColor(), 15);
    EXPECT_EQ(gfx::state.vpX1, 0);
    EXPECT_EQ(gfx::state.vpY1, 0);
    EXPECT_EQ(gfx::state.vpX2, 1);
    EXPECT_EQ(gfx::state.vpY2, 15);
    for (int y = 0; y <= 15; ++y) {
        for (int x = 0; x <= 1; ++x) EXPECT_EQ(ScreenPixel(x, y), 0) << x << "," << y;
    }
    // The images themselves do not depend on what was under the scratch area.
    EXPECT_EQ(DrawnOnBlack(game.srEnemyImage, 4, 3)[1], "..cc..");
}

// Places on the panel where the marks pass over black, the gauge scales, white outlines and middle
// lines, the disc's rim and centre dot, and the dark grey panel.
struct Spot {
    const char* what;
    int x, y;
};
constexpr Spot kSpots[] = {
    {"black scan window", 200, 60},
    {"AntiHydrogen scale, red to yellow", 69, 172},
    {"Hull Temp scale, yellow to red", 259, 250},
    {"gauge box outline", 28, 168},
    {"X bar middle line", 326, 245},
    {"X bar top outline", 326, 220},
    {"Y bar middle line", 340, 291},
    {"long-range rim", 579, 248},
    {"centre dot", 499, 249},
    {"dark grey panel", 400, 160},
    {"label text", 30, 160},
};

TEST_F(Sprites, DrawingAnyBitmapTwiceRestoresTheScreen) {
    std::vector<std::pair<const char*, const Bitmap GameState::*>> all;
    for (const SpriteCase& c : kSprites) all.emplace_back(c.name, c.image);
    all.emplace_back("srBurst", &GameState::srBurstImage);
    SetViewPort(0, 0, 639, 319, true);
    for (const auto& [name, image] : all) {
        for (const Spot& s : kSpots) {
            SCOPED_TRACE(std::string(name) + " over " + s.what);
            const std::vector<uint8_t> before = Snapshot();
            PutImage(s.x, s.y, (game.*image).data(), kXorPut);
            EXPECT_NE(Snapshot(), before);
            PutImage(s.x, s.y, (game.*image).data(), kXorPut);
            EXPECT_EQ(Snapshot(), before);
        }
    }
}

TEST_F(Sprites, APositionOutsideTheViewportChangesNothing) {
    const std::vector<uint8_t> before = Snapshot();
    SetViewPort(13, 13, 623, 149, true);
    for (const SpriteCase& c : kSprites) {
        PutImage(10000, 10000, (game.*c.image).data(), kXorPut);
        PutImage(-20, 40, (game.*c.image).data(), kXorPut);
        PutImage(611, 40, (game.*c.image).data(), kXorPut);  // just past the right edge
    }
    PutImage(10000, 10000, game.srBurstImage.data(), kXorPut);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Sprites, TheRedTickShowsLightCyanOverWhiteAndRedOverBlack) {
    SetViewPort(0, 0, 639, 319, true);
    ASSERT_EQ(ScreenPixel(330, 245), 15);  // the X bar's middle line
    ASSERT_EQ(ScreenPixel(330, 230), 0);   // inside the bar
    PutImage(326, 245, game.horizontalTickImage.data(), kXorPut);
    PutImage(326, 230, game.horizontalTickImage.data(), kXorPut);
    for (int x = 326; x <= 334; ++x) {
        EXPECT_EQ(ScreenPixel(x, 245), 11) << x;
        EXPECT_EQ(ScreenPixel(x, 230), 4) << x;
        EXPECT_EQ(ScreenPixel(x, 231), 0) << x;  // the tick's empty second row
    }
}

}  // namespace
