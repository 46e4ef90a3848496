// The replay's text: a key script that the headless runner plays as it is. Its first line names
// the program that recorded it, its tokens are the keystrokes the program read (plain at the waits
// outside play, "@N:" in frame N of play), the clock readings it made ("clock:HH:MM:SS.CC", in
// order) and fingerprints of the picture ("check:frame:N:HEX" at the end of frame N,
// "check:wait:K:HEX" when the K-th keystroke outside play is read); its last line closes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend.h"

// A decimal number of digits only (twelve at the most), at most max; false when empty, not all
// digits, too long or above max. The key scripts' and the replays' numbers are read with it.
bool ParseDecimal(std::string_view s, uint64_t max, uint64_t& value);

// The program's version, as the replay's first line names it.
std::string_view ProgramVersion();

// "# replay of kovra VERSION": the first line of every replay (without its newline).
std::string ReplayHeaderLine(std::string_view version);
// The version a replay's first line names; false when the line is not a replay's first line.
bool ReadReplayHeader(std::string_view text, std::string& version);
// The last line of a replay, without its newline: a replay cut short lacks it.
extern const char kReplayEndLine[];
// True when the text's last line is kReplayEndLine.
bool HasReplayEnd(std::string_view text);

// A keystroke as a token: a printable character names itself ("#" excepted), the keys with names
// by name, the others as byte:N or scan:N.
std::string KeyToken(uint8_t code, bool extended);
// "clock:HH:MM:SS.CC".
std::string ClockToken(const TimeOfDayValue& t);
// Reads a clock token; false when the text is not one (a valid time of day, two digits each).
bool ParseClockToken(std::string_view token, TimeOfDayValue& t);

// A check of the picture: at the end of frame N of play, or when the K-th keystroke outside play
// is read.
struct PictureCheck {
    enum class When { Frame, Wait };
    When when = When::Frame;
    uint32_t number = 0;  // N or K, from 1
    uint64_t fingerprint = 0;
};
std::string CheckToken(const PictureCheck& check);
// Reads a check token; false when the text is not one.
bool ParseCheckToken(std::string_view token, PictureCheck& check);
// True when the token starts like a clock or check token (so that a malformed one is reported as
// such rather than as an unknown key).
bool IsReplayToken(std::string_view token);

// A fingerprint of the 640x350 picture's colour indices (64 bits: FNV-1a, eight pixels a step,
// in four interleaved lanes).
uint64_t PictureFingerprint(const uint8_t* pixels);
// The fingerprint of the screen as it stands, computed once for each of its versions: the
// recorder and a game being brought back check the same picture at the same moment.
uint64_t ScreenFingerprint();
// The fingerprint as the check token writes it: 16 lower-case hexadecimal digits.
std::string FingerprintText(uint64_t fingerprint);
