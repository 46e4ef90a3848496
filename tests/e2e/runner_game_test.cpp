// kovra-run over the whole program.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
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

int CountColour(const Image& image, int colour) {
    int n = 0;
    for (int p : image.pixels) n += p == colour;
    return n;
}

TEST(RunnerGame, WaitShotsCountTheKeystrokesReadOutsidePlay) {
    Scratch s;
    const RunResult r = RunKovraRun(
        s, "--keys " + kKeys + "quit_at_frame_5.keys --shot wait:1:" + (s / "title.pgm") +
               " --shot wait:2:" + (s / "question.pgm") + " --shot wait:3:" + (s / "score.pgm"));
    ASSERT_EQ(r.status, 0) << r.err;
    Image title, question, score;
    int maxValue = 0;
    ASSERT_TRUE(ReadPgm(s / "title.pgm", title, maxValue));
    ASSERT_TRUE(ReadPgm(s / "question.pgm", question, maxValue));
    ASSERT_TRUE(ReadPgm(s / "score.pgm", score, maxValue));
    // The title stands in light red and yellow; the question is white text alone on black; the
    // score's total line stands top-left at (120, 150), where the question has nothing.
    EXPECT_GT(CountColour(title, 12), 500);
    EXPECT_GT(CountColour(title, 14), 100);
    EXPECT_GT(CountColour(question, 15), 100);
    EXPECT_EQ(CountColour(question, 0) + CountColour(question, 15), 640 * 350);
    auto whiteIn = [](const Image& image, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += image.at(x, y) == 15;
        return n;
    };
    EXPECT_GT(whiteIn(score, 120, 150, 200, 160), 20);
    EXPECT_EQ(whiteIn(question, 120, 150, 200, 160), 0);
    EXPECT_EQ(CountColour(score, 12), 0);
}

TEST(RunnerGame, ARunIsDeterminedByItsArguments) {
    Scratch s;
    auto run = [&](const std::string& start, const std::string& name) {
        const RunResult r = RunKovraRun(s, "--start " + start + " --keys " + kKeys +
                                               "quit_at_frame_5.keys --trace " + (s / name));
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadFile(s / name);
    };
    const std::string a = run("08:15:30.25", "a.jsonl");
    const std::string again = run("08:15:30.25", "again.jsonl");
    const std::string other = run("08:15:30.26", "other.jsonl");
    const RunResult piped =
        RunKovraRun(s, "--start 08:15:30.25 --keys - --trace " + (s / "piped.jsonl") + " <" +
                           kKeys + "quit_at_frame_5.keys");
    EXPECT_EQ(piped.status, 0) << piped.err;
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, again);
    EXPECT_EQ(a, ReadFile(s / "piped.jsonl"));  // the same script on standard input
    // The sector's triads are drawn from the clock's seed.
    EXPECT_NE(a, other);
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(RunnerGame, ALongRunStaysUnder8MegabytesResident) {
    Scratch s;
    rusage baseline{};
    ASSERT_EQ(RunCommand("true"), 0);
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &baseline), 0);
    // Play that never ends is stopped by the frame limit; the trace is written all along.
    const RunResult r = RunKovraRun(
        s, "--keys " + kKeys + "play_on.keys --max-frames 20000 --trace " + (s / "trace.jsonl"));
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err,
              "kovra-run: the frame limit was reached: play had not ended after 20000 frames\n");
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // A child's peak also counts this test process, from which it was started; a peak above
    // that of a child that does nothing is the runner's own.
    EXPECT_LE(usage.ru_maxrss, std::max(8L * 1024 - 1, baseline.ru_maxrss)) << "kilobytes";
}
#endif

}  // namespace
