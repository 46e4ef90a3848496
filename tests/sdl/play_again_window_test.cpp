// Another try in the same window: a game ended, Enter on the play-again screen, a second game, Esc;
// a game closed mid-play and continued when the program starts again; Backspace in play stepping
// back. Every game is kept as a replay that kovra-run reproduces, and the pictures the window
// shows when a game is brought back are kovra-run's of that frame, dimmed while the game waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/replay/replay_files.h"
#include "platform/window/program_screens.h"
#include "sdl/desktop_play.h"
#include "sdl/shown_share.h"

namespace {

std::vector<std::string> ReplaysIn(const std::string& data) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(data + "/kovra/replays", ec)) {
        if (e.path().extension() == ".keys") paths.push_back(e.path().string());
    }
    std::sort(paths.begin(), paths.end());  // by their stamp: the oldest first
    return paths;
}

std::vector<std::string> Env(const XSession& x, const std::string& data) {
    return {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + data,
            kLeakRules};
}

// The last frame of play a replay names: its last "@N:" key or "check:frame:N:".
int LastNamedFrame(const std::string& replay) {
    int last = 0;
    for (size_t at = 0; (at = replay.find('@', at)) != std::string::npos; ++at) {
        last = std::max(last, NumberAfter(replay.substr(at), "@").value_or(0));
    }
    for (size_t at = 0; (at = replay.find("check:frame:", at)) != std::string::npos; ++at) {
        last = std::max(last, NumberAfter(replay.substr(at), "check:frame:").value_or(0));
    }
    return last;
}

// kovra-run plays the replay to its end with no word of parting from it; its outcome line.
std::string ExpectReproduced(const Scratch& scratch, const std::string& replay) {
    const RunResult run = RunKovraRun(scratch, "--keys '" + replay + "'");
    EXPECT_EQ(run.status, 0) << run.err << ReadFile(replay);
    EXPECT_EQ(run.err, "") << ReadFile(replay);
    return run.out;
}

// kovra-run's picture at the end of `frame` of the replay's play.
Image RunnerShot(const Scratch& scratch, const std::string& replay, int frame) {
    const std::string pgm = scratch / ("frame" + std::to_string(frame) + ".pgm");
    const RunResult run = RunKovraRun(
        scratch, "--keys '" + replay + "' --shot 'frame:" + std::to_string(frame) + ":" + pgm + "'");
    EXPECT_TRUE(run.status == 0 || run.status == 3) << run.err;
    Image image;
    int maxValue = 0;
    EXPECT_TRUE(ReadPgm(pgm, image, maxValue)) << pgm;
    return image;
}

int Key(const XSession& x, const std::string& keys) {
    return x.Run("xdotool key " + keys);
}

// A part of a picture: the rows from `top` up to `bottom`, the columns from `left` up to `right`.
struct Part {
    int top, bottom, left = 0, right = kScreenWidth;
};

// For a window showing the picture sharp: how many of the pixels in `part` of the picture it shows
// otherwise than in their colour, as ShownOtherwise counts them.
int ShownOtherwiseIn(const Capture& shot, const Image& pic, const Part& part) {
    const PictureArea area(shot);
    int otherwise = 0;
    for (int y = std::max(part.top, 0); y < std::min(part.bottom, pic.height); ++y) {
        for (int x = std::max(part.left, 0); x < std::min(part.right, pic.width); ++x) {
            otherwise += !NearInColour(area.At(shot, pic, x, y), pic.at(x, y), false, 2);
        }
    }
    return otherwise;
}

// A screen as a window showing the picture sharp shows it: these parts of this picture.
struct Screen {
    Image picture;
    std::vector<Part> parts;
    bool ShownIn(const Capture& shot) const {
        return std::all_of(parts.begin(), parts.end(), [&](const Part& part) {
            return ShownOtherwiseIn(shot, picture, part) == 0;
        });
    }
};

// Waits up to `seconds` for the window to show one of `screens`: its index, or -1.
int WaitForScreen(const XSession& x, unsigned long window, const std::vector<const Screen*>& screens,
                  double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    do {
        if (const std::optional<Capture> shot = x.Shot(window)) {
            for (size_t i = 0; i < screens.size(); ++i) {
                if (screens[i]->ShownIn(*shot)) return static_cast<int>(i);
            }
        }
        Pause(50);
    } while (std::chrono::steady_clock::now() < until);
    return -1;
}

