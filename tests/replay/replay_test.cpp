// Recording a run and playing it back: the replay's text, its round trip through the replayer on
// a headless screen, the replayer's account of a replay that parts from its game, and how replay
// files are written and kept.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_script/scripted_keyboard.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_player.h"
#include "platform/replay/replay_recorder.h"
#include "platform/replay/replay_reader.h"
#include "replay/replay_folder.h"
#include "shell/shell.h"
#include "support/test_support.h"
#include "world/game_state.h"

namespace {

std::string Source(const std::string& relative) {
    return ReadFile(std::string(KOVRA_SOURCE_DIR) + "/" + relative);
}

// What a run showed and how it ended.
struct Outcome {
    std::vector<uint64_t> frames;  // the picture's fingerprint at the end of every frame of play
    std::vector<uint64_t> waits;   // ... and at every key wait outside play
    int killCount = 0;
    bool gameWon = false;
    bool playerKilled = false;
    uint64_t lastPicture = 0;
    // The same game: the same pictures, the same end (the replayer's waits are its own).
    bool operator==(const Outcome& o) const {
        return frames == o.frames && killCount == o.killCount && gameWon == o.gameWon &&
               playerKilled == o.playerKilled && lastPicture == o.lastPicture;
    }
};

// Watches a headless back end's frames and waits.
void Watch(HeadlessBackend& h, Outcome& o) {
    h.onFrame = [&o](FrameEvent e, uint32_t) {
        if (e == FrameEvent::FrameEnds) o.frames.push_back(PictureFingerprint(ScreenPixels()));
    };
}

void Finish(Outcome& o) {
    o.killCount = game.killCount;
    o.gameWon = game.gameWon;
    o.playerKilled = game.playerKilled;
    o.lastPicture = PictureFingerprint(ScreenPixels());
}

// Runs the whole program on a headless back end typing `keys`, through `wrap` if given.
struct ScriptedRun {
    HeadlessBackend screen;
    std::vector<ScriptKey> parsed;
    Outcome outcome;
    uint32_t stopAtFrame = 0;  // ends the run at the end of this frame, as if the program were stopped

    explicit ScriptedRun(const std::string& keys, int64_t startMs) {
        std::string error;
        EXPECT_TRUE(ParseKeyScript(keys, parsed, error)) << error;
        screen.SetStartTime(startMs);
    }
    void Run(Backend* wrap = nullptr) {
        ScriptedKeyboard keyboard(screen, parsed);
        screen.onKeyWait = [&] {
            outcome.waits.push_back(PictureFingerprint(ScreenPixels()));
            keyboard.AtKeyWait(InPlay(), CurrentFrame());
        };
        Watch(screen, outcome);
        auto frames = screen.onFrame;
        screen.onFrame = [this, &keyboard, frames](FrameEvent e, uint32_t f) {
            if (e == FrameEvent::FrameStarts) keyboard.AtFrameStart(f);
            frames(e, f);
            if (e == FrameEvent::FrameEnds && f == stopAtFrame) {
                throw KeysExhausted("stopped");
            }
        };
        InstallBackend(wrap != nullptr ? wrap : &screen);
        ResetFrameMarks();
        keyboard.AtProgramStart();
        struct Restore {
            ~Restore() {
                InstallBackend(nullptr);
                ResetFrameMarks();
            }
        } restore;
        EXPECT_EQ(RunMainSequence(), 0);
        Finish(outcome);
    }
};

std::string Record(const std::string& keys, int64_t startMs, Outcome* outcome = nullptr,
                   std::string_view version = "9.9.9") {
    ScriptedRun run(keys, startMs);
    RecordingBackend recorder(run.screen, version, "recorded by a test");
    run.Run(&recorder);
    if (outcome != nullptr) *outcome = run.outcome;
    return recorder.Text();
}

struct Playback {
    Outcome outcome;
    bool diverged = false;
    std::string divergence;
    std::string stopped;  // why the replay stopped before the program's end
};

// Plays a replay's text back on a headless screen whose own clock starts elsewhere.
Playback Play(const std::string& text) {
    Playback p;
    LoadedReplay script;
    std::string error;
    EXPECT_TRUE(LoadReplayText(text, script, error)) << error;
    HeadlessBackend screen;
    screen.SetStartTime(3 * 3600 * 1000);
    Watch(screen, p.outcome);
    ReplayingBackend replayer(screen, script);
    replayer.holdMs = 0;
    screen.onKeyWait = [] { FAIL() << "the replayer read the viewer's keyboard as the game's"; };
    InstallBackend(&replayer);
    ResetFrameMarks();
    try {
        RunMainSequence();
        replayer.Finish();
    } catch (const ReplayStopped& e) {
        p.stopped = e.what();
    }
    InstallBackend(nullptr);
    ResetFrameMarks();
    Finish(p.outcome);
    p.diverged = replayer.Diverged();
    p.divergence = replayer.Divergence();
    return p;
}

// A game with warps, kills with the hidden key and by the laser, and the briefing read.
const char kShortGame[] =
    "x y x x\n"
    "@1:k @2:Space @3:Left*3 @8:CtrlRight @12:2 @30:k @31:PgUp @40:5 @60:r @70:6 @90:k\n"
    "@71:Space @72:a*5 @140:1 @200:q x\n";

}  // namespace

