// The tokens of a key script, one at a time: the keys by name (the PC keyboard's keys), the
// "@N:" prefix and the "*K" suffix, and the two tokens of a replay that are not keys, the clock
// readings and the checks of the picture. Both ways: a token read into what it stands for, and a
// keystroke, a reading or a check written as its token.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time_of_day.h"

// A decimal number of digits only (twelve at the most), at most max; false when empty, not all
// digits, too long or above max. The key scripts' and the replays' numbers are read with it.
bool ParseDecimal(std::string_view s, uint64_t max, uint64_t& value);

// The largest frame number a token names ("@N:", "check:frame:N", "check:wait:K").
constexpr uint64_t kMaxScriptFrame = 0x7FFFFFFF;

// A check of the picture: at the end of frame N of play, or when the K-th keystroke outside play
// is read.
struct PictureCheck {
    enum class When { Frame, Wait };
    When when = When::Frame;
    uint32_t number = 0;  // N or K, from 1
    uint64_t fingerprint = 0;
};

// One token of a script, read.
struct ScriptKey {
    enum class Kind : uint8_t { Key, Clock, Check };
    Kind kind = Kind::Key;  // the fields below are a key's unless noted
    TimeOfDayValue clock{};  // a clock reading's
    PictureCheck check;      // a check's
    uint8_t code = 0;       // the key's byte, or its scan code when extended
    bool extended = false;  // 0 then the scan code
    bool timed = false;     // has "@N:"
    uint32_t frame = 0;     // N of "@N:"
    uint32_t count = 1;     // K of "*K"
    uint64_t line = 0;      // line of the script, from 1
    std::string text;       // the token as written
};

// Reads a key token (prefix, key, suffix) into key; on failure sets why (without the line).
bool ParseKeyToken(std::string_view token, ScriptKey& key, std::string& why);

// A keystroke as a token: a printable character names itself ("#" excepted), the keys with names
// by name, the others as byte:N or scan:N.
std::string KeyToken(uint8_t code, bool extended);

// "clock:HH:MM:SS.CC".
std::string ClockToken(const TimeOfDayValue& t);
// Reads a clock token; false when the text is not one (a valid time of day, two digits each).
bool ParseClockToken(std::string_view token, TimeOfDayValue& t);

std::string CheckToken(const PictureCheck& check);
// Reads a check token; false when the text is not one.
bool ParseCheckToken(std::string_view token, PictureCheck& check);
// True when the token starts like a clock or check token (so that a malformed one is reported as
// such rather than as an unknown key).
bool IsReplayToken(std::string_view token);

// The fingerprint as the check token writes it: 16 lower-case hexadecimal digits.
std::string FingerprintText(uint64_t fingerprint);

// The text in single quotes for a message: at most maxBytes of it (then "..."), with control
// bytes, quotes, backslashes and bytes above 126 written as \xNN.
std::string QuotedForMessage(std::string_view text, size_t maxBytes = 48);
// The same for a file's path (at most 200 bytes of it), whose backslashes, Windows' separators,
// stand as they are.
std::string QuotedPathForMessage(std::string_view path);
