// Bringing a game back: a game stepped back and played on differently, and a game cut short and
// continued, each recorded on the way; build/kovra-run must reproduce the recording, which holds
// the branch played last, from the title to the score screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_recorder.h"
#include "platform/replay/replay_resume.h"
#include "platform/replay/replay_script.h"
#include "shell/shell.h"
#include "support/test_support.h"
#include "world/game_state.h"

namespace {

// A key typed at the start of a frame of play: an ordinary key or an extended one.
struct FrameKey {
    uint8_t code;
    bool extended = false;
};
using KeyPlan = std::map<uint32_t, FrameKey>;  // by frame of play

// The player at the live back end: keys at the waits outside play, keys by frame in each branch
// (branch 0 before any step back), and what the picture was at the end of each frame.
struct Player {
    HeadlessBackend live;
    ResumingBackend resumer{live};
    std::vector<uint8_t> waitKeys = {'x', 'n', 'x'};  // title, briefing declined, score screen
    size_t nextWait = 0;
    std::vector<KeyPlan> branches;
    std::map<uint32_t, uint32_t> stepBackAt;  // branch -> the frame at whose end it steps back
    uint32_t stopAt = 0;                      // the program stopped at the end of this frame
    std::map<uint32_t, uint64_t> pictureAtEnd;  // frame -> the picture, branch 0
    std::vector<uint64_t> handedOverPictures;
    std::vector<uint32_t> handOverFrames;
    std::vector<size_t> heldBytes;  // by the resumer's log at each hand-over
    std::string recording;
    std::string about = "recorded by a test";

    struct Stopped {};

    Player() {
        live.SetStartTime((10 * 3600 + 15 * 60) * 1000LL);
        live.onKeyWait = [this] {
            if (!InPlay() && nextWait < waitKeys.size()) live.TypeKey(waitKeys[nextWait++]);
        };
        live.onFrame = [this](FrameEvent e, uint32_t f) {
            const uint32_t branch = resumer.Rewinds();
            if (e == FrameEvent::FrameStarts && branch < branches.size()) {
                const auto k = branches[branch].find(f);
                if (k != branches[branch].end()) {
                    if (k->second.extended) {
                        live.TypeExtended(k->second.code);
                    } else {
                        live.TypeKey(k->second.code);
                    }
                }
            }
            if (e == FrameEvent::FrameEnds) {
                if (branch == 0) pictureAtEnd[f] = PictureFingerprint(ScreenPixels());
                const auto at = stepBackAt.find(branch);
                if (at != stepBackAt.end() && at->second == f) resumer.RequestStepBack();
                if (f == stopAt) throw Stopped{};
            }
        };
        resumer.onHandOver = [this] {
            handedOverPictures.push_back(PictureFingerprint(ScreenPixels()));
            handOverFrames.push_back(resumer.HandOverFrame());
            heldBytes.push_back(resumer.Log().HeldBytes());
        };
    }