bool WaitForScreen(const XSession& x, unsigned long window, const Screen& screen, double seconds) {
    return WaitForScreen(x, window, {&screen}, seconds) == 0;
}

// The picture `draw` leaves in the framebuffer, as kovra-run's shots give it.
Image Drawn(void (*draw)()) {
    SetGraphMode(kMode640x350);
    draw();
    Image image;
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) image.pixels.push_back(ScreenPixels()[i]);
    return image;
}

// kovra-run's picture as the program waits for its `k`-th keystroke outside play, a game quit in
// frame 3 of play: the title's is 1, the score screen's 3.
Image RunnerWaitShot(const Scratch& scratch, int k) {
    const std::string keys = scratch / "quit.keys", pgm = scratch / ("wait" + std::to_string(k) + ".pgm");
    std::ofstream(keys) << "x n @3:q x\n";
    const RunResult run =
        RunKovraRun(scratch, "--keys '" + keys + "' --shot 'wait:" + std::to_string(k) + ":" + pgm + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    Image image;
    int maxValue = 0;
    EXPECT_TRUE(ReadPgm(pgm, image, maxValue)) << pgm;
    return image;
}

// The screens a test waits for before it types the keys meant for them.
struct Screens {
    // The title standing after its flash: the same in every game.
    Screen title;
    // The score screen of a game lost or quit with few kills: its verdict and the label of its
    // kills; its numbers, the penalty's label and the panel below differ from game to game.
    Screen score;
    // The play-again screen while it takes no key, and once it does: its heading and its prompt,
    // which say nothing of the game (the lines between them do).
    Screen deaf, taking;

    explicit Screens(const Scratch& scratch) {
        title = {RunnerWaitShot(scratch, 1), {{0, kScreenHeight}}};
        score = {RunnerWaitShot(scratch, 3), {{0, 108, 0, 400}}};
        const std::vector<Part> playAgainParts = {{0, kOutcomeY - 4}, {kPromptY - 12, kScreenHeight}};
        deaf = {Drawn([] { DrawPlayAgainScreen(PlayAgainFacts{}, false); }), playAgainParts};
        taking = {Drawn([] { DrawPlayAgainScreen(PlayAgainFacts{}, true); }), playAgainParts};
    }
};

// A game started by StartPlaying, and its window.
struct Playing {
    std::optional<Child> game;
    unsigned long window = 0;
};

// The desktop game started with `data`, emptied first, as its data folder (shown sharp if asked):
// past its title and its briefing's question, `keys` typed in play. A failure when its window does
// not show.
void StartPlaying(const XSession& x, const std::string& data, const std::string& log,
                  const std::string& keys, Playing& p, bool sharp = false) {
    std::filesystem::remove_all(data);
    std::vector<std::string> args = {kKovra};
    if (sharp) args = {kKovra, "--picture", "sharp"};  // every pixel can be compared
    p.game.emplace(Spawn(args, Env(x, data), log));
    ASSERT_NO_FATAL_FAILURE(IntoPlay(x, log, p.window));
    ASSERT_EQ(Key(x, keys), 0);
}

// Q, the score screen's key once it is shown, and Esc once the play-again screen takes keys (in
// a window showing the picture sharp). A game lost before Q shows no score screen for Q: the keys
// are typed all the same, and the test's checks tell such a game.
void QuitAndLeave(const XSession& x, unsigned long window, const Screens& screens) {
    ASSERT_EQ(Key(x, "q"), 0);
    WaitForScreen(x, window, screens.score, 10);
    ASSERT_EQ(Key(x, "x"), 0);
    WaitForScreen(x, window, screens.taking, 10);
    ASSERT_EQ(Key(x, "Escape"), 0);
}

// After the keys typed in play: QuitAndLeave, then the program's end. `kept` is the text of the
// one replay the game kept, or stays empty for a game lost before Q (its keys went to the score
// screen and a second game).
void QuitAndKeep(const XSession& x, Playing& p, const Screens& screens, const std::string& data,
                 std::string& kept) {
    ASSERT_NO_FATAL_FAILURE(QuitAndLeave(x, p.window, screens));
    const int status = p.game->Wait(10.0);
    const std::vector<std::string> replays = ReplaysIn(data);
    if (status == 0 && replays.size() == 1) kept = ReadFile(replays[0]);
}

}  // namespace

