// The runner driven in-process over a small stand-in program with two key waits before play, a
// play loop with frame marks, tones, and a score wait after a keyboard flush: the runner's own
// behaviour, whatever the game's screens do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "json_value.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "runner.h"
#include "runner_files.h"
#include "platform/graphics/palette.h"
#include "screenshot.h"
#include "world/game_state.h"

namespace {

int ReadKeystroke() {
    const uint8_t b = ReadKeyByte();
    return b == 0 ? 128 + ReadKeyByte() : b;
}

double SecondsOfDay() {
    const TimeOfDayValue t = TimeOfDay();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.hundredths / 100.0;
}

// Two waits before play (a red square, then a yellow dot), frames that write known values into
// the state and a light red pixel a frame, keys t (a 40 ms tone of 440 Hz), k (a kill), q (quit),
// then a flush and the last wait.
int StandInProgram() {
    int16_t driver = kDetect, mode = 0;
    InitGraph(driver, mode, "");
    SetFillStyle(kSolidFill, 4);
    Bar(10, 20, 19, 29);
    ReadKeystroke();
    PutPixel(0, 0, 14);
    ReadKeystroke();
    MarkFrame(FrameEvent::PlayBegins);
    game = GameState{};
    game.stopwatchStart = SecondsOfDay();
    do {
        MarkFrame(FrameEvent::FrameStarts);
        const uint32_t f = CurrentFrame();
        game.thrustX = f / 3.0;
        game.shipX[2][4] = -1.5 * f;
        game.shipSrsX[3][5] = -static_cast<int32_t>(f);
        game.shipsLeft[5] = static_cast<int16_t>(f);
        game.hullTemp = f == 2 ? std::nan("") : 20.0;
        PutPixel(100 + static_cast<int>(f), 100, 12);
        if (KeyAvailable()) {
            const int k = ReadKeystroke();
            game.lastKey = static_cast<KeyCode>(k);
            if (k == 't') {
                ToneOn(440);
                DelayMs(40);
                ToneOff();
            }
            game.killCount += k == 'k';
            game.playEnded = k == 'q';
        }
        DelayMs(10);
        MarkFrame(FrameEvent::FrameEnds);
    } while (!game.playEnded);
    MarkFrame(FrameEvent::PlayEnds);
    FlushKeyboard();
    PutPixel(1, 1, 9);  // the last page stands only once the flush is over
    ReadKeyByte();
    CloseGraph();
    return 0;
}

struct SessionResult {
    int status;
    std::string out, err;
};

SessionResult RunStandIn(const Scratch& s, std::vector<std::string> args, const std::string& keys) {
    args.insert(args.begin(), {"--keys", s.Write("script.keys", keys)});
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    SessionResult r;
    r.status = RunKovra(args, &StandInProgram, stdin, out, err);
    for (auto [f, text] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
        std::rewind(f);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
        std::fclose(f);
    }
    return r;
}

TEST(RunnerSession, AWholeRunGivesTheOutcomeTraceTonesAndShots) {
    Scratch s;
    const SessionResult r = RunStandIn(
        s,
        {"--start", "23:59:59.95", "--trace", s / "trace.jsonl", "--tones", s / "tones.jsonl",
         "--shot", "wait:1:" + (s / "w1.pgm"), "--shot", "wait:2:" + (s / "w2.png"), "--shot",
         "frame:4:" + (s / "f4.pgm"), "--shot", "exit:" + (s / "exit.png"), "--shot",
         "wait:3:" + (s / "w3.pgm")},
        "x Left   # two waits before play\n@2:t @3:k*2 @6:q*3 # two q left for the flush\nz\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    JsonValue outcome;
    ASSERT_TRUE(JsonReader::Parse(r.out, outcome)) << r.out;
    EXPECT_EQ(outcome["frames"].text, "6");
    EXPECT_EQ(outcome["killCount"].text, "2");
    EXPECT_FALSE(outcome["gameWon"].boolean);
    EXPECT_FALSE(outcome["playerKilled"].boolean);
    EXPECT_EQ(outcome["score"].text, "-260");  // 2 kills, less 300 for quitting
    EXPECT_EQ(outcome["tones"].text, "1");

    const auto trace = Lines(ReadFile(s / "trace.jsonl"));
    ASSERT_EQ(trace.size(), 6u);
    std::vector<std::string> scalars, ships;
#define KOVRA_NAME(type, name) scalars.push_back(#name);
    KOVRA_SCALAR_FIELDS(KOVRA_NAME)
#undef KOVRA_NAME
#define KOVRA_NAME(type, name) ships.push_back(#name);
    KOVRA_SHIP_FIELDS(KOVRA_NAME)
#undef KOVRA_NAME
    for (size_t i = 0; i < trace.size(); ++i) {
        SCOPED_TRACE(trace[i].substr(0, 40));
        const uint32_t f = static_cast<uint32_t>(i + 1);
        JsonValue line;
        ASSERT_TRUE(JsonReader::Parse(trace[i], line));
        EXPECT_EQ(line.fields.size(), 1 + scalars.size() + ships.size() + 1);
        EXPECT_EQ(line["frame"].text, std::to_string(f));
        for (const std::string& name : scalars) EXPECT_TRUE(line.Has(name)) << name;
        for (const std::string& name : ships) {
            ASSERT_TRUE(line.Has(name)) << name;
            ASSERT_EQ(line[name].items.size(), 3u) << name;
            for (const JsonValue& row : line[name].items) EXPECT_EQ(row.items.size(), 5u) << name;
        }
        // Doubles read back exactly; the stand-in's values land at their 0-based places.
        EXPECT_EQ(line["thrustX"].number, f / 3.0);
        EXPECT_EQ(line["shipX"][1][3].number, -1.5 * f);
        EXPECT_EQ(line["shipX"][0][0].number, 0.0);
        EXPECT_EQ(line["shipSrsX"][2][4].text, "-" + std::to_string(f));
        EXPECT_EQ(line["shipsLeft"].items.size(), 5u);
        EXPECT_EQ(line["shipsLeft"][4].text, std::to_string(f));
        EXPECT_EQ(line["stopwatchStart"].number, 86399.95);
        EXPECT_EQ(line["hullTemp"].kind, f == 2 ? JsonValue::Kind::Null : JsonValue::Kind::Number);
        EXPECT_EQ(line["playEnded"].kind, JsonValue::Kind::Bool);
        EXPECT_EQ(line["playEnded"].boolean, f == 6);
        EXPECT_EQ(line["shipAggressive"][0][0].kind, JsonValue::Kind::Bool);
    }
    JsonValue third;
    ASSERT_TRUE(JsonReader::Parse(trace[2], third));
    EXPECT_EQ(third["lastKey"].text, std::to_string('k'));
    EXPECT_EQ(third["killCount"].text, "1");

    // The tone of frame 2's key starts after frame 1's delay of 10 ms.
    EXPECT_EQ(ReadFile(s / "tones.jsonl"), "{\"at_ms\":10,\"hz\":440,\"ms\":40}\n");

    Image w1, f4, w2, exitShot;
    int maxValue = 0;
    ASSERT_TRUE(ReadPgm(s / "w1.pgm", w1, maxValue));
    EXPECT_EQ(maxValue, 15);
    EXPECT_EQ(w1.width, 640);
    EXPECT_EQ(w1.height, 350);
    EXPECT_EQ(w1.at(10, 20), 4);
    EXPECT_EQ(w1.at(19, 29), 4);
    EXPECT_EQ(w1.at(20, 29), 0);
    EXPECT_EQ(w1.at(0, 0), 0);  // the dot comes after the first wait
    ASSERT_TRUE(ReadPng(s / "w2.png", w2));
    EXPECT_EQ(w2.width, 640);
    EXPECT_EQ(w2.height, 350);
    ASSERT_EQ(w2.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(w2.palette[i], kPalette[i]) << i;
    EXPECT_EQ(w2.palette[14], 0xFFFF55u);
    EXPECT_EQ(w2.at(0, 0), 14);
    EXPECT_EQ(w2.at(15, 25), 4);
    ASSERT_TRUE(ReadPgm(s / "f4.pgm", f4, maxValue));
    EXPECT_EQ(f4.at(104, 100), 12);
    EXPECT_EQ(f4.at(105, 100), 0);  // frame 5 has not been drawn yet
    ASSERT_TRUE(ReadPng(s / "exit.png", exitShot));
    EXPECT_EQ(exitShot.at(106, 100), 12);
    EXPECT_EQ(exitShot.at(107, 100), 0);
    // The third keystroke read outside play is the last wait's: the flush's are not read.
    Image w3;
    ASSERT_TRUE(ReadPgm(s / "w3.pgm", w3, maxValue));
    EXPECT_EQ(w3.at(1, 1), 9);
}

TEST(RunnerSession, TheKeyScriptRunningOutStopsWithStatus3AndSaysWhere) {
    const struct {
        const char* keys;
        const char* line;
    } cases[] = {
        {"x", "kovra-run: the key script ran out at wait 2 (keystroke 2 outside play)"},
        {"@3:q",
         "at wait 1 (keystroke 1 outside play): the program waits for a key and the next "
         "key, '@3:q' on line 1, is for frame 3 of play"},
        {"x y @2:q", "at wait 3 (keystroke 3 outside play)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Scratch s;
        const SessionResult r =
            RunStandIn(s,
                       {"--trace", s / "trace.jsonl", "--shot", "wait:1:" + (s / "a.pgm"), "--shot",
                        "exit:" + (s / "b.pgm")},
                       c.keys);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");  // no outcome line
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("kovra-run: shot 'exit:"), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(s / "b.pgm"));  // the program never closed the screen
        EXPECT_TRUE(Exists(s / "trace.jsonl"));
    }
    // The process-wide frame marks are back to before play for whatever runs next.
    EXPECT_FALSE(InPlay());
    EXPECT_EQ(CurrentFrame(), 0u);
}

TEST(RunnerSession, TheFrameLimitStopsPlayWithStatus3AfterExactlyThatManyFrames) {
    Scratch s;
    const SessionResult r =
        RunStandIn(s, {"--max-frames", "7", "--trace", s / "trace.jsonl"}, "x y @9:q z");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("the frame limit was reached: play had not ended after 7 frames"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Lines(ReadFile(s / "trace.jsonl")).size(), 7u);
    // Ending in the last allowed frame is a complete run.
    const SessionResult ok = RunStandIn(s, {"--max-frames", "9"}, "x y @9:q z");
    EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST(RunnerSession, KeysLeftOverAndShotsThatNeverCameAreReported) {
    Scratch s;
    const SessionResult r =
        RunStandIn(s, {"--shot", "frame:50:" + (s / "late.png")}, "x y @1:q*3 z w");
    EXPECT_EQ(r.status, 0);
    // Two of the three q are flushed before the last wait; w is never typed.
    EXPECT_NE(
        r.err.find("kovra-run: 1 keystroke(s) of the script were not typed, from 'w' on line 1"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("kovra-run: shot 'frame:50:" + (s / "late.png") +
                         "' not taken: its moment did not come"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(Exists(s / "late.png"));
    JsonValue outcome;
    ASSERT_TRUE(JsonReader::Parse(r.out, outcome)) << r.out;
    EXPECT_EQ(outcome["frames"].text, "1");
}

}  // namespace
