// The desktop's comforts in a real window on a private X server: the Pause key and the freeze while
// the window is unmapped (the picture stands still, dimmed, no frame of play advances, the game's
// clock stands still, and the key that ends the pause is not the game's), the title's flash shown
// word by word, and the window's size after full screen.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "cockpit/cockpit.h"
#include "e2e/runner_files.h"
#include "platform/graphics/graphics.h"
#include "platform/replay/wrapping_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"
#include "play/play.h"
#include "sdl/window_manager.h"
#include "sdl/x_session.h"
#include "shell/shell.h"
#include "support/test_support.h"
#include "world/game_state.h"
#include "world/world.h"

namespace {

using Clock = std::chrono::steady_clock;

double NowMs() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// What the game in the child reports at the start of each frame of play.
struct FrameReport {
    uint32_t frame;
    double steadyMs;
    double gameClockMs;  // the desktop back end's time of day, in milliseconds since midnight
    uint8_t laserOn;
};

// The desktop back end, with the time of day the game reads held at noon: the ships of that
// game leave the freighter alive for over a minute, longer than the test plays. Each frame of
// play is reported on `out`, with the desktop's own time of day.
class NoonGame : public WrappingBackend {
  public:
    NoonGame(SdlBackend& real, int out) : WrappingBackend(real), out_(out) {}
    TimeOfDayValue TimeOfDay() override { return TimeOfDayValue{12, 0, 0, 0}; }
    void OnFrameEvent(FrameEvent event, uint32_t frame) override {
        inner_.OnFrameEvent(event, frame);
        if (event == FrameEvent::FrameStarts) {
            const TimeOfDayValue t = inner_.TimeOfDay();
            const FrameReport r{
                frame, NowMs(),
                ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.hundredths * 10.0,
                static_cast<uint8_t>(game.laserOn ? 1 : 0)};
            if (write(out_, &r, sizeof r) != sizeof r) _exit(3);
        }
    }

  private:
    int out_;
};

// The reports that have come so far.
void Drain(int fd, std::vector<FrameReport>& into) {
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0) {
        FrameReport r;
        if (read(fd, &r, sizeof r) != sizeof r) return;
        into.push_back(r);
    }
}

size_t FramesAfter(int fd, std::vector<FrameReport>& reports, int ms) {
    SleepMs(ms);
    Drain(fd, reports);
    return reports.size();
}

// The brightest colour channel of a shot, and how many of its pixels are not black.
struct Brightness {
    int brightest = 0;
    int lit = 0;
};
Brightness Measure(const Capture& c) {
    Brightness b;
    for (const uint32_t p : c.pixels) {
        const int m = std::max({static_cast<int>(p >> 16) & 255, static_cast<int>(p >> 8) & 255,
                                static_cast<int>(p) & 255});
        b.brightest = std::max(b.brightest, m);
        b.lit += m > 0 ? 1 : 0;
    }
    return b;
}

const std::string kPausedTitle = "Kovra - paused: press a key";

// A child forked by ForkWatched and the reading end of its watch's pipe, closed with it.
struct Watched {
    Child child;
    int reports = -1;
    ~Watched() {
        if (reports >= 0) close(reports);
    }
};

// Forks a child on `x`'s display that opens the screen with the game's fonts on a `Watch` (a back
// end that wraps the desktop one and writes what it sees to the pipe it is given), runs `body` and
// ends with the status `body` returns. In the parent, the child and the pipe's reading end; the
// child's pid is -1 when the pipe could not be made.
template <typename Watch, typename Body>
Watched ForkWatched(const XSession& x, Body body) {
    int fds[2];
    if (pipe(fds) != 0) return Watched{};
    Child child = ForkOnDisplay(x);
    if (child.pid == 0) {
        close(fds[0]);
        SdlBackend sdl;
        Watch backend(sdl, fds[1]);
        InstallBackend(&backend);
        StartGraphics();
        RegisterFonts();
        _exit(body());
    }
    close(fds[1]);
    return Watched{std::move(child), fds[0]};
}

}  // namespace

