// The one steady clock of the window back ends, in seconds and in milliseconds: the moments the
// speaker stamps its tones with and the session paces its pictures and waits by.
#pragma once

#include <chrono>

inline double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline double SteadyMs() {
    return 1000.0 * SteadySeconds();
}
