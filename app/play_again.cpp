/*
 * Holds the play-again screen and the handling of Backspace for stepping back. Stepping back takes
 * two hooks that share one flag: the resumer's hand-over, which waits for a key, and a program key
 * of the window, which works during play. The flag keeps the second quiet while the first is
 * waiting.
 */
#include "play_again.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/replay/replay_scores.h"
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
    // A sector above 10 is shown as 10.
    line.sector = std::min<int>(game.currentSector, 10);
    return line;
}

bool AskToPlayAgain(WindowSession& window, const PlayAgainFacts& facts) {
    SetGraphMode(kMode640x350);
    DrawPlayAgainScreen(facts, false);
    window.DelayMs(kPlayAgainDeafMs);
    // Keys pressed during the delay are still queued and would answer at once, so they are thrown
    // away before the prompt appears.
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
        // Esc ends the wait with again still false; other keys leave the screen standing.
        return p.key != PcKey::kEscape;
    });
    return again;
}

// A game continued, rewound twice and taken over at frame 900 gets three comments, in that order;
// a fresh game gets none.
std::vector<std::string> BroughtBackComments(const ResumingBackend& resumer, bool continued) {
    std::vector<std::string> said;
    if (continued) said.push_back(ContinuedComment());
    if (resumer.Rewinds() > 0) said.push_back(RewoundComment(static_cast<int>(resumer.Rewinds())));
    if (resumer.BringingBackTo() > 0) {
        said.push_back("brought back to frame " + std::to_string(resumer.BringingBackTo()) +
                       ", where the player took over");
    }
    return said;
}

void StepBackWithBackspace(WindowSession& window, ResumingBackend& resumer, std::string note,
                           std::function<void(bool)> onHeld) {
    // Shared, because both closures outlive this call. They hold window and resumer by reference,
    // so those two must outlive the hooks.
    auto holding = std::make_shared<bool>(false);
    resumer.onHandOver = [&window, &resumer, holding, note = std::move(note),
                          onHeld = std::move(onHeld)] {
        *holding = true;
        if (onHeld) onHeld(true);
        if (!note.empty()) window.ShowNote(note);
        window.RunProgramScreen(
            [&resumer](const WindowKeyPress& p) {
                // Tested before repeats are ignored, so holding Backspace goes on stepping back.
                // Any other fresh key but a modifier returns false and play resumes.
                if (p.key == PcKey::kBackspace && InPlay()) {
                    resumer.RequestStepBack();
                    return false;
                }
                return p.repeat || p.key == PcKey::kModifier;
            },
            true);
        *holding = false;
        if (onHeld) onHeld(false);
    };
    window.AddProgramKey(
        [&resumer, holding](const WindowKeyPress& p) {
            // Refused while a game is still being brought back, and during the hand-over wait,
            // whose own handler takes Backspace.
            return p.key == PcKey::kBackspace && InPlay() && !*holding && !resumer.BringingBack();
        },
        [&resumer] { resumer.RequestStepBack(); });
}
