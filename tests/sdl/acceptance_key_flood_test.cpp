// Floods and odd keys from the desktop's keyboard into a game in play: a key held at the fastest
// repeat, hundreds of presses within one frame against the fifteen-keystroke buffer, and every
// ordinary code and every extended scan code handed to the game's key commands. The state is
// checked after every frame and the scan windows compared with the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cockpit/cockpit.h"
#include "platform/backend.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/window/cp437.h"
#include "platform/sdl/sdl_keyboard.h"
#include "play/play.h"
#include "sdl/sdl_events.h"
#include "support/game_fixture.h"
#include "support/state_checker.h"
#include "world/game_state.h"
#include "world/world.h"

namespace {

// The headless screen, clock and speaker, with the desktop's keyboard and its buffer.
class DesktopKeysBackend : public HeadlessBackend {
  public:
    SdlKeyboard keyboard;
    bool KeyAvailable() override { return keyboard.Buffer().Available(); }
    uint8_t ReadKeyByte() override { return keyboard.Buffer().ReadByte(); }
    void DiscardKeystroke() override {
        if (keyboard.Buffer().Available() && keyboard.Buffer().ReadByte() == 0) {
            keyboard.Buffer().ReadByte();
        }
    }
};

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// A game in play on the desktop keyboard, from the start of play, checked frame by frame.
class DesktopKeysGame : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallBackend(&backend);
        ResetFrameMarks();
        StartPlay(0);
        checker.Reset();
    }
    void TearDown() override {
        MarkFrame(FrameEvent::PlayEnds);
        CloseGraph();
        InstallBackend(nullptr);
        ResetFrameMarks();
    }

    void Press(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE, const char* text = "") {
        backend.keyboard.HandleEvent(KeyEvent(SDL_KEYDOWN, sym, sc, mod, false));
        if (*text != '\0') backend.keyboard.HandleEvent(TextEvent(text));
        backend.keyboard.HandleEvent(KeyEvent(SDL_KEYUP, sym, sc, mod, false));
    }

    // One frame of play; false (with the broken rules reported) when a rule does not hold.
    bool Frame() {
        const std::string before = checker.FrameStarts();
        PlayFrame();
        const std::string after = checker.FrameEnds() + CheckScreen();
        EXPECT_EQ(before + after, "") << "frame " << CurrentFrame();
        return (before + after).empty();
    }

    DesktopKeysBackend backend;
    StateChecker checker;
};

TEST_F(DesktopKeysGame, AHeldKeyAtTheFastestRepeatIsHandledOnceAFrameAndStopsOnRelease) {
    // Left arrow held, the desktop repeating it forty times between two frames.
    backend.keyboard.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, 0, false));
    constexpr int kFrames = 300;
    for (int f = 1; f <= kFrames; ++f) {
        for (int r = 0; r < 40; ++r) {
            backend.keyboard.HandleEvent(
                KeyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, 0, true));
        }
        ASSERT_EQ(backend.keyboard.Buffer().Waiting(), 1u) << "frame " << f;
        ASSERT_TRUE(Frame());
        ASSERT_EQ(game.laserAzimuth, f % 360) << "frame " << f;
    }
    // The desktop repeats once more, then the key is released: the one keystroke still waiting
    // is the last.
    for (int r = 0; r < 40; ++r) {
        backend.keyboard.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, 0, true));
    }
    backend.keyboard.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT, 0, false));
    ASSERT_EQ(backend.keyboard.Buffer().Waiting(), 1u);
    for (int f = 0; f < 10; ++f) ASSERT_TRUE(Frame());
    EXPECT_EQ(game.laserAzimuth, kFrames + 1);
    EXPECT_FALSE(backend.keyboard.Buffer().Available());
}

TEST_F(DesktopKeysGame, HundredsOfPressesInOneFrameKeepTheFirstFifteenInOrder) {
    struct Typed {
        SDL_Keycode sym;
        SDL_Scancode sc;
        const char* text;
        KeyCode code;  // as the game reads it, upper-cased
    };
    const Typed cycle[] = {{SDLK_LEFT, SDL_SCANCODE_LEFT, "", 203},
                           {SDLK_UP, SDL_SCANCODE_UP, "", 200},
                           {SDLK_a, SDL_SCANCODE_A, "a", 'A'},
                           {SDLK_MINUS, SDL_SCANCODE_MINUS, "-", '-'},
                           {SDLK_INSERT, SDL_SCANCODE_INSERT, "", 210},
                           {SDLK_x, SDL_SCANCODE_X, "x", 'X'},
                           {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, "", 209}};
    constexpr int kPresses = 400;
    for (int i = 0; i < kPresses; ++i) {
        const Typed& t = cycle[i % std::size(cycle)];
        Press(t.sym, t.sc, KMOD_NONE, t.text);
    }
    ASSERT_EQ(backend.keyboard.Buffer().Waiting(), 15u);
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(Frame());
        EXPECT_EQ(game.lastKey, cycle[i % std::size(cycle)].code) << "frame " << i + 1;
    }
    // Nothing more waits: the presses beyond the fifteenth were dropped.
    EXPECT_FALSE(backend.keyboard.Buffer().Available());
    const double azimuth = game.laserAzimuth, elevation = game.laserElevation;
    const int16_t marks = game.thrustMarkX + game.thrustMarkY + game.thrustMarkZ;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(game.laserAzimuth, azimuth);
    EXPECT_EQ(game.laserElevation, elevation);
    EXPECT_EQ(game.thrustMarkX + game.thrustMarkY + game.thrustMarkZ, marks);
    // Fifteen presses of the cycle: Left 3 times, Up 2, A 2, minus 2, Ins 2, PgDn 2.
    EXPECT_EQ(game.laserAzimuth, 3);
    EXPECT_EQ(game.laserElevation, 2 - 20);
    EXPECT_EQ(game.thrustMarkZ, 10);
    EXPECT_EQ(game.thrustMarkX, 10);
    EXPECT_EQ(game.thrustMarkY, 10);
}

