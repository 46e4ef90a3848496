#include "play_again.h"

#include <algorithm>

#include "platform/graphics/graphics.h"
#include "shell/shell.h"
#include "world/game_state.h"

bool IsEnter(const WindowKeyPress& p) {
    return p.key == PcKey::kEnter || p.key == PcKey::kKeypadEnter;
}

BestGameLine EndedGameLine() {
    BestGameLine line;
    line.score = TotalScore();
    line.kills = game.killCount;
    line.won = game.gameWon;
    line.killed = game.playerKilled;
    line.sector = std::min<int>(game.currentSector, 10);
    return line;
}

bool AskToPlayAgain(WindowSession& window, const PlayAgainFacts& facts) {
    SetGraphMode(kMode640x350);
    DrawPlayAgainScreen(facts, false);
    window.DelayMs(kPlayAgainDeafMs);
    while (window.KeyAvailable()) {
        window.DiscardKeystroke();
    }
    DrawPlayAgainPrompt(true);
    bool again = false;
    window.RunProgramScreen([&again](const WindowKeyPress& p) {
        if (p.repeat) return true;
        if (IsEnter(p)) {
            again = true;
            return false;
        }
        return p.key != PcKey::kEscape;
    });
    return again;
}