TEST(ReplayFormat, EveryKeystrokeReadsBackAsItself) {
    for (int extended = 0; extended < 2; ++extended) {
        for (int code = extended ? 0 : 1; code < 256; ++code) {
            const std::string token = KeyToken(static_cast<uint8_t>(code), extended != 0);
            for (const std::string& written : {token, "@7:" + token}) {
                std::vector<ScriptKey> keys;
                std::string error;
                ASSERT_TRUE(ParseKeyScript(written, keys, error)) << written << ": " << error;
                ASSERT_EQ(keys.size(), 1u) << written;
                EXPECT_EQ(keys[0].code, code) << written;
                EXPECT_EQ(keys[0].extended, extended != 0) << written;
                EXPECT_EQ(keys[0].count, 1u) << written;
            }
        }
    }
    EXPECT_EQ(KeyToken(75, true), "Left");
    EXPECT_EQ(KeyToken('#', false), "byte:35");  // "#" would start a comment
}

TEST(ReplayFormat, ClockAndCheckTokensReadBackAndBadOnesAreRefused) {
    TimeOfDayValue t{};
    ASSERT_TRUE(ParseClockToken("clock:23:59:59.99", t));
    EXPECT_EQ(ClockToken(t), "clock:23:59:59.99");
    ASSERT_TRUE(ParseClockToken(ClockToken({0, 1, 2, 3}), t));
    EXPECT_EQ(t.hour * 1000000 + t.minute * 10000 + t.second * 100 + t.hundredths, 10203);
    for (const char* bad : {"clock:24:00:00.00", "clock:12:60:00.00", "clock:12:00:60.00",
                            "clock:1:00:00.00", "clock:12:00:00.0", "clock:12:00:00.000",
                            "clock:12-00-00.00", "clock:", "clock:ab:00:00.00"}) {
        EXPECT_FALSE(ParseClockToken(bad, t)) << bad;
    }
    PictureCheck c;
    // A check names the frames and waits that "@N:" names: any number 1..2147483647.
    const struct {
        const char* token;
        bool valid;
        uint32_t number;
    } numbers[] = {
        {"check:frame:2147483647:00ff00ff00ff00ff", true, 2147483647u},
        {"check:wait:1000000000:00ff00ff00ff00ff", true, 1000000000u},
        {"check:frame:0000000007:00ff00ff00ff00ff", true, 7u},
        {"check:frame:2147483648:00ff00ff00ff00ff", false, 0},
        {"check:wait:99999999999:00ff00ff00ff00ff", false, 0},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.token);
        c = PictureCheck{};
        EXPECT_EQ(ParseCheckToken(n.token, c), n.valid);
        EXPECT_EQ(c.number, n.number);
        std::vector<ScriptKey> keys;
        std::string error;
        EXPECT_EQ(ParseKeyScript(n.token, keys, error), n.valid) << error;
    }
    ASSERT_TRUE(ParseCheckToken("check:wait:3:00ff00ff00ff00ff", c));
    EXPECT_EQ(c.when, PictureCheck::When::Wait);
    EXPECT_EQ(c.number, 3u);
    EXPECT_EQ(c.fingerprint, 0x00ff00ff00ff00ffULL);
    EXPECT_EQ(CheckToken(c), "check:wait:3:00ff00ff00ff00ff");
    for (const char* bad : {"check:frame:0:00ff00ff00ff00ff", "check:frame:5:00ff00ff00ff00f",
                            "check:frame:5:00FF00FF00FF00FF", "check:exit:5:00ff00ff00ff00ff",
                            "check:frame::00ff00ff00ff00ff", "check:frame:5"}) {
        EXPECT_FALSE(ParseCheckToken(bad, c)) << bad;
    }
    // In a script, a malformed one is an error on its line, not an unknown key.
    std::string error;
    {
        LoadedReplay r;
        EXPECT_FALSE(LoadReplayText("x\nclock:25:00:00.00\n", r, error));
    }
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find("clock:HH:MM:SS.CC"), std::string::npos) << error;
    LoadedReplay r;
    EXPECT_FALSE(LoadReplayText("check:frame:3:0123\n", r, error));
    EXPECT_NE(error.find("16 hexadecimal digits"), std::string::npos) << error;
}

