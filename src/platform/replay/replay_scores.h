// The best games kept in the replay folder: what each replay says of its game (its score, and the
// comments the program writes into it: how play ended, whether the game was continued or rewound),
// for kovra --scores and the play-again screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How play ended, as the replay's result comment says it.
enum class GameOutcome { Unknown, Won, Destroyed, Quit };

// The comment a replay carries when play ends (without "# "):
// "the game ended: score S, K kills, OUTCOME in sector N", OUTCOME being won, destroyed or quit.
std::string ResultComment(int score, int kills, GameOutcome outcome, int sector);
// The comments a continued and a rewound game carry (without "# "): "continued", and
// "rewound N times" (the last such line counts).
std::string ContinuedComment();
std::string RewoundComment(int times);

struct KeptGame {
    std::string path;
    int64_t recorded = 0;  // when it was recorded (a StampNumber)
    int score = 0;
    std::optional<int> kills, sector;  // none when the replay has no result comment
    GameOutcome outcome = GameOutcome::Unknown;
    bool continued = false;
    int rewound = 0;
};

struct BestGames {
    std::vector<KeptGame> games;       // the best first
    std::vector<std::string> damaged;  // files named as replays that are none: skipped
};

// The best `count` finished games of the folder, by score (the earlier first among equals).
BestGames ListBestGames(const std::string& folder, size_t count);
// Where the game of this replay file stands among them: 1 for the best; 0 when it is not among.
size_t RankOf(const BestGames& best, const std::string& path);

// Reads what a replay's text says of its game into `game` (its comments).
void ReadGameComments(std::string_view text, KeptGame& game);

// The list as kovra --scores prints it: a heading and a line for each game.
std::string ScoresTable(const BestGames& best);
