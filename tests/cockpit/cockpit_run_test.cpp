// The cockpit through the headless runner: the whole program from the title, keys typed at given
// frames, the screen taken as colour indices, the tones and the per-frame fields logged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

struct GameRun {
    int status = -1;
    std::vector<std::string> trace;  // one JSON object a frame
    std::vector<std::string> tones;  // one JSON object a tone
};

// Files of their own for each test and process: the tests of both builds, and other checkouts,
// may run at the same time.
std::vector<std::string> tempFiles;

std::string TempPath(const std::string& name) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = ::testing::TempDir() + "cockpit_" + test->name() + "_" +
                             std::to_string(getpid()) + "_" + name;
    tempFiles.push_back(path);
    return path;
}

class CockpitRun : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const std::string& path : tempFiles) std::remove(path.c_str());
        tempFiles.clear();
    }
};

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

GameRun RunGame(const std::string& keys, const std::vector<int>& shotFrames) {
    const std::string keyFile = TempPath("keys.txt");
    std::ofstream(keyFile) << keys << "\n";
    std::string command = std::string(KOVRA_RUN_PATH) + " --keys " + keyFile + " --trace " +
                          TempPath("trace.jsonl") + " --tones " + TempPath("tones.jsonl");
    for (int f : shotFrames) {
        command +=
            " --shot frame:" + std::to_string(f) + ":" + TempPath(std::to_string(f) + ".pgm");
    }
    GameRun run;
    run.status = RunCommand(command + " > " + TempPath("out.txt") + " 2>&1");
    run.trace = Lines(TempPath("trace.jsonl"));
    run.tones = Lines(TempPath("tones.jsonl"));
    return run;
}

// The text of a field's value in a JSON object of the trace: a number, or an array.
std::string Field(const std::string& object, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = object.find(key);
    if (at == std::string::npos) return "";
    size_t i = at + key.size();
    int depth = 0;
    std::string value;
    for (; i < object.size(); ++i) {
        const char c = object[i];
        if (depth == 0 && (c == ',' || c == '}')) break;
        if (c == '[') ++depth;
        if (c == ']') --depth;
        value += c;
    }
    return value;
}

long Number(const std::string& object, const std::string& name) {
    return std::strtol(Field(object, name).c_str(), nullptr, 10);
}

// Element [i][j] of a two-dimensional array field, as text.
std::string Element(const std::string& object, const std::string& name, int i, int j) {
    std::string v = Field(object, name);
    std::vector<std::vector<std::string>> rows;
    std::string item;
    int depth = 0;
    for (char c : v) {
        if (c == '[') {
            if (++depth == 2) rows.emplace_back();
        } else if (c == ',' || c == ']') {
            if (!item.empty()) rows.back().push_back(item);
            item.clear();
            if (c == ']') --depth;
        } else {
            item += c;
        }
    }
    return rows.at(static_cast<size_t>(i)).at(static_cast<size_t>(j));
}

struct Shot {
    int width = 0, height = 0;
    std::vector<int> pixels;
    int At(int x, int y) const { return pixels.at(static_cast<size_t>(y * width + x)); }
    int Count(int colour, int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
        }
        return n;
    }
};

Shot ReadShot(int frame) {
    Shot shot;
    std::ifstream in(TempPath(std::to_string(frame) + ".pgm"));
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    for (int v; in >> v;) shot.pixels.push_back(v);
    EXPECT_EQ(magic, "P2");
    EXPECT_EQ(shot.pixels.size(), static_cast<size_t>(shot.width * shot.height));
    return shot;
}

