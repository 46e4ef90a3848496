/*
 * Passes the game's keyboard, sound, delay and clock calls to the current backend, filtering out
 * values that ask for nothing, and draws random numbers from a state of its own. That state starts
 * from fixed values, so the draws repeat from run to run until the clock seeds it.
 */
#include "platform/services.h"

#include <cstdint>

#include "platform/backend.h"
#include "platform/program_start.h"

bool KeyAvailable() {
    return CurrentBackend().KeyAvailable();
}

uint8_t ReadKeyByte() {
    return CurrentBackend().ReadKeyByte();
}

void FlushKeyboard() {
    Backend& b = CurrentBackend();
    while (b.KeyAvailable()) {
        b.DiscardKeystroke();
    }
    // A keystroke that arrived while the buffer was being emptied goes too.
    if (b.KeyAvailable()) {
        b.DiscardKeystroke();
    }
}

void ToneOn(int hz) {
    if (hz < 19) {
        return;
    }
    CurrentBackend().ToneOn(hz);
}

void ToneOff() {
    CurrentBackend().ToneOff();
}

void DelayMs(int ms) {
    if (ms <= 0) {
        return;
    }
    CurrentBackend().DelayMs(ms);
}

TimeOfDayValue TimeOfDay() {
    return CurrentBackend().TimeOfDay();
}

// The random generator: SplitMix64 for seeding, xoshiro256** for the draws.
namespace {
// The state must not be all zeros: xoshiro would then give zeros for ever.
constexpr uint64_t kStartState[4] = {0x9E3779B97F4A7C15ULL, 0xBF58476D1CE4E5B9ULL,
                                     0x94D049BB133111EBULL, 1};
uint64_t state[4] = {kStartState[0], kStartState[1], kStartState[2], kStartState[3]};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

uint64_t Next() {
    const uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}
}  // namespace

double RandomUnit() {
    // The top 53 bits fit a double exactly; the largest result is 1 - 2^-53, so 1 is never
    // returned.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

int16_t RandomBelow(int16_t n) {
    if (n <= 0) {
        return 0;
    }
    // Rejection sampling keeps every value equally likely.
    const uint64_t range = static_cast<uint64_t>(n);
    // The largest multiple of range that fits. For n = 10 it ends in 610 where UINT64_MAX ends in
    // 615, so the last six values are drawn again.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int16_t>(r % range);
}

void ResetRandomGenerator() {
    for (int i = 0; i < 4; ++i) {
        state[i] = kStartState[i];
    }
}

void SeedRandomFromClock() {
    const TimeOfDayValue t = TimeOfDay();
    // Hundredths of a second since midnight: 01:02:03.04 gives 372304. SplitMix advances seed by
    // reference, so the four words differ.
    uint64_t seed =
        ((static_cast<uint64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
    for (uint64_t& s : state) {
        s = SplitMix(seed);
    }
}
