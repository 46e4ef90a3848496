/*
 * Converts clock times to local calendar fields and renders those as either a file-name prefix or
 * a sortable integer. ParseStampNumber goes the other way, filling the fields StampNumber reads,
 * so parsed and computed stamps compare directly. No state is kept between calls.
 */
#include "platform/files/time_stamp.h"

#include <cstdio>

std::tm LocalTime(std::time_t when) {
    std::tm t{};
#ifdef _WIN32
    // The two systems take these arguments in opposite order; both fill the caller's struct
    // instead of a shared static buffer.
    localtime_s(&t, &when);
#else
    localtime_r(&when, &t);
#endif
    return t;
}

std::tm LocalTimeNow() {
    return LocalTime(std::time(nullptr));
}

std::string StampedName(const std::tm& t) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "kovra_%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return stamp;
}

int64_t StampNumber(const std::tm& t) {
    // 2024-03-05 07:08:09 gives 20240305070809; 64 bits are needed because fourteen digits
    // overflow an int.
    return ((((int64_t{t.tm_year} + 1900) * 100 + t.tm_mon + 1) * 100 + t.tm_mday) * 100 +
            t.tm_hour) * 10000 + int64_t{t.tm_min} * 100 + t.tm_sec;
}

bool ParseStampNumber(std::string_view text, std::string_view between, int64_t& stamp) {
    // "dddd-dd-dd" between "dd:dd:dd", each field in its range.
    if (text.size() < 10 + between.size() + 8 || text.substr(10, between.size()) != between) {
        return false;
    }
    auto number = [&](size_t at, size_t digits, int low, int high, int& value) {
        value = 0;
        for (size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return value >= low && value <= high;
    };
    const size_t t = 10 + between.size();
    std::tm when{};
    int year = 0, month = 0;
    // Seconds run to 60 to admit a leap second.
    if (!number(0, 4, 1, 9999, year) || text[4] != '-' || !number(5, 2, 1, 12, month) ||
        text[7] != '-' || !number(8, 2, 1, 31, when.tm_mday) || !number(t, 2, 0, 23, when.tm_hour) ||
        text[t + 2] != ':' || !number(t + 3, 2, 0, 59, when.tm_min) || text[t + 5] != ':' ||
        !number(t + 6, 2, 0, 60, when.tm_sec)) {
        return false;
    }
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    stamp = StampNumber(when);
    return true;
}