// Each test plays in a folder of its own, the game's data folder in it and its output beside.
class KovraPlayAgainWindow : public WindowTest {
  protected:
    Scratch scratch;
    const std::string data = scratch / "data", log = scratch / "kovra.log";
};

// Two games in one window: the first quit and its score screen left with a key, Enter and Esc in
// the play-again screen's first second ignored, Enter after it; the second quit too, then Esc.
TEST_F(KovraPlayAgainWindow, EnterPlaysASecondGameAndEscEndsTheProgram) {
    const Screens screens(scratch);
    // Shown sharp, so that the window's picture tells each screen exactly.
    Child game = Spawn({kKovra, "--picture", "sharp"}, Env(x, data), log);
    const unsigned long window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u) << ReadFile(log);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window)), 0);
    // The key each game played had in play, oldest first; a game whose start put the freighter
    // beside a ship, lost before that key, is played again from the play-again screen (its keys
    // went to its score screen), from another seed.
    const char* const playKeys[] = {"Right Right", "a"};
    const char* const played[] = {":Right", ":a\n"};
    std::vector<std::string> wanted;
    for (int round = 0; round < 2 && wanted.size() < 6;) {
        SCOPED_TRACE(wanted.size() + 1);
        // The title's key once it stands: a key typed as Enter ends the play-again screen goes
        // with that screen.
        ASSERT_TRUE(WaitForScreen(x, window, screens.title, 15)) << "no title";
        ASSERT_EQ(Key(x, "x"), 0);
        Pause(400);
        ASSERT_EQ(Key(x, "n"), 0);
        Pause(1200);  // the cockpit and the first frames
        ASSERT_EQ(Key(x, playKeys[round]), 0);
        Pause(300);
        ASSERT_EQ(Key(x, "q"), 0);
        // The score screen empties the keyboard before it waits: its key once it is shown.
        const int shown = WaitForScreen(x, window, {&screens.score, &screens.deaf, &screens.taking}, 15);
        ASSERT_GE(shown, 0) << "neither the score screen nor the play-again screen";
        if (shown == 0) {
            // x leaves it; the keys 0.2 s after it fall in the play-again screen's first second,
            // which lasts a second from the moment the score screen's key was taken.
            ASSERT_EQ(Key(x, "x sleep 0.2 key Return Escape space"), 0);
        } else if (shown == 1) {
            // A game lost before Q, whose score screen Q left: its play-again screen's first second.
            ASSERT_EQ(Key(x, "Return Escape space"), 0);
        }  // else that first second had passed before the window was looked at
        ASSERT_TRUE(WaitForScreen(x, window, screens.taking, 15))
            << "the play-again screen did not come to take keys";
        ASSERT_TRUE(game.Running()) << "a key of the play-again screen's first second counted";
        // The game's replay is kept before the play-again screen shows.
        const std::vector<std::string> kept = ReplaysIn(data);
        ASSERT_EQ(kept.size(), wanted.size() + 1);
        const std::string text = ReadFile(kept.back());
        const bool lostAtOnce = text.find(", destroyed in sector ") != std::string::npos &&
                                text.find(played[round]) == std::string::npos;
        wanted.push_back(lostAtOnce ? "" : played[round]);
        if (!lostAtOnce) ++round;
        ASSERT_EQ(Key(x, round < 2 ? "Return" : "Escape"), 0);
    }
    EXPECT_EQ(game.Wait(10.0), 0) << ReadFile(log);
    EXPECT_EQ(ReadFile(log), "");

    const std::vector<std::string> replays = ReplaysIn(data);
    ASSERT_EQ(replays.size(), wanted.size());
    ASSERT_EQ(std::count(wanted.begin(), wanted.end(), ""), static_cast<long>(wanted.size()) - 2)
        << "every game lost the freighter at once";
    for (size_t i = 0; i < replays.size(); ++i) {
        SCOPED_TRACE(replays[i]);
        const std::string text = ReadFile(replays[i]);
        // Each from its own title: the first key of each is the x typed at its title.
        EXPECT_NE(text.find("\nx\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("Enter"), std::string::npos) << text;
        const std::string out = ExpectReproduced(scratch, replays[i]);
        // Quit at once, unless the start put the freighter beside a ship, which some seeds of
        // the time of day do: then it was lost before Q, as the replay says.
        if (text.find(", destroyed in sector ") == std::string::npos) {
            EXPECT_NE(out.find("\"score\":-300"), std::string::npos) << out;
        }
        if (!wanted[i].empty()) {
            EXPECT_NE(text.find(wanted[i]), std::string::npos) << text;
        }
    }
}

// A game closed mid-play, the program started again: the offer to continue, Enter, the last
// recorded frame's picture dimmed until a key, then the game played on to its end: its replay
// holds the whole game.
TEST_F(KovraPlayAgainWindow, AGameClosedMidPlayIsContinuedWhereItWasLeft) {
    const Screens screens(scratch);
    // A few seeds put a ship so close that the freighter burns up within seconds, before the
    // window is closed or soon after the game is continued: such a game is played again, from
    // another seed.
    std::string continued;
    int left = 0;
    for (int attempt = 1; attempt <= 4 && continued.empty(); ++attempt) {
        SCOPED_TRACE(attempt);
        std::string first;
        std::vector<std::string> replays;
        Playing p;
        ASSERT_NO_FATAL_FAILURE(StartPlaying(x, data, log, "Left Left a", p));
        Pause(2500);
        ASSERT_TRUE(x.RequestClose(p.window));
        ASSERT_EQ(p.game->Wait(10.0), 0) << ReadFile(log);
        replays = ReplaysIn(data);
        ASSERT_EQ(replays.size(), 1u);
        first = ReadFile(replays[0]);
        if (first.find("# the game ended") != std::string::npos) continue;
        // Where it was left: the last frame that ended before the window closed.
        const std::optional<int> leftAt = NumberAfter(first, "# left in play after frame ");
        ASSERT_TRUE(leftAt.has_value()) << first;
        left = *leftAt;
        EXPECT_GE(left, LastNamedFrame(first)) << first;
        ASSERT_GT(left, 10) << first;
        const Image leftPicture = RunnerShot(scratch, replays[0], left);

        // Shown sharp, so that every pixel of the picture can be compared.
        Child game = Spawn({kKovra, "--picture", "sharp"}, Env(x, data), log);
        const unsigned long window = x.FindWindow("Kovra", 10);
        ASSERT_NE(window, 0u) << ReadFile(log);
        Pause(800);
        ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window) + " key Return"), 0);
        // The game is brought back to that frame out of sight first: its picture once it is shown.
        std::optional<Capture> paused;
        for (int look = 0; look < 100 && (!paused || ShownOtherwise(*paused, leftPicture, true) != 0);
             ++look) {
            if (look > 0) Pause(100);
            paused = x.Shot(window);
        }
        ASSERT_TRUE(paused.has_value());
        EXPECT_EQ(ShownOtherwise(*paused, leftPicture, true), 0) << "not the left game's last picture";
        Pause(500);
        const std::optional<Capture> still = x.Shot(window);
        ASSERT_TRUE(still.has_value());
        EXPECT_EQ(ShownOtherwise(*still, leftPicture, true), 0) << "the game did not wait paused";
        ASSERT_EQ(Key(x, "space"), 0);  // ends the pause, and is not the game's
        // Keys typed before the wait has ended would go with it: the game's once it plays on, its
        // picture no longer dimmed.
        for (int look = 0; look < 100; ++look) {
            const std::optional<Capture> shot = x.Shot(window);
            if (shot && ShownOtherwise(*shot, leftPicture, true) != 0) break;
            Pause(100);
        }
        ASSERT_EQ(Key(x, "Right Right"), 0);
        Pause(500);
        ASSERT_NO_FATAL_FAILURE(QuitAndLeave(x, window, screens));
        EXPECT_EQ(game.Wait(10.0), 0) << ReadFile(log);
        EXPECT_EQ(ReadFile(log), "");

        replays = ReplaysIn(data);
        ASSERT_EQ(replays.size(), 2u) << "the left game's replay stays";
        const std::string text = ReadFile(replays[1]);
        if (text.find(", destroyed in sector ") != std::string::npos &&
            text.find(":Right\n") == std::string::npos) {
            continue;  // lost as it was handed over, before the keys typed to play on
        }
        continued = text;
        EXPECT_NE(continued.find("\n# continued\n"), std::string::npos) << continued;
        EXPECT_NE(continued.find(":Right\n"), std::string::npos) << continued;
        EXPECT_EQ(continued.find(":Space\n"), std::string::npos) << "the key that ended the pause";
        const std::string out = ExpectReproduced(scratch, replays[1]);
        EXPECT_GT(NumberAfter(out, "\"frames\":").value_or(0), left) << out;
    }
    ASSERT_FALSE(continued.empty()) << "every attempt lost the freighter early";
}

