// The last screen: the verdict, the score with its penalty, and one key to leave.
#include <cstdint>
#include <string>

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

    const int16_t points = static_cast<int16_t>(game.killCount * 20);
    int16_t total = points;
    OutTextXY(120, 100, std::to_string(game.killCount) + " K'frelish ships buggered:");
    OutTextXY(400, 100, std::to_string(points));

    // Being blown up costs less than quitting; passing the tenth gate alive costs nothing.
    if (game.playerKilled) {
        OutTextXY(120, 110, "Penalty for getting yer balls blown off:");
        OutTextXY(400, 110, "-200");
        total = static_cast<int16_t>(points - 200);
    } else if (!game.gameWon) {
        OutTextXY(120, 110, "Penalty for quitting, like a weenie:");
        OutTextXY(400, 110, "-300");
        total = static_cast<int16_t>(points - 300);
    }

    OutTextXY(120, 150, "Total Score:");
    OutTextXY(400, 150, std::to_string(total));

    // Keys typed in the last frames of play must not close the screen.
    FlushKeyboard();
    game.lastKey = ReadKeyByte();
}

void ShowSuccessMessage() {
    OutTextXY(120, 50, "You did it! You managed to off enough of the slimy little");
    OutTextXY(120, 60, "bastards to enable TFAF forces to repel the attack in the");
    OutTextXY(120, 70, "Cloud! Yer a real hero, U are!");
    if (game.playerKilled) {
        OutTextXY(120, 80, "Too bad about getting killed and all.");
    }
    SetTextJustify(kCenterText, 1);
    OutTextXY(320, 312, "Hit a key, Joe Quimbo. I wanna party with you, Cowboy");
    SetTextJustify(kLeftText, kTopText);
}

void ShowFailureMessage() {
    OutTextXY(120, 50, "Nice going, pal. Now the whole Cloud, maybe even the Gal-");
    OutTextXY(120, 60, "axy itself, is being overrun by those disgusting  Eatees.");
    OutTextXY(120, 70, "And it's all yer fault!");
    if (game.playerKilled) {
        OutTextXY(120, 80, "At least you had the decency to get killed.");
    }
    SetTextJustify(kCenterText, 1);
    OutTextXY(320, 312, "Oh, hit a key.You disgust me");
    SetTextJustify(kLeftText, kTopText);
}