TEST(DesktopPause, PauseAndAnUnmappedWindowHoldPlayUntilAKeyThatTheGameNeverSees) {
    XSession x;
    REQUIRE_X_SESSION(x);
    Watched watched = ForkWatched<NoonGame>(x, [] {
        CreateSprites();
        FillLocationNames();
        DrawCockpitPanel();
        CalibrateSpeed();
        RunPlayLoop();
        CloseGraph();
        return game.playerKilled ? 4 : 0;
    });
    ASSERT_GE(watched.child.pid, 0);
    std::vector<FrameReport> got;
    const unsigned long window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u);
    const std::string w = std::to_string(window);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + w), 0);
    ASSERT_GE(FramesAfter(watched.reports, got, 1500), 5u) << "play does not run";
    const auto running = x.Shot(window);
    ASSERT_TRUE(running);
    EXPECT_GE(Measure(*running).brightest, 0xF0) << "the picture in play has bright colours";

    // Pause: the picture stays, dimmed, and no frame advances.
    ASSERT_EQ(x.Run("xdotool key Pause"), 0);
    const size_t atPause = FramesAfter(watched.reports, got, 400);
    EXPECT_EQ(x.FindWindow(kPausedTitle, 2), window) << "the title says the game is paused";
    const auto first = x.Shot(window);
    const size_t later = FramesAfter(watched.reports, got, 3000);
    const auto second = x.Shot(window);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(later, atPause) << "frames of play ran while paused";
    EXPECT_TRUE(first->pixels == second->pixels) << "the paused picture changed";
    const Brightness dim = Measure(*first);
    EXPECT_LE(dim.brightest, 0x80) << "the paused picture is not dimmed";
    EXPECT_GE(dim.lit, Measure(*running).lit / 2) << "the paused picture is gone";

    // Space ends the pause and is thrown away: the laser stays off. Play goes on; the frame the
    // pause fell in lasted its own pace on the game's clock.
    ASSERT_EQ(x.Run("xdotool key space"), 0);
    const size_t resumed = FramesAfter(watched.reports, got, 1200);
    EXPECT_GE(resumed, atPause + 4) << "play did not go on after the key";
    EXPECT_EQ(x.FindWindow("Kovra", 2), window);
    for (const FrameReport& r : got) EXPECT_EQ(r.laserOn, 0) << "frame " << r.frame;
    const auto after = x.Shot(window);
    ASSERT_TRUE(after);
    EXPECT_GE(Measure(*after).brightest, 0xF0) << "the picture stays dimmed";
    bool sawPause = false;
    for (size_t i = 1; i < got.size(); ++i) {
        const double steady = got[i].steadyMs - got[i - 1].steadyMs;
        const double clock = got[i].gameClockMs - got[i - 1].gameClockMs;
        if (steady > 3000) {
            sawPause = true;
            EXPECT_GE(clock, 130) << "the frame's delay ended early";
            EXPECT_LE(clock, 400) << "the game's clock counted the pause";
        }
    }
    EXPECT_TRUE(sawPause) << "no frame took the pause's length";

    // The game hears Space again once it runs.
    ASSERT_EQ(x.Run("xdotool key space"), 0);
    FramesAfter(watched.reports, got, 600);
    EXPECT_EQ(got.back().laserOn, 1) << "Space after the pause does not reach the game";
    ASSERT_EQ(x.Run("xdotool key space"), 0);

    // An unmapped window pauses play; mapped and focused again it stays paused until a key.
    ASSERT_EQ(x.Run("xdotool windowunmap --sync " + w), 0);
    const size_t atUnmap = FramesAfter(watched.reports, got, 400);
    EXPECT_EQ(FramesAfter(watched.reports, got, 1500), atUnmap)
        << "frames ran while the window was unmapped";
    ASSERT_EQ(x.Run("xdotool windowmap --sync " + w + " windowfocus --sync " + w), 0);
    EXPECT_EQ(FramesAfter(watched.reports, got, 1500), atUnmap)
        << "seeing the window again ended the pause";
    EXPECT_EQ(x.FindWindow(kPausedTitle, 2), window);
    const auto mapped = x.Shot(window);
    ASSERT_TRUE(mapped);
    EXPECT_LE(Measure(*mapped).brightest, 0x80) << "the picture after the unmapping is not dimmed";
    ASSERT_EQ(x.Run("xdotool key x"), 0);
    EXPECT_GE(FramesAfter(watched.reports, got, 1200), atUnmap + 4)
        << "a key did not end the pause";

    // Q still quits, and the freighter was never in danger.
    ASSERT_EQ(x.Run("xdotool key q"), 0);
    EXPECT_EQ(watched.child.Wait(10.0), 0);
}

