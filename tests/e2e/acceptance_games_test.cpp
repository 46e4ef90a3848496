// Whole games, title to exit, through kovra-run with their key scripts: the closing JSON line, the
// trace of play and the final score screen, compared by pixels with a fresh drawing of the lines it
// must show. Each script is also played in-process with the state checked after every frame and
// the scan windows compared with the state after every frame.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "acceptance_autopilot.h"
#include "json_value.h"
#include "platform/graphics/graphics.h"
#include "platform/key_script/scripted_keyboard.h"
#include "runner_files.h"
#include "shell/shell.h"
#include "support/checked_game.h"
#include "support/screen_texts.h"
#include "support/test_support.h"

namespace {

const std::string kDir = std::string(KOVRA_SOURCE_DIR) + "/tests/e2e/";

using Line = PageLine;

// The upper area as the score screen must leave it: black, the left/top lines and the centred
// prompt in the small stroked font at size 4, white. Drawn afresh with the graphics library.
std::vector<int> FreshScoreArea(const std::vector<Line>& lines, const Line& prompt) {
    ScopedHeadless headless;
    int16_t driver = kDetect;
    int16_t mode = 0;
    InitGraph(driver, mode, "");
    RegisterFonts();
    SetViewPort(0, 0, 639, 319, true);
    ClearViewPort();
    SetColor(15);
    SetTextStyle(2, 0, 4);
    SetTextJustify(0, 2);
    for (const Line& l : lines) OutTextXY(l.x, l.y, l.text);
    SetTextJustify(1, 1);
    OutTextXY(prompt.x, prompt.y, prompt.text);
    std::vector<int> area;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 640; ++x) area.push_back(ScreenPixel(x, y));
    }
    CloseGraph();
    return area;
}

std::string Script(const std::string& name) {
    return ReadFile(kDir + name);
}

// The script without its leading comment lines.
std::string ScriptBody(const std::string& text) {
    std::string body;
    for (const std::string& line : Lines(text)) {
        if (!line.empty() && line[0] == '#') continue;
        body += line + "\n";
    }
    return body;
}

std::string Clock(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms / 10 % 100));
    return text;
}

// A key script played in-process, checked after every frame.
CheckedGameResult CheckedScriptRun(const std::string& text, int64_t startMs) {
    std::vector<ScriptKey> keys;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(text, keys, error)) << error;
    std::optional<ScriptedKeyboard> keyboard;
    auto typist = [&](HeadlessBackend& b) -> ScriptedKeyboard& {
        if (!keyboard) keyboard.emplace(b, keys);
        return *keyboard;
    };
    CheckedGameOptions o;
    o.startMs = startMs;
    o.screenEvery = 1;
    o.atFrameStart = [&](HeadlessBackend& b, uint32_t frame) { typist(b).AtFrameStart(frame); };
    o.atKeyWait = [&](HeadlessBackend& b) { typist(b).AtKeyWait(false, 0); };
    return RunCheckedGame(o);
}

using Trace = std::vector<JsonValue>;

struct ScriptedGame {
    const char* name;
    const char* keys;
    int64_t startMs;
    const char* closingJson;
    std::vector<Line> lines;  // every line of the final screen but the prompt
    Line prompt;
    std::function<void(const Trace&)> checkTrace;
};

bool Flag(const JsonValue& frame, const char* name) {
    return frame[name].boolean;
}

void ExpectNoKUsed(const Trace& t) {
    for (const JsonValue& f : t) ASSERT_NE(f["lastKey"].number, 'K') << "frame " << f["frame"].text;
}

// Whether every ship of the sector was gone at the frame before each change of sector.
int SectorsClearedBeforeTheirGate(const Trace& t) {
    int cleared = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i]["currentSector"].number == t[i - 1]["currentSector"].number) continue;
        bool none = true;
        for (const JsonValue& left : t[i - 1]["shipsLeft"].items) none = none && left.number == 0;
        cleared += none ? 1 : 0;
    }
    return cleared;
}

int Refuellings(const Trace& t) {
    int n = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        n += Flag(t[i], "tankerUsed") && !Flag(t[i - 1], "tankerUsed") ? 1 : 0;
    }
    return n;
}

