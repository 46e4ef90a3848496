// kovra-run over the whole program.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "json_value.h"
#include "runner_files.h"

namespace {

const std::string kKeys = std::string(KOVRA_SOURCE_DIR) + "/tests/e2e/";

TEST(RunnerGame, QuittingInFrame5RunsFiveFramesAndSavesTheScreenInBothFormats) {
    Scratch s;
    const RunResult r =
        RunKovraRun(s, "--keys " + kKeys + "quit_at_frame_5.keys --max-frames 100 --trace " +
                           (s / "trace.jsonl") + " --tones " + (s / "tones.jsonl") +
                           " --shot exit:" + (s / "exit.png") + " --shot exit:" + (s / "exit.pgm") +
                           " --shot frame:5:" + (s / "f5.pgm"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // every key of the script was used and every shot taken
    JsonValue outcome;
    ASSERT_TRUE(JsonReader::Parse(r.out, outcome)) << r.out;
    EXPECT_EQ(outcome["frames"].text, "5");
    EXPECT_EQ(outcome["killCount"].text, "0");
    EXPECT_EQ(outcome["score"].text, "-300");  // quitting with no kills

    const auto trace = Lines(ReadFile(s / "trace.jsonl"));
    ASSERT_EQ(trace.size(), 5u);
    JsonValue last;
    ASSERT_TRUE(JsonReader::Parse(trace[4], last));
    EXPECT_EQ(last["frame"].text, "5");
    EXPECT_TRUE(last["playEnded"].boolean);
    EXPECT_EQ(last["lastKey"].text, std::to_string('Q'));
    EXPECT_EQ(Lines(ReadFile(s / "tones.jsonl")).size(),
              static_cast<size_t>(outcome["tones"].number));

    Image png, pgm, f5;
    int maxValue = 0;
    ASSERT_TRUE(ReadPng(s / "exit.png", png));
    ASSERT_TRUE(ReadPgm(s / "exit.pgm", pgm, maxValue));
    ASSERT_TRUE(ReadPgm(s / "f5.pgm", f5, maxValue));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 350);
    EXPECT_EQ(png.pixels, pgm.pixels);
    EXPECT_EQ(f5.pixels.size(), pgm.pixels.size());
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(RunnerGame, ALongRunStaysUnder8MegabytesResident) {
    Scratch s;
    // Play that never ends is stopped by the frame limit; the trace is written all along.
    const RunResult r = RunKovraRun(
        s, "--keys " + kKeys + "play_on.keys --max-frames 20000 --trace " + (s / "trace.jsonl"));
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err,
              "kovra-run: the frame limit was reached: play had not ended after 20000 frames\n");
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 8 * 1024) << "kilobytes";
}
#endif

}  // namespace
