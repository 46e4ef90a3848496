/*
 * Builds the texts shown between games and draws them as two full screens, the play-again screen
 * and the offer to continue. Both begin with StartScreen, which clears the picture and leaves the
 * small font and centred justification set; the lines placed by Centred rely on that state. The
 * prompt can also be redrawn alone, so it sets the state again itself.
 */
#include "platform/window/program_screens.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics/graphics.h"

// A win takes precedence: `killed` and `sector` are then ignored.
std::string OutcomeText(bool won, bool killed, int sector) {
    if (won) return "passed the tenth gate";
    return (killed ? "destroyed in sector " : "quit in sector ") + std::to_string(sector);
}

std::string KillsText(int kills) {
    return std::to_string(kills) + (kills == 1 ? " kill" : " kills");
}

std::string ScoreLine(int score) {
    return "Score: " + std::to_string(score);
}

std::string BestGameText(int place, const BestGameLine& g) {
    // 8x8 cells: place, score, kills and outcome in columns, then the date.
    char line[96];
    // The padding gives lines of equal length while the values fit, so the columns still align
    // though each line is centred by itself. With a 16-character date that is 62 cells, 496 of the
    // 640 pixels. Longer text is cut at the buffer's end.
    std::snprintf(line, sizeof line, "%2d. %6d  %-9s %-23s %s", place, g.score,
                  KillsText(g.kills).c_str(), OutcomeText(g.won, g.killed, g.sector).c_str(),
                  g.date.c_str());
    return line;
}

std::string RankText(int rank) {
    return rank > 0 ? "This game is number " + std::to_string(rank) + " of the best"
                    : "This game is not among the ten best";
}

std::string ContinueQuestion(const std::string& date) {
    return "Continue the game you left on " + date + ":";
}

std::string ContinueWhere(int sector, int kills) {
    return "sector " + std::to_string(sector) + ", " + KillsText(kills);
}

namespace {

void Centred(int y, uint8_t colour, const std::string& text) {
    SetColor(colour);
    OutTextXY(kScreenWidth / 2, y, text);
}

// A black screen with the game's name at its top, as the title has it; the rest in the 8x8 font.
void StartScreen() {
    // The full viewport comes first, so that the clearing covers the whole picture and later
    // coordinates count from its corner.
    SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
    ClearViewPort();
    RegisterBGIfont(kTriplexFontData);
    SetTextJustify(kCenterText, kTopText);
    SetTextStyle(kTriplexFont, kHorizDir, 4);
    Centred(kScreenTitleY, kTitleColour, "KOVRA");
    SetTextStyle(kDefaultFont, kHorizDir, 1);
}

}  // namespace

void DrawPlayAgainPrompt(bool takesKeys) {
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    SetTextJustify(kCenterText, kTopText);
    Centred(kPromptY, takesKeys ? kTextColour : kWaitingColour, kPlayAgainPrompt);
}

void DrawPlayAgainScreen(const PlayAgainFacts& facts, bool takesKeys) {
    StartScreen();
    const BestGameLine& g = facts.game;
    std::string outcome = OutcomeText(g.won, g.killed, g.sector);
    // Every outcome text starts with a lower-case ASCII letter, so the shift is valid: "quit"
    // becomes "Quit".
    outcome[0] = static_cast<char>(outcome[0] - 'a' + 'A');
    Centred(kOutcomeY, kTextColour, outcome + ", " + KillsText(g.kills));
    Centred(kScoreY, kThisGameColour, ScoreLine(g.score));
    if (!facts.best.empty()) {
        Centred(kBestHeadingY, kHeadingColour, "Best games");
        const int shown = std::min<int>(kBestShown, static_cast<int>(facts.best.size()));
        for (int i = 0; i < shown; ++i) {
            Centred(kBestFirstY + kBestStep * i,
                    i + 1 == facts.rank ? kThisGameColour : kOtherGameColour,
                    BestGameText(i + 1, facts.best[static_cast<size_t>(i)]));
        }
        // Ranks 1 to 5 are already highlighted in the list. A rank of 7 gets its own line below,
        // as does 0; with no best games nothing is said.
        if (facts.rank == 0 || facts.rank > kBestShown) {
            Centred(kRankY, kThisGameColour, RankText(facts.rank));
        }
    }
    DrawPlayAgainPrompt(takesKeys);
}

void DrawContinueOffer(const std::string& date, int sector, int kills) {
    StartScreen();
    Centred(kOutcomeY + 32, kTextColour, ContinueQuestion(date));
    Centred(kOutcomeY + 48, kThisGameColour, ContinueWhere(sector, kills));
    Centred(kPromptY, kTextColour, kContinuePrompt);
}