// Every line of a final score screen but the prompt: the verdict, the line about the death when
// the freighter was killed, the kills and their points, the penalty if any, and the total.
std::vector<Line> ScoreLines(const std::vector<Line>& verdict, const Line* death,
                             std::string_view kills, std::string_view points,
                             std::string_view penaltyText, std::string_view penalty,
                             std::string_view total) {
    std::vector<Line> lines = verdict;
    if (death) lines.push_back(*death);
    lines.insert(lines.end(), {{120, 100, kills}, {400, 100, points}});
    if (!penalty.empty()) lines.insert(lines.end(), {{120, 110, penaltyText}, {400, 110, penalty}});
    lines.insert(lines.end(), {{120, 150, "Total Score:"}, {400, 150, total}});
    return lines;
}

constexpr Line kFailurePromptLine{320, 312, kFailurePrompt};
constexpr Line kSuccessPromptLine{320, 312, kSuccessPrompt};

const ScriptedGame kGames[] = {
    {"quitting at once", "acceptance_quit_at_once.keys", 12 * 3600000,
     R"({"frames":1,"killCount":0,"gameWon":false,"playerKilled":false,"score":-300,"tones":0})",
     ScoreLines(kFailure, nullptr, "0 K'frelish ships buggered:", "0", kQuitPenalty, "-300",
                "-300"),
     kFailurePromptLine,
     [](const Trace& t) {
         ASSERT_EQ(t.size(), 1u);
         EXPECT_EQ(t[0]["lastKey"].number, 'Q');
         EXPECT_TRUE(Flag(t[0], "playEnded"));
     }},
    {"dying of hull heat among a triad", "acceptance_hull_heat.keys", 12 * 3600000,
     R"({"frames":433,"killCount":0,"gameWon":false,"playerKilled":true,"score":-200,"tones":0})",
     ScoreLines(kFailure, &kFailureDead, "0 K'frelish ships buggered:", "0", kDeathPenalty, "-200",
                "-200"),
     kFailurePromptLine,
     [](const Trace& t) {
         const JsonValue& last = t.back();
         EXPECT_EQ(last["hullTemp"].number, 118);
         EXPECT_LT(last["lowFieldFrames"].number, 50);
         for (const JsonValue& f : t) {
             ASSERT_EQ(f["currentLocation"].number, 1);
             ASSERT_FALSE(Flag(f, "laserOn"));
             if (&f != &last) {
                 ASSERT_LT(f["hullTemp"].number, 118);
             }
         }
         // The heat comes from the triad sitting within 300 of the freighter.
         int near = 0;
         for (const JsonValue& ship : last["shipRange"].items) near += ship[0].number <= 300;
         EXPECT_GE(near, 1);
     }},
    {"dying of a weak field with the laser left on", "acceptance_weak_field.keys",
     (13 * 60 + 27) * 60000,
     R"({"frames":350,"killCount":0,"gameWon":false,"playerKilled":true,"score":-200,"tones":0})",
     ScoreLines(kFailure, &kFailureDead, "0 K'frelish ships buggered:", "0", kDeathPenalty, "-200",
                "-200"),
     kFailurePromptLine,
     [](const Trace& t) {
         // On from the key step of frame 1: the field reaches 40 in the 300th frame of fire and
         // the 50th weak frame is the last.
         for (const JsonValue& f : t) ASSERT_TRUE(Flag(f, "laserOn")) << f["frame"].text;
         EXPECT_GT(t[299]["contField"].number, 40);
         EXPECT_EQ(t[300]["lowFieldFrames"].number, 1);
         EXPECT_EQ(t.back()["lowFieldFrames"].number, 50);
         EXPECT_LT(t.back()["hullTemp"].number, 118);
     }},
    {"clearing sectors with the laser alone", "acceptance_laser_alone.keys", 43627000,
     R"({"frames":1350,"killCount":30,"gameWon":false,"playerKilled":false,"score":300,"tones":30})",
     ScoreLines(kFailure, nullptr, "30 K'frelish ships buggered:", "600", kQuitPenalty, "-300",
                "300"),
     kFailurePromptLine,
     [](const Trace& t) {
         ExpectNoKUsed(t);
         EXPECT_EQ(SectorsClearedBeforeTheirGate(t), 2);
         EXPECT_EQ(t.back()["currentSector"].number, 3);
         EXPECT_EQ(t.back()["lastKey"].number, 'Q');
     }},
    {"passing all ten gates with refuelling", "acceptance_ten_gates.keys", 43383000,
     R"({"frames":2299,"killCount":60,"gameWon":true,"playerKilled":false,"score":1200,"tones":63})",
     ScoreLines(kFailure, nullptr, "60 K'frelish ships buggered:", "1200", "", "", "1200"),
     kFailurePromptLine,
     [](const Trace& t) {
         EXPECT_EQ(t.back()["currentSector"].number, 11);
         EXPECT_GE(Refuellings(t), 5);
         // Without refuelling the 115 units of antihydrogen take the freighter through 5 gates.
         int gates = 0;
         for (size_t i = 1; i < t.size(); ++i) {
             gates += t[i]["currentSector"].number != t[i - 1]["currentSector"].number;
         }
         EXPECT_EQ(gates, 10);
     }},
    {"racking up 90+ kills with the K key", "acceptance_k_kills.keys", 43688000,
     R"({"frames":3459,"killCount":136,"gameWon":false,"playerKilled":true,"score":2520,"tones":138})",
     ScoreLines(kSuccess, &kSuccessDead, "136 K'frelish ships buggered:", "2720", kDeathPenalty,
                "-200", "2520"),
     kSuccessPromptLine,
     [](const Trace& t) {
         int kPresses = 0;
         for (const JsonValue& f : t) kPresses += f["lastKey"].number == 'K';
         EXPECT_GE(kPresses, 40);
     }},
};

