#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "shell/shell.h"
#include "support/test_support.h"

namespace {

TEST(StartGraphics, OpensTheScreenWithTheLibraryDefaults) {
    ScopedHeadless h;
    StartGraphics();
    EXPECT_TRUE(h.backend.screenOpen);
    EXPECT_EQ(GetColor(), 15);
    CloseGraph();
    EXPECT_FALSE(h.backend.screenOpen);
}

TEST(StartGraphicsDeathTest, WithoutAScreenTheProgramStopsWithTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScopedHeadless h;
            h.backend.failOpen = true;
            h.backend.failReason = "no display here";
            StartGraphics();
        },
        ::testing::ExitedWithCode(1),
        "^kovra: cannot open the 640x350 graphics screen: no display here\n$");
}

TEST(StartGraphicsDeathTest, AnEmptyReasonIsReplacedByAClearOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScopedHeadless h;
            h.backend.failOpen = true;
            h.backend.failReason = "";
            StartGraphics();
        },
        ::testing::ExitedWithCode(1), "^kovra: cannot open the 640x350 graphics screen: no EGA");
}

}  // namespace
