// The player's settings in a real window on a private X server: the key map and Esc in play, the
// volume and sound keys on the recorded samples, the picture modes in the window's pixels, and the
// window as the player left it at the next start.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/palette.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/services.h"
#include "platform/settings/player_settings.h"
#include "platform/window/picture_scaler.h"
#include "platform/window/tone_renderer.h"
#include "platform/window/window_palette.h"
#include "sdl/vga_screen.h"
#include "sdl/window_manager.h"
#include "sdl/x_session.h"
#include "support/test_support.h"
#include "window/sound_bursts.h"

namespace {

namespace fs = std::filesystem;

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A settings folder of the test's own, removed afterwards.
struct ScratchSettings {
    explicit ScratchSettings(const std::string& name)
        : folder(TempPath("settings_" + name)), file(folder / "kovra" / "settings.ini") {
        fs::remove_all(folder);
        fs::create_directories(file.parent_path());
    }
    ~ScratchSettings() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Put(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    Settings Read() const {
        SettingsStore store(file.string());
        std::vector<std::string> messages;
        store.Load(messages);
        return store.Current();
    }
    const fs::path folder, file;
};

// Forks a child on `x`'s display that opens the VGA screen on the desktop back end with the
// settings of `file` (and `run` over them), runs `body` and ends with its status; `env` is more
// of the child's environment, NAME=value.
template <typename Body>
Child ForkWithSettings(const XSession& x, const fs::path& file, const SettingsOverrides& run,
                       const char* audio, Body body, const std::vector<std::string>& env = {}) {
    Child child = ForkOnDisplay(x, audio);
    if (child.pid == 0) {
        for (const std::string& e : env) {
            const size_t eq = e.find('=');
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        SettingsStore store(file.string());
        std::vector<std::string> messages;
        store.Load(messages);
        PlayerSettings settings(&store, run);
        SdlBackend backend;
        backend.UseSettings(settings);
        InstallBackend(&backend);
        if (!OpenVgaScreen()) _exit(2);
        const int status = body(backend);
        CloseGraph();
        _exit(status);
    }
    return child;
}

// Types each key with its own xdotool call, so that each press is seen before the next.
void Type(const XSession& x, const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
        ASSERT_EQ(x.Run("xdotool key " + k), 0) << k;
        SleepMs(40);
    }
}

const std::string kPausedTitle = "Kovra - paused: press a key";

// Reads what the child says on `fd` into `got` until it has said `last` (true), or for at most
// `seconds`, or until it ends.
bool ReadUntil(int fd, uint8_t last, std::vector<uint8_t>& got, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        uint8_t c;
        if (read(fd, &c, 1) != 1) return false;
        got.push_back(c);
        if (c == last) return true;
    }
}

}  // namespace

// A mapped key gives its PC key's bytes and no longer its own; Esc in play, and a key mapped to
// Pause, pause until a key that the game never sees; outside play Esc is the game's.
TEST(DesktopSettings, MappedKeysActAsTheirPcKeysAndEscapeInPlayPauses) {
    XSession x;
    REQUIRE_X_SESSION(x);
    ScratchSettings scratch("keys");
    scratch.Put("[keys]\nI = Ins\nO = Delete\nP = Pause\nJ = Q\n");
    int bytes[2];
    ASSERT_EQ(pipe(bytes), 0);
    Child child =
        ForkWithSettings(x, scratch.file, SettingsOverrides{}, "dummy", [&](SdlBackend& b) {
            close(bytes[0]);
            b.OnFrameEvent(FrameEvent::PlayBegins, 1);
            for (;;) {
                const uint8_t c = ReadKeyByte();
                if (write(bytes[1], &c, 1) != 1) return 3;
                if (c == 'z') b.OnFrameEvent(FrameEvent::PlayEnds, 1);
                if (c == '!') return 0;
            }
        });
    ASSERT_GE(child.pid, 0);
    close(bytes[1]);
    const unsigned long window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window)), 0);
    Type(x, {"i", "o", "j", "shift+j", "k", "Insert"});
    // Esc in play pauses; the key that ends the pause goes.
    Type(x, {"Escape"});
    EXPECT_EQ(x.FindWindow(kPausedTitle, 3), window) << "Esc in play did not pause";
    Type(x, {"x"});
    EXPECT_EQ(x.FindWindow("Kovra", 3), window);
    // P is Pause now.
    Type(x, {"p"});
    EXPECT_EQ(x.FindWindow(kPausedTitle, 3), window) << "the key mapped to Pause did not pause";
    Type(x, {"y"});
    EXPECT_EQ(x.FindWindow("Kovra", 3), window);
    // Play ends at z: Esc is then the game's (typed once the game has read z and left play; a
    // busy machine may take longer than the pause between two keys).
    Type(x, {"z"});
    std::vector<uint8_t> got;
    EXPECT_TRUE(ReadUntil(bytes[0], 'z', got, 10.0));
    Type(x, {"Escape", "exclam"});
    EXPECT_EQ(child.Wait(10.0), 0);
    uint8_t c;
    while (read(bytes[0], &c, 1) == 1) got.push_back(c);
    close(bytes[0]);
    const std::vector<uint8_t> expected = {0, 82, 0, 83, 'q', 'Q', 'k', 0, 82, 'z', 27, '!'};
    EXPECT_EQ(got, expected);
}