void PrintTo(const ScriptedGame& g, std::ostream* out) {
    *out << g.name;
}

class AcceptanceGame : public ::testing::TestWithParam<ScriptedGame> {};

TEST_P(AcceptanceGame, EndsAsScriptedWithEveryRuleHeldAndTheScoreScreenDrawn) {
    const ScriptedGame& g = GetParam();
    const std::string keys = Script(g.keys);

    const CheckedGameResult checked = CheckedScriptRun(keys, g.startMs);
    ASSERT_TRUE(checked.finished) << checked.fault;

    Scratch s;
    const RunResult r =
        RunKovraRun(s, "--start " + Clock(g.startMs) + " --keys " + kDir + g.keys + " --trace " +
                           (s / "trace.jsonl") + " --shot exit:" + (s / "exit.pgm"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string(g.closingJson) + "\n");
    JsonValue outcome;
    ASSERT_TRUE(JsonReader::Parse(r.out, outcome));
    EXPECT_EQ(outcome["frames"].number, checked.frames);

    Trace trace;
    for (const std::string& line : Lines(ReadFile(s / "trace.jsonl"))) {
        trace.emplace_back();
        ASSERT_TRUE(JsonReader::Parse(line, trace.back())) << line;
    }
    ASSERT_EQ(trace.size(), checked.frames);
    g.checkTrace(trace);

    Image shot;
    int maxValue = 0;
    ASSERT_TRUE(ReadPgm(s / "exit.pgm", shot, maxValue));
    const std::vector<int> want = FreshScoreArea(g.lines, g.prompt);
    const std::vector<int> got(shot.pixels.begin(), shot.pixels.begin() + 640 * 320);
    int differ = 0;
    for (size_t i = 0; i < want.size(); ++i) differ += want[i] != got[i];
    EXPECT_EQ(differ, 0) << "pixels of the score screen differ from a fresh drawing";
}

INSTANTIATE_TEST_SUITE_P(Scripts, AcceptanceGame, ::testing::ValuesIn(kGames),
                         LettersAndDigitsOfName<ScriptedGame>);

// The pilot's scripts are what it types when it reads the state frame by frame; playing them again
// from the same start gives the same keys.
struct PilotedScript {
    const char* keys;
    int64_t startMs;
    PilotPlan plan;
};

TEST(AcceptancePilot, TheCommittedScriptsAreWhatThePilotTypesFromTheState) {
    PilotPlan laserAlone;
    laserAlone.quitAfterSectors = 2;
    PilotPlan tenGates;
    tenGates.wholeRound = false;
    PilotPlan kKills;
    kKills.useK = true;
    const PilotedScript scripts[] = {{"acceptance_laser_alone.keys", 43627000, laserAlone},
                                     {"acceptance_ten_gates.keys", 43383000, tenGates},
                                     {"acceptance_k_kills.keys", 43688000, kKills}};
    for (const PilotedScript& p : scripts) {
        const PilotedGame g = FlyPilot(p.plan, p.startMs);
        ASSERT_TRUE(g.result.finished) << p.keys << ": " << g.result.fault;
        EXPECT_EQ(g.script, ScriptBody(Script(p.keys))) << p.keys;
        EXPECT_EQ(g.usedK, p.plan.useK) << p.keys;
    }
}

}  // namespace
