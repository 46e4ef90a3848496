// The samples of a sound, as the tone tests read them: its bursts (split by silence) and a burst's
// frequency. 48 kHz, as the speaker renders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kRate = 48000;

// A stretch of sound: from its first to its last non-zero sample.
struct Burst {
    size_t first;
    size_t last;
    double Ms() const { return (last - first + 1) * 1000.0 / kRate; }
};

// The bursts of a recording, split by at least 5 ms of silence.
inline std::vector<Burst> Bursts(const std::vector<int16_t>& s) {
    std::vector<Burst> out;
    const size_t gap = kRate / 200;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) continue;
        if (!out.empty() && i - out.back().last <= gap) {
            out.back().last = i;
        } else {
            out.push_back(Burst{i, i});
        }
    }
    return out;
}

// The frequency of a burst by its sign changes: two a period.
inline double FrequencyOf(const std::vector<int16_t>& s, const Burst& b) {
    int changes = 0;
    size_t firstChange = 0, lastChange = 0;
    for (size_t i = b.first + 1; i <= b.last; ++i) {
        if ((s[i - 1] >= 0) != (s[i] >= 0)) {
            if (changes == 0) firstChange = i;
            lastChange = i;
            ++changes;
        }
    }
    if (changes < 3) return 0.0;
    const double seconds = static_cast<double>(lastChange - firstChange) / kRate;
    return (changes - 1) / 2.0 / seconds;
}
