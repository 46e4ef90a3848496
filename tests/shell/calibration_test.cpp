#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "shell/calibrate_speed.h"
#include "shell/shell.h"
#include "support/test_support.h"
#include "world/game_state.h"

namespace {

TEST(Calibration, MeasurementBands) {
    const std::pair<int, int16_t> cases[] = {{0, 150}, {200, 150}, {201, 40}, {500, 40},
                                             {501, 0}, {1000, 0},  {-1, 150}, {-900, 150}};
    for (const auto& [m, delay] : cases) EXPECT_EQ(FrameDelayFor(m), delay) << "M = " << m;
}

TEST(Calibration, MeasurementFromElapsedSeconds) {
    const std::pair<double, int> cases[] = {
        {0.0, 0},         {0.2, 200},     {0.5, 500},
        {0.99, 990},      {0.9996, 1000},                // rounds up to 1000
        {1.0, 1000},      {7.25, 1000},   {-0.1, -100},  // the fraction keeps the sign
        {-86399.9, -900},
    };
    for (const auto& [e, m] : cases) EXPECT_EQ(MeasurementMs(e), m) << "E = " << e;
}

// A clock that gives the listed times of day, one a reading.
class ScriptedClock : public HeadlessBackend {
  public:
    std::vector<TimeOfDayValue> times;
    size_t next = 0;
    TimeOfDayValue TimeOfDay() override { return times.at(std::min(next++, times.size() - 1)); }
};

class ScopedClock {
  public:
    explicit ScopedClock(std::vector<TimeOfDayValue> t) {
        clock.times = std::move(t);
        InstallBackend(&clock);
    }
    ~ScopedClock() { InstallBackend(nullptr); }
    ScriptedClock clock;
};

TEST(Calibration, FrameDelayFromTheStopwatch) {
    struct {
        TimeOfDayValue start, stop;
        double elapsed;
        int16_t delay;
    } const cases[] = {
        {{12, 0, 0, 0}, {12, 0, 0, 0}, 0.0, 150},
        {{12, 0, 0, 0}, {12, 0, 0, 20}, 0.2, 150},
        {{12, 0, 0, 0}, {12, 0, 0, 21}, 0.21, 40},
        {{12, 0, 0, 50}, {12, 0, 1, 0}, 0.5, 40},
        {{12, 0, 0, 0}, {12, 0, 0, 51}, 0.51, 0},
        {{9, 59, 59, 0}, {10, 0, 0, 0}, 1.0, 0},
        {{12, 0, 0, 0}, {12, 0, 3, 0}, 3.0, 0},
        // Across midnight the elapsed time is negative; such a run gets a fast machine's delay.
        {{23, 59, 59, 95}, {0, 0, 0, 5}, -86399.9, 150},
    };
    for (const auto& c : cases) {
        ScopedClock s({c.start, c.stop});
        game.frameDelay = 1234;
        CalibrateSpeed();
        EXPECT_NEAR(game.stopwatchElapsed, c.elapsed, 1e-6);
        EXPECT_EQ(game.stopwatchStart, 0);
        EXPECT_EQ(game.frameDelay, c.delay) << "elapsed " << c.elapsed;
        EXPECT_EQ(s.clock.next, 2u);  // one reading to start, one to stop
    }
}

TEST(Calibration, StopwatchStartClearsTheElapsedTime) {
    ScopedClock s({{1, 2, 3, 4}});
    game.stopwatchElapsed = 9;
    Stopwatch(false);
    EXPECT_DOUBLE_EQ(game.stopwatchStart, 3600 + 120 + 3 + 0.04);
    EXPECT_EQ(game.stopwatchElapsed, 0);
}

TEST(Calibration, TheBusyLoopMakesAllItsPassesAndWraps) {
    EXPECT_EQ(CalibrationBusyLoop(0), 30000);
    EXPECT_EQ(CalibrationBusyLoop(32767), static_cast<int16_t>(32767 + 30000 - 65536));
    // An optimised build must keep every pass: 30,000 passes take microseconds on any machine, a
    // loop the compiler folded away takes a few nanoseconds.
    auto best = std::chrono::nanoseconds::max();
    for (int i = 0; i < 20; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        CalibrationBusyLoop(static_cast<int16_t>(i));
        best = std::min(best, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now() - t0));
    }
    EXPECT_GT(best, std::chrono::microseconds(3));
}

}  // namespace
