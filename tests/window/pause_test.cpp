// The Pause key and the freeze while unseen, as the window back ends follow them: when the
// program halts, which key ends the halt (and is thrown away), the game's clock, and the speaker.
#include "platform/window/pause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One thing the window reports, at a moment; and whether the program is halted after it.
enum class Step { Pause, Key, Hide, Show, PlayBegins, PlayEnds };
struct Event {
    Step step;
    bool haltedAfter;
    bool discarded = false;  // for Key: the press ended a halt and goes
};

void Apply(PauseState& p, const Event& e, double now) {
    switch (e.step) {
        case Step::Pause:
            p.PauseKey(now);
            break;
        case Step::Key:
            EXPECT_EQ(p.KeyPress(now), e.discarded);
            break;
        case Step::Hide:
        case Step::Show:
            p.SetSeen(e.step == Step::Show, now);
            break;
        case Step::PlayBegins:
        case Step::PlayEnds:
            p.SetInPlay(e.step == Step::PlayBegins, now);
            break;
    }
}

struct Case {
    std::string name;
    std::vector<Event> events;
};

TEST(PauseState, HaltsAndResumesAsTheWindowReports) {
    using S = Step;
    const std::vector<Case> cases = {
        {"Pause, then a key that goes, then a key that counts",
         {{S::Pause, true}, {S::Key, false, true}, {S::Key, false, false}}},
        {"Pause outside play too", {{S::Pause, true}, {S::Key, false, true}}},
        {"Pause pressed again ends the halt",
         {{S::Pause, true}, {S::Pause, false}, {S::Key, false}}},
        {"keys without Pause never halt", {{S::Key, false}, {S::Key, false}}},
        {"hidden outside play: nothing changes",
         {{S::Hide, false}, {S::Show, false}, {S::Key, false}}},
        {"hidden in play halts; shown again it stays halted until a key",
         {{S::PlayBegins, false},
          {S::Hide, true},
          {S::Show, true},
          {S::Key, false, true},
          {S::Key, false}}},
        {"a key after hiding resumes even before the window says it is seen",
         {{S::PlayBegins, false}, {S::Hide, true}, {S::Key, false, true}, {S::Key, false}}},
        {"play that begins unseen begins halted",
         {{S::Hide, false}, {S::PlayBegins, true}, {S::Key, false, true}}},
        {"unseen, then a key before play: play begins running",
         {{S::Hide, false}, {S::Key, false}, {S::PlayBegins, false}}},
        {"after play, hiding halts no more",
         {{S::PlayBegins, false}, {S::PlayEnds, false}, {S::Hide, false}, {S::Key, false}}},
        {"Pause in play, then hidden: one halt, one key ends it",
         {{S::PlayBegins, false},
          {S::Pause, true},
          {S::Hide, true},
          {S::Show, true},
          {S::Key, false, true},
          {S::Key, false}}},
        {"hidden twice: halted again after the first key",
         {{S::PlayBegins, false},
          {S::Hide, true},
          {S::Key, false, true},
          {S::Hide, true},
          {S::Key, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PauseState p;
        double now = 1000;
        for (size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE(i);
            Apply(p, c.events[i], now);
            EXPECT_EQ(p.Paused(), c.events[i].haltedAfter);
            now += 10;
        }
    }
}

TEST(PauseState, TheReasonTellsThePauseKeyFromTheUnseenWindow) {
    PauseState p;
    p.PauseKey(0);
    EXPECT_EQ(p.Why(), PauseState::Reason::Key);
    p.KeyPress(1);
    EXPECT_EQ(p.Why(), PauseState::Reason::None);
    p.SetInPlay(true, 2);
    p.SetSeen(false, 3);
    EXPECT_EQ(p.Why(), PauseState::Reason::Unseen);
    EXPECT_FALSE(p.Seen());
}

TEST(PauseState, TheGameClockStandsStillWhileHaltedAndGoesOnFromWhereItStood) {
    PauseState p;
    EXPECT_DOUBLE_EQ(p.GameMs(500), 500);
    p.PauseKey(1000);
    EXPECT_DOUBLE_EQ(p.GameMs(1000), 1000);
    EXPECT_DOUBLE_EQ(p.GameMs(4000), 1000) << "no time passes while halted";
    EXPECT_DOUBLE_EQ(p.PausedMs(4000), 3000);
    p.KeyPress(4000);
    EXPECT_DOUBLE_EQ(p.GameMs(4000), 1000);
    EXPECT_DOUBLE_EQ(p.GameMs(4250), 1250) << "and time goes on at its pace";

    // A second halt adds to the first, the unseen window's as much as the key's.
    p.SetInPlay(true, 5000);
    p.SetSeen(false, 5000);
    EXPECT_DOUBLE_EQ(p.GameMs(7000), 2000);
    p.SetSeen(true, 7000);
    EXPECT_DOUBLE_EQ(p.GameMs(8000), 2000) << "seen again, still halted";
    p.KeyPress(8000);
    EXPECT_DOUBLE_EQ(p.PausedMs(8000), 6000);
    EXPECT_DOUBLE_EQ(p.GameMs(9000), 3000);

    // The game's clock never runs backwards, even when the steady clock reports a halt that
    // ended before it began.
    p.PauseKey(10000);
    p.KeyPress(9990);
    EXPECT_DOUBLE_EQ(p.PausedMs(10000), 6000);
}

TEST(PauseState, AToneStopsWhenHaltedAndIsNotResumedHalfHeard) {
    PauseState p;
    p.ToneOn(440);
    EXPECT_EQ(p.SpeakerHz(), 440);
    p.PauseKey(0);
    EXPECT_EQ(p.SpeakerHz(), 0) << "no tone sounds while halted";
    p.KeyPress(100);
    EXPECT_EQ(p.SpeakerHz(), 0) << "the burst the halt cut off stays silent";
    p.ToneOff();
    p.ToneOn(880);
    EXPECT_EQ(p.SpeakerHz(), 880) << "the next tone sounds";
    p.ToneOff();
    EXPECT_EQ(p.SpeakerHz(), 0);
}

}  // namespace