    // The whole game, a recorder made afresh for every run, as the desktop does.
    int Play() {
        struct Restore {
            ~Restore() {
                InstallBackend(nullptr);
                ResetFrameMarks();
            }
        } restore;
        return PlayBroughtBack(resumer, [this] {
            RecordingBackend recorder(resumer, ProgramVersion(),
                                      about + ", rewound " + std::to_string(resumer.Rewinds()));
            InstallBackend(&recorder);
            ResetGameToProgramStart();
            try {
                const int status = RunMainSequence();
                recording = recorder.Text();
                return status;
            } catch (const Stopped&) {
                recording = recorder.Text();
                return -1;
            }
        });
    }
};

struct RunnerResult {
    int status = -1;
    std::string out, err, trace;
};

// build/kovra-run on a replay, with its trace.
RunnerResult RunRunner(const std::string& replay) {
    const std::string dir = (std::filesystem::temp_directory_path() /
                             ("kovra_resume_" + std::to_string(::getpid())))
                                .string();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/game.keys", std::ios::binary) << replay;
    RunnerResult r;
    r.status = RunCommand(std::string(KOVRA_RUN_PATH) + " --keys " + dir + "/game.keys --trace " +
                          dir + "/trace.jsonl >" + dir + "/out 2>" + dir + "/err");
    r.out = ReadFile(dir + "/out");
    r.err = ReadFile(dir + "/err");
    r.trace = ReadFile(dir + "/trace.jsonl");
    std::filesystem::remove_all(dir);
    return r;
}

std::vector<std::string> TraceLines(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream s(trace);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

// Thrust up, the laser turned and switched on, a warp to location 2: the game moves.
KeyPlan Opening() {
    KeyPlan p;
    for (uint32_t f = 1; f <= 4; ++f) p[f] = {'a'};
    p[6] = {' '};
    for (uint32_t f = 8; f <= 20; ++f) p[f] = {77, true};  // Right
    p[40] = {'2'};
    p[52] = {'-'};
    return p;
}

// After the step back: other keys, then Q.
KeyPlan BranchWarping(uint32_t from) {
    KeyPlan p;
    p[from + 2] = {'3'};
    p[from + 5] = {'z'};
    p[from + 30] = {'Q'};
    return p;
}

KeyPlan BranchTurning(uint32_t from) {
    KeyPlan p;
    for (uint32_t f = from + 1; f <= from + 10; ++f) p[f] = {75, true};  // Left
    p[from + 12] = {'K'};
    p[from + 20] = {'q'};
    return p;
}

constexpr uint32_t kStepAt = 60;

// The step back goes five seconds of play back: at the headless clock's 150 ms a frame, 34
// frames.
TEST(StepBack, GoesBackFiveSecondsOfPlayAndAtLeastTwentyFrames) {
    Player p;
    p.branches = {Opening()};
    p.stopAt = kStepAt;
    p.Play();
    EXPECT_EQ(p.resumer.StepBackTarget(60), 26u);
    EXPECT_EQ(p.resumer.StepBackTarget(60, 2), 1u);  // held down: further, to the first frame
    EXPECT_EQ(p.resumer.StepBackTarget(10), 1u);
    EXPECT_EQ(p.resumer.StepBackTarget(1), 1u);
}

struct BranchCase {
    const char* name;
    KeyPlan (*branch)(uint32_t from);
};

class StepBackBranches : public ::testing::TestWithParam<BranchCase> {};

// A game played to frame 60, stepped back, played on otherwise to its end: the picture handed
// over is the one of the earlier frame, and the recording reproduces the branch played last,
// frame for frame, as a game that never had the first branch would have gone.
TEST_P(StepBackBranches, TheRecordingReproducesTheBranchPlayedLast) {
    Player p;
    const uint32_t target = 26;
    p.branches = {Opening(), GetParam().branch(target)};
    p.stepBackAt[0] = kStepAt;
    ASSERT_EQ(p.Play(), 0);
    EXPECT_EQ(p.resumer.Rewinds(), 1u);
    ASSERT_EQ(p.handOverFrames, std::vector<uint32_t>{target});
    ASSERT_EQ(p.handedOverPictures.size(), 1u);
    EXPECT_EQ(p.handedOverPictures[0], p.pictureAtEnd.at(target));
    EXPECT_NE(p.recording.find("# recorded by a test, rewound 1\n"), std::string::npos);

    const RunnerResult stepped = RunRunner(p.recording);
    ASSERT_EQ(stepped.status, 0) << stepped.err;
    EXPECT_EQ(stepped.err, "");

    // The same keys played straight, without the first branch's frames after the target.
    Player straight;
    KeyPlan keys;
    for (const auto& [f, k] : Opening()) {
        if (f <= target) keys[f] = k;
    }
    for (const auto& [f, k] : GetParam().branch(target)) keys[f] = k;
    straight.branches = {keys};
    ASSERT_EQ(straight.Play(), 0);
    const RunnerResult plain = RunRunner(straight.recording);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(stepped.out, plain.out);
    EXPECT_GE(TraceLines(plain.trace).size(), target + 20);
    EXPECT_TRUE(stepped.trace == plain.trace)
        << TraceLines(stepped.trace).size() << " frames, straight "
        << TraceLines(plain.trace).size();
}

INSTANTIATE_TEST_SUITE_P(Branches, StepBackBranches,
                         ::testing::Values(BranchCase{"warping", BranchWarping},
                                           BranchCase{"turning and killing", BranchTurning}),
                         LettersAndDigitsOfName<BranchCase>);

// Forty steps back, each from frame 60 to frame 26: what the resumer holds stays as it was after
// the first, and the recording holds the branch played last and counts the steps.
TEST(StepBack, MemoryDoesNotGrowWithTheStepsBack) {
    Player p;
    constexpr uint32_t kSteps = 40;
    p.branches.assign(kSteps + 1, Opening());
    for (uint32_t b = 0; b < kSteps; ++b) p.stepBackAt[b] = kStepAt;
    p.branches[kSteps][70] = {'Q'};
    ASSERT_EQ(p.Play(), 0);
    ASSERT_EQ(p.heldBytes.size(), kSteps);
    EXPECT_LE(p.heldBytes.back(), p.heldBytes[1]);
    EXPECT_EQ(p.resumer.Rewinds(), kSteps);
    EXPECT_NE(p.recording.find("rewound 40\n"), std::string::npos);
    const RunnerResult r = RunRunner(p.recording);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TraceLines(r.trace).size(), 70u);
}

// Parses a recording into the log a continued game is brought back from.
RunLog LogOf(const std::string& recording) {
    ReplayScript script;
    std::string error;
    EXPECT_TRUE(ParseReplayScript(recording, script, error)) << error;
    RunLog log;
    EXPECT_TRUE(RunLogFromReplay(script, log, error)) << error;
    return log;
}

struct ContinueCase {
    const char* name;
    uint32_t frame;     // what Continue is given
    uint32_t standsAt;  // the frame the game is brought back to
};

class ContinueAGameAt : public ::testing::TestWithParam<ContinueCase> {};

// A game cut short at frame 45 and continued: the game stands at the picture of frame 45 when the
// replay says it was left there, else of the last frame it names (40: its last key and its last
// check of the picture); the player's keys go on from the next frame, and the continued game's
// recording holds the whole game, which kovra-run plays to the end as a game played without the
// cut.
TEST_P(ContinueAGameAt, GoesOnFromTheLastRecordedFrameAndRecordsTheWholeGame) {
    const ContinueCase& c = GetParam();
    Player first;
    first.branches = {Opening()};
    first.stopAt = 45;
    EXPECT_EQ(first.Play(), -1);

    Player next;
    next.resumer.Continue(LogOf(first.recording), c.frame);
    next.waitKeys = {'x'};  // the score screen's only: the title and the briefing are replayed
    KeyPlan after;
    after[47] = {'3'};
    after[70] = {'Q'};
    next.branches = {after};
    ASSERT_EQ(next.Play(), 0);
    ASSERT_EQ(next.handOverFrames, std::vector<uint32_t>{c.standsAt});
    EXPECT_EQ(next.handedOverPictures.at(0), first.pictureAtEnd.at(c.standsAt));

    KeyPlan keys;
    for (const auto& [f, k] : Opening()) {
        if (f <= 45) keys[f] = k;
    }
    keys.insert(after.begin(), after.end());
    Player straight;
    straight.branches = {keys};
    ASSERT_EQ(straight.Play(), 0);
    const RunnerResult continued = RunRunner(next.recording), plain = RunRunner(straight.recording);
    ASSERT_EQ(continued.status, 0) << continued.err;
    EXPECT_EQ(continued.err, "");
    EXPECT_EQ(continued.out, plain.out);
    EXPECT_EQ(TraceLines(continued.trace).size(), 70u);
    EXPECT_TRUE(continued.trace == plain.trace);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ContinueAGameAt,
    ::testing::Values(ContinueCase{"where it was left", 45, 45},
                      ContinueCase{"the last frame named", 0, 40}),
    LettersAndDigitsOfName<ContinueCase>);

TEST(ContinueAGame, TheFrameAGameWasLeftAtIsReadFromItsComment) {
    EXPECT_EQ(LeftInPlayComment(45), "left in play after frame 45");
    EXPECT_EQ(LeftInPlayFrame("x\n# " + LeftInPlayComment(45) + "\n# end of the replay\n"), 45u);
    EXPECT_EQ(LeftInPlayFrame("# x\n# left in play after frame 3\n# left in play after frame 9\n"),
              9u);
    EXPECT_EQ(LeftInPlayFrame("x\n# left in play after frame 4x\n"), 0u);
    EXPECT_EQ(LeftInPlayFrame("x\n@3:a\n"), 0u);
}

// A replay that the program does not reproduce is not brought back: the first sign of it stops
// the run with a reason, whatever part of the replay was changed.
TEST(ContinueAGame, AReplayThatPartsFromItsGameIsRefused) {
    Player first;
    first.branches = {Opening()};
    first.stopAt = 45;
    first.Play();
    const std::string text = first.recording;
    struct Case {
        const char* name;
        std::function<void(RunLog&)> change;
        const char* reason;
    };
    const Case cases[] = {
        {"a picture check", [](RunLog& l) { l.checks.back().fingerprint ^= 1; },
         "parts from its replay in frame 40 of play"},
        {"a picture check at a key wait", [](RunLog& l) { l.checks.front().fingerprint ^= 1; },
         "parts from its replay at keystroke 1 outside play"},
        {"a clock reading more", [](RunLog& l) { l.clocks.push_back(l.clocks.back()); },
         "read the clock fewer times"},
        {"a clock reading less", [](RunLog& l) { l.clocks.pop_back(); },
         "reads the clock more often"},
        {"the warp's key lost",
         [](RunLog& l) {
             std::erase_if(l.bytes, [](const RunLog::Byte& b) { return b.inPlay && b.number == 40; });
         },
         "parts from its replay in frame 40 of play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunLog log = LogOf(text);
        c.change(log);
        Player next;
        next.resumer.Continue(std::move(log));
        try {
            next.Play();
            ADD_FAILURE() << "brought back";
        } catch (const BringingBackFailed& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_FALSE(next.resumer.BringingBack());
    }
}

}  // namespace
