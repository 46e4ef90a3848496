// The real program and the SDL back end in a real window on a private X server: the picture's
// colours, place and proportions as xwd takes them, keys typed with xdotool, and the ways the
// program ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner_files.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/palette.h"
#include "platform/window/screen_view.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"
#include "sdl/vga_screen.h"
#include "sdl/x_session.h"
#include "shell/shell.h"
#include "support/test_support.h"

namespace {

using Picture = std::vector<uint8_t>;  // 640 x 350 colour indices

Picture CurrentScreen() {
    return Picture(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
}

// Where the picture must stand in a window of w x h: the largest 4:3 rectangle, centred.
struct Rect {
    int x, y, w, h;
};
Rect PictureRect(int w, int h) {
    if (w * 3 > h * 4) {
        const int pw = (h * 4 + 1) / 3;
        return Rect{(w - pw) / 2, 0, pw, h};
    }
    const int ph = (w * 3 + 2) / 4;
    return Rect{0, (h - ph) / 2, w, ph};
}

uint32_t Rgb(int colour) {
    return kPalette[colour];
}

bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8) {
        const int d = static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255);
        if (d > 4 || d < -4) return false;
    }
    return true;
}

// How well a window's shot shows a picture: every picture pixel whose neighbours share its colour
// must show that colour at the middle of the place it scales to, and the bars beside the picture
// must be black. The neighbours are those the linear scaling mixes in: above and below only when
// the picture keeps its width, all eight otherwise.
struct Agreement {
    int checked = 0;
    int matched = 0;
    std::array<int, 16> checkedByColour{};
    std::array<int, 16> matchedByColour{};
    int barPixels = 0;
    int blackBarPixels = 0;
    bool Good() const {
        if (checked == 0 || matched < checked * 0.99 || blackBarPixels != barPixels) return false;
        for (int c = 0; c < 16; ++c) {
            if (checkedByColour[c] >= 50 && matchedByColour[c] < checkedByColour[c] * 0.95) {
                return false;
            }
        }
        return true;
    }
};

Agreement Compare(const Capture& shot, const Picture& pic) {
    Agreement a;
    const Rect r = PictureRect(shot.width, shot.height);
    const int reach = r.w == kScreenWidth ? 0 : 1;
    for (int y = 1; y < kScreenHeight - 1; ++y) {
        for (int x = 1; x < kScreenWidth - 1; ++x) {
            const uint8_t c = pic[y * kScreenWidth + x];
            bool interior = true;
            for (int dy = -1; dy <= 1 && interior; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    if (pic[(y + dy) * kScreenWidth + x + dx] != c) {
                        interior = false;
                        break;
                    }
                }
            }
            if (!interior) continue;
            const int wx = r.x + static_cast<int>((x + 0.5) * r.w / kScreenWidth);
            const int wy = r.y + static_cast<int>((y + 0.5) * r.h / kScreenHeight);
            ++a.checked;
            ++a.checkedByColour[c];
            if (Near(shot.At(wx, wy), Rgb(c))) {
                ++a.matched;
                ++a.matchedByColour[c];
            }
        }
    }
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) continue;
            ++a.barPixels;
            if (shot.At(x, y) == 0) ++a.blackBarPixels;
        }
    }
    return a;
}

std::string Describe(const Agreement& a) {
    std::string s = std::to_string(a.matched) + " of " + std::to_string(a.checked) +
                    " picture pixels shown right, " + std::to_string(a.blackBarPixels) + " of " +
                    std::to_string(a.barPixels) + " bar pixels black; by colour:";
    for (int c = 0; c < 16; ++c) {
        if (a.checkedByColour[c] > 0) {
            s += ' ';
            s += std::to_string(c);
            s += ':';
            s += std::to_string(a.matchedByColour[c]);
            s += '/';
            s += std::to_string(a.checkedByColour[c]);
        }
    }
    return s;
}