// Backspace in play: the picture of the frame five seconds earlier, dimmed until a key, then the
// game played to its end gives a replay that reproduces the branch played last.
TEST_F(KovraPlayAgainWindow, BackspaceStepsBackToAnEarlierFrame) {
    const Screens screens(scratch);
    std::optional<Capture> back;
    std::string text;
    for (int attempt = 1; attempt <= 4 && text.empty(); ++attempt) {
        Playing p;
        ASSERT_NO_FATAL_FAILURE(StartPlaying(x, data, log, "a a Left", p, true));
        Pause(6000);  // past frame 34 at 150 ms a frame
        ASSERT_EQ(Key(x, "BackSpace"), 0);
        Pause(1000);
        back = x.Shot(p.window);
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(Key(x, "Return"), 0);  // ends the pause
        Pause(400);
        ASSERT_EQ(Key(x, "z"), 0);
        Pause(400);
        ASSERT_NO_FATAL_FAILURE(QuitAndKeep(x, p, screens, data, text));
        if (!text.empty()) {
            EXPECT_EQ(ReadFile(log), "");
        }
    }
    ASSERT_FALSE(text.empty()) << "every attempt lost the freighter before Backspace";
    EXPECT_NE(text.find("\n# rewound 1 times\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Backspace"), std::string::npos) << "Backspace reached the game";
    const std::optional<int> target = NumberAfter(text, "# brought back to frame ");
    ASSERT_TRUE(target.has_value()) << text;
    EXPECT_GE(*target, 1);
    EXPECT_NE(text.find(":z\n"), std::string::npos) << text;
    const std::string replay = ReplaysIn(data)[0];
    ExpectReproduced(scratch, replay);
    // Named and noted by when the game began, before its first clock reading (the calibration's,
    // a second or two in), not by when it was stepped back.
    const size_t noted = text.find(" at ", text.find("# recorded on the desktop on "));
    const size_t clock = text.find("clock:");
    ASSERT_NE(noted, std::string::npos) << text;
    ASSERT_NE(clock, std::string::npos) << text;
    auto seconds = [&](size_t at) {
        return std::stoi(text.substr(at, 2)) * 3600 + std::stoi(text.substr(at + 3, 2)) * 60 +
               std::stoi(text.substr(at + 6, 2));
    };
    EXPECT_LE(seconds(noted + 4), seconds(clock + 6)) << text.substr(0, 300);
    const Image earlier = RunnerShot(scratch, replay, *target);
    EXPECT_EQ(ShownOtherwise(*back, earlier, true), 0) << "not the picture of frame " << *target;
}

