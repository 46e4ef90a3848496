// The speed calibration's arithmetic, apart from the clock, so that its bands can be checked.
#pragma once

#include <cstdint>

// The measurement M in milliseconds from the elapsed time E in seconds of the busy loop.
int MeasurementMs(double elapsedSeconds);

// The frame delay for a measurement: 150 ms up to 200, 40 ms up to 500, none up to 1000. A negative
// measurement (the clock passed midnight while the loop ran) gets 150, what a fast machine gets.
int16_t FrameDelayFor(int measurementMs);

// The measuring stick: 30,000 passes, each adding 1 to a 16-bit sum; returns the sum.
int16_t CalibrationBusyLoop(int16_t start);