// Takes shots of the window until it shows the picture, for up to `seconds`.
Agreement WaitForPicture(const XSession& x, unsigned long window, const Picture& pic,
                         double seconds, Capture* last = nullptr) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    Agreement a;
    do {
        if (auto shot = x.Shot(window)) {
            a = Compare(*shot, pic);
            if (last != nullptr) *last = *shot;
            if (a.Good()) return a;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    return a;
}

// The title and the briefing's question as the game draws them, from a headless run.
struct GameScreens {
    Picture title;
    Picture question;
};
GameScreens DrawGameScreens() {
    GameScreens s;
    ScopedHeadless h;
    int waits = 0;
    h.backend.onKeyWait = [&] {
        ++waits;
        if (waits == 1) {
            s.title = CurrentScreen();
            h.backend.TypeKey('x');
        } else if (waits == 2) {
            s.question = CurrentScreen();
            h.backend.TypeKey('n');
        }
    };
    StartGraphics();
    RegisterFonts();
    ShowTitleScreen();
    ShowBriefing();
    return s;
}

}  // namespace

TEST(KovraWindow, ShowsTheTitleInProportionLetterboxedAndPlaysToTheEndByKeys) {
    const GameScreens screens = DrawGameScreens();
    ASSERT_EQ(screens.title.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    ASSERT_EQ(screens.question.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));

    XSession x;
    REQUIRE_X_SESSION(x);
    GameWindow g(x, "kovra.log");
    ASSERT_NE(g.window, 0u) << ReadFile(g.log);

    // The window fits the 1024x768 screen at 960x720, a 4:3 picture filling it.
    Capture shot;
    Agreement a = WaitForPicture(x, g.window, screens.title, 10, &shot);
    EXPECT_EQ(shot.width, 960);
    EXPECT_EQ(shot.height, 720);
    EXPECT_TRUE(a.Good()) << Describe(a);

    // At 640x480, where the picture keeps its width and its thin strokes can be checked, every
    // colour of the title shows in many places.
    ASSERT_EQ(x.Run("xdotool windowsize --sync " + std::to_string(g.window) + " 640 480"), 0);
    a = WaitForPicture(x, g.window, screens.title, 10, &shot);
    EXPECT_EQ(shot.width, 640);
    EXPECT_TRUE(a.Good()) << Describe(a);
    for (const int c : {5, 11, 12, 14}) {
        EXPECT_GT(a.checkedByColour[c], 100) << "colour " << c;
    }

    // A key leaves the title for the briefing's question.
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(g.window) + " key x"), 0);
    a = WaitForPicture(x, g.window, screens.question, 10);
    EXPECT_TRUE(a.Good()) << Describe(a);

    // No briefing, then quit at once, and a key on the score screen ends the program.
    ASSERT_EQ(x.Run("xdotool key n"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(x.Run("xdotool key q"), 0);
    // A key typed before the score screen is up goes with its flush: type until one ends the
    // program (a slow build may reach the score screen late).
    int status = -1;
    for (int attempt = 0; attempt < 10 && status == -1; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // The score screen's key, then Esc once the play-again screen takes keys.
        ASSERT_EQ(x.Run("xdotool key x sleep 2 key Escape"), 0);
        for (int look = 0; look < 10 && status == -1; ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            int raw = 0;
            if (waitpid(g.game.pid, &raw, WNOHANG) == g.game.pid) {
                g.game.pid = -1;
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            }
        }
    }
    EXPECT_EQ(status, 0) << ReadFile(g.log);
}

TEST(KovraWindow, ClosingTheWindowEndsTheProgramWithStatusZero) {
    XSession x;
    REQUIRE_X_SESSION(x);
    GameWindow g(x, "kovra_close.log");
    ASSERT_NE(g.window, 0u) << ReadFile(g.log);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(g.game.Running());
    ASSERT_TRUE(x.RequestClose(g.window));
    EXPECT_EQ(g.game.Wait(5.0), 0) << ReadFile(g.log);
}

long ResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The window's memory follows its size, both ways: a huge window costs its pixels, and they are
// given back when it is made small again.
TEST(KovraWindow, MemoryFollowsTheWindowsSizeBothWays) {
    XSession x;
    REQUIRE_X_SESSION(x);
    GameWindow g(x, "kovra_memory.log");
    ASSERT_NE(g.window, 0u) << ReadFile(g.log);
    const std::string w = std::to_string(g.window);
    const auto resize = [&](int width, int height) {
        ASSERT_EQ(x.Run("xdotool windowsize " + w + " " + std::to_string(width) + " " +
                        std::to_string(height)),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // redrawn whole
    };
    resize(640, 480);
    const long small = ResidentKb(g.game.pid);
    resize(8000, 6000);
    const long huge = ResidentKb(g.game.pid);
    resize(640, 480);
    const long again = ResidentKb(g.game.pid);
    ASSERT_GT(small, 0);
    // 8000x6000 pixels of four bytes are 187 MB: the window surface, at most once more.
    EXPECT_GT(huge, small + 150 * 1024) << "the huge window was not drawn";
    EXPECT_LT(huge, small + 2 * 190 * 1024);
    EXPECT_LT(again, small + 5 * 1024) << "resident " << small << " kB, then " << huge
                                       << " kB, then " << again << " kB";
    ASSERT_TRUE(x.RequestClose(g.window));
    EXPECT_EQ(g.game.Wait(10.0), 0) << ReadFile(g.log);
}

TEST(KovraWindow, WithoutADisplayOneLineOnStderrAndStatusOne) {
    // A display number no server listens on, and no Wayland; SDL_VIDEODRIVER unset, empty (which
    // names no driver, so SDL's windowless ones must not be taken either) or naming the X driver.
    for (const char* driver : {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=", "SDL_VIDEODRIVER=x11"}) {
        SCOPED_TRACE(driver);
        const std::string log = TempPath("kovra_nodisplay.log");
        Child game = Spawn({kKovra}, {"DISPLAY=:1999", "WAYLAND_DISPLAY", driver, kLeakRules}, log);
        EXPECT_EQ(game.Wait(10.0), 1);
        const std::string out = ReadFile(log);
        std::remove(log.c_str());
        const std::string prefix = "kovra: cannot open the 640x350 graphics screen: ";
        EXPECT_EQ(out.rfind(prefix, 0), 0u) << out;
        EXPECT_GT(out.size(), prefix.size() + 1) << "a reason follows";
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

// The back end alone: sixteen bars of the palette, and every key byte it hands the game.
TEST(SdlBackendWindow, TypedKeysGiveThePcBytesAndThePaletteShows) {
    XSession x;
    REQUIRE_X_SESSION(x);
    int bytes[2];
    ASSERT_EQ(pipe(bytes), 0);
    const std::string log = TempPath("probe.log");
    Child probe = ForkOnDisplay(x);
    if (probe.pid == 0) {
        close(bytes[0]);
        SdlBackend backend;
        InstallBackend(&backend);
        if (!OpenVgaScreen()) _exit(2);
        // A picture that changes before every 1 ms wait is shown at most once a refresh.
        const uint64_t before = backend.PresentCount();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 300; ++i) {
            PutPixel(i, 100, static_cast<int16_t>(1 + i % 15));
            DelayMs(1);
        }
        const uint32_t pacing[2] = {
            static_cast<uint32_t>(backend.PresentCount() - before),
            static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count())};
        if (write(bytes[1], pacing, sizeof pacing) != sizeof pacing) _exit(3);

        // A still scene shows nothing more: drawn over with the same pixels, the framebuffer's
        // version moves but no picture goes to the window.
        SetFillStyle(kSolidFill, 5);
        Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
        DelayMs(100);
        const uint64_t still = backend.PresentCount();
        for (int i = 0; i < 200; ++i) {
            PutPixel(300, 200, 6);
            PutPixel(300, 200, 5);
            DelayMs(1);
        }
        // A change is on the screen within one refresh of the picture before it, with the game
        // polling the keyboard as its frames do.
        const PixelReader screen(x.Display());
        const unsigned long id = x.FindWindow("Kovra", 5);
        if (!screen.Ok() || id == 0) _exit(4);
        const auto block = [](int left, int16_t colour) {
            SetFillStyle(kSolidFill, colour);
            Bar(left, 100, left + 3, 103);  // 4x4: its middle keeps the colour when scaled
        };
        // The back end reads the same steady clock as the test: a poll that began a whole refresh
        // after the poll that showed the first block returned finds the refresh over by the back
        // end's clock too, however late the machine ran either of them. So the latest poll that
        // showed nothing must have begun within a refresh of it, and no wall-clock margin is
        // needed.
        using Clock = std::chrono::steady_clock;
        const auto msSince = [](Clock::time_point t) {
            return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        };
        block(100, 15);
        const uint64_t beforeFirst = backend.PresentCount();
        KeyAvailable();  // shown at once: nothing was shown for a while
        const auto firstShown = Clock::now();
        const double firstAtOnce = backend.PresentCount() > beforeFirst ? 1 : 0;
        block(200, 15);
        double lastUnshownPollMs = 0;
        bool presented = false;
        while (!presented && msSince(firstShown) < 1000) {
            const double polledMs = msSince(firstShown);
            const uint64_t n = backend.PresentCount();
            KeyAvailable();
            presented = backend.PresentCount() > n;
            if (!presented) lastUnshownPollMs = polledMs;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Then the window shows it. The window is 960x720: the block's middle, picture point
        // (201.5, 101.5), is at (302.3, 208.8).
        double onScreen = 0;
        for (const auto looked = Clock::now(); presented && onScreen == 0 && msSince(looked) < 1000;) {
            if (screen.At(id, 302, 208) == 0xFFFFFF) onScreen = 1;
        }
        const uint64_t afterStill = backend.PresentCount();
        // Hidden, the window is shown nothing however the picture changes; shown again, it gets
        // the whole picture.
        if (x.Run("xdotool windowunmap --sync " + std::to_string(id)) != 0) _exit(4);
        DelayMs(50);
        const uint64_t hidden = backend.PresentCount();
        for (int i = 0; i < 100; ++i) {
            PutPixel(i, 300, 14);
            DelayMs(2);
        }
        const uint64_t whileHidden = backend.PresentCount() - hidden;
        if (x.Run("xdotool windowmap --sync " + std::to_string(id)) != 0) _exit(4);
        DelayMs(100);
        const double stillAndShown[6] = {static_cast<double>(afterStill - still),
                                         firstAtOnce,
                                         presented ? lastUnshownPollMs : -1,
                                         onScreen,
                                         static_cast<double>(whileHidden),
                                         static_cast<double>(backend.PresentCount() - hidden)};
        if (write(bytes[1], stillAndShown, sizeof stillAndShown) != sizeof stillAndShown) {
            _exit(3);
        }
        // Then the bars, which must be shown although nothing changes while the keys are awaited.
        for (int16_t c = 0; c < 16; ++c) {
            SetFillStyle(kSolidFill, c);
            Bar(c * 40, 0, c * 40 + 39, kScreenHeight - 1);
        }
        for (;;) {
            const uint8_t b = ReadKeyByte();
            if (write(bytes[1], &b, 1) != 1) _exit(3);
            if (b == '!') {
                CloseGraph();
                _exit(0);
            }
        }
    }
    close(bytes[1]);
    const unsigned long window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u);
    uint32_t pacing[2] = {};
    ASSERT_EQ(read(bytes[0], pacing, sizeof pacing), static_cast<ssize_t>(sizeof pacing));
    // Xvfb reports no refresh rate: SDL's 60 Hz is assumed.
    EXPECT_GE(pacing[0], 2u);
    EXPECT_LE(pacing[0], pacing[1] * 60 / 1000 + 2) << "presents in " << pacing[1] << " ms";
    double stillAndShown[6] = {};
    ASSERT_EQ(read(bytes[0], stillAndShown, sizeof stillAndShown),
              static_cast<ssize_t>(sizeof stillAndShown));
    // The two blocks are two pictures; the still scene before them none.
    EXPECT_EQ(stillAndShown[0], 2) << "pictures shown";
    EXPECT_EQ(stillAndShown[1], 1) << "the first block was not shown at once";
    EXPECT_GE(stillAndShown[2], 0) << "the changed block never showed";
    EXPECT_LT(stillAndShown[2], 1000.0 / 60)
        << "ms after the picture before it, a poll still did not show the change";
    EXPECT_EQ(stillAndShown[3], 1) << "the window never showed the changed block";
    EXPECT_EQ(stillAndShown[4], 0) << "pictures shown to the hidden window";
    EXPECT_GE(stillAndShown[5], 1) << "no picture when the window showed again";

    Picture bars(kScreenWidth * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int xx = 0; xx < kScreenWidth; ++xx) bars[y * kScreenWidth + xx] = xx / 40;
    }
    const std::string w = std::to_string(window);
    struct Size {
        int w, h;
        int minBarPixels;
    };
    // The first size, then wider than 4:3 (bars left and right), then taller and large enough
    // for the sharp enlargement (bars above and below).
    for (const Size size :
         {Size{960, 720, 0}, Size{1000, 500, 2 * 160 * 500}, Size{1000, 760, 2 * 1000 * 5}}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        if (size.w != 960) {
            ASSERT_EQ(x.Run("xdotool windowmove " + w + " 0 0 windowsize " + w + " " +
                            std::to_string(size.w) + " " + std::to_string(size.h)),
                      0);
        }
        Capture shot;
        const Agreement a = WaitForPicture(x, window, bars, 10, &shot);
        EXPECT_EQ(shot.width, size.w);
        EXPECT_EQ(shot.height, size.h);
        EXPECT_TRUE(a.Good()) << Describe(a);
        EXPECT_GE(a.barPixels, size.minBarPixels);
        for (int c = 0; c < 16; ++c) {
            EXPECT_GT(a.checkedByColour[c], 1000) << "colour " << c;
            EXPECT_EQ(a.matchedByColour[c], a.checkedByColour[c]) << "colour " << c;
        }
    }

    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + w), 0);
    // One xdotool call a key, so that each press is seen before the next.
    const std::vector<std::string> keys = {
        "a",          "shift+a",   "space",      "minus",  "plus", "Return",     "Escape",
        "BackSpace",  "Tab",       "ctrl+a",     "ctrl+z", "Up",   "Down",       "Left",
        "Right",      "ctrl+Left", "ctrl+Right", "Prior",  "Next", "Home",       "End",
        "Insert",     "Delete",    "F1",         "F6",     "F11",  "alt+Return", "F11",
        "alt+Return", "q",         "exclam"};
    for (const std::string& k : keys) {
        ASSERT_EQ(x.Run("xdotool key " + k), 0) << k;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(probe.Wait(10.0), 0) << ReadFile(log);
    std::vector<uint8_t> got;
    uint8_t b;
    while (read(bytes[0], &b, 1) == 1) got.push_back(b);
    close(bytes[0]);
    const std::vector<uint8_t> expected = {
        'a', 'A', ' ', '-', '+', 13, 27, 8,  9, 1,  26, 0,  72, 0,  80, 0,  75, 0,  77,  0,  115,
        0,   116, 0,   73,  0,   81, 0,  71, 0, 79, 0,  82, 0,  83, 0,  59, 0,  64, 'q', '!'};
    EXPECT_EQ(got, expected);
}
