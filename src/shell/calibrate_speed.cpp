/*
 * Times a fixed busy loop by the time of day and turns the result into game.frameDelay, which
 * PlayFrame waits out in each frame; the start and elapsed times pass through the stopwatch fields
 * of game.
 */
#include "shell/calibrate_speed.h"

#include <cmath>

#include "platform/services.h"
#include "shell/shell.h"
#include "world/game_state.h"

int16_t CalibrationBusyLoop(int16_t start) {
    // The sum is volatile so that an optimising compiler keeps every one of the passes; it wraps
    // through unsigned arithmetic, which is defined.
    volatile int16_t sum = start;
    for (int16_t pass = 1; pass <= 30000; ++pass) {
        sum = static_cast<int16_t>(static_cast<uint16_t>(sum) + 1u);
    }
    return sum;
}

int MeasurementMs(double elapsedSeconds) {
    if (elapsedSeconds >= 1.0) {
        return 1000;
    }
    // trunc rounds towards zero, so a negative time never gives a positive measurement. 0.25 s
    // gives 250, and so a delay of 40; 0.9996 s rounds up to 1000, the top of the last band.
    const long m = std::lrint(1000.0 * (elapsedSeconds - std::trunc(elapsedSeconds)));
    return m >= 1000 ? 1000 : static_cast<int>(m);
}

int16_t FrameDelayFor(int measurementMs) {
    if (measurementMs >= 0 && measurementMs <= 200) return 150;
    if (measurementMs >= 201 && measurementMs <= 500) return 40;
    if (measurementMs >= 501 && measurementMs <= 1000) return 0;
    return 150;
}

void Stopwatch(bool stop) {
    const TimeOfDayValue now = TimeOfDay();
    const double t = now.hour * 3600.0 + now.minute * 60.0 + now.second + now.hundredths / 100.0;
    if (!stop) {
        game.stopwatchStart = t;
        game.stopwatchElapsed = 0;
    } else {
        game.stopwatchElapsed = t - game.stopwatchStart;
        game.stopwatchStart = 0;
    }
}

void CalibrateSpeed() {
    Stopwatch(false);
    CalibrationBusyLoop(0);
    Stopwatch(true);
    game.frameDelay = FrameDelayFor(MeasurementMs(game.stopwatchElapsed));
}
