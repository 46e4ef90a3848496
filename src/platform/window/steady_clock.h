// The window back ends' clocks: the one steady clock, in seconds and in milliseconds (the moments
// the speaker stamps its tones with and the session paces its pictures and waits by), and the
// system's time of day.
#pragma once

#include <chrono>

inline double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline double SteadyMs() {
    return 1000.0 * SteadySeconds();
}

// The system's time of day, in milliseconds since 1970.
inline double SystemClockMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}
