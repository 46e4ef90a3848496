// The fuzz target's inputs played in the test suite: the kept corpus, and random byte streams of
// every kind the fuzzer makes (zeros and scan codes included), each a whole checked game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "fuzz_play.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(FuzzReplay, EveryKeptInputPlaysAWholeGameWithEveryRuleHeld) {
    const std::filesystem::path corpus =
        std::filesystem::path(KOVRA_SOURCE_DIR) / "tests/fuzz/corpus";
    int played = 0, long_games = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::vector<uint8_t> bytes = ReadBytes(entry.path());
        const std::string name = entry.path().filename().string();
        uint32_t frames = 0;
        EXPECT_EQ(PlayKeyBytes(bytes.data(), bytes.size(), &frames), "") << name;
        ++played;
        // The kept long games play thousands of frames from a few hundred bytes at most.
        if (!bytes.empty() && bytes[0] == kLongGame) {
            ++long_games;
            EXPECT_GE(frames, 2000u) << name;
            EXPECT_LE(bytes.size(), 500u) << name;
        }
    }
    EXPECT_GE(played, 10);
    EXPECT_GE(long_games, 4);
}

TEST(FuzzReplay, RandomByteStreamsPlayWholeGamesWithEveryRuleHeld) {
    std::mt19937 rng(20261222);
    for (int game = 0; game < 60; ++game) {
        std::vector<uint8_t> bytes(1 + rng() % 1500);
        // Half the streams are any bytes; half lean on zeros, so that scan codes are many.
        for (uint8_t& b : bytes) b = game % 2 == 0 || rng() % 3 != 0 ? rng() % 256 : 0;
        // One in six a long game.
        if (game % 6 == 5) {
            bytes.resize(1 + bytes.size() / 8);
            bytes[0] = kLongGame;
        }
        ASSERT_EQ(PlayKeyBytes(bytes.data(), bytes.size()), "") << "stream " << game;
    }
}
