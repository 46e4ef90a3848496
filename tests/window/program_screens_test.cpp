// The program's own screens: every line in its place, word for word and in its colour, checked
// against the same line drawn alone in the 8x8 font, centred; and the title's red name above.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts/registration.h"
#include "platform/graphics/graphics.h"
#include "platform/window/program_screens.h"
#include "support/test_support.h"

namespace {

using Frame = std::vector<uint8_t>;

Frame Grab() {
    return Frame(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
}

struct Expected {
    int y;
    uint8_t colour;
    std::string text;
};

// The line alone: the 8x8 font, centred on x 320, its top row at y.
Frame Alone(const Expected& e) {
    SetGraphMode(kMode640x350);
    SetTextJustify(kCenterText, kTopText);
    SetColor(e.colour);
    OutTextXY(kScreenWidth / 2, e.y, e.text);
    return Grab();
}

// Each expected line's rows are exactly the line drawn alone; below the title, every row that no
// expected line holds is black.
void ExpectLines(const Frame& got, const std::vector<Expected>& lines) {
    std::vector<bool> covered(kScreenHeight, false);
    for (const Expected& e : lines) {
        SCOPED_TRACE(e.text);
        const Frame want = Alone(e);
        int differ = 0;
        for (int y = e.y; y < e.y + 8; ++y) {
            covered[static_cast<size_t>(y)] = true;
            for (int x = 0; x < kScreenWidth; ++x) {
                const size_t i = static_cast<size_t>(y * kScreenWidth + x);
                differ += got[i] != want[i];
            }
        }
        EXPECT_EQ(differ, 0);
    }
    int stray = 0;
    for (int y = kScreenTitleY + 48; y < kScreenHeight; ++y) {
        if (covered[static_cast<size_t>(y)]) continue;
        for (int x = 0; x < kScreenWidth; ++x) stray += got[static_cast<size_t>(y * kScreenWidth + x)] != 0;
    }
    EXPECT_EQ(stray, 0) << "pixels outside the expected lines";
}

// The game's name in red at the top, in the title's stroked font, and nothing else there.
void ExpectTitle(const Frame& got) {
    int red = 0, other = 0, top = kScreenHeight, bottom = -1;
    for (int y = 0; y < kScreenTitleY + 48; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint8_t c = got[static_cast<size_t>(y * kScreenWidth + x)];
            if (c == kTitleColour) {
                ++red;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            } else if (c != 0) {
                ++other;
            }
        }
    }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(top, kScreenTitleY);
    EXPECT_GT(bottom - top, 16);  // the stroked font, taller than the 8x8 one
}

BestGameLine Game(int score, int kills, bool won, bool killed, int sector, const char* date) {
    return {.score = score, .kills = kills, .won = won, .killed = killed, .sector = sector,
            .date = date};
}

const std::vector<BestGameLine> kBest = {
    Game(1840, 92, true, false, 10, "2026-12-20 21:04"),
    Game(1200, 70, false, true, 8, "2026-12-24 09:12"),
    Game(560, 38, false, true, 6, "2026-12-25 07:30"),
    Game(300, 25, false, false, 4, "2026-12-19 18:00"),
    Game(40, 12, false, true, 2, "2026-12-25 07:41"),
    Game(-100, 5, false, true, 1, "2026-12-21 10:10"),
};

class ProgramScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        fonts::ForgetRegistrations();
        SetGraphMode(kMode640x350);
    }
    void TearDown() override { fonts::ForgetRegistrations(); }
};

struct RankCase {
    const char* name;
    int rank;
    const char* rankLine;  // empty: none
};

class PlayAgainScreen : public ProgramScreens, public ::testing::WithParamInterface<RankCase> {};

