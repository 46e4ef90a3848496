// Every desktop game kept: a game played in the window by xdotool keys is found in the replay
// folder, kovra-run plays it back to the same end and the same score screen the window showed,
// and kovra --replay watches it; F12 saves the picture and changes nothing of the game; and the
// bad cases: a replay folder that cannot be made, a damaged replay, one of another version and
// one whose game parts from its recording.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/palette.h"
#include "platform/screenshot/screenshot.h"
#include "sdl/desktop_play.h"
#include "sdl/shown_share.h"

class KovraReplayWindow : public WindowTest {};

namespace {

// Whether text starts with "kovra_YYYY-MM-DD_HH-MM-SS" (digits where the shape has d); the rest
// goes into `rest`.
bool Stamped(const std::string& text, std::string& rest) {
    const std::string shape = "kovra_dddd-dd-dd_dd-dd-dd";
    if (text.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
    }
    rest = text.substr(shape.size());
    return true;
}

// A program watching a replay ends within `seconds` with status 0, having said nothing.
void ExpectEndsQuietly(Child& watch, double seconds, const std::string& log) {
    EXPECT_EQ(watch.Wait(seconds), 0) << ReadFile(log);
    EXPECT_EQ(ReadFile(log), "");
}

// The screenshot the F12 key saved, checked against the screen it should show: 1280x960, the
// palette's sixteen colours, each screen pixel enlarged without smoothing.
void ExpectScreenshotOf(const std::string& png, const Image& screen) {
    Image shot;
    ASSERT_TRUE(ReadPng(png, shot)) << png;
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 960);
    ASSERT_EQ(shot.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(shot.palette[i], kPalette[i]) << i;
    int wrong = 0;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 1280; ++x) {
            wrong += shot.at(x, y) != screen.at(x / 2, ScreenshotSourceRow(y));
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The frame delay the game chose, from the calibration's two clock readings in its replay: a
// machine so busy that the calibration's loop took over half a second makes the game run its
// frames without delay, as on the slowest machines of its day, too fast for keys typed by a test.
int CalibratedDelayMs(const std::string& replay) {
    const size_t a = replay.find("clock:"), b = replay.find("clock:", a + 1);
    if (a == std::string::npos || b == std::string::npos) return -1;
    auto seconds = [&](size_t at) {
        const std::string t = replay.substr(at + 6, 11);
        return std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 +
               std::stoi(t.substr(6, 2)) + std::stoi(t.substr(9, 2)) / 100.0;
    };
    const double ms = 1000 * (seconds(b) - seconds(a));
    return ms <= 200 ? 150 : ms <= 500 ? 40 : 0;
}

// As ExpectEndsQuietly, for a program that only watched a replay: it kept none.
void ExpectWatchedKeepingNothing(Child& watch, double seconds, const std::string& log,
                                 const Folders& folders) {
    ExpectEndsQuietly(watch, seconds, log);
    EXPECT_FALSE(std::filesystem::exists(folders.data)) << "watching keeps no replay";
}

// The one replay the game kept in the data folder: its file's name and path, and what the name
// has after the date and time. A failure when there is not exactly one or its name has no stamp.
struct KeptReplay {
    std::string name, path, rest;
};
void FindTheOneKeptReplay(const Folders& folders, KeptReplay& kept) {
    const std::string replays = folders.data + "/kovra/replays";
    const std::vector<std::string> names = FilesIn(replays);
    ASSERT_EQ(names.size(), 1u);
    kept.name = names[0];
    kept.path = replays + "/" + names[0];
    ASSERT_TRUE(Stamped(kept.name, kept.rest)) << kept.name;
}

}  // namespace

TEST_F(KovraReplayWindow, AGameInTheWindowIsKeptAndReplaysExactlyHeadlessAndInTheWindow) {
    Scratch scratch;
    const Folders folders{scratch / "data", scratch / "pictures"};
    const std::string log = scratch / "kovra.log";
    // The game seeds its sectors from the time of day, and a few seeds put a ship so close that
    // the freighter burns up within a second or two, before the keys are typed: such a game is
    // played again, a moment later, from another seed.
    std::optional<Capture> scoreShot;
    for (int attempt = 1; attempt <= 4 && !scoreShot; ++attempt) {
        std::filesystem::remove_all(folders.data);
        std::filesystem::remove_all(folders.pictures);
        Child game = Spawn({kKovra}, folders.Env(x), log);
        unsigned long window = 0;
        ASSERT_NO_FATAL_FAILURE(IntoPlay(x, log, window));
        // Kills with the hidden key, warps, the laser, and F12 in the middle of it all.
        for (const char* k : {"k", "Left", "Left", "space", "F12", "2", "k", "Right", "5", "r",
                              "Prior", "3", "k", "space"}) {
            ASSERT_EQ(x.Run(std::string("xdotool key ") + k), 0) << k;
            Pause(150);
        }
        ASSERT_EQ(x.Run("xdotool key q"), 0);
        Pause(1500);
        const std::vector<std::string> kept = FilesIn(folders.data + "/kovra/replays");
        const std::string text =
            kept.empty() ? "" : ReadFile(folders.data + "/kovra/replays/" + kept[0]);
        if (!game.Running() || text.find(", destroyed in sector ") != std::string::npos) {
            // The game ended before Q, and keys meant for play ended the score screen: the
            // program has ended, or waits on its play-again screen for Esc.
            if (game.Running()) {
                ASSERT_EQ(x.Run("xdotool key x sleep 2 key Escape"), 0);
                ASSERT_EQ(game.Wait(10.0), 0) << ReadFile(log);
            }
            if (CalibratedDelayMs(text) == 0) {
                GTEST_SKIP() << "the machine was too busy for the game's calibration: it "
                                "played without frame delay";
            }
            ASSERT_NE(text.find("# play ended after frame"), std::string::npos)
                << ReadFile(log) << text;
            std::fprintf(stderr, "attempt %d: the freighter was lost before the keys were typed\n",
                         attempt);
            continue;
        }
        // The score screen as the window shows it, and as F12 saves it.
        scoreShot = x.Shot(window);
        ASSERT_TRUE(scoreShot.has_value());
        ASSERT_EQ(x.Run("xdotool key F12"), 0);
        Pause(500);
        // The score screen's key, then Esc once the play-again screen takes keys.
        ASSERT_EQ(x.Run("xdotool key x sleep 2 key Escape"), 0);
        ASSERT_EQ(game.Wait(10.0), 0) << ReadFile(log);
        // Lost in the last frames before Q, the freighter leaves the score screen standing, and
        // that screen throws Q away: only the replay, kept once the game is over, says so.
        const std::vector<std::string> over = FilesIn(folders.data + "/kovra/replays");
        if (over.size() == 1 &&
            ReadFile(folders.data + "/kovra/replays/" + over[0]).find(", destroyed in sector ") !=
                std::string::npos) {
            std::fprintf(stderr, "attempt %d: the freighter was lost just before Q\n", attempt);
            scoreShot.reset();
        }
    }
    ASSERT_TRUE(scoreShot.has_value()) << "every attempt lost the freighter before Q";
    EXPECT_EQ(ReadFile(log), "");

    // One replay, named by the date, the time and the score.
    KeptReplay kept;
    ASSERT_NO_FATAL_FAILURE(FindTheOneKeptReplay(folders, kept));
    const std::optional<int> named = NumberAfter(kept.rest, "_score_");
    ASSERT_TRUE(named.has_value()) << kept.name;
    EXPECT_EQ(kept.rest, "_score_" + std::to_string(*named) + ".keys");
    const int score = *named;
    const std::string replay = kept.path;
    const std::string text = ReadFile(replay);
    EXPECT_EQ(text.rfind("# replay of kovra ", 0), 0u) << text;
    // The warps and kills of play, each in its frame.
    for (const char* key : {":k\n", ":2\n", ":5\n", ":Left\n", ":Space\n"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key << " in\n" << text;
    }
    const std::optional<int> ended = NumberAfter(text, "# play ended after frame ");
    ASSERT_TRUE(ended.has_value()) << text;
    const int frames = *ended;
    // How play ended, said for the list of best games: the kills, as kovra-run counts them below.
    const std::optional<int> kills =
        NumberAfter(text, "# the game ended: score " + std::to_string(score) + ", ");
    ASSERT_TRUE(kills.has_value()) << text;
    EXPECT_EQ(score, 20 * *kills - 300) << "Q ends play as quitting";

    // kovra-run plays it to the same end, the same number of frames, the same score screen; the
    // screen F12 took in play left no trace in the game.
    const RunResult run = RunKovraRun(scratch, "--keys '" + replay + "' --shot 'exit:" +
                                                   (scratch / "score.pgm") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "the replay parts from its game";
    EXPECT_NE(run.out.find("\"frames\":" + std::to_string(frames) + ","), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"score\":" + std::to_string(score) + ","), std::string::npos)
        << run.out;
    EXPECT_GT(frames, 20);
    EXPECT_GE(NumberAfter(run.out, "\"killCount\":").value_or(0), 2) << run.out;
    Image screen;
    int maxValue = 0;
    ASSERT_TRUE(ReadPgm(scratch / "score.pgm", screen, maxValue));
    EXPECT_GE(ShownShare(*scoreShot, screen), 0.99);

    // The two screenshots: one in play, one of the score screen, which equals kovra-run's.
    const std::vector<std::string> pictures = FilesIn(folders.pictures + "/Kovra");
    ASSERT_EQ(pictures.size(), 2u);
    for (const std::string& p : pictures) {
        std::string end;
        EXPECT_TRUE(Stamped(p, end) && (end == ".png" || end == "_2.png")) << p;
    }
    ExpectScreenshotOf(folders.pictures + "/Kovra/" + pictures.back(), screen);

    // Watched in the window: titled as a replay, played to its end at the game's pace.
    Child watch = Spawn({kKovra, "--replay", replay}, folders.Env(x), scratch / "watch.log");
    EXPECT_NE(x.FindWindow("Kovra - replay", 10), 0u) << ReadFile(scratch / "watch.log");
    ExpectEndsQuietly(watch, 60.0, scratch / "watch.log");
    EXPECT_EQ(FilesIn(folders.data + "/kovra/replays").size(), 1u)
        << "watching a replay keeps no replay of its own";
}

namespace {

struct Ran {
    int status;
    std::string err;
};

// kovra with these arguments and no display: what it says and its status.
Ran RunWithoutDisplay(const Scratch& scratch, const std::string& args) {
    const std::string err = scratch / "err.txt";
    const int status = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" +
                                  (scratch / "data") + "' " + kKovra + " " + args +
                                  " >/dev/null 2>'" + err + "' </dev/null");
    return Ran{status, ReadFile(err)};
}

// A replay of a short game written by hand: two keystrokes outside play, the calibration's and
// the sector's clock readings, Q in frame 5, the score screen's keystroke.
std::string HandReplay(const std::string& version, const std::string& frame5) {
    return "# replay of kovra " + version +
           "\nx\nn\nclock:10:00:00.00 clock:10:00:00.00 clock:10:00:00.00\n@5:q\n" + frame5 +
           "\nx\n# end of the replay\n";
}

}  // namespace

TEST(KovraReplayFile, ADamagedReplayOrOneOfAnotherVersionIsRefusedWithOneLine) {
    Scratch scratch;
    const std::string good = HandReplay(KOVRA_TEST_VERSION, "");
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        std::string says;
    } cases[] = {
        {"another version", HandReplay("0.0.1", ""),
         "was recorded by kovra 0.0.1; this is kovra " KOVRA_TEST_VERSION
         ", which cannot replay it exactly"},
        {"cut short", good.substr(0, good.size() - 10), "is damaged: it ends before its last line"},
        {"a damaged token", HandReplay(KOVRA_TEST_VERSION, "check:frame:5:12zz"),
         "is damaged: line 6: malformed 'check:frame:5:12zz'"},
        {"a damaged clock", HandReplay(KOVRA_TEST_VERSION, "clock:25:00:00.00"),
         "is damaged: line 6: malformed 'clock:25:00:00.00'"},
        {"not a replay", "x n @5:q x\n", "is not a replay: its first line is not '# replay of kovra VERSION'"},
        {"a NUL byte",
         good.substr(0, good.find("\nn\n") + 1) + std::string(1, '\0') +
             good.substr(good.find("\nn\n") + 1),
         "is damaged: line 3: a NUL byte"},
        {"no file", "", "cannot read the replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = scratch / "r.keys";
        std::filesystem::remove(path);
        if (!c.text.empty()) scratch.Write("r.keys", c.text);
        const Ran r = RunWithoutDisplay(scratch, "--replay '" + path + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("kovra: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "data")) << "a refused replay keeps nothing";
}

// A replay opened as a document, as a file manager's double-click or a drop onto the program
// passes it (kovra FILE), is watched in the window to the score screen kovra-run shows for it.
TEST_F(KovraReplayWindow, AReplayOpenedAsADocumentIsWatchedToItsScoreScreen) {
    Scratch scratch;
    const Folders folders{scratch / "data", scratch / "pictures"};
    const std::string replay = scratch.Write("game.keys", HandReplay(KOVRA_TEST_VERSION, ""));
    const RunResult run =
        RunKovraRun(scratch, "--keys '" + replay + "' --shot 'exit:" + (scratch / "score.pgm") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    Image screen;
    int maxValue = 0;
    ASSERT_TRUE(ReadPgm(scratch / "score.pgm", screen, maxValue));

    Child watch = Spawn({kKovra, replay}, folders.Env(x), scratch / "watch.log");
    const unsigned long window = x.FindWindow("Kovra - replay", 20);
    ASSERT_NE(window, 0u) << ReadFile(scratch / "watch.log");
    // The score screen stands for a moment before its recorded key: look until it shows, or the
    // window goes.
    double best = 0;
    for (int look = 0; look < 1200 && best < 0.99; ++look) {
        const std::optional<Capture> shot = x.Shot(window);
        if (!shot) break;
        best = std::max(best, ShownShare(*shot, screen));
        Pause(50);
    }
    EXPECT_GE(best, 0.99) << "the window never showed the replay's score screen";
    ExpectWatchedKeepingNothing(watch, 60.0, scratch / "watch.log", folders);
}

TEST_F(KovraReplayWindow, AReplayThatPartsFromItsGameSaysSoWhenItHappensAndEscStopsAReplay) {
    Scratch scratch;
    const Folders folders{scratch / "data", scratch / "pictures"};
    // The picture at the end of frame 5 is not the one the "recording" names.
    const std::string parting = scratch.Write(
        "parting.keys", HandReplay(KOVRA_TEST_VERSION, "check:frame:5:0123456789abcdef"));
    Child watch = Spawn({kKovra, "--replay", parting}, folders.Env(x), scratch / "parting.log");
    EXPECT_NE(x.FindWindow("Kovra - replay, parted from its recording", 20), 0u)
        << ReadFile(scratch / "parting.log");
    EXPECT_EQ(watch.Wait(30.0), 3);
    EXPECT_EQ(ReadFile(scratch / "parting.log"),
              "kovra: the replay parts from the recording in frame 5 of play: the picture is not "
              "the recorded one\n");

    // Esc stops a replay at once; other keys do nothing to it.
    const std::string good = scratch.Write("good.keys", HandReplay(KOVRA_TEST_VERSION, ""));
    Child stopped = Spawn({kKovra, "--replay", good}, folders.Env(x), scratch / "esc.log");
    const unsigned long window = x.FindWindow("Kovra - replay", 10);
    ASSERT_NE(window, 0u) << ReadFile(scratch / "esc.log");
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window) + " key q key 6"), 0);
    Pause(300);
    EXPECT_TRUE(stopped.Running());
    ASSERT_EQ(x.Run("xdotool key Escape"), 0);
    ExpectWatchedKeepingNothing(stopped, 3.0, scratch / "esc.log", folders);
}

TEST_F(KovraReplayWindow, FoldersThatCannotBeWrittenCostOneLineEachAndTheGamePlaysOn) {
    Scratch scratch;
    // A file where the folders should be: not even root can make a folder inside it.
    const std::string blocker = scratch.Write("blocker", "a file\n");
    const Folders folders{blocker + "/data", blocker + "/pictures"};
    const std::string log = scratch / "kovra.log";
    Child game = Spawn({kKovra}, folders.Env(x), log);
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(IntoPlay(x, log, window));
    // F12 in play, Q, the score screen's key, then Esc once the play-again screen takes keys.
    ASSERT_EQ(x.Run("xdotool key F12 sleep 0.3 key q sleep 1 key x sleep 2 key Escape"), 0);
    EXPECT_EQ(game.Wait(10.0), 0) << ReadFile(log);
    EXPECT_EQ(ReadFile(log),
              "kovra: games are not kept as replays: cannot write the folder '" + blocker +
                  "/data/kovra/replays': Not a directory\n"
                  "kovra: the screenshot could not be saved: cannot write the folder '" +
                  blocker + "/pictures/Kovra': Not a directory\n");
}

// A game cut short, by the window's close button or by a signal, is kept as far as it went, and
// plays back to the point where it was cut.
TEST_F(KovraReplayWindow, AGameCutShortIsKeptAsFarAsItWent) {
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "window closed");
        Scratch scratch;
        const Folders folders{scratch / "data", scratch / "pictures"};
        const std::string log = scratch / "kovra.log";
        bool cut = false;
        // As above, a game whose freighter burns up at once is played again from another seed.
        for (int attempt = 1; attempt <= 4 && !cut; ++attempt) {
            std::filesystem::remove_all(folders.data);
            Child game = Spawn({kKovra}, folders.Env(x), log);
            unsigned long window = 0;
            ASSERT_NO_FATAL_FAILURE(IntoPlay(x, log, window));
            // Climbing away from the triad; then Pause holds play, so that the cut comes in play
            // whatever the pace of the frames (on a machine too busy for the frame delay they
            // run without one).
            ASSERT_EQ(x.Run("xdotool key a key a key a"), 0);
            Pause(300);
            ASSERT_EQ(x.Run("xdotool key Pause"), 0);
            Pause(500);
            if (!game.Running()) {
                std::fprintf(stderr, "attempt %d: the game ended before its cut\n", attempt);
                continue;
            }
            if (bySignal) {
                ASSERT_EQ(kill(game.pid, SIGTERM), 0);
                EXPECT_EQ(game.Wait(10.0), 128 + SIGTERM);
            } else {
                ASSERT_TRUE(x.RequestClose(window));
                EXPECT_EQ(game.Wait(10.0), 0);
            }
            // A game that ended before its cut: the keys ended its score screen, and the window
            // went on to the play-again screen.
            const std::vector<std::string> names = FilesIn(folders.data + "/kovra/replays");
            if (names.size() == 1 &&
                ReadFile(folders.data + "/kovra/replays/" + names[0]).find("# the game ended") !=
                    std::string::npos) {
                std::fprintf(stderr, "attempt %d: the game ended before its cut\n", attempt);
                continue;
            }
            cut = true;
        }
        ASSERT_TRUE(cut) << "every attempt ended before its cut\n" << ReadFile(log);
        EXPECT_EQ(ReadFile(log), "");
        KeptReplay kept;
        ASSERT_NO_FATAL_FAILURE(FindTheOneKeptReplay(folders, kept));
        // Cut in play, as it should be; or, should the game have ended by itself before the
        // pause (frames without delay on a busy machine), cut on the score screen.
        const bool inPlay = kept.rest == "_unfinished.keys";
        EXPECT_TRUE(inPlay || NumberAfter(kept.rest, "_score_").has_value()) << kept.name;
        const std::string replay = kept.path;
        const std::string text = ReadFile(replay);
        EXPECT_NE(text.find(":a\n"), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - 20), "# end of the replay\n") << text;
        // Cut in play, it says how far play went, by a signal as by the window: the game is
        // continued from there.
        const std::optional<int> left = NumberAfter(text, "# left in play after frame ");
        EXPECT_EQ(left.has_value(), inPlay) << text;