TEST_F(CockpitRun, KeyKBurstsShipOneOnBothScansWithOneToneAndCountsItOnce) {
    // K in frame 1 marks ship 1; frame 2 shows its bursts and counts it; K in frame 2 finds it
    // gone.
    const GameRun run = RunGame("x n @1:K @2:K @4:q x", {1, 2});
    ASSERT_EQ(run.status, 0);
    ASSERT_GE(run.trace.size(), 4u);
    const std::string& f1 = run.trace[0];
    const std::string& f2 = run.trace[1];
    const std::string& f3 = run.trace[2];
    EXPECT_EQ(Number(f1, "killCount"), 0);
    EXPECT_EQ(Element(f1, "shipPresent", 0, 0), "true");
    EXPECT_EQ(Number(f2, "killCount"), 1);
    EXPECT_EQ(Element(f2, "shipPresent", 0, 0), "false");
    EXPECT_EQ(Field(f2, "shipsLeft").substr(0, 3), "[2,");
    EXPECT_EQ(Number(f3, "killCount"), 1);
    EXPECT_EQ(Field(f3, "shipsLeft").substr(0, 3), "[2,");
    EXPECT_EQ(Number(run.trace.back(), "killCount"), 1);

    // One 40 ms tone of 440 Hz, after frame 1's delay and frame 2's short-range flash.
    ASSERT_EQ(run.tones.size(), 1u);
    EXPECT_EQ(Number(run.tones[0], "hz"), 440);
    EXPECT_EQ(Number(run.tones[0], "ms"), 40);
    EXPECT_EQ(Number(run.tones[0], "at_ms"), Number(f1, "frameDelay") + 40);

    // Ship 1's mark stands on the short-range scan in frame 1 and is gone in frame 2, with no
    // flash left behind on either scan.
    const Shot s1 = ReadShot(1);
    const Shot s2 = ReadShot(2);
    const int x =
        13 + static_cast<int>(std::strtol(Element(f1, "shipSrsPrevX", 0, 0).c_str(), nullptr, 10));
    const int y =
        13 + static_cast<int>(std::strtol(Element(f1, "shipSrsPrevY", 0, 0).c_str(), nullptr, 10));
    ASSERT_EQ(Element(f1, "shipSrsDrawn", 0, 0), "true");
    EXPECT_EQ(s1.Count(12, x, y, x + 3, y + 2), 10);
    EXPECT_EQ(s2.Count(12, x - 1, y - 1, x + 4, y + 3), 0);
    const int marks1 = s1.Count(12, 13, 13, 623, 149);
    const int dots1 = s1.Count(12, 421, 171, 579, 329);
    EXPECT_EQ(s2.Count(12, 13, 13, 623, 149), marks1 - 10);
    EXPECT_EQ(s2.Count(12, 421, 171, 579, 329), dots1 - 1);
    EXPECT_EQ(s2.Count(14, 13, 13, 623, 149), 0);
    EXPECT_EQ(s2.Count(14, 421, 171, 579, 329), 0);
}

TEST_F(CockpitRun, ThrustMarksFollowTheKeysFrameByFrame) {
    // Six "-" typed at frame 1 are handled in frames 1 to 6; Ins and Del after them.
    const GameRun run = RunGame("x n @1:-*6 @1:Ins @1:Del*2 @12:q x", {1, 2, 5, 6, 7, 8, 10});
    ASSERT_EQ(run.status, 0);
    // Frame N shows the keys of frames before it: the X mark on row 245 - 5 (N - 1), up to 220.
    const std::vector<std::pair<int, int>> xRows = {
        {1, 245}, {2, 240}, {5, 225}, {6, 220}, {7, 220}};
    for (const auto& [frame, row] : xRows) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Shot s = ReadShot(frame);
        EXPECT_EQ(s.Count(row == 220 || row == 245 ? 11 : 4, 326, row, 334, row), 9);
        EXPECT_EQ(s.Count(4, 326, 221, 334, 269) + s.Count(11, 326, 220, 334, 270), 9);
    }
    // Ins (frame 7) moves the Y mark left by 5; two Del (frames 8, 9) take it 5 right of centre.
    EXPECT_EQ(ReadShot(8).Count(4, 335, 291, 335, 299), 9);
    EXPECT_EQ(ReadShot(10).Count(4, 345, 291, 345, 299), 9);
    EXPECT_EQ(ReadShot(10).Count(15, 340, 291, 340, 299), 9);  // the middle line is whole again
    EXPECT_EQ(Number(run.trace[9], "thrustMarkY"), -5);
}

}  // namespace