// F7 takes the volume down a step, F9 silences the tones and gives them back; each is said in
// the title and kept in the settings file. Recorded through SDL's disk driver, each tone keeps
// its pitch and length, and its samples are the full tone's scaled.
TEST(DesktopSettings, TheVolumeAndSoundKeysScaleAndSilenceTheTonesAndAreKept) {
    XSession x;
    REQUIRE_X_SESSION(x);
    ScratchSettings scratch("volume");
    const std::string raw = TempPath("volume.raw");
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    // Each 't' plays a tone of 40 ms and says how far apart its calls were, which a busy machine
    // may stretch.
    const auto player = [&](SdlBackend&) {
        close(acks[0]);
        for (;;) {
            const uint8_t c = ReadKeyByte();
            double spacingMs[2] = {0, 0};  // the least and the most
            if (c == 't') {
                const double before = SteadySeconds();
                ToneOn(660);
                const double on = SteadySeconds();
                DelayMs(40);
                const double off = SteadySeconds();
                ToneOff();
                spacingMs[0] = (off - on) * 1000;
                spacingMs[1] = (SteadySeconds() - before) * 1000;
                DelayMs(150);
            }
            if (write(acks[1], &c, 1) != 1) return 3;
            if (write(acks[1], spacingMs, sizeof spacingMs) != sizeof spacingMs) return 3;
            if (c == '!') return 0;
        }
    };
    Child child = ForkWithSettings(x, scratch.file, SettingsOverrides{}, "disk", player,
                                   {"SDL_DISKAUDIOFILE=" + raw});
    ASSERT_GE(child.pid, 0);
    close(acks[1]);
    const unsigned long window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window)), 0);
    std::vector<std::pair<double, double>> spacings;  // of each tone's calls
    auto tone = [&] {
        Type(x, {"t"});
        uint8_t c = 0;
        double spacingMs[2];
        ASSERT_EQ(read(acks[0], &c, 1), 1);
        ASSERT_EQ(c, 't');
        ASSERT_EQ(read(acks[0], spacingMs, sizeof spacingMs),
                  static_cast<ssize_t>(sizeof spacingMs));
        spacings.emplace_back(spacingMs[0], spacingMs[1]);
    };
    tone();  // at full loudness
    Type(x, {"F7", "F7", "F7", "F7", "F7"});
    EXPECT_EQ(x.FindWindow("Kovra - volume 50", 3), window);
    tone();
    Type(x, {"F9"});
    EXPECT_EQ(x.FindWindow("Kovra - sound off", 3), window);
    tone();
    Type(x, {"F9"});
    EXPECT_EQ(x.FindWindow("Kovra - sound on, volume 50", 3), window);
    tone();
    Type(x, {"exclam"});
    EXPECT_EQ(child.Wait(10.0), 0);
    close(acks[0]);

    const Settings kept = scratch.Read();
    EXPECT_EQ(kept.volume, 50);
    EXPECT_FALSE(kept.mute);
    const auto samples = ReadSamplesAndRemove(raw);
    ASSERT_TRUE(samples.has_value());
    const std::vector<int16_t>& s = *samples;
    const std::vector<Burst> bursts = Bursts(s);
    ASSERT_EQ(bursts.size(), 3u) << "the muted tone is silence";
    ASSERT_EQ(spacings.size(), 4u);
    const size_t played[] = {0, 1, 3};
    for (size_t i = 0; i < bursts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(FrequencyOf(s, bursts[i]), 660, 660 * 0.01);
        // As long as its calls were apart, within 2 ms.
        EXPECT_GE(bursts[i].Ms(), spacings[played[i]].first - 2.0);
        EXPECT_LE(bursts[i].Ms(), spacings[played[i]].second + 2.0);
    }
    const size_t n = std::min({bursts[0].last - bursts[0].first, bursts[1].last - bursts[1].first,
                               bursts[2].last - bursts[2].first}) -
                     30;
    for (size_t i = 0; i <= n; ++i) {
        ASSERT_EQ(s[bursts[1].first + i], ToneRenderer::Scaled(s[bursts[0].first + i], 50)) << i;
        ASSERT_EQ(s[bursts[2].first + i], s[bursts[1].first + i]) << i;
    }
}