TEST(ReplayFormat, HeaderAndEndLine) {
    std::string version;
    EXPECT_TRUE(ReadReplayHeader("# replay of kovra 1.2.3\nx\n", version));
    EXPECT_EQ(version, "1.2.3");
    EXPECT_TRUE(ReadReplayHeader("# replay of kovra 1.2.3\r\nx\n", version));
    EXPECT_EQ(version, "1.2.3");
    for (const char* bad : {"x\n# replay of kovra 1.2.3\n", "# replay of kovra \n", "# replay of kovra 1 2\n", ""}) {
        EXPECT_FALSE(ReadReplayHeader(bad, version)) << bad;
    }
    EXPECT_TRUE(HasReplayEnd(std::string("x\n") + kReplayEndLine + "\n"));
    EXPECT_TRUE(HasReplayEnd(std::string("x\n") + kReplayEndLine));
    EXPECT_FALSE(HasReplayEnd(std::string("x\n") + kReplayEndLine + "\nx\n"));
    EXPECT_FALSE(HasReplayEnd("x\n# end of the rep"));
}

TEST(ReplayRecorder, KeepsKeysInTheirFramesClockReadingsAndChecks) {
    Outcome recorded;
    const std::string text = Record("x n @3:Left @5:q x", 12 * 3600 * 1000, &recorded);
    ASSERT_EQ(recorded.frames.size(), 5u);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "# replay of kovra 9.9.9");
    EXPECT_EQ(lines[1], "# recorded by a test");
    EXPECT_EQ(lines.back(), kReplayEndLine);
    // The title's and the question's waits, the two readings of the calibration (no delay has
    // passed: the same hundredth twice), the sector's seed, the keys of play, the last frame's
    // picture, and the score screen's wait.
    const std::vector<std::string> expected = {
        "check:wait:1:" + FingerprintText(recorded.waits[0]),
        "x",
        "check:wait:2:" + FingerprintText(recorded.waits[1]),
        "n",
        "clock:12:00:00.00",
        "clock:12:00:00.00",
        "clock:12:00:00.00",
        "@3:Left",
        "@5:q",
        "check:frame:5:" + FingerprintText(recorded.frames[4]),
        "# play ended after frame 5",
        "check:wait:3:" + FingerprintText(recorded.waits[2]),
        "x",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 1), expected) << text;
}

// The key that leaves the score screen is kept by its name, whatever key it is, though the screen
// reads only the first byte of an extended key; and the replay ends as the game did.
TEST(ReplayRecorder, TheScoreScreensKeyIsKeptByItsName) {
    for (const char* key : {"x", "Left", "F10", "CtrlRight", "scan:200"}) {
        SCOPED_TRACE(key);
        const std::string text = Record(std::string("x n @5:q ") + key, 12 * 3600 * 1000);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], key) << text;
        const Playback p = Play(text);
        EXPECT_FALSE(p.diverged) << p.divergence;
        EXPECT_EQ(p.stopped, "");
    }
}

TEST(ReplayRecorder, RecordingChangesNothingOfTheRun) {
    const std::string keys = Source("tests/e2e/acceptance_k_kills.keys");
    ScriptedRun plain(keys, (12 * 3600 + 8 * 60 + 8) * 1000LL);
    plain.Run();
    Outcome recorded;
    Record(keys, (12 * 3600 + 8 * 60 + 8) * 1000LL, &recorded);
    EXPECT_GT(plain.outcome.frames.size(), 1000u);
    EXPECT_EQ(plain.outcome.killCount, 136);
    EXPECT_TRUE(plain.outcome == recorded);
}

// The keyboard flush throws a waiting keystroke away unread: it is no part of the run, and the
// replay leaves it out.
TEST(ReplayRecorder, AKeystrokeTheFlushThrowsAwayIsNotKept) {
    HeadlessBackend screen;
    RecordingBackend recorder(screen, "9.9.9", "");
    screen.TypeKey('a');
    screen.TypeExtended(72);
    screen.TypeKey('b');
    recorder.DiscardKeystroke();
    recorder.DiscardKeystroke();
    EXPECT_EQ(recorder.ReadKeyByte(), 'b');
    EXPECT_FALSE(recorder.KeyAvailable());
    const std::string text = recorder.Text();
    EXPECT_EQ(text.find("\na\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Up"), std::string::npos) << text;
    EXPECT_NE(text.find("\nb\n"), std::string::npos) << text;
}

TEST(ReplayPlayer, ReproducesTheRecordedGameFrameByFrame) {
    Outcome recorded;
    const std::string text = Record(kShortGame, (9 * 3600 + 41 * 60) * 1000LL, &recorded);
    EXPECT_GE(recorded.killCount, 3);
    EXPECT_EQ(recorded.frames.size(), 200u);
    const Playback p = Play(text);
    EXPECT_FALSE(p.diverged) << p.divergence;
    EXPECT_EQ(p.stopped, "");
    EXPECT_TRUE(p.outcome == recorded);
    if (HasFailure()) std::fputs(text.c_str(), stderr);

    // A long game with many sectors, refuelling and a death.
    const std::string keys = Source("tests/e2e/acceptance_k_kills.keys");
    const std::string longText = Record(keys, (12 * 3600 + 8 * 60 + 8) * 1000LL, &recorded);
    const Playback q = Play(longText);
    EXPECT_FALSE(q.diverged) << q.divergence;
    EXPECT_TRUE(q.outcome == recorded);
    EXPECT_GT(q.outcome.frames.size(), 1000u);
}