// What the title's flash showed: at each mark, how many pictures the window showed meanwhile,
// when (the steady clock's time as the mark came and as it was shown), and the light red of the
// picture then (its rows and pixel count).
struct FlashShown {
    uint32_t presents;
    double markedMs, atMs;
    int16_t top, bottom;
    int32_t lightRed;
};

// The desktop back end, watched at each flash mark; the program stops at the title's key wait.
class FlashWatch : public WrappingBackend {
  public:
    FlashWatch(SdlBackend& real, int out) : WrappingBackend(real), real_(real), out_(out) {}
    uint8_t ReadKeyByte() override {
        real_.CloseScreen();
        _exit(0);
    }
    void OnPictureToShow() override {
        const uint64_t before = real_.PresentCount();
        const double markedMs = NowMs();
        real_.OnPictureToShow();
        FlashShown f{static_cast<uint32_t>(real_.PresentCount() - before), markedMs, NowMs(), -1, -1,
                     0};
        const uint8_t* s = ScreenPixels();
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int xx = 0; xx < kScreenWidth; ++xx) {
                if (s[y * kScreenWidth + xx] == 12) {
                    if (f.top < 0) f.top = static_cast<int16_t>(y);
                    f.bottom = static_cast<int16_t>(y);
                    ++f.lightRed;
                }
            }
        }
        if (write(out_, &f, sizeof f) != sizeof f) _exit(3);
    }

  private:
    SdlBackend& real_;
    int out_;
};

TEST(DesktopTitleFlash, EachOfTheFiveFlashWordsIsShownForARefreshBeforeItIsErased) {
    XSession x;
    REQUIRE_X_SESSION(x);
    // The watch ends the child with status 0 at the title's key wait.
    Watched watched = ForkWatched<FlashWatch>(x, [] {
        ShowTitleScreen();
        return 5;
    });
    ASSERT_GE(watched.child.pid, 0);
    EXPECT_EQ(watched.child.Wait(20.0), 0);
    std::vector<FlashShown> shown;
    FlashShown f;
    while (read(watched.reports, &f, sizeof f) == sizeof f) shown.push_back(f);
    ASSERT_EQ(shown.size(), 5u) << "flash marks";
    // A refresh, less the nanosecond by which the back end's slot may round down.
    constexpr double kRefreshMs = 1000.0 / 60 - 1e-6;
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "word " << i + 1);
        EXPECT_EQ(shown[i].presents, 1u) << "the word is shown once";
        // The word alone, centred on row 8 * size, each larger than the one before.
        const int size = static_cast<int>(i) + 1;
        EXPECT_GT(shown[i].lightRed, 0);
        EXPECT_LE(shown[i].top, 8 * size);
        EXPECT_GE(shown[i].bottom, 8 * size);
        if (i > 0) {
            EXPECT_GT(shown[i].bottom - shown[i].top, shown[i - 1].bottom - shown[i - 1].top);
            // Xvfb reports no refresh rate: SDL's 60 Hz is assumed. Each word went to the window
            // between its mark and the return, by the steady clock the back end reads too; so
            // from the mark before to this return at least a refresh passed, however late the
            // machine ran either of them.
            EXPECT_GE(shown[i].atMs - shown[i - 1].markedMs, kRefreshMs) << "shown less than a refresh";
        }
    }
    // And from the first mark to the last return, a refresh for each word after the first.
    EXPECT_GE(shown.back().atMs - shown.front().markedMs, 4 * kRefreshMs)
        << "the words were shown less than a refresh each";
}

namespace {

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

// The window's size once it has settled (two shots alike, 200 ms apart), waiting up to `seconds`
// for `ok` to hold.
template <typename Ok>
Size SettledSize(const XSession& x, unsigned long window, Ok ok, double seconds = 5) {
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    Size last;
    do {
        SleepMs(200);
        Size now;
        if (const auto shot = x.Shot(window)) now = Size{shot->width, shot->height};
        if (now == last && ok(now)) return now;
        last = now;
    } while (Clock::now() < until);
    return last;
}

}  // namespace

