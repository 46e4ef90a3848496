// The title: the word flashed in growing sizes, then left standing with its tagline, the credit,
// the notice, the address and the closing line, until a key is pressed.
#include "shell/title_screen.h"

#include "platform/graphics/graphics.h"
#include "platform/picture_event.h"
#include "play/play.h"
#include "shell/shell.h"
#include "world/game_state.h"

void ShowTitleScreen() {
    // Every text of the title is centred on its point.
    SetTextJustify(kCenterText, 1);

    // The flash: the word is drawn and at once drawn again in black, larger and lower each time.
    for (int16_t s = 1; s <= 5; ++s) {
        SetTextStyle(kTriplexFont, kHorizDir, s);
        SetColor(12);
        OutTextXY(320, 8 * s, "KOVRA");
        MarkPictureToShow();  // the adapter showed each word before it was erased
        SetColor(0);
        OutTextXY(320, 8 * s, "KOVRA");
    }

    SetTextStyle(kTriplexFont, kHorizDir, 6);
    SetColor(12);
    OutTextXY(320, 45, "KOVRA");

    SetColor(14);
    SetTextStyle(kSansSerifFont, kHorizDir, 2);
    OutTextXY(320, 100, "Combat Like It Oughta Be!");

    SetColor(5);
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    OutTextXY(320, 135, kTitleCredit);

    SetTextStyle(kSmallFont, kHorizDir, 4);
    SetColor(11);
    for (int i = 0; i < 3; ++i) {
        OutTextXY(320, 180 + 10 * i, kTitleNotice[i]);
    }
    for (int i = 0; i < 3; ++i) {
        OutTextXY(320, 220 + 10 * i, kTitleAddress[i]);
    }
    OutTextXY(320, 260, kTitleClosing);

    OutTextXY(320, 312, "Hit a key, any key");

    game.lastKey = ReadKeyCode();

    // The briefing's question is drawn in the small font, centred, in white, on a black screen.
    SetColor(15);
    ClearViewPort();
}