// A replay that parts from its game says so at the first sign, whatever the sign.
TEST(ReplayPlayer, SaysWhereAReplayPartsFromItsGame) {
    const std::string text = Record(kShortGame, (9 * 3600 + 41 * 60) * 1000LL);
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    auto replaceLast = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        return t.replace(t.rfind(from), from.size(), to);
    };
    // The third clock reading is the sector's seed: a different one is a different sector.
    std::string otherSeed = text;
    {
        size_t at = 0;
        for (int i = 0; i < 3; ++i) at = otherSeed.find("clock:", at) + 1;
        otherSeed.replace(at - 1 + 15, 2, otherSeed.substr(at - 1 + 15, 2) == "00" ? "50" : "00");
    }
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"another key", replace("@8:CtrlRight", "@8:CtrlLeft"), "in frame 10 of play"},
        {"another sector", otherSeed, "in frame 10 of play"},
        {"a kill not made", replace("@30:k", "@30:Left"), "in frame 40 of play"},
        {"a clock reading missing", replaceLast("clock:", "# clock:"),
         "reads the clock more often"},
        {"a clock reading too many", replace("@200:q", "@200:q clock:01:00:00.00"),
         "clock fewer times"},
        {"play that ends early", replace("@200:q", "@120:q"),
         "play ended after frame 141, but the recorded play went on to frame 200"},
        {"play that goes on", replace("@200:q", ""),
         "play goes on after frame 200, where it ended"},
        {"a key outside play missing", replace("x\nclock:", "clock:"),
         "keystroke 4 outside play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Playback p = Play(c.text);
        EXPECT_TRUE(p.diverged);
        EXPECT_NE(p.divergence.find(c.says), std::string::npos) << p.divergence;
        if (HasFailure()) std::fputs(c.text.c_str(), stderr);
    }
    // A picture unlike the recorded one at a wait outside play: the score screen's.
    std::string otherScore = text;
    const size_t at = otherScore.rfind("check:wait:");
    otherScore.replace(at + 13, 4, "0000");
    const Playback s = Play(otherScore);
    EXPECT_TRUE(s.diverged);
    EXPECT_NE(s.divergence.find("keystroke 5 outside play"), std::string::npos) << s.divergence;
}

TEST(ReplayPlayer, ARecordingStoppedEarlyEndsWhereItStops) {
    struct Stop {};
    for (const uint32_t stopAt : {0u, 255u}) {
        SCOPED_TRACE(stopAt);
        // Stopped at the briefing's question, or in frame 255 of play.
        ScriptedRun run(stopAt == 0 ? "x" : "x n @1:a*5 @130:k", 9 * 3600 * 1000LL);
        run.stopAtFrame = stopAt;
        RecordingBackend recorder(run.screen, "9.9.9", "");
        try {
            run.Run(&recorder);
        } catch (const KeysExhausted&) {
        }
        const std::string text = recorder.Text();
        const Playback p = Play(text);
        EXPECT_FALSE(p.diverged) << p.divergence;
        if (stopAt == 0) {
            EXPECT_EQ(p.stopped, "the recording ends here: it was stopped at this screen");
            EXPECT_TRUE(p.outcome.frames.empty());
        } else {
            // The last check the recording kept was at frame 250.
            EXPECT_EQ(p.stopped,
                      "the recording ends here, after frame 250 of play: it was stopped before "
                      "the game ended");
            ASSERT_EQ(p.outcome.frames.size(), 250u);
            EXPECT_TRUE(std::equal(p.outcome.frames.begin(), p.outcome.frames.end(),
                                   run.outcome.frames.begin()));
        }
    }
}

// A program stopped in the last frame of its play, after the game ended there (Q in frame 5) but
// before play's end was marked, is kept as the end of play would have kept it: its picture as
// that frame's check and the note of play's end, so that watching it ends where the game did.
TEST(ReplayRecorder, AGameStoppedInItsLastFrameIsKeptAsEnded) {
    ScriptedRun run("x n @3:Left @5:q x", 9 * 3600 * 1000LL);
    RecordingBackend recorder(run.screen, "9.9.9", "");
    std::string stoppedNow;  // what a stop at the last wait would have kept
    uint32_t stoppedIn = 0;
    recorder.onWaitInPlay = [&] {
        if (game.playEnded) {
            stoppedNow = recorder.Kept().Copy() + recorder.PlayEndingNow();
            stoppedIn = CurrentFrame();
        }
    };
    run.Run(&recorder);
    ASSERT_EQ(stoppedIn, 5u);
    const std::string text = recorder.Text();
    EXPECT_EQ(text.substr(0, stoppedNow.size()), stoppedNow) << "the end of play kept:\n" << text;
    EXPECT_NE(stoppedNow.find("# play ended after frame 5\n"), std::string::npos) << stoppedNow;

    const Playback p = Play(stoppedNow + kReplayEndLine + "\n");
    EXPECT_FALSE(p.diverged) << p.divergence;
    EXPECT_EQ(p.stopped, "the recording ends here: it was stopped at this screen");
    EXPECT_TRUE(p.outcome.frames == run.outcome.frames);
}