TEST(DesktopWindow, LeavingFullScreenGivesBackTheSizeAndTheMaximisedStateOfBefore) {
    XSession x;
    REQUIRE_X_SESSION(x);
    // Full screen and maximising are the window manager's: without one there is neither.
    REQUIRE_OPENBOX();
    Child wm = StartOpenbox(x, "openbox.log");
    GameWindow g(x, "fs.log");
    ASSERT_NE(g.window, 0u);
    const std::string w = std::to_string(g.window);
    // On the 1024x768 screen the window opens at 960x720, which fits.
    EXPECT_EQ(SettledSize(x, g.window, [](Size s) { return s.w == 960; }), (Size{960, 720}));

    ASSERT_EQ(x.Run("xdotool windowsize --sync " + w + " 800 600 windowactivate --sync " + w), 0);
    const Size windowed = SettledSize(x, g.window, [](Size s) { return s.w == 800; });
    ASSERT_EQ(windowed, (Size{800, 600}));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a sized window" : "a maximised window");
        const Size before =
            round == 0 ? windowed : SettledSize(x, g.window, [&](Size s) { return s.w > 800; });
        if (round == 1) {
            ASSERT_GT(before.w, 800) << "the window manager did not maximise the window";
        }
        ASSERT_EQ(x.Run("xdotool key F11"), 0);
        EXPECT_EQ(SettledSize(x, g.window, [](Size s) { return s.w == 1024; }), (Size{1024, 768}))
            << "full screen";
        ASSERT_EQ(x.Run("xdotool key F11"), 0);
        EXPECT_EQ(SettledSize(x, g.window, [&](Size s) { return s == before; }), before)
            << "after full screen";
        if (round == 0) {
            ASSERT_TRUE(AskToMaximise(x.Display(), g.window));
        }
    }
    x.RequestClose(g.window);
    EXPECT_EQ(g.game.Wait(5.0), 0);
}

TEST(DesktopPause, ASoundingToneStopsAndTheBurstIsNotTakenUpAgain) {
    XSession x;
    REQUIRE_X_SESSION(x);
    const std::string file = TempPath("paused_tone.raw");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    Child child = ForkOnDisplay(x, "disk");
    if (child.pid == 0) {
        close(ready[0]);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        SdlBackend sdl;
        InstallBackend(&sdl);
        int16_t driver = kDetect, mode = 0;
        DetectGraph(driver, mode);
        SetGraphMode(kMode640x350);
        DelayMs(300);
        const char go = 1;
        if (write(ready[1], &go, 1) != 1) _exit(3);
        // A tone held for a second and a half of the game's time, paused in its course.
        ToneOn(440);
        DelayMs(1500);
        ToneOff();
        DelayMs(200);
        CloseGraph();
        _exit(0);
    }
    close(ready[1]);
    const unsigned long window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window)), 0);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    SleepMs(400);
    ASSERT_EQ(x.Run("xdotool key Pause"), 0);
    SleepMs(1500);
    ASSERT_EQ(x.Run("xdotool key x"), 0);
    EXPECT_EQ(child.Wait(10.0), 0);

    const std::optional<std::vector<int16_t>> samples = ReadSamplesAndRemove(file);
    ASSERT_TRUE(samples.has_value());
    const std::vector<int16_t>& s = *samples;
    // The stretches of sound, split by at least 5 ms of silence.
    std::vector<std::pair<size_t, size_t>> bursts;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) continue;
        if (!bursts.empty() && i - bursts.back().second <= 240) {
            bursts.back().second = i;
        } else {
            bursts.emplace_back(i, i);
        }
    }
    ASSERT_EQ(bursts.size(), 1u) << "the tone came back after the pause";
    const double ms = (bursts[0].second - bursts[0].first + 1) / 48.0;
    EXPECT_GE(ms, 300.0) << "the tone sounded until the pause";
    EXPECT_LE(ms, 1200.0) << "the tone sounded on through the pause";
}

