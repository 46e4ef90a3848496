// A long run of whole games of random keys, in-process, with the state checked after every frame
// and the scan windows compared with the state every few frames.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#include "support/checked_game.h"
#include "world/game_state.h"

namespace {

// The keys of play, Q left out so that games run long; Q still comes among the random bytes.
struct PlayKey {
    uint8_t code;
    bool extended;
};
constexpr PlayKey kPlayKeys[] = {
    {'k', false}, {'1', false}, {'2', false}, {'3', false}, {'4', false}, {'5', false},
    {'6', false}, {'-', false}, {'+', false}, {82, true},   {83, true},   {'a', false},
    {'z', false}, {'r', false}, {77, true},   {116, true},  {75, true},   {115, true},
    {72, true},   {73, true},   {80, true},   {81, true},   {' ', false}, {'K', false},
};

void TypeRandomKeystroke(HeadlessBackend& b, std::mt19937_64& rng) {
    if (rng() % 2 == 0) {
        b.TypeKey(static_cast<uint8_t>(1 + rng() % 255));
    } else {
        b.TypeExtended(static_cast<uint8_t>(rng() % 256));
    }
}

struct SoakTotals {
    uint64_t frames = 0, keystrokes = 0, games = 0;
    uint64_t quits = 0, deaths = 0, wins = 0, stoppedByLimit = 0, gatesPassed = 0;
};

}  // namespace

TEST(Soak, AMillionFramesOfRandomKeysKeepEveryRuleAndTheScansClean) {
    constexpr uint64_t kFrames = 1'000'000;
    constexpr uint32_t kScreenEvery = 25;  // and every frame after a warp
    SoakTotals totals;
    const auto began = std::chrono::steady_clock::now();
    for (uint64_t seed = 1; totals.frames < kFrames; ++seed) {
        std::mt19937_64 rng(seed);
        CheckedGameOptions o;
        // A different time of day, and so different sectors, for every game.
        o.startMs = static_cast<int64_t>((seed * 7919 * 1000 + seed * 370) % (24 * 3600 * 1000));
        o.maxFrames = 20000;
        o.screenEvery = kScreenEvery;
        o.atKeyWait = [&rng](HeadlessBackend& b) {
            // Now and then the briefing and its guide are read, or left by Esc.
            const int r = static_cast<int>(rng() % 8);
            b.TypeKey(r == 0 ? 'y' : r == 1 ? 27 : 'x');
        };
        o.atFrameStart = [&rng](HeadlessBackend& b, uint32_t) {
            const uint64_t r = rng() % 100;
            if (r < 50) return;
            if (r < 90) {
                const PlayKey& k = kPlayKeys[rng() % std::size(kPlayKeys)];
                k.extended ? b.TypeExtended(k.code) : b.TypeKey(k.code);
            } else if (r < 98) {
                TypeRandomKeystroke(b, rng);
            } else {
                for (uint64_t n = 2 + rng() % 40; n > 0; --n) TypeRandomKeystroke(b, rng);
            }
        };
        const CheckedGameResult g = RunCheckedGame(o);
        ASSERT_TRUE(g.finished) << "seed " << seed << ", " << g.fault;
        totals.frames += g.frames;
        totals.keystrokes += g.keystrokes;
        ++totals.games;
        if (g.stoppedByLimit) ++totals.stoppedByLimit;
        if (game.playerKilled) ++totals.deaths;
        if (game.gameWon) ++totals.wins;
        totals.gatesPassed += static_cast<uint64_t>(game.currentSector - 1);
        if (!game.playerKilled && !game.gameWon) ++totals.quits;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf(
        "soak: %llu games (seeds 1..%llu), %llu frames, %llu keystrokes, %.1f s; "
        "%llu quit (%llu at the frame limit), %llu died, %llu passed the tenth gate; "
        "%llu gates passed in all\n",
        static_cast<unsigned long long>(totals.games),
        static_cast<unsigned long long>(totals.games),
        static_cast<unsigned long long>(totals.frames),
        static_cast<unsigned long long>(totals.keystrokes), seconds,
        static_cast<unsigned long long>(totals.quits),
        static_cast<unsigned long long>(totals.stoppedByLimit),
        static_cast<unsigned long long>(totals.deaths),
        static_cast<unsigned long long>(totals.wins),
        static_cast<unsigned long long>(totals.gatesPassed));
    // Random keys reach both the quitting and the death ending, and take freighters through gates
    // into new sectors.
    EXPECT_GT(totals.quits, 0u);
    EXPECT_GT(totals.deaths, 0u);
    EXPECT_GT(totals.gatesPassed, 0u);
}
