// The pace of play on the desktop: a frame lasts its own work and its delay. Showing the picture
// (done while the frame polls the keyboard) takes real time in a window, none on the adapter, so
// the frame delay that follows gives that time back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/graphics/graphics.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"
#include "sdl/vga_screen.h"
#include "sdl/x_session.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Sample {
    double showMs;   // the keyboard poll that showed a changed picture
    double delayMs;  // the frame delay after it
};

TEST(FramePace, TheFrameDelayGivesBackTheTimeTheFrameSpentShowingItsPicture) {
    if (!XSession::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    XSession x;
    ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
    constexpr int kDelayMs = 100;
    constexpr int kSamples = 5;
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    Child probe = ForkOnDisplay(x);
    if (probe.pid == 0) {
        close(toParent[0]);
        close(toChild[1]);
        SdlBackend backend;
        InstallBackend(&backend);
        if (!OpenVgaScreen()) _exit(2);
        // The test makes the window large, so that showing a picture takes long enough to see.
        char go = 0;
        if (write(toParent[1], &go, 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(3);
        for (int i = 0; i < 10; ++i) DelayMs(20);  // takes the new size in
        Sample samples[kSamples];
        for (Sample& s : samples) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));  // a present is due
            // The whole picture changes, so that all of the large window is drawn again.
            const auto stripe = static_cast<int16_t>(1 + GetPixel(0, 0) % 15);
            for (int16_t c = 0; c < kScreenWidth; ++c) {
                SetColor(static_cast<int16_t>(1 + (stripe + c) % 15));
                Line(c, 0, c, kScreenHeight - 1);
            }
            const Clock::time_point polled = Clock::now();
            KeyAvailable();
            s.showMs = MsSince(polled);
            const Clock::time_point delayed = Clock::now();
            DelayMs(kDelayMs);
            s.delayMs = MsSince(delayed);
        }
        if (write(toParent[1], samples, sizeof samples) != sizeof samples) _exit(3);
        CloseGraph();
        _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    char go = 0;
    ASSERT_EQ(read(toParent[0], &go, 1), 1);
    const unsigned long window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u);
    ASSERT_EQ(x.Run("xdotool windowsize " + std::to_string(window) + " 3200 2400"), 0);
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    Sample samples[kSamples];
    ASSERT_EQ(read(toParent[0], samples, sizeof samples), static_cast<ssize_t>(sizeof samples));
    EXPECT_EQ(probe.Wait(10), 0);

    // With the time given back the poll and the delay together last the delay (or the showing,
    // if longer); without it they would last both. A busy machine only ever wakes the delay
    // late, by any amount: the sample it disturbed least is the one to judge, and every sample
    // would be a showing too long without the time given back.
    const auto excess = [](const Sample& s) {
        return s.showMs + s.delayMs - std::max<double>(kDelayMs, s.showMs);
    };
    const Sample& s = *std::min_element(samples, samples + kSamples,
                                        [&](const Sample& a, const Sample& b) {
                                            return excess(a) - a.showMs / 2 < excess(b) - b.showMs / 2;
                                        });
    // Without a picture that takes a while to show, nothing could tell the two paces apart.
    ASSERT_GE(s.showMs, 5) << s.showMs << "the large window's picture showed too fast to judge the pace";
    EXPECT_LT(excess(s), s.showMs / 2)
        << "showing " << s.showMs << " ms, then a delay of " << s.delayMs << " ms";
    for (const Sample& each : samples) EXPECT_GE(each.showMs + each.delayMs, kDelayMs - 1);
}

}  // namespace