TEST(ReplayText, GrowsAcrossBlocks) {
    GrowingText t;
    std::string all;
    for (int i = 0; i < 20000; ++i) {
        std::string line = std::to_string(i);
        line.insert(0, 1, '@').append(":Left\n");
        ASSERT_TRUE(t.Append(line));
        all += line;
    }
    ASSERT_GT(all.size(), GrowingText::kBlock);
    EXPECT_EQ(t.Copy(), all);
    std::string pieces;
    t.Pieces([&](const char* p, size_t n) {
        pieces.append(p, n);
        return true;
    });
    EXPECT_EQ(pieces, all);
    // What was added since a size seen before, however it falls on the blocks: within one, from
    // a block's start, across a block's end, its last byte on, the last bytes, and nothing.
    const size_t b = GrowingText::kBlock;
    const std::pair<size_t, const char*> since[] = {
        {0, "the whole"},           {100, "within the first block"},
        {b, "from a block's start"}, {b - 7, "across a block's end"},
        {b - 1, "the last byte of a block on"}, {all.size() - 3, "the last bytes"},
        {all.size(), "nothing"},
    };
    for (const auto& [from, why] : since) {
        std::string added;
        t.PiecesFrom(from, [&](const char* p, size_t n) {
            added.append(p, n);
            return true;
        });
        EXPECT_EQ(added, all.substr(from)) << why;
    }
}

// In a key script, clock readings and checks stand among the keys without being typed, and each
// kind is taken in its own order.
TEST(ReplayScriptTokens, AreNotTypedAndAreTakenInTheirOwnOrder) {
    const std::string text =
        "clock:01:02:03.04 @0:Left x check:wait:1:0000000000000001 clock:05:06:07.08\n"
        "@3:q check:frame:3:00000000000000ff y\n";
    std::vector<ScriptKey> tokens;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(text, tokens, error)) << error;
    ASSERT_EQ(tokens.size(), 8u);

    HeadlessBackend typed;
    ScriptedKeyboard keyboard(typed, tokens);
    EXPECT_EQ(keyboard.KeystrokesLeft(), 4u);
    keyboard.AtProgramStart();  // "@0:" still leads: the clock reading before it is no key
    EXPECT_EQ(typed.PendingBytes(), 2u);
    typed.ClearKeys();
    keyboard.AtKeyWait(false, 0);
    EXPECT_EQ(typed.ReadKeyByte(), 'x');
    keyboard.AtFrameStart(3);
    EXPECT_EQ(typed.ReadKeyByte(), 'q');
    keyboard.AtKeyWait(false, 3);
    EXPECT_EQ(typed.ReadKeyByte(), 'y');
    EXPECT_EQ(keyboard.KeystrokesLeft(), 0u);
    EXPECT_EQ(keyboard.NextToken(), nullptr);

    ScriptTokensOfKind clocks(std::make_unique<KeyScriptReader>(text), ScriptKey::Kind::Clock);
    ScriptTokensOfKind checks(std::make_unique<KeyScriptReader>(text), ScriptKey::Kind::Check);
    ASSERT_NE(checks.Peek(), nullptr);
    EXPECT_EQ(checks.Peek()->check.fingerprint, 1u);
    checks.Take();
    ASSERT_NE(checks.Peek(), nullptr);
    EXPECT_EQ(checks.Peek()->check.number, 3u);
    checks.Take();
    EXPECT_EQ(checks.Peek(), nullptr);
    for (const int hour : {1, 5}) {
        ASSERT_NE(clocks.Peek(), nullptr);
        EXPECT_EQ(clocks.Peek()->clock.hour, hour);
        clocks.Take();
    }
    EXPECT_EQ(clocks.Peek(), nullptr);

    // Neither takes a prefix or a suffix.
    for (const char* bad : {"@3:clock:01:02:03.04", "clock:01:02:03.04*2"}) {
        EXPECT_FALSE(ParseKeyScript(bad, tokens, error)) << bad;
    }
}

