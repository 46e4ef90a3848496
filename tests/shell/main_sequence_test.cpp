/*
 * Checks that StartGraphics opens the screen with white as the drawing colour, and that a failed
 * open ends the program with exit code 1 and a message.
 */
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

// Without a screen the program stops with the reason, or a clear one when the back end gave none.
TEST(StartGraphicsDeathTest, WithoutAScreenTheProgramStopsWithTheReason) {
    // This style runs the death test's child from a fresh start of the test program instead of
    // continuing a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* reason;
        const char* message;
    };
    for (const Case& c :
         {Case{"no display here",
               "^kovra: cannot open the 640x350 graphics screen: no display here\n$"},
          Case{"", "^kovra: cannot open the 640x350 graphics screen: no EGA"}}) {
        // The first pattern is anchored at both ends; the second fixes only how the fallback
        // message begins.
        EXPECT_EXIT(
            {
                ScopedHeadless h;
                h.backend.failOpen = true;
                h.backend.failReason = c.reason;
                StartGraphics();
            },
            ::testing::ExitedWithCode(1), c.message)
            << '"' << c.reason << '"';
    }
}

}  // namespace