namespace {

// A game left at frame 5 of play, written by hand: the title's and the briefing's keys, the
// calibration's and the start of play's clock readings, a key in frame 5; `more` after it.
std::string LeftReplay(const std::string& version, const std::string& more) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 25;
    when.tm_hour = 7;
    when.tm_min = 30;
    when.tm_sec = 12;
    return "# replay of kovra " + version + "\n# " + RecordedNote("on the desktop", when) +
           "\nx\nn\nclock:10:00:00.00 clock:10:00:00.00 clock:10:00:00.00\n@5:a\n" + more +
           "# end of the replay\n";
}

}  // namespace

// The newest kept game left unfinished is offered before the title, said as the offer's screen
// says it; a key other than Enter starts a new game, and the left game's replay stays.
TEST_F(KovraPlayAgainWindow, TheNewestGameLeftUnfinishedIsOfferedAndAnyOtherKeyPlaysANewOne) {
    std::filesystem::create_directories(data + "/kovra/replays");
    const std::string left = data + "/kovra/replays/kovra_2026-12-25_07-30-12_unfinished.keys";
    const std::string text = LeftReplay(KOVRA_TEST_VERSION, "");
    std::ofstream(left, std::ios::binary) << text;

    Child game = Spawn({kKovra}, Env(x, data), log);
    const unsigned long window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u) << ReadFile(log);
    Pause(1000);
    const std::optional<Capture> offer = x.Shot(window);
    ASSERT_TRUE(offer.has_value());
    EXPECT_GE(ShownShare(*offer, Drawn([] { DrawContinueOffer("2026-12-25 07:30", 1, 0); }), false),
              0.99);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window) + " key n"), 0);
    Pause(800);
    ASSERT_TRUE(x.RequestClose(window));  // at the title of the new game
    EXPECT_EQ(game.Wait(10.0), 0) << ReadFile(log);
    EXPECT_EQ(ReadFile(log), "");
    EXPECT_EQ(ReadFile(left), text) << "the left game's replay stays as it was";
    const std::vector<std::string> replays = ReplaysIn(data);
    ASSERT_EQ(replays.size(), 2u);
    const std::string fresh = ReadFile(replays[0] == left ? replays[1] : replays[0]);
    EXPECT_EQ(fresh.find("# continued"), std::string::npos) << fresh;
    EXPECT_EQ(fresh.find("@"), std::string::npos) << "the new game played nothing yet";
}

