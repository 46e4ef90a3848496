// The time of day as the clock service gives it, to the hundredth of a second.
#pragma once

#include <cstdint>

struct TimeOfDayValue {
    uint8_t hour;        // 0..23
    uint8_t minute;      // 0..59
    uint8_t second;      // 0..59
    uint8_t hundredths;  // 0..99
};
