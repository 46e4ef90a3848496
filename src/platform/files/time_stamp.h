// The local time, and how the program's files are stamped with it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The local time now.
std::tm LocalTimeNow();
// The local time of a moment of the system's clock (such as a file's modification time).
std::tm LocalTime(std::time_t when);

// "kovra_YYYY-MM-DD_HH-MM-SS" for the local time t: how the names of replays and screenshots
// begin.
std::string StampedName(const std::tm& t);

// The time as one number that sorts as the time does: YYYYMMDDHHMMSS.
int64_t StampNumber(const std::tm& t);
// Reads "YYYY-MM-DD" then `between` then "HH:MM:SS" at the start of `text` into a StampNumber;
// false when the text does not start so (or names no valid date and time).
bool ParseStampNumber(std::string_view text, std::string_view between, int64_t& stamp);
