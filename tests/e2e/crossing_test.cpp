// A whole game through kovra-run: the crossing of all ten sectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_value.h"
#include "runner_files.h"

namespace {

const std::string kKeys = std::string(KOVRA_SOURCE_DIR) + "/tests/e2e/";

TEST(Crossing, WarpToEachGateRefuelAndPassItTenTimesOver) {
    Scratch s;
    const RunResult r =
        RunKovraRun(s, "--keys " + kKeys + "crossing.keys --trace " + (s / "trace.jsonl"));
    ASSERT_EQ(r.status, 0) << r.err;
    JsonValue outcome;
    ASSERT_TRUE(JsonReader::Parse(r.out, outcome)) << r.out;
    EXPECT_TRUE(outcome["gameWon"].boolean);
    EXPECT_FALSE(outcome["playerKilled"].boolean);

    const std::vector<std::string> lines = Lines(ReadFile(s / "trace.jsonl"));
    std::vector<JsonValue> frames(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(JsonReader::Parse(lines[i], frames[i])) << lines[i];
    }
    // Play ends in the frame of the script's last key 6, through the tenth gate.
    ASSERT_EQ(frames.size(), 525u);
    const JsonValue& last = frames.back();
    EXPECT_TRUE(last["gameWon"].boolean);
    EXPECT_FALSE(last["playerKilled"].boolean);
    EXPECT_EQ(last["currentSector"].text, "11");
    EXPECT_EQ(last["currentLocation"].text, "1");
    EXPECT_EQ(last["lastKey"].text, std::to_string('6'));

    // In every sector the tanker refuels the freighter once, at the gate, before it moves on.
    int sector = 1, refills = 0;
    bool used = false;
    for (const JsonValue& f : frames) {
        const int now = std::stoi(f["currentSector"].text);
        if (now != sector) {
            EXPECT_TRUE(used) << "sector " << sector << " left without refuelling";
            EXPECT_EQ(f["antiHydrogen"].number, 105) << "frame " << f["frame"].text;
            sector = now;
            if (now > 10) break;  // no tenth-gate set-up: the last tanker stays as it was
            EXPECT_FALSE(f["tankerUsed"].boolean);
            used = false;
        }
        const bool nowUsed = f["tankerUsed"].boolean;
        if (nowUsed && !used) {
            ++refills;
            EXPECT_EQ(f["currentLocation"].text, "5");
            EXPECT_EQ(f["antiHydrogen"].number, 115) << "frame " << f["frame"].text;
            EXPECT_EQ(f["hydrogen"].number, 115);
        }
        used = nowUsed;
    }
    EXPECT_EQ(sector, 11);
    EXPECT_EQ(refills, 10);
}

}  // namespace
