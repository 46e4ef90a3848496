// The screens a page tells apart by the program's key reads and its play: title, briefing
// question, briefing pages, play and the score screen.
#include "platform/window/screen_phase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A run of the program as the platform sees it: 'k' a key read (with the byte it gave after
// the ':'), 'P' play begins, 'E' play ends; and the phase after each step.
struct Step {
    char what;
    uint8_t byte;
    ScreenPhase phase;
};

TEST(ScreenPhases, FollowTheProgramFromTitleToScore) {
    using P = ScreenPhase;
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"no briefing",
         {{'k', 'x', P::Title},
          {'k', 'n', P::Question},
          {'P', 0, P::Play},
          {'E', 0, P::Play},
          {'k', 13, P::Score}}},
        {"the briefing and the guide",
         {{'k', 'x', P::Title},
          {'k', 'y', P::Question},
          {'k', ' ', P::Briefing},
          {'k', ' ', P::Briefing},
          {'P', 0, P::Play},
          {'E', 0, P::Play},
          {'k', 'x', P::Score}}},
        // An extended key's two bytes are one keystroke: the title's arrow leaves the title only.
        {"an extended key on the title",
         {{'k', 0, P::Title}, {'k', 72, P::Title}, {'k', 'n', P::Question}, {'P', 0, P::Play}}},
        // Keys read in play (one a frame) are no screen's.
        {"keys in play",
         {{'k', 'x', P::Title},
          {'k', 'n', P::Question},
          {'P', 0, P::Play},
          {'k', 0, P::Play},
          {'k', 75, P::Play},
          {'k', 'q', P::Play},
          {'E', 0, P::Play},
          {'k', 0, P::Score},
          {'k', 80, P::Score}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenPhases phases;
        EXPECT_EQ(phases.Current(), P::Starting);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            if (s.what == 'k') {
                EXPECT_EQ(phases.OnKeyRead(), s.phase);
                phases.OnByteRead(s.byte);
            } else if (s.what == 'P') {
                EXPECT_EQ(phases.OnPlayBegins(), s.phase);
            } else {
                EXPECT_EQ(phases.OnPlayEnds(), s.phase);
            }
            EXPECT_EQ(phases.Current(), s.phase);
        }
    }
}

// The names the page's hints are kept under.
TEST(ScreenPhases, EachPhaseHasTheNameThePageKnowsItBy) {
    const std::pair<ScreenPhase, std::string> names[] = {
        {ScreenPhase::Starting, "starting"}, {ScreenPhase::Title, "title"},
        {ScreenPhase::Question, "question"}, {ScreenPhase::Briefing, "briefing"},
        {ScreenPhase::Play, "play"},         {ScreenPhase::Score, "score"},
        {ScreenPhase::Again, "again"},       {ScreenPhase::Continue, "continue"},
        {ScreenPhase::Held, "held"},
    };
    for (const auto& [phase, name] : names) EXPECT_EQ(ScreenPhaseName(phase), name);
}

}  // namespace
