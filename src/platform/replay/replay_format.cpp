#include "platform/replay/replay_format.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics/graphics.h"

#ifndef KOVRA_VERSION
#define KOVRA_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kHeaderStart = "# replay of kovra ";
constexpr std::string_view kClock = "clock:";
constexpr std::string_view kCheck = "check:";

struct KeyName {
    uint8_t code;
    bool extended;
    const char* name;
};
// The names the key script gives these keys.
constexpr KeyName kKeyNames[] = {
    {32, false, "Space"},    {13, false, "Enter"},    {27, false, "Esc"},  {9, false, "Tab"},
    {8, false, "Backspace"}, {75, true, "Left"},      {77, true, "Right"}, {72, true, "Up"},
    {80, true, "Down"},      {73, true, "PgUp"},      {81, true, "PgDn"},  {71, true, "Home"},
    {79, true, "End"},       {82, true, "Ins"},       {83, true, "Del"},   {115, true, "CtrlLeft"},
    {116, true, "CtrlRight"}, {59, true, "F1"},       {60, true, "F2"},    {61, true, "F3"},
    {62, true, "F4"},        {63, true, "F5"},        {64, true, "F6"},    {65, true, "F7"},
    {66, true, "F8"},        {67, true, "F9"},        {68, true, "F10"},
};

// Digits only, exactly `width` of them (0 for any number up to nine), at most max.
bool Number(std::string_view s, size_t width, uint64_t max, uint64_t& value) {
    return (width == 0 || s.size() == width) && s.size() <= 9 && ParseDecimal(s, max, value);
}

}  // namespace

bool ParseDecimal(std::string_view s, uint64_t max, uint64_t& value) {
    if (s.empty() || s.size() > 12) {
        return false;
    }
    uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > max) {
        return false;
    }
    value = v;
    return true;
}

std::string_view ProgramVersion() {
    return KOVRA_VERSION;
}

const char kReplayEndLine[] = "# end of the replay";

std::string ReplayHeaderLine(std::string_view version) {
    return std::string(kHeaderStart) + std::string(version);
}

bool ReadReplayHeader(std::string_view text, std::string& version) {
    std::string_view line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.substr(0, kHeaderStart.size()) != kHeaderStart) {
        return false;
    }
    line.remove_prefix(kHeaderStart.size());
    if (line.empty() || line.size() > 40) {
        return false;
    }
    for (const char c : line) {
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    version = std::string(line);
    return true;
}

bool HasReplayEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    const size_t start = text.rfind('\n');
    const std::string_view last = start == std::string_view::npos ? text : text.substr(start + 1);
    return last == kReplayEndLine;
}

std::string KeyToken(uint8_t code, bool extended) {
    for (const KeyName& k : kKeyNames) {
        if (k.code == code && k.extended == extended) {
            return k.name;
        }
    }
    if (!extended && code > 32 && code < 127 && code != '#') {
        return std::string(1, static_cast<char>(code));
    }
    return (extended ? "scan:" : "byte:") + std::to_string(code);
}

std::string ClockToken(const TimeOfDayValue& t) {
    char text[32];
    std::snprintf(text, sizeof text, "clock:%02u:%02u:%02u.%02u", t.hour % 100u, t.minute % 100u,
                  t.second % 100u, t.hundredths % 100u);
    return text;
}

bool ParseClockToken(std::string_view token, TimeOfDayValue& t) {
    if (token.substr(0, kClock.size()) != kClock) {
        return false;
    }
    const std::string_view v = token.substr(kClock.size());
    uint64_t h = 0, m = 0, s = 0, c = 0;
    if (v.size() != 11 || v[2] != ':' || v[5] != ':' || v[8] != '.' ||
        !Number(v.substr(0, 2), 2, 23, h) || !Number(v.substr(3, 2), 2, 59, m) ||
        !Number(v.substr(6, 2), 2, 59, s) || !Number(v.substr(9, 2), 2, 99, c)) {
        return false;
    }
    t = TimeOfDayValue{static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s),
                       static_cast<uint8_t>(c)};
    return true;
}

std::string CheckToken(const PictureCheck& check) {
    return std::string(kCheck) + (check.when == PictureCheck::When::Frame ? "frame:" : "wait:") +
           std::to_string(check.number) + ":" + FingerprintText(check.fingerprint);
}

bool ParseCheckToken(std::string_view token, PictureCheck& check) {
    if (token.substr(0, kCheck.size()) != kCheck) {
        return false;
    }
    std::string_view v = token.substr(kCheck.size());
    PictureCheck c;
    if (v.substr(0, 6) == "frame:") {
        c.when = PictureCheck::When::Frame;
        v.remove_prefix(6);
    } else if (v.substr(0, 5) == "wait:") {
        c.when = PictureCheck::When::Wait;
        v.remove_prefix(5);
    } else {
        return false;
    }
    const size_t colon = v.find(':');
    uint64_t n = 0;
    if (colon == std::string_view::npos || !Number(v.substr(0, colon), 0, 0x7FFFFFFF, n) ||
        n == 0) {
        return false;
    }
    const std::string_view hex = v.substr(colon + 1);
    if (hex.size() != 16) {
        return false;
    }
    uint64_t f = 0;
    for (const char ch : hex) {
        int d;
        if (ch >= '0' && ch <= '9') {
            d = ch - '0';
        } else if (ch >= 'a' && ch <= 'f') {
            d = ch - 'a' + 10;
        } else {
            return false;
        }
        f = f << 4 | static_cast<uint64_t>(d);
    }
    c.number = static_cast<uint32_t>(n);
    c.fingerprint = f;
    check = c;
    return true;
}

bool IsReplayToken(std::string_view token) {
    return token.substr(0, kClock.size()) == kClock || token.substr(0, kCheck.size()) == kCheck;
}

uint64_t PictureFingerprint(const uint8_t* pixels) {
    // FNV-1a over eight pixels at a time, each reduced to its colour index, in four lanes that
    // take every fourth group (so that the steps need not wait for one another), then the lanes.
    constexpr uint64_t kBasis = 0xcbf29ce484222325ULL, kPrime = 0x100000001b3ULL;
    constexpr uint64_t kIndices = 0x0F0F0F0F0F0F0F0FULL;
    const size_t n = static_cast<size_t>(kScreenWidth) * kScreenHeight;
    static_assert(kScreenWidth * kScreenHeight % 32 == 0);
    uint64_t lane[4] = {kBasis, kBasis ^ 1, kBasis ^ 2, kBasis ^ 3};
    for (size_t i = 0; i < n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, pixels + i + 8 * k, 8);
            lane[k] = (lane[k] ^ (word & kIndices)) * kPrime;
        }
    }
    uint64_t h = kBasis;
    for (const uint64_t l : lane) {
        h = (h ^ l) * kPrime;
    }
    return h;
}

uint64_t ScreenFingerprint() {
    static bool known = false;
    static uint32_t version = 0;
    static uint64_t fingerprint = 0;
    if (!known || version != ScreenVersion()) {
        version = ScreenVersion();
        fingerprint = PictureFingerprint(ScreenPixels());
        known = true;
    }
    return fingerprint;
}

std::string FingerprintText(uint64_t fingerprint) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
    return text;
}