TEST_P(PlayAgainScreen, ShowsTheOutcomeTheScoreAndTheBestGamesWithThisOnesPlace) {
    const RankCase& c = GetParam();
    PlayAgainFacts facts;
    facts.game = Game(560, 38, false, true, 6, "2026-12-25 07:30");
    facts.best = kBest;
    facts.rank = c.rank;
    DrawPlayAgainScreen(facts, true);
    const Frame got = Grab();
    ExpectTitle(got);

    std::vector<Expected> lines = {
        {kOutcomeY, 15, "Destroyed in sector 6, 38 kills"},
        {kScoreY, 14, "Score: 560"},
        {kBestHeadingY, 11, "Best games"},
        {kBestFirstY, 7, " 1.   1840  92 kills  passed the tenth gate   2026-12-20 21:04"},
        {kBestFirstY + 14, 7, " 2.   1200  70 kills  destroyed in sector 8   2026-12-24 09:12"},
        {kBestFirstY + 28, 7, " 3.    560  38 kills  destroyed in sector 6   2026-12-25 07:30"},
        {kBestFirstY + 42, 7, " 4.    300  25 kills  quit in sector 4        2026-12-19 18:00"},
        {kBestFirstY + 56, 7, " 5.     40  12 kills  destroyed in sector 2   2026-12-25 07:41"},
        {kPromptY, 15, "Enter: play again   Esc: quit"},
    };
    if (c.rank >= 1 && c.rank <= 5) lines[2 + static_cast<size_t>(c.rank)].colour = 14;
    if (*c.rankLine != '\0') lines.push_back({kRankY, 14, c.rankLine});
    ExpectLines(got, lines);
}

INSTANTIATE_TEST_SUITE_P(
    Ranks, PlayAgainScreen,
    ::testing::Values(RankCase{"third", 3, ""}, RankCase{"first", 1, ""},
                      RankCase{"eighth", 8, "This game is number 8 of the best"},
                      RankCase{"not among them", 0, "This game is not among the ten best"}),
    LettersAndDigitsOfName<RankCase>);

// The first kept game: no list yet, and the prompt in dark grey until the screen takes keys.
TEST_F(ProgramScreens, TheFirstGameHasNoListAndThePromptIsGreyUntilKeysCount) {
    PlayAgainFacts facts;
    facts.game = Game(-300, 0, false, false, 1, "2026-12-25 07:30");
    DrawPlayAgainScreen(facts, false);
    const Frame waiting = Grab();
    DrawPlayAgainPrompt(true);
    const Frame ready = Grab();
    ExpectLines(waiting, {{kOutcomeY, 15, "Quit in sector 1, 0 kills"},
                          {kScoreY, 14, "Score: -300"},
                          {kPromptY, 8, "Enter: play again   Esc: quit"}});
    ExpectLines(ready, {{kOutcomeY, 15, "Quit in sector 1, 0 kills"},
                         {kScoreY, 14, "Score: -300"},
                         {kPromptY, 15, "Enter: play again   Esc: quit"}});
}

TEST_F(ProgramScreens, TheOfferToContinueSaysWhenAndWhereTheGameWasLeft) {
    DrawContinueOffer("2026-12-25 07:30", 3, 1);
    const Frame got = Grab();
    ExpectTitle(got);
    ExpectLines(got, {{kOutcomeY + 32, 15, "Continue the game you left on 2026-12-25 07:30:"},
                      {kOutcomeY + 48, 14, "sector 3, 1 kill"},
                      {kPromptY, 15, "Enter: continue   any other key: a new game"}});
}

// A won game's outcome, and every line within the screen's width.
TEST_F(ProgramScreens, EveryTextFitsTheScreen) {
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    const BestGameLine widest = Game(-32768, 32767, false, true, 10, "2026-12-25 07:30");
    EXPECT_LE(TextWidth(BestGameText(10, widest)), kScreenWidth);
    EXPECT_LE(TextWidth(ContinueQuestion("2026-12-25 07:30")), kScreenWidth);
    EXPECT_LE(TextWidth(kContinuePrompt), kScreenWidth);
    EXPECT_EQ(OutcomeText(true, false, 10), "passed the tenth gate");
}

}  // namespace