// The fingerprint sees one pixel changed anywhere, to any other colour, and only the colour index.
TEST(ReplayFormat, TheFingerprintSeesEveryPixel) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
    const uint64_t black = PictureFingerprint(pixels.data());
    for (const size_t at : {size_t{0}, size_t{7}, size_t{8}, size_t{31}, size_t{32},
                            size_t{640 * 175 + 321}, pixels.size() - 1}) {
        for (const uint8_t colour : {uint8_t{1}, uint8_t{8}, uint8_t{15}}) {
            pixels[at] = colour;
            const uint64_t changed = PictureFingerprint(pixels.data());
            EXPECT_NE(changed, black) << at << " " << int(colour);
            pixels[at] = static_cast<uint8_t>(colour | 0xF0);  // bits beyond the index
            EXPECT_EQ(PictureFingerprint(pixels.data()), changed);
            pixels[at] = 0;
        }
    }
    // Two pixels swapped between lanes are not the same picture.
    pixels[0] = 3;
    pixels[8] = 5;
    const uint64_t one = PictureFingerprint(pixels.data());
    pixels[0] = 5;
    pixels[8] = 3;
    EXPECT_NE(PictureFingerprint(pixels.data()), one);
}

namespace {

struct RunnerRun {
    int status;
    std::string out, err;
    uint64_t lastPicture = 0;  // of --shot exit, when taken
};

// build/kovra-run on a replay's text, with its exit screen as a plain PGM.
RunnerRun RunRunner(const std::string& text, const std::string& extra = "") {
    Folder f;
    const std::string keys = f.path + "/replay.keys", out = f.path + "/out", err = f.path + "/err";
    std::ofstream(keys, std::ios::binary) << text;
    const std::string shot = f.path + "/exit.pgm";
    RunnerRun r;
    r.status = RunCommand(std::string(KOVRA_RUN_PATH) + " " + extra + " --keys " + keys +
                          " --shot exit:" + shot + " >" + out + " 2>" + err);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    std::ifstream pgm(shot);
    std::string magic;
    int w = 0, h = 0, max = 0;
    if (pgm >> magic >> w >> h >> max && w == kScreenWidth && h == kScreenHeight) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
        for (uint8_t& p : pixels) {
            int v = 0;
            pgm >> v;
            p = static_cast<uint8_t>(v);
        }
        r.lastPicture = PictureFingerprint(pixels.data());
    }
    return r;
}

}  // namespace

// The headless runner plays a replay as it is: the recorded clock instead of its own, the same
// game to the last picture, and one note at the first sign of parting from the recording.
TEST(ReplayInTheRunner, ReproducesTheRecordedGameAndNotesWhereItParts) {
    Outcome recorded;
    const std::string text =
        Record(kShortGame, (9 * 3600 + 41 * 60) * 1000LL, &recorded, ProgramVersion());
    const std::string outcome = "{\"frames\":" + std::to_string(recorded.frames.size()) +
                                ",\"killCount\":" + std::to_string(recorded.killCount) + ",";
    const RunnerRun same = RunRunner(text, "--start 03:00:00.00");
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.err, "");
    EXPECT_EQ(same.out.rfind(outcome, 0), 0u) << same.out;
    EXPECT_EQ(same.lastPicture, recorded.lastPicture);

    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        std::string says;  // the one line on standard error
        bool sameGame;  // known to end as recorded
    } cases[] = {
        {"another version", replace("kovra " + std::string(ProgramVersion()), "kovra 0.0.1"),
         "kovra-run: note: the replay was recorded by kovra 0.0.1; this is kovra ", true},
        {"another key", replace("@8:CtrlRight", "@8:CtrlLeft"),
         "kovra-run: the replay parts from the recording in frame 10 of play: the picture is not "
         "the recorded one",
         false},
        {"the last clock reading missing", text.substr(0, text.rfind("clock:")) + "# " +
                                               text.substr(text.rfind("clock:")),
         "kovra-run: the replay parts from the recording in frame 70 of play: the program reads "
         "the clock more often",
         false},
        {"a clock reading too many", replace("@200:q", "@200:q clock:01:00:00.00"),
         "kovra-run: the replay parts from the recording at the end: the program read the clock "
         "fewer times",
         true},
        {"the score screen's picture", text.substr(0, text.rfind("check:wait:") + 13) + "0000" +
                                           text.substr(text.rfind("check:wait:") + 17),
         "kovra-run: the replay parts from the recording at keystroke 5 outside play: the picture",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunnerRun r = RunRunner(c.text);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        if (c.sameGame) {
            EXPECT_EQ(r.out.rfind(outcome, 0), 0u) << r.out;
            EXPECT_EQ(r.lastPicture, recorded.lastPicture);
        }
    }
    // A game that parts from its recording and whose play ends before the next check is due: the
    // runner says so before it says that the script has run out (the quitting key of frame 200
    // still waits to be typed).
    const RunnerRun early = RunRunner(replace("@140:1", "@140:q"));
    EXPECT_EQ(early.status, 3);
    EXPECT_EQ(early.err.rfind("kovra-run: the replay parts from the recording at the end of play: "
                              "play ended after frame 140, but the recorded play went on to frame "
                              "200\n",
                              0),
              0u)
        << early.err;
    EXPECT_NE(early.err.find("\nkovra-run: the key script ran out at wait 5"), std::string::npos)
        << early.err;

    // A malformed clock reading is a bad argument naming its line.
    const RunnerRun bad = RunRunner(replace("clock:09:41:00.00", "clock:09:61:00.00"));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("line 11: malformed 'clock:09:61:00.00'"), std::string::npos) << bad.err;
}

