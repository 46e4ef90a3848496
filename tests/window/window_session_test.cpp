// The window session both window back ends share, driven through a host without a window: the
// pause and what it holds, the program's keys, the pictures' pace, the waits and the game's
// clock. Every time here is the fake host's clock.
#include "platform/window/window_session.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/graphics.h"
#include "window/fake_window_host.h"

namespace {

constexpr PcModifiers kAlt{.alt = true};

class WindowSessionTest : public testing::Test {
  protected:
    void SetUp() override {
        SetGraphMode(0);  // the drawing state the game starts from
        host.Attach(session);
        std::string why;
        ASSERT_TRUE(session.OpenScreen(why));
        host.draws.clear();
    }

    // The picture changes: one pixel takes the next colour.
    void ChangePicture() {
        colour_ = static_cast<int16_t>(colour_ % 15 + 1);
        PutPixel(10, 10, colour_);
    }

    // Hundredths of a second since midnight, as the game reads the clock.
    int Hundredths() {
        const TimeOfDayValue t = session.TimeOfDay();
        return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
    }

    FakeWindowHost host;
    WindowSession session{&host};

  private:
    int16_t colour_ = 0;
};

TEST_F(WindowSessionTest, APauseStretchesADelayByItsLengthAndThePressEndingItNeverReachesTheGame) {
    host.PressAt(30, PcKey::kPause);
    host.At(100, [&] { EXPECT_TRUE(host.shownPaused) << "the window says the game is paused"; });
    host.PressAt(530, PcKey::kA);  // ends the pause: 500 ms paused
    session.DelayMs(100);
    EXPECT_DOUBLE_EQ(host.now, 600);
    EXPECT_FALSE(host.keys.Available()) << "the key that ended the pause is not the game's";
    EXPECT_FALSE(host.shownPaused);
    // Paused, the picture was shown dimmed, and in its own colours again once the pause ended.
    ASSERT_EQ(host.draws.size(), 2u);
    EXPECT_TRUE(host.draws.front().dimmed);
    EXPECT_TRUE(host.draws.front().whole);
    EXPECT_FALSE(host.draws.back().dimmed);
    EXPECT_TRUE(host.draws.back().whole);
    ChangePicture();
    session.DelayMs(20);
    ASSERT_EQ(host.draws.size(), 3u);
    EXPECT_FALSE(host.draws.back().dimmed);
    EXPECT_FALSE(host.draws.back().whole) << "only what changed";

    // The next key is the game's again; a key wait is stretched as a delay is, and the keys
    // pressed while paused (all but the one that ends it, which goes too) reach nothing.
    host.PressAt(host.now + 10, PcKey::kPause);
    host.PressAt(host.now + 20, PcKey::kB);
    host.PressAt(host.now + 30, PcKey::kC);
    EXPECT_EQ(session.ReadKeyByte(), 'c');
}

TEST_F(WindowSessionTest, ModifiersAloneDoNotEndAPauseAndRepeatsCountForNothing) {
    host.PressAt(0, PcKey::kPause);
    host.PressAt(10, PcKey::kModifier);
    host.PressAt(20, PcKey::kA, {}, true);  // a repeat of a key held before the pause
    host.PressAt(300, PcKey::kEscape);
    session.DelayMs(50);
    EXPECT_DOUBLE_EQ(host.now, 350);
    EXPECT_FALSE(host.keys.Available());
}

TEST_F(WindowSessionTest, WhereEventsComeOnlyAfterASleepAKeyWaitSleepsARefreshAtATime) {
    host.eventsOnlyAfterSleeping = true;
    host.keyWaitSliceMs = host.refreshMs;
    host.PressAt(5, PcKey::kEscape);
    EXPECT_EQ(session.ReadKeyByte(), 27);
    EXPECT_DOUBLE_EQ(host.now, host.refreshMs);
    // A delay is one sleep, whatever the slice.
    const int waits = host.waits;
    session.DelayMs(150);
    EXPECT_EQ(host.waits, waits + 1);
    EXPECT_DOUBLE_EQ(host.now, host.refreshMs + 150);
}

TEST_F(WindowSessionTest, TheTimeOfDayLeavesOutTheTimePaused) {
    host.wallAtZeroMs = 1.8e12;
    const int before = Hundredths();
    host.PressAt(0, PcKey::kPause);
    host.PressAt(5000, PcKey::kEnter);
    session.DelayMs(1000);
    EXPECT_DOUBLE_EQ(host.now, 6000);
    // Of the six seconds, only the delay's one passed for the game.
    EXPECT_EQ((Hundredths() - before + 8640000) % 8640000, 100);
}

TEST_F(WindowSessionTest, ProgramKeysActOnceAPressAndNeverReachTheGame) {
    struct Case {
        const char* what;
        PcKey key;
        PcModifiers mods;
        int toggles, screenshots;
    };
    const Case cases[] = {
        {"F11", PcKey::kF11, {}, 1, 0},
        {"Alt+Enter", PcKey::kEnter, kAlt, 1, 0},
        {"Alt+keypad Enter", PcKey::kKeypadEnter, kAlt, 1, 0},
        {"F12", PcKey::kF12, {}, 0, 1},
        {"Ctrl+F12", PcKey::kF12, {.ctrl = true}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindowHost h;
        WindowSession s(&h);
        h.Attach(s);
        std::string why;
        ASSERT_TRUE(s.OpenScreen(why));
        h.PressAt(1, c.key, c.mods);
        h.PressAt(2, c.key, c.mods, true);  // held: its repeats do nothing
        h.PressAt(3, c.key, c.mods, true);
        s.DelayMs(10);
        EXPECT_EQ(h.toggles, c.toggles);
        EXPECT_EQ(h.screenshots, c.screenshots);
        EXPECT_FALSE(h.keys.Available());
    }
}

TEST_F(WindowSessionTest, TheScreenshotsNoteStaysAFewSecondsAfterTheTitle) {
    host.PressAt(10, PcKey::kF12);
    session.DelayMs(100);
    EXPECT_EQ(host.shownNote, "screenshot saved");
    session.DelayMs(2800);
    EXPECT_EQ(host.shownNote, "screenshot saved");
    session.DelayMs(200);
    EXPECT_EQ(host.shownNote, "");
}

TEST_F(WindowSessionTest, WhilePausedFullScreenStillWorksAndTheScreenshotKeyEndsThePause) {
    host.PressAt(0, PcKey::kPause);
    host.PressAt(100, PcKey::kEnter, kAlt);
    host.PressAt(200, PcKey::kF12);
    session.DelayMs(10);
    EXPECT_DOUBLE_EQ(host.now, 210);
    EXPECT_EQ(host.toggles, 1);
    EXPECT_EQ(host.screenshots, 0);
}

TEST_F(WindowSessionTest, AddedProgramKeysAreHandledInTheSamePlace) {
    int volume = 0;
    session.AddProgramKey(
        [](const WindowKeyPress& p) { return p.key == PcKey::kKeypadPlus && p.mods.ctrl; },
        [&] { ++volume; });
    host.PressAt(1, PcKey::kKeypadPlus, {.ctrl = true});
    host.PressAt(2, PcKey::kKeypadPlus);  // without Ctrl it is the game's '+'
    session.DelayMs(10);
    EXPECT_EQ(volume, 1);
    ASSERT_TRUE(host.keys.Available());
    EXPECT_EQ(host.keys.ReadByte(), '+');
    EXPECT_FALSE(host.keys.Available());
    // Paused, it is a key like any other: it ends the pause and does nothing.
    host.PressAt(20, PcKey::kPause);
    host.PressAt(40, PcKey::kKeypadPlus, {.ctrl = true});
    session.DelayMs(30);
    EXPECT_EQ(volume, 1);
    EXPECT_FALSE(session.Paused());
}

TEST_F(WindowSessionTest, PicturesAreShownAtMostOnceARefreshAndOnlyWhenTheyChanged) {
    // The picture changes every millisecond through a delay of 200.
    for (int t = 1; t < 200; ++t) {
        host.At(t, [&] { ChangePicture(); });
    }
    session.DelayMs(200);
    ASSERT_GE(host.draws.size(), 11u);
    EXPECT_LE(host.draws.size(), 13u);
    for (size_t i = 1; i < host.draws.size(); ++i) {
        EXPECT_GE(host.draws[i].atMs - host.draws[i - 1].atMs, host.refreshMs - 1e-9) << "at " << i;
    }
    // A still picture is not shown again, however long the program waits or polls.
    session.DelayMs(100);
    const size_t still = host.draws.size();
    session.DelayMs(500);
    for (int i = 0; i < 50; ++i) session.KeyAvailable();
    EXPECT_EQ(host.draws.size(), still);
    // Hidden, nothing is shown; seen again, the picture is drawn whole.
    host.visible = false;
    ChangePicture();
    session.DelayMs(100);
    EXPECT_EQ(host.draws.size(), still);
    host.visible = true;
    session.DelayMs(100);
    ASSERT_EQ(host.draws.size(), still + 1);
    EXPECT_TRUE(host.draws.back().whole);
}

TEST_F(WindowSessionTest, APictureToBeErasedIsShownAtOnceAfterTheOneBeforeHadItsRefresh) {
    host.now = 100;
    ChangePicture();
    session.KeyAvailable();
    ASSERT_EQ(host.draws.size(), 1u);
    const double first = host.draws.back().atMs;
    host.now += 5;
    ChangePicture();
    session.OnPictureToShow();
    ASSERT_EQ(host.draws.size(), 2u);
    EXPECT_DOUBLE_EQ(host.draws.back().atMs, first + host.refreshMs);
    EXPECT_DOUBLE_EQ(host.now, first + host.refreshMs);
}

TEST_F(WindowSessionTest, TheFrameDelayGivesBackTheTimeSpentShowingThePicture) {
    host.drawCostMs = 7;
    host.now = 100;
    ChangePicture();
    EXPECT_FALSE(session.KeyAvailable());
    ASSERT_EQ(host.draws.size(), 1u);
    EXPECT_DOUBLE_EQ(host.now, 107);
    session.DelayMs(50);
    EXPECT_DOUBLE_EQ(host.now, 150) << "the frame lasts its work and its delay";
}

TEST_F(WindowSessionTest, DuringPlayAWindowOutOfSightPausesUnlessTurnedOff) {
    for (const bool pauses : {true, false}) {
        SCOPED_TRACE(pauses ? "pauses when unseen" : "a watched replay");
        FakeWindowHost h;
        WindowSession s(&h);
        h.Attach(s);
        std::string why;
        ASSERT_TRUE(s.OpenScreen(why));
        s.SetPausesWhenUnseen(pauses);
        s.OnFrameEvent(FrameEvent::PlayBegins, 1);
        h.At(10, [&] { s.SetSeen(false); });
        h.At(400, [&] { s.SetSeen(true); });  // seen again: a key still has to end the pause
        h.PressAt(1000, PcKey::kEnter);
        s.DelayMs(100);
        EXPECT_DOUBLE_EQ(h.now, pauses ? 1090 : 100);
        // The press is the game's only when it ended no pause.
        EXPECT_EQ(h.keys.Available(), false);
        s.DelayMs(1000);
        EXPECT_EQ(h.keys.Available(), !pauses);
    }
    // Outside play, the window out of sight pauses nothing.
    host.At(10, [&] { session.SetSeen(false); });
    session.DelayMs(100);
    EXPECT_DOUBLE_EQ(host.now, 100);
    // Play that begins unseen begins paused.
    host.PressAt(500, PcKey::kEnter);
    session.OnFrameEvent(FrameEvent::PlayBegins, 1);
    EXPECT_DOUBLE_EQ(host.now, 500);
}

TEST_F(WindowSessionTest, TonesStopWhilePausedAndTonesUnder19HzChangeNothing) {
    session.ToneOn(440);
    session.ToneOn(18);
    EXPECT_EQ(host.tones, (std::vector<int>{440}));
    session.ToneOn(19);
    EXPECT_EQ(host.tones.back(), 19);
    host.PressAt(0, PcKey::kPause);
    host.PressAt(100, PcKey::kA);
    session.DelayMs(10);
    // Cut off by the pause, the tone is not taken up again.
    EXPECT_EQ(host.tones, (std::vector<int>{440, 19, 0}));
    session.ToneOn(880);
    EXPECT_EQ(host.tones.back(), 880);
}

TEST_F(WindowSessionTest, AProgramScreenTakesTheKeysAndTheGamesClockStandsStill) {
    host.wallAtZeroMs = 1.8e12;
    const int before = Hundredths();
    std::vector<PcKey> seen;
    host.PressAt(100, PcKey::kY);
    host.PressAt(200, PcKey::kF11);  // the program's own keys still work
    host.PressAt(300, PcKey::kN);
    session.RunProgramScreen([&](const WindowKeyPress& p) {
        seen.push_back(p.key);
        return p.key != PcKey::kN;
    });
    EXPECT_DOUBLE_EQ(host.now, 300);
    EXPECT_EQ(seen, (std::vector<PcKey>{PcKey::kY, PcKey::kN}));
    EXPECT_EQ(host.toggles, 1);
    EXPECT_FALSE(host.keys.Available());
    EXPECT_EQ(Hundredths(), before);
    // The game's keys are its own again.
    host.PressAt(310, PcKey::kY);
    EXPECT_EQ(session.ReadKeyByte(), 'y');
}

// A program screen over the game's own picture, dimmed (a game brought back waits so for the
// player): the picture is drawn dimmed while it stands and in its own colours after it; a held
// key's repeats reach the screen as well as its first press.
TEST_F(WindowSessionTest, ADimmedProgramScreenDimsThePictureAndHearsAHeldKey) {
    ChangePicture();
    host.PressAt(100, PcKey::kBackspace);
    host.PressAt(150, PcKey::kBackspace, {}, true);
    host.PressAt(200, PcKey::kX);
    std::vector<bool> repeats;
    session.RunProgramScreen(
        [&](const WindowKeyPress& p) {
            repeats.push_back(p.repeat);
            return p.key != PcKey::kX;
        },
        true);
    ASSERT_FALSE(host.draws.empty());
    EXPECT_TRUE(host.draws.back().dimmed);
    EXPECT_EQ(repeats, (std::vector<bool>{false, true, false}));
    ChangePicture();
    session.DelayMs(50);
    EXPECT_FALSE(host.draws.back().dimmed);
}

}  // namespace
