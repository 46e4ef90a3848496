#include "platform/replay/replay_script.h"

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

bool ParseReplayScript(std::string_view text, ReplayScript& replay, std::string& error) {
    replay = ReplayScript{};
    ReadReplayHeader(text, replay.version);
    replay.ended = HasReplayEnd(text);
    // The replay's own tokens are taken out (blanked, so that lines keep their numbers) and the
    // rest is read as any key script.
    std::string keys(text);
    uint32_t line = 1;
    size_t i = 0;
    while (i < keys.size()) {
        const char c = keys[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < keys.size() && keys[i] != '\n') ++i;
            continue;
        }
        const size_t start = i;
        while (i < keys.size() && !IsBlank(keys[i]) && keys[i] != '#') ++i;
        const std::string_view token = std::string_view(keys).substr(start, i - start);
        if (!IsReplayToken(token)) {
            continue;
        }
        TimeOfDayValue t{};
        PictureCheck check;
        if (ParseClockToken(token, t)) {
            replay.clocks.push_back(t);
        } else if (ParseCheckToken(token, check)) {
            replay.checks.push_back(check);
        } else {
            error = "line " + std::to_string(line) + ": malformed '" +
                    std::string(token.substr(0, 40)) + "' (" +
                    (token[1] == 'l' ? "clock:HH:MM:SS.CC" : "check:frame:N:HEX or check:wait:K:HEX") +
                    ")";
            return false;
        }
        keys.replace(start, i - start, i - start, ' ');
    }
    return ParseKeyScript(keys, replay.keys, error);
}