namespace {

// Stripes one pixel wide of every colour in turn, down and across: a picture in which every
// window pixel of a sharp enlargement shows which picture pixel it took.
void DrawStripes() {
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int xx = 0; xx < kScreenWidth; ++xx) {
            PutPixel(static_cast<int16_t>(xx), static_cast<int16_t>(y),
                     static_cast<int16_t>((xx + 3 * (y / 2)) % 16));
        }
    }
}

// The window's pixels as the scaler draws the picture in `mode`, bars black, as 0xRRGGBB.
std::vector<uint32_t> Expected(int w, int h, PictureMode mode) {
    std::vector<uint8_t> picture(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int xx = 0; xx < kScreenWidth; ++xx) {
            picture[static_cast<size_t>(y) * kScreenWidth + xx] =
                static_cast<uint8_t>((xx + 3 * (y / 2)) % 16);
        }
    }
    PictureScaler scaler;
    scaler.SetLayout(LayoutFor(w, h));
    scaler.SetMode(mode);
    std::array<uint32_t, 16> colours{};
    for (size_t i = 0; i < 16; ++i) colours[i] = WindowPalette(false)[i];
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
    const WindowRect whole = scaler.Whole();
    scaler.Draw(picture.data(), colours, whole,
                reinterpret_cast<uint8_t*>(&out[static_cast<size_t>(whole.y0) * w + whole.x0]),
                static_cast<size_t>(w) * 4);
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
}

// Waits up to `seconds` for the window to show `expected`; the last shot taken.
Capture WaitForPixels(const XSession& x, unsigned long window, PictureMode mode, double seconds) {
    Capture last;
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    do {
        if (const auto shot = x.Shot(window)) {
            last = *shot;
            if (last.pixels == Expected(last.width, last.height, mode)) return last;
        }
        SleepMs(100);
    } while (std::chrono::steady_clock::now() < until);
    return last;
}

}  // namespace