// A game that cannot be continued (another version's, or one its game does not reproduce),
// offered or asked for: one line on standard error, a new game, nothing deleted.
TEST_F(KovraPlayAgainWindow, AGameThatCannotBeContinuedCostsOneLineAndANewGameStarts) {
    struct Case {
        const char* name;
        std::string text;
        bool asked;  // with --continue FILE, else found as the newest kept game
        std::string says;
    };
    const Case cases[] = {
        {"another version's, offered", LeftReplay("0.0.1", ""), false,
         "kovra: the game left on 2026-12-25 07:30 cannot be continued: it was recorded by kovra "
         "0.0.1 and this is kovra " KOVRA_TEST_VERSION "; a new game starts\n"},
        {"not reproduced, offered", LeftReplay(KOVRA_TEST_VERSION, "check:frame:5:0123456789abcdef\n"),
         false,
         "kovra: the game left on 2026-12-25 07:30 cannot be continued: the game brought back "
         "parts from its replay in frame 5 of play: the picture is not the recorded one; a new "
         "game starts\n"},
        {"not reproduced, asked for",
         LeftReplay(KOVRA_TEST_VERSION, "check:frame:5:0123456789abcdef\n"), true,
         "the game brought back parts from its replay in frame 5 of play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data + "/kovra/replays");
        const std::string left = data + "/kovra/replays/kovra_2026-12-25_07-30-12_unfinished.keys";
        std::ofstream(left, std::ios::binary) << c.text;
        std::vector<std::string> args = {kKovra};
        if (c.asked) args = {kKovra, "--continue", left};
        Child game = Spawn(args, Env(x, data), log);
        const unsigned long window = x.FindWindow("Kovra", 10);
        ASSERT_NE(window, 0u) << ReadFile(log);
        Pause(800);
        ASSERT_TRUE(x.RequestClose(window));
        EXPECT_EQ(game.Wait(10.0), 0) << ReadFile(log);
        const std::string said = ReadFile(log);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(ReadFile(left), c.text) << "nothing deleted";
    }
}

// Backspace again while the earlier picture waits steps back further, from where the last step
// went (a key held down does the same by its repeats, which this X server does not make); the
// game then played on is reproduced from its replay.
TEST_F(KovraPlayAgainWindow, BackspaceAgainStepsFurtherBack) {
    const Screens screens(scratch);
    std::string text;
    for (int attempt = 1; attempt <= 4 && text.empty(); ++attempt) {
        Playing p;
        ASSERT_NO_FATAL_FAILURE(StartPlaying(x, data, log, "a a", p, true));
        Pause(9000);  // some 60 frames of play
        ASSERT_EQ(x.Run("xdotool key BackSpace sleep 0.5 key BackSpace"), 0);
        Pause(500);
        ASSERT_EQ(Key(x, "Return"), 0);  // ends the wait
        Pause(400);
        ASSERT_NO_FATAL_FAILURE(QuitAndKeep(x, p, screens, data, text));  // empty: lost before it
    }
    ASSERT_FALSE(text.empty()) << "every attempt lost the freighter before Backspace";
    const std::optional<int> rewound = NumberAfter(text, "# rewound ");
    ASSERT_TRUE(rewound.has_value()) << text;
    EXPECT_GE(*rewound, 2) << text;
    const std::optional<int> target = NumberAfter(text, "# brought back to frame ");
    ASSERT_TRUE(target.has_value()) << text;
    EXPECT_GE(*target, 1);
    EXPECT_LE(*target, 60 - 2 * 20) << "two steps of at least 20 frames each";
    EXPECT_EQ(text.find("Backspace"), std::string::npos) << "Backspace reached the game";
    ExpectReproduced(scratch, ReplaysIn(data)[0]);
}