        // Headless, it plays on past the cut (no more keys came) and parts from nothing.
        const RunResult run = RunKovraRun(scratch, "--keys '" + replay + "' --max-frames 200");
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err.find("parts from"), std::string::npos) << run.err;
        // In the window, it stops where the recording stops and says so.
        Child watch = Spawn({kKovra, "--replay", replay}, folders.Env(x), scratch / "w.log");
        EXPECT_EQ(watch.Wait(30.0), 0);
        const std::string said = ReadFile(scratch / "w.log");
        if (inPlay) {
            const std::optional<int> at =
                NumberAfter(said, "kovra: the recording ends here, after frame ");
            ASSERT_TRUE(at.has_value()) << said;
            // The last frame that ended; the watcher names the last one with a key, which may be
            // the frame under way when it was cut.
            EXPECT_GE(left.value_or(0) + 1, *at) << text;
            EXPECT_EQ(said, "kovra: the recording ends here, after frame " + std::to_string(*at) +
                                " of play: it was stopped before the game ended\n");
        } else {
            EXPECT_EQ(said, "kovra: the recording ends here: it was stopped at this screen\n");
        }
    }
}

// Each of the 350 rows becomes two or three rows of the 960, in order, as nearest-neighbour
// enlargement by the rows' centres gives them; no row is lost or shown twice apart.
TEST(Screenshot, RowsAreEnlargedWithoutSmoothingAndTheFolderIsThePicturesFolder) {
    std::vector<int> height(kScreenHeight, 0);
    int last = 0;
    for (int y = 0; y < kScreenshotHeight; ++y) {
        const int row = ScreenshotSourceRow(y);
        ASSERT_GE(row, last);
        ASSERT_LE(row, last + 1);
        ASSERT_LT(row, kScreenHeight);
        ++height[row];
        last = row;
        // The row whose band holds the middle of output row y.
        EXPECT_LE(row * 960, (2 * y + 1) * 350 / 2) << y;
        EXPECT_GT((row + 1) * 960, (2 * y + 1) * 350 / 2) << y;
    }
    EXPECT_EQ(ScreenshotSourceRow(0), 0);
    EXPECT_EQ(ScreenshotSourceRow(kScreenshotHeight - 1), kScreenHeight - 1);
    for (int r = 0; r < kScreenHeight; ++r) {
        EXPECT_TRUE(height[r] == 2 || height[r] == 3) << r << ": " << height[r];
    }

    // The folder: XDG_PICTURES_DIR, else the one user-dirs.dirs names, else ~/Pictures.
    Scratch scratch;
    std::filesystem::create_directories(scratch / "config");
    scratch.Write("config/user-dirs.dirs",
                  "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    struct Case {
        const char* pictures;
        const char* config;
        std::string folder;
    } cases[] = {
        {"/p/pics", nullptr, "/p/pics/Kovra"},
        {nullptr, "config", "/home/p/Bilder/Kovra"},
        {nullptr, "none", "/home/p/Pictures/Kovra"},
        {"relative", "none", "/home/p/Pictures/Kovra"},
    };
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto pictures = saved("XDG_PICTURES_DIR"), config = saved("XDG_CONFIG_HOME"),
               home = saved("HOME");
    setenv("HOME", "/home/p", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        c.pictures ? setenv("XDG_PICTURES_DIR", c.pictures, 1) : unsetenv("XDG_PICTURES_DIR");
        c.config ? setenv("XDG_CONFIG_HOME", (scratch / c.config).c_str(), 1)
                 : unsetenv("XDG_CONFIG_HOME");
        std::string why;
        EXPECT_EQ(ScreenshotFolder(why), c.folder);
    }
    for (const auto& [name, value] : {std::pair{"XDG_PICTURES_DIR", pictures},
                                      std::pair{"XDG_CONFIG_HOME", config}, std::pair{"HOME", home}}) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
}