// Started sharp (from the settings file), the window shows only the palette's colours, each
// pixel the scaler's; F10 turns to scanlines, whose darkened rows are exactly the scaler's, then
// to smooth; the mode is kept in the settings file.
TEST(DesktopSettings, ThePictureModesShowInTheWindowAsTheScalerDrawsThem) {
    XSession x;
    REQUIRE_X_SESSION(x);
    ScratchSettings scratch("picture");
    scratch.Put("[picture]\nmode = sharp\n");
    Child child = ForkWithSettings(x, scratch.file, SettingsOverrides{}, "dummy", [](SdlBackend&) {
        DrawStripes();
        while (ReadKeyByte() != '!') {
        }
        return 0;
    });
    ASSERT_GE(child.pid, 0);
    const unsigned long window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window)), 0);

    const Capture sharp = WaitForPixels(x, window, PictureMode::kSharp, 10);
    ASSERT_GT(sharp.width, 640);
    EXPECT_TRUE(sharp.pixels == Expected(sharp.width, sharp.height, PictureMode::kSharp))
        << "the sharp picture is not the scaler's";
    const auto& palette = WindowPalette(false);
    size_t notPalette = 0;
    for (const uint32_t p : sharp.pixels) {
        if (std::find(palette.begin(), palette.end(), p) == palette.end()) ++notPalette;
    }
    EXPECT_EQ(notPalette, 0u) << "window pixels in no colour of the palette";

    Type(x, {"F10"});
    EXPECT_EQ(x.FindWindow("Kovra - picture: scanlines", 3), window);
    const Capture lined = WaitForPixels(x, window, PictureMode::kScanlines, 10);
    EXPECT_TRUE(lined.pixels == Expected(lined.width, lined.height, PictureMode::kScanlines))
        << "the scanlines are not the scaler's";
    // Some rows of the window differ from the sharp picture (which, the scaler's test says).
    int darkRows = 0;
    for (int y = 0; y < lined.height; ++y) {
        bool differs = false;
        for (int xx = 0; xx < lined.width && !differs; ++xx)
            differs = lined.At(xx, y) != sharp.At(xx, y);
        darkRows += differs ? 1 : 0;
    }
    EXPECT_GT(darkRows, 0);

    Type(x, {"F10"});
    EXPECT_EQ(x.FindWindow("Kovra - picture: smooth", 3), window);
    const Capture smooth = WaitForPixels(x, window, PictureMode::kSmooth, 10);
    EXPECT_TRUE(smooth.pixels == Expected(smooth.width, smooth.height, PictureMode::kSmooth));
    Type(x, {"exclam"});
    EXPECT_EQ(child.Wait(10.0), 0);
    EXPECT_EQ(scratch.Read().picture, PictureMode::kSmooth);
    EXPECT_NE(ReadFile(scratch.file).find("mode = smooth"), std::string::npos);
}

namespace {

// The window's size once two shots 200 ms apart agree and `ok` holds, waiting up to 5 s.
template <typename Ok>
std::pair<int, int> SettledSize(const XSession& x, unsigned long window, Ok ok) {
    std::pair<int, int> last{0, 0};
    for (int i = 0; i < 25; ++i) {
        SleepMs(200);
        std::pair<int, int> now{0, 0};
        if (const auto shot = x.Shot(window)) now = {shot->width, shot->height};
        if (now == last && ok(now)) return now;
        last = now;
    }
    return last;
}

// The desktop game with the settings of `folder` (XDG_CONFIG_HOME) and these arguments.
struct SettingsGame {
    SettingsGame(const XSession& x, const fs::path& folder, const std::string& logName,
                 std::vector<std::string> args = {})
        : log(TempPath(logName)),
          game(Spawn(
              [&] {
                  args.insert(args.begin(), kKovra);
                  return args;
              }(),
              {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy",
               "XDG_CONFIG_HOME=" + folder.string(), kLeakRules},
              log)),
          window(x.FindWindow("Kovra", 10)) {}
    const std::string log;
    Child game;
    const unsigned long window;
};

}  // namespace