// The game itself, as it is started (its keystrokes kept for a replay on the way): Pause and an
// unmapped window hold play. Its ships come from the clock, so play runs only a second or two
// unpaused, less than the quickest death.
TEST(DesktopPause, TheGameItselfHoldsPlayForPauseAndForAnUnmappedWindow) {
    XSession x;
    REQUIRE_X_SESSION(x);
    GameWindow g(x, "game_pause.log");
    ASSERT_NE(g.window, 0u);
    const std::string w = std::to_string(g.window);
    SleepMs(500);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + w + " key x"), 0);
    SleepMs(300);
    ASSERT_EQ(x.Run("xdotool key n"), 0);
    // Play: the cockpit's top bevel (light blue) at picture point (150, 5) of the 960x720 window.
    bool inPlay = false;
    for (int look = 0; look < 50 && !inPlay; ++look) {
        SleepMs(100);
        const auto shot = x.Shot(g.window);
        inPlay = shot && shot->width == 960 && shot->At(225, 11) == 0x5555FF;
    }
    ASSERT_TRUE(inPlay) << "the cockpit did not come";

    for (const std::string how : {"Pause", "unmap"}) {
        SCOPED_TRACE(how);
        if (how == "Pause") {
            ASSERT_EQ(x.Run("xdotool key Pause"), 0);
        } else {
            ASSERT_EQ(x.Run("xdotool windowunmap --sync " + w), 0);
            SleepMs(500);
            ASSERT_EQ(x.Run("xdotool windowmap --sync " + w + " windowfocus --sync " + w), 0);
        }
        EXPECT_EQ(x.FindWindow(kPausedTitle, 3), g.window);
        SleepMs(300);
        const auto first = x.Shot(g.window);
        SleepMs(3000);
        const auto second = x.Shot(g.window);
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->pixels == second->pixels) << "the paused picture changed";
        EXPECT_LE(Measure(*first).brightest, 0x80) << "the paused picture is not dimmed";
        ASSERT_EQ(x.Run("xdotool key x"), 0);
        EXPECT_EQ(x.FindWindow("Kovra", 3), g.window) << "a key did not end the pause";
        SleepMs(300);
        const auto after = x.Shot(g.window);
        ASSERT_TRUE(after);
        EXPECT_GE(Measure(*after).brightest, 0xF0) << "the picture stays dimmed";
    }
    x.RequestClose(g.window);
    EXPECT_EQ(g.game.Wait(5.0), 0);
}

// A watched replay has no keys to wait for: its window out of sight pauses nothing, and the
// replay plays to its end unmapped.
TEST(DesktopPause, AWatchedReplayPlaysOnWhileItsWindowIsUnmapped) {
    XSession x;
    REQUIRE_X_SESSION(x);
    Scratch scratch;
    // Two keystrokes before play, the calibration's and the sector's clock readings, Q in frame
    // 20 (three seconds of play), the score screen's keystroke.
    const std::string replay = scratch.Write(
        "short.keys", std::string("# replay of kovra ") + KOVRA_TEST_VERSION +
                          "\nx\nn\nclock:10:00:00.00 clock:10:00:00.00 clock:10:00:00.00\n@20:q\nx\n"
                          "# end of the replay\n");
    const std::string log = scratch / "watch.log";
    Child watch = Spawn({kKovra, "--replay", replay},
                        {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy",
                         "XDG_DATA_HOME=" + (scratch / "data"), kLeakRules},
                        log);
    const unsigned long window = x.FindWindow("Kovra - replay", 10);
    ASSERT_NE(window, 0u) << ReadFile(log);
    ASSERT_EQ(x.Run("xdotool windowunmap --sync " + std::to_string(window)), 0);
    EXPECT_EQ(watch.Wait(60.0), 0) << "the replay stood still unseen\n" << ReadFile(log);
    EXPECT_EQ(ReadFile(log), "");
}

// F12's note after the title names the folder the picture went to, the home folder as ~.
TEST(DesktopWindow, TheScreenshotsNoteNamesItsFolderShortenedForTheHomeFolder) {
    XSession x;
    REQUIRE_X_SESSION(x);
    Scratch scratch;
    const std::string home = scratch / "home";
    const struct {
        std::string pictures;
        std::string shown;  // the folder as the title shows it
    } cases[] = {
        {home + "/pics", "~/pics/Kovra"},
        {scratch / "elsewhere", scratch / "elsewhere" + "/Kovra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        const std::string log = scratch / "f12.log";
        Child game = Spawn({kKovra},
                           {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy", "HOME=" + home,
                            "XDG_DATA_HOME=" + (scratch / "data"), "XDG_PICTURES_DIR=" + c.pictures,
                            kLeakRules},
                           log);
        const unsigned long window = x.FindWindow("Kovra", 10);
        ASSERT_NE(window, 0u) << ReadFile(log);
        ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window) + " key F12"), 0);
        EXPECT_EQ(x.FindWindow("Kovra - screenshot saved in " + c.shown +
                                   ": kovra_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\\.png",
                               5),
                  window);
        x.RequestClose(window);
        EXPECT_EQ(game.Wait(5.0), 0) << ReadFile(log);
    }
}
