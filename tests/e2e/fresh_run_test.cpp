// A run after another in the same process, started afresh, plays exactly as a fresh program's
// first: its trace, tones and last picture equal those of build/kovra-run started for it alone,
// whatever game the process played before.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/program_start.h"
#include "runner.h"
#include "runner_files.h"
#include "shell/shell.h"

namespace {

const std::string kDir = std::string(KOVRA_SOURCE_DIR) + "/tests/e2e/";

int FreshRun() {
    ResetPlatformToProgramStart();
    ResetGameToProgramStart();
    return RunMainSequence();
}

struct Outputs {
    int status = -1;
    std::string trace, tones, shot, out;
};

std::vector<std::string> Arguments(const Scratch& s, const std::string& keys,
                                   const std::string& start, const std::string& tag) {
    return {"--start", start,        "--keys",  kDir + keys,
            "--trace", s / (tag + ".jsonl"), "--tones", s / (tag + ".tones"),
            "--shot",  "exit:" + (s / (tag + ".pgm"))};
}

Outputs Collect(const Scratch& s, const std::string& tag, int status, std::string out) {
    return {status, ReadFile(s / (tag + ".jsonl")), ReadFile(s / (tag + ".tones")),
            ReadFile(s / (tag + ".pgm")), std::move(out)};
}

// The game in this process, after whatever it played before.
Outputs InProcess(const Scratch& s, const std::string& keys, const std::string& start,
                  const std::string& tag, int (*program)()) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = RunKovra(Arguments(s, keys, start, tag), program, stdin, out, err);
    std::string text;
    std::rewind(out);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    std::fclose(out);
    std::fclose(err);
    return Collect(s, tag, status, text);
}

// The game in a program of its own.
Outputs FreshProgram(const Scratch& s, const std::string& keys, const std::string& start,
                     const std::string& tag) {
    std::string args;
    for (const std::string& a : Arguments(s, keys, start, tag)) args += "'" + a + "' ";
    const RunResult r = RunKovraRun(s, args);
    return Collect(s, tag, r.status, r.out);
}

struct Pair {
    const char* name;
    const char* first;
    const char* firstStart;
    const char* second;
    const char* secondStart;
};

// A first game that warps, refuels, kills and ends leaves every kind of state behind: sector
// texts and images, the calibrated delay, the last key, where the marks were drawn, the seed.
const Pair kPairs[] = {
    {"a crossing, then a death among a triad", "crossing.keys", "12:00:00.00",
     "acceptance_hull_heat.keys", "12:00:00.00"},
    {"kills with K, then all ten gates", "acceptance_k_kills.keys", "12:08:08.00",
     "acceptance_ten_gates.keys", "12:03:03.00"},
    {"the same game twice", "acceptance_laser_alone.keys", "12:07:07.00",
     "acceptance_laser_alone.keys", "12:07:07.00"},
};

class FreshRunTest : public ::testing::TestWithParam<Pair> {};

TEST_P(FreshRunTest, TheSecondRunInTheProcessPlaysAsAFreshProgram) {
    const Pair& p = GetParam();
    Scratch s;
    const Outputs alone = FreshProgram(s, p.second, p.secondStart, "alone");
    ASSERT_EQ(alone.status, 0);
    ASSERT_FALSE(alone.trace.empty());

    const Outputs first = InProcess(s, p.first, p.firstStart, "first", &FreshRun);
    ASSERT_EQ(first.status, 0);
    const Outputs second = InProcess(s, p.second, p.secondStart, "second", &FreshRun);
    ASSERT_EQ(second.status, 0);
    // Compared whole and by size first, so that a failure does not print megabytes.
    EXPECT_TRUE(second.trace == alone.trace)
        << "trace: " << second.trace.size() << " bytes, alone " << alone.trace.size();
    EXPECT_TRUE(second.tones == alone.tones);
    EXPECT_TRUE(second.shot == alone.shot);
    EXPECT_EQ(second.out, alone.out);
}

INSTANTIATE_TEST_SUITE_P(Pairs, FreshRunTest, ::testing::ValuesIn(kPairs),
                         LettersAndDigitsOfName<Pair>);

}  // namespace
