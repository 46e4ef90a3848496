// The program's own screens between games, drawn like the game's: with its graphics library, its
// palette and its fonts, into the 640x350 picture. The play-again screen follows the score
// screen's key: the game's outcome and score, the best kept games with this one's place among
// them, and what Enter and Esc do. The offer to continue comes before the title when the newest
// kept game was left unfinished. A headless run never sees them: only the window programs draw
// them, between runs of the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A kept game as the best games' list shows it.
struct BestGameLine {
    int score = 0;
    int kills = 0;
    bool won = false;     // passed the tenth gate
    bool killed = false;  // the freighter was destroyed
    int sector = 1;       // the sector reached
    std::string date;     // when it was played, "YYYY-MM-DD HH:MM"
};

// "passed the tenth gate", "destroyed in sector S" or "quit in sector S".
std::string OutcomeText(bool won, bool killed, int sector);
// "1 kill", "K kills".
std::string KillsText(int kills);

struct PlayAgainFacts {
    BestGameLine game;               // the game just ended
    std::vector<BestGameLine> best;  // the best kept games, best first; the first five are shown
    int rank = 0;  // this game's place among the best, from 1; 0 when it is not among them
};

// Where the lines stand (each centred on x 320, top rows).
constexpr int kScreenTitleY = 24;
constexpr int kOutcomeY = 88;
constexpr int kScoreY = 104;
constexpr int kBestHeadingY = 136;
constexpr int kBestFirstY = 156;  // then one every kBestStep rows
constexpr int kBestStep = 14;
constexpr int kBestShown = 5;
constexpr int kRankY = 236;
constexpr int kPromptY = 312;

// The colours: the title red, the outcome white, the score and this game's line yellow, the
// heading cyan, the other best games light grey, the prompt white once keys are taken (dark grey
// before).
constexpr uint8_t kTitleColour = 12, kTextColour = 15, kThisGameColour = 14, kHeadingColour = 11,
                  kOtherGameColour = 7, kWaitingColour = 8;

// The texts.
inline constexpr char kPlayAgainPrompt[] = "Enter: play again   Esc: quit";
inline constexpr char kContinuePrompt[] = "Enter: continue   any other key: a new game";
std::string ScoreLine(int score);                // "Score: S"
std::string BestGameText(int place, const BestGameLine& g);  // one line of the best games
std::string RankText(int rank);                  // this game's place when it is not shown above
std::string ContinueQuestion(const std::string& date);  // "Continue the game you left on DATE:"
std::string ContinueWhere(int sector, int kills);       // "sector S, K kills"

// Draws the whole play-again screen; the prompt in dark grey while it takes no key yet.
void DrawPlayAgainScreen(const PlayAgainFacts& facts, bool takesKeys);
// Draws only the prompt again, once the screen takes keys.
void DrawPlayAgainPrompt(bool takesKeys);
// Draws the offer to continue the game left on `date`.
void DrawContinueOffer(const std::string& date, int sector, int kills);

// How long the play-again screen takes no key, so that a key still pressed from the fight cannot
// end it: the keys of its first second are thrown away.
constexpr int kPlayAgainDeafMs = 1000;
