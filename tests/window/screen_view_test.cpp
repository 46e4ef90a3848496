// The picture's colours and its place in the window.
#include "platform/window/screen_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/palette.h"

TEST(ScreenView, ThePaletteIsTheAdaptersSixteenColours) {
    const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(kPalette[i], expected[i]) << "colour " << i;
    }
}

TEST(ScreenView, ThePictureIsAFourByThreeRectangleCentredWithWholeEnlargements) {
    struct Case {
        int outW, outH;
        ScreenLayout layout;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480, 1, 1}},
        {1280, 960, {0, 0, 1280, 960, 2, 2}},
        {1920, 1080, {240, 0, 1440, 1080, 2, 3}},  // bars left and right
        {1000, 500, {166, 0, 667, 500, 1, 1}},
        {800, 1000, {0, 200, 800, 600, 1, 1}},  // bars above and below
        {3840, 2160, {480, 0, 2880, 2160, 4, 6}},
        {100, 50, {16, 0, 67, 50, 1, 1}},  // smaller than the picture
        {0, 0, {0, 0, 1, 1, 1, 1}},        // a minimised window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outW << "x" << c.outH);
        const ScreenLayout l = LayoutFor(c.outW, c.outH);
        EXPECT_EQ(l, c.layout) << l.x << "," << l.y << " " << l.w << "x" << l.h << " *" << l.scaleX
                               << "," << l.scaleY;
    }
}

TEST(ScreenView, TheFirstWindowFitsTheDesktop) {
    struct Case {
        int deskW, deskH;
        WindowSize size;
    };
    const Case cases[] = {
        // Nine tenths of the height decide on wide desktops, of the width on tall ones.
        {1920, 1080, {1296, 972}},
        {2560, 1440, {1728, 1296}},
        {3840, 2160, {2592, 1944}},
        {1280, 1024, {1152, 864}},
        {1080, 1920, {972, 729}},
        // Where nine tenths are smaller than 960x720 but the desktop holds it: 960x720.
        {1366, 768, {960, 720}},
        {1024, 768, {960, 720}},
        {1366, 740, {960, 720}},  // a panel takes some of the height
        {960, 720, {960, 720}},
        // Where it does not: nine tenths.
        {959, 720, {860, 645}},
        {1000, 719, {860, 645}},
        {800, 600, {720, 540}},
        {640, 480, {576, 432}},
        {100, 50, {60, 45}},
        {0, 0, {4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deskW << "x" << c.deskH);
        EXPECT_EQ(DefaultWindowSize(c.deskW, c.deskH), c.size);
    }
}