// Keys of "@0:" are typed when the program starts, by the replayer as by the runner: a recording
// whose keys outside play are all written so plays the same game in both, without parting.
// A game stopped while a screen waited for its key (a signal, or the window closed) is kept with
// that screen's picture and no key for it. Both players show the game to that screen and end there
// without parting from the recording: the runner says only that the script ran out at that wait.
TEST(ReplayInTheRunner, AReplayStoppedAtAWaitingScreenEndsThereInBothPlayers) {
    struct Case {
        const char* what;
        const char* keys;
        int wait;  // the keystroke the program waited for when it was stopped
    } cases[] = {
        {"at the briefing's question", "x", 2},
        {"at the score screen, the game over", "x n @5:q", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRun run(c.keys, 9 * 3600 * 1000LL);
        RecordingBackend recorder(run.screen, ProgramVersion(), "");
        try {
            run.Run(&recorder);
        } catch (const KeysExhausted&) {
        }
        const std::string text = recorder.Text();
        ASSERT_NE(text.find("check:wait:" + std::to_string(c.wait) + ":"), std::string::npos)
            << text;

        const Playback p = Play(text);
        EXPECT_FALSE(p.diverged) << p.divergence;
        EXPECT_EQ(p.stopped, "the recording ends here: it was stopped at this screen");

        const RunnerRun r = RunRunner(text);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err.find("parts from"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("kovra-run: the key script ran out at wait " + std::to_string(c.wait) +
                             " (keystroke " + std::to_string(c.wait) +
                             " outside play): the program waits for a key\n"),
                  std::string::npos)
            << r.err;

        // That screen's picture is still held to the recorded one.
        std::string other = text;
        const size_t at = other.rfind("check:wait:");
        other.replace(at + 13, 4, "0000");
        const std::string parts = "kovra-run: the replay parts from the recording at keystroke " +
                                  std::to_string(c.wait) +
                                  " outside play: the picture is not the recorded one\n";
        EXPECT_EQ(RunRunner(other).err.rfind(parts, 0), 0u) << RunRunner(other).err;
        EXPECT_TRUE(Play(other).diverged);
    }
}

TEST(ReplayAtProgramStart, KeysOfAtZeroAreTypedInBothPlayers) {
    Outcome recorded;
    const std::string text =
        Record(kShortGame, (9 * 3600 + 41 * 60) * 1000LL, &recorded, ProgramVersion());
    // The recording's first keys, "x y x x" before play, each on a line of its own, moved to
    // right behind the header as "@0:" keys.
    std::string header, keys, rest;
    size_t moved = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (header.empty()) {
            header = line + "\n";
        } else if (moved < 4 && line.size() == 1) {
            keys += "@0:" + line + "\n";
            ++moved;
        } else {
            rest += line + "\n";
        }
    }
    const std::string atStart = header + keys + rest;
    ASSERT_EQ(moved, 4u) << text;
    // The header stays first; the four keys right behind it.
    ASSERT_EQ(atStart.find("@0:x\n@0:y\n@0:x\n@0:x\n"), atStart.find('\n') + 1) << atStart;

    const Playback p = Play(atStart);
    EXPECT_FALSE(p.diverged) << p.divergence;
    EXPECT_EQ(p.stopped, "");
    EXPECT_TRUE(p.outcome == recorded);

    const RunnerRun r = RunRunner(atStart);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.lastPicture, recorded.lastPicture);
    if (HasFailure()) std::fputs(atStart.c_str(), stderr);
}