// What a key command may change; a code that is no command changes none of it.
struct CommandFields {
    double azimuth, elevation, thrustX, thrustY, thrustZ;
    int16_t markX, markY, markZ, location, sector, target;
    bool laserOn, refuel, ended, shipOneMarked;
    bool operator==(const CommandFields&) const = default;
};

CommandFields Commanded() {
    return {game.laserAzimuth,    game.laserElevation, game.thrustX,
            game.thrustY,         game.thrustZ,        game.thrustMarkX,
            game.thrustMarkY,     game.thrustMarkZ,    game.currentLocation,
            game.currentSector,   game.warpTarget,     game.laserOn,
            game.refuelRequested, game.playEnded,      game.shipDestroyed[1][game.currentLocation]};
}

bool IsCommand(KeyCode upper) {
    static const std::string kOrdinary = "K123456Q-+AZR ";
    static const std::vector<int> kExtended = {210, 211, 205, 244, 203, 243, 200, 201, 208, 209};
    return (upper < 128 && kOrdinary.find(static_cast<char>(upper)) != std::string::npos) ||
           std::find(kExtended.begin(), kExtended.end(), upper) != kExtended.end();
}

TEST_F(DesktopKeysGame, EveryOrdinaryCodeAndEveryScanCodeIsHandledOrIgnoredSafely) {
    // The desktop's way to each ordinary code: its character typed, or a control key.
    std::map<uint8_t, char32_t> typedAs;
    for (char32_t c = 0x20; c < 0x2600; ++c) {
        if (const auto code = Cp437FromUnicode(c); code && !typedAs.count(*code)) {
            typedAs[*code] = c;
        }
    }
    struct Code {
        bool extended;
        uint8_t value;
    };
    std::vector<Code> all;
    for (int c = 1; c <= 255; ++c) all.push_back({false, static_cast<uint8_t>(c)});
    for (int s = 0; s <= 255; ++s) all.push_back({true, static_cast<uint8_t>(s)});

    int viaDesktop = 0;
    for (const Code& k : all) {
        // The freighter goes back to a fresh start whenever a key has ended play.
        if (game.playEnded) {
            TearDown();
            SetUp();
        }
        KeyBuffer& buffer = backend.keyboard.Buffer();
        if (!k.extended && typedAs.count(k.value)) {
            Press(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KMOD_NONE, Utf8(typedAs[k.value]).c_str());
        } else if (!k.extended && k.value >= 1 && k.value <= 26) {
            Press(SDLK_a + (k.value - 1), static_cast<SDL_Scancode>(SDL_SCANCODE_A + k.value - 1),
                  KMOD_LCTRL);
        } else if (!k.extended && k.value == 27) {
            Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        } else {
            // No desktop key gives it: straight into the buffer, as the PC's would hold it.
            buffer.Push(k.extended ? Keystroke::Extended(k.value) : Keystroke::Char(k.value),
                        false);
            --viaDesktop;
        }
        ++viaDesktop;
        ASSERT_EQ(buffer.Waiting(), 1u) << (k.extended ? "scan " : "code ") << int{k.value};
        const CommandFields before = Commanded();
        const bool laserWasOn = game.laserOn;
        ASSERT_TRUE(Frame()) << (k.extended ? "scan " : "code ") << int{k.value};
        // An extended key reads as 128 + its scan code, modulo 256; then, like every code read in
        // play, a small letter is taken as the capital (so scan 225 reads as 97 and acts as A).
        const int read = k.extended ? (k.value + 128) % 256 : k.value;
        const KeyCode expected =
            static_cast<KeyCode>(read >= 'a' && read <= 'z' ? read - 'a' + 'A' : read);
        EXPECT_EQ(game.lastKey, expected) << (k.extended ? "scan " : "code ") << int{k.value};
        if (!IsCommand(expected)) {
            CommandFields after = Commanded();
            // The laser's own kills, the end of a freighter that dies, and the thrust cut when the
            // thrusters run dry, are no key's doing.
            if (laserWasOn) after.shipOneMarked = before.shipOneMarked;
            if (game.playerKilled) after.ended = before.ended;
            if (game.hydrogenOut) {
                after.thrustX = before.thrustX;
                after.thrustY = before.thrustY;
                after.thrustZ = before.thrustZ;
            }
            EXPECT_TRUE(after == before)
                << "code " << int{expected} << " is no command but changed the state: azimuth "
                << before.azimuth << " -> " << after.azimuth << ", elevation " << before.elevation
                << " -> " << after.elevation << ", location " << before.location << " -> "
                << after.location << ", target " << before.target << " -> " << after.target
                << ", ship 1 " << before.shipOneMarked << " -> " << after.shipOneMarked;
        }
        EXPECT_EQ(game.playEnded, expected == 'Q' || game.playerKilled) << "code " << int{expected};
    }
    // Every printable character, the upper half, the control letters and Esc come from the
    // desktop itself: 95 + 128 + 26 + 1 codes.
    EXPECT_EQ(viaDesktop, 250);
}

}  // namespace
