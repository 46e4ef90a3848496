// Number helpers of the flight and combat steps: rounding to screen and gauge integers, and the
// shared cooling rule of the hull and the tanker.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace sim {

// Clamps an already integral double (or an infinity) into the range of T and converts it. Positions
// are not bounded, so a far craft's pixel value saturates instead of overflowing the integer.
template <typename T>
T SaturateTo(double integral) {
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (!(integral >= lo)) return std::numeric_limits<T>::min();  // also catches a NaN
    if (integral >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(integral);
}

// To the nearest integer, an exact half to the even neighbour (the default rounding mode).
inline double RoundHalfEven(double v) {
    return std::nearbyint(v);
}

template <typename T>
T RoundTo(double v) {
    return SaturateTo<T>(RoundHalfEven(v));
}

// The hull and the tanker cool alike: below 20.3 straight to 20, otherwise by 0.3.
inline void Cool(double& temperature) {
    if (temperature < 20.3) {
        temperature = 20;
    } else {
        temperature -= 0.3;
    }
}

}  // namespace sim