// A replay file is read twice, checked whole and then played: from a pipe, which cannot be read
// again, it is kept in a temporary file as it is checked, and plays as from its file. What the
// reader refuses it names in one line.
TEST(ReplayReading, AReplayIsReadFromItsFileOrAPipe) {
    Outcome recorded;
    const std::string text =
        Record(kShortGame, (9 * 3600 + 41 * 60) * 1000LL, &recorded, ProgramVersion());
    Folder f;
    const std::string file = f.path + "/game.keys", fifo = f.path + "/game.fifo";
    std::ofstream(file, std::ios::binary) << text;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {file, fifo}) {
        SCOPED_TRACE(path);
        std::thread writer;
        if (path == fifo) {
            writer = std::thread([&] { std::ofstream(fifo, std::ios::binary) << text; });
        }
        LoadedReplay replay;
        std::string why;
        const bool loaded = LoadReplayFile(path, replay, why);
        if (writer.joinable()) writer.join();
        ASSERT_TRUE(loaded) << why;
        HeadlessBackend screen;
        Outcome played;
        Watch(screen, played);
        ReplayingBackend player(screen, replay);
        player.holdMs = 0;
        InstallBackend(&player);
        ResetFrameMarks();
        RunMainSequence();
        player.Finish();
        InstallBackend(nullptr);
        ResetFrameMarks();
        Finish(played);
        EXPECT_FALSE(player.Diverged()) << player.Divergence();
        EXPECT_TRUE(played == recorded);
    }
    const std::string header = ReplayHeaderLine(ProgramVersion()) + "\n";
    const struct {
        const char* what;
        std::string text;
        std::string says;
    } refused[] = {
        {"no replay", "x n\n", " is not a replay: its first line is not '# replay of kovra VERSION'"},
        {"another version", "# replay of kovra 0.0.1\nx\n" + std::string(kReplayEndLine) + "\n",
         " was recorded by kovra 0.0.1; this is kovra "},
        {"a bad token", header + "x\nclock:12:61:00.00\n", " is damaged: line 3: malformed"},
        {"cut short", header + "x\n", " is damaged: it ends before its last line"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        std::ofstream(file, std::ios::binary) << r.text;
        LoadedReplay replay;
        std::string why;
        EXPECT_FALSE(LoadReplayFile(file, replay, why));
        EXPECT_NE(why.find(r.says), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
    // A device or a folder is refused before it is opened: reading a terminal would wait for
    // ever, and /dev/zero would be read to the size cap.
    for (const std::string& path : {std::string("/dev/null"), std::string("/dev/zero"), f.path}) {
        SCOPED_TRACE(path);
        LoadedReplay replay;
        std::string why;
        EXPECT_FALSE(LoadReplayFile(path, replay, why));
        EXPECT_EQ(why, "cannot read the replay '" + path + "': it is not a file or a pipe");
    }
    // The path is named as it is written, Windows' backslashes included; a control byte in it is
    // written as its code.
    {
        LoadedReplay replay;
        std::string why;
        EXPECT_FALSE(LoadReplayFile(f.path + "/C:\\games\\\x1b[2J.keys", replay, why));
        EXPECT_EQ(why.rfind("cannot read the replay '" + f.path + "/C:\\games\\\\x1b[2J.keys': ", 0),
                  0u)
            << why;
    }
}

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// A line of /proc/self/status, in kilobytes ("VmHWM", the peak resident memory).
long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
}

}  // namespace

// The replayer reads a replay as it plays it: the largest file the size cap admits, of keystrokes
// or of clock readings, takes a few chunks of memory, not the file, let alone its tokens.
TEST(ReplayReading, TheLargestReplaysArePlayedInBoundedMemory) {
    Folder f;
    const std::string header = ReplayHeaderLine(ProgramVersion()) + "\n";
    const std::string end = std::string(kReplayEndLine) + "\n";
    const struct {
        const char* what;
        std::string line;
        size_t count;
    } cases[] = {
        {"keystrokes", "x\n", (kLargestReplay - header.size() - end.size()) / 2},
        {"clock readings", "clock:12:00:00.00\n", 3700000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = f.path + "/large.keys";
        {
            std::ofstream out(path, std::ios::binary);
            out << header;
            std::string block;
            for (int i = 0; i < 4096; ++i) block += c.line;
            for (size_t left = c.count; left > 0;) {
                const size_t n = std::min<size_t>(left, 4096);
                out.write(block.data(), static_cast<std::streamsize>(n * c.line.size()));
                left -= n;
            }
            out << end;
        }
        ASSERT_LE(std::filesystem::file_size(path), kLargestReplay);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            // Under 1 GB of address space, so that a reader that holds the file fails fast; the
            // peak counted from here.
            const rlimit limit{1L << 30, 1L << 30};
            setrlimit(RLIMIT_AS, &limit);
            std::ofstream("/proc/self/clear_refs") << "5";
            const long before = StatusKilobytes("VmHWM");
            LoadedReplay replay;
            std::string why;
            long grown = -1;
            if (LoadReplayFile(path, replay, why)) {
                HeadlessBackend screen;
                ReplayingBackend player(screen, replay);
                player.holdMs = 0;
                InstallBackend(&player);
                ResetFrameMarks();
                try {
                    RunMainSequence();
                    player.Finish();
                } catch (const ReplayStopped&) {
                }
                InstallBackend(nullptr);
                grown = StatusKilobytes("VmHWM") - before;
            }
            if (write(report[1], &grown, sizeof grown) != sizeof grown) _exit(1);
            _exit(0);
        }
        close(report[1]);
        long grown = -1;
        const bool got = read(report[0], &grown, sizeof grown) == sizeof grown;
        close(report[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(got) << "the replayer ended by status " << status;
        EXPECT_GE(grown, 0) << "the replay was refused";
        EXPECT_LT(grown, 4 * 1024) << "kilobytes";
        std::filesystem::remove(path);
    }
}
#endif
