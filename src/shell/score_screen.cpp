// The last screen: the verdict, the score with its penalty, and one key to leave.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "shell/shell.h"
#include "world/game_state.h"

void ShowScoreScreen() {
    // Only the upper area is cleared; the rows of the panel below it stay as play left them.
    SetViewPort(0, 0, 639, 319, true);
    ClearViewPort();
    // Play leaves the text placed by its top-left corner and the colour white.
    SetTextStyle(kSmallFont, kHorizDir, 4);

    // The verdict rests on the kills alone, whatever ended the game.
    if (game.killCount >= 90) {
        ShowSuccessMessage();
    } else {
        ShowFailureMessage();
    }

    OutTextXY(120, 100, std::to_string(game.killCount) + " K'frelish ships buggered:");
    OutTextXY(400, 100, std::to_string(KillPoints()));

    // Being blown up costs less than quitting; passing the tenth gate alive costs nothing.
    if (game.playerKilled) {
        OutTextXY(120, 110, "Penalty for getting yer balls blown off:");
    } else if (!game.gameWon) {
        OutTextXY(120, 110, "Penalty for quitting, like a weenie:");
    }
    if (ScorePenalty() != 0) {
        OutTextXY(400, 110, std::to_string(-ScorePenalty()));
    }

    OutTextXY(120, 150, "Total Score:");
    OutTextXY(400, 150, std::to_string(TotalScore()));

    // Keys typed in the last frames of play must not close the screen.
    FlushKeyboard();
    game.lastKey = ReadKeyByte();
}

int16_t KillPoints() {
    return static_cast<int16_t>(game.killCount * 20);
}

int16_t ScorePenalty() {
    if (game.playerKilled) {
        return 200;
    }
    return game.gameWon ? 0 : 300;
}

int16_t TotalScore() {
    return static_cast<int16_t>(KillPoints() - ScorePenalty());
}

namespace {

// A verdict: three lines, the line added when the freighter was destroyed, and the prompt.
struct Verdict {
    std::string_view lines[3];
    std::string_view death;
    std::string_view prompt;
};

constexpr Verdict kSuccess = {
    {"You did it! You managed to off enough of the slimy little",
     "bastards to enable TFAF forces to repel the attack in the", "Cloud! Yer a real hero, U are!"},
    "Too bad about getting killed and all.",
    "Hit a key, Joe Quimbo. I wanna party with you, Cowboy",
};

constexpr Verdict kFailure = {
    {"Nice going, pal. Now the whole Cloud, maybe even the Gal-",
     "axy itself, is being overrun by those disgusting  Eatees.", "And it's all yer fault!"},
    "At least you had the decency to get killed.",
    "Oh, hit a key.You disgust me",
};

// The lines from (120, 50) down, one every 10 pixels; the prompt centred at the foot of the screen.
void ShowVerdict(const Verdict& v) {
    for (int i = 0; i < 3; ++i) {
        OutTextXY(120, 50 + 10 * i, v.lines[i]);
    }
    if (game.playerKilled) {
        OutTextXY(120, 80, v.death);
    }
    SetTextJustify(kCenterText, 1);
    OutTextXY(320, 312, v.prompt);
    SetTextJustify(kLeftText, kTopText);
}

}  // namespace

void ShowSuccessMessage() {
    ShowVerdict(kSuccess);
}

void ShowFailureMessage() {
    ShowVerdict(kFailure);
}