// The window's size and full screen, as the player left them, come back at the next start; a
// run's own --window is not kept.
TEST(DesktopSettings, TheWindowComesBackAsThePlayerLeftIt) {
    XSession x;
    REQUIRE_X_SESSION(x);
    REQUIRE_OPENBOX();
    Child wm = StartOpenbox(x, "settings_openbox.log");
    ScratchSettings scratch("window");
    auto is = [](int w, int h) {
        return [w, h](std::pair<int, int> s) { return s == std::pair{w, h}; };
    };
    {
        SettingsGame g(x, scratch.folder, "settings_window1.log");
        ASSERT_NE(g.window, 0u);
        EXPECT_EQ(SettledSize(x, g.window, is(960, 720)), std::pair(960, 720)) << "the first size";
        ASSERT_EQ(x.Run("xdotool windowsize --sync " + std::to_string(g.window) + " 800 600"), 0);
        EXPECT_EQ(SettledSize(x, g.window, is(800, 600)), std::pair(800, 600));
        x.RequestClose(g.window);
        EXPECT_EQ(g.game.Wait(5.0), 0) << ReadFile(g.log);
    }
    EXPECT_EQ(scratch.Read().size, (WindowPlaceSize{800, 600}));
    {
        SettingsGame g(x, scratch.folder, "settings_window2.log");
        ASSERT_NE(g.window, 0u);
        EXPECT_EQ(SettledSize(x, g.window, is(800, 600)), std::pair(800, 600)) << "the size kept";
        ASSERT_EQ(x.Run("xdotool windowactivate --sync " + std::to_string(g.window) + " key F11"),
                  0);
        EXPECT_EQ(SettledSize(x, g.window, is(1024, 768)), std::pair(1024, 768)) << "full screen";
        x.RequestClose(g.window);
        EXPECT_EQ(g.game.Wait(5.0), 0) << ReadFile(g.log);
    }
    EXPECT_TRUE(scratch.Read().fullscreen);
    EXPECT_EQ(scratch.Read().size, (WindowPlaceSize{800, 600})) << "the size before full screen";
    const std::string kept = ReadFile(scratch.file);
    {
        SettingsGame g(x, scratch.folder, "settings_window3.log");
        ASSERT_NE(g.window, 0u);
        EXPECT_EQ(SettledSize(x, g.window, is(1024, 768)), std::pair(1024, 768))
            << "full screen kept";
        ASSERT_EQ(x.Run("xdotool windowactivate --sync " + std::to_string(g.window) + " key F11"),
                  0);
        EXPECT_EQ(SettledSize(x, g.window, is(800, 600)), std::pair(800, 600))
            << "out of full screen";
        ASSERT_EQ(x.Run("xdotool key F11"), 0);
        EXPECT_EQ(SettledSize(x, g.window, is(1024, 768)), std::pair(1024, 768));
        x.RequestClose(g.window);
        EXPECT_EQ(g.game.Wait(5.0), 0) << ReadFile(g.log);
    }
    {
        // A size for one run is not kept, nor is the window it made.
        SettingsGame g(x, scratch.folder, "settings_window4.log", {"--window", "640x480"});
        ASSERT_NE(g.window, 0u);
        EXPECT_EQ(SettledSize(x, g.window, is(640, 480)), std::pair(640, 480));
        x.RequestClose(g.window);
        EXPECT_EQ(g.game.Wait(5.0), 0) << ReadFile(g.log);
    }
    EXPECT_EQ(ReadFile(scratch.file), kept);
}

// A settings folder that cannot be written costs one line when a setting changes, and a bad line
// one line at the start; the game plays on.
TEST(DesktopSettings, AFolderThatCannotBeWrittenAndABadLineCostALineEachAndTheGamePlays) {
    XSession x;
    REQUIRE_X_SESSION(x);
    ScratchSettings scratch("unwritable");
    scratch.Put("[sound]\nvolume = loud\n");
    {
        SettingsGame g(x, scratch.folder, "settings_bad.log");
        ASSERT_NE(g.window, 0u);
        x.RequestClose(g.window);
        EXPECT_EQ(g.game.Wait(5.0), 0);
        const std::string log = ReadFile(g.log);
        EXPECT_EQ(log,
                  "kovra: " + scratch.file.string() +
                      ":2: volume is a whole number from 0 to 100, not 'loud' (it stays 100)\n")
            << log;
        EXPECT_EQ(ReadFile(scratch.file), "[sound]\nvolume = loud\n") << "the file was rewritten";
    }
    // A folder under a plain file can be neither made nor written, by root neither.
    const fs::path plain = scratch.folder / "plain";
    std::ofstream(plain) << "x";
    SettingsGame g(x, plain, "settings_unwritable.log");
    ASSERT_NE(g.window, 0u);
    const std::string w = std::to_string(g.window);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + w), 0);
    Type(x,
         {"F8", "F7", "F9", "x"});  // the title's key: the game goes on to the briefing's question
    EXPECT_EQ(x.FindWindow("Kovra - sound off", 3), g.window);
    SleepMs(300);
    EXPECT_TRUE(g.game.Running()) << "the game stopped";
    x.RequestClose(g.window);
    EXPECT_EQ(g.game.Wait(5.0), 0);
    const std::string log = ReadFile(g.log);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(log.rfind("kovra: the settings could not be kept in " +
                            (plain / "kovra" / "settings.ini").string() + ": ",
                        0),
              0u)
        << log;
}
