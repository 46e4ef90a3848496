/*
 * Decides whether a replay's text can be continued, and asks the player about it. ReadLeftGame
 * makes the cheap checks first (header, version, script), then plays the whole game to its
 * hand-over on a back end without a screen. That trial run proves the game can be brought back and
 * supplies the sector and kills that OfferToContinue shows. It uses the global game state and the
 * installed back end, so it cannot run while another game is in play.
 */
#include "left_game.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_script/typed_keys.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_script.h"
#include "platform/services.h"
#include "platform/window/program_screens.h"
#include "play_again.h"
#include "shell/shell.h"
#include "world/game_state.h"

namespace {

// Thrown at the hand-over to leave the main sequence from deep inside it. It carries nothing, as
// the results are stored before the throw.
struct Reached {};

// Brings the game back on a back end that shows nothing, to its hand-over: where it stands, or
// why it cannot be brought back.
bool BringBackOutOfSight(LeftGame& left, std::string& why) {
    HeadlessBackend nowhere;
    ResumingBackend resumer(nowhere);
    // The log is not moved, because the caller still needs it to bring the game back in the
    // window.
    resumer.Continue(left.log, left.frame);
    resumer.onHandOver = [&left] {
        left.sector = game.currentSector;
        left.kills = game.killCount;
        throw Reached{};
    };
    InstallBackend(&resumer);
    bool reached = false;
    try {
        PlayBroughtBack(resumer, [] {
            ResetGameToProgramStart();
            return RunMainSequence();
        });
        // A normal return means the main sequence finished without any hand-over.
        why = "its game had ended";
    } catch (const Reached&) {
        reached = true;
    } catch (const BringingBackFailed& e) {
        why = e.what();
    } catch (const KeysExhausted&) {
        why = "it is not a game of this program";
    }
    // Success and the three failures all come through here: the installed back end is a local and
    // must be taken out before it goes.
    InstallBackend(nullptr);
    ResetFrameMarks();
    return reached;
}

}  // namespace

std::string DateOf(int64_t stamp) {
    char text[24];
    // Cuts a group of digits out of the stamp. For one ending in 140759, dividing by 10000 and
    // keeping two digits gives 14, and dividing by 100 gives 07; the seconds are dropped.
    const auto part = [stamp](int64_t div, int64_t mod) {
        return static_cast<int>(stamp / div % mod);
    };
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", part(10000000000LL, 10000),
                  part(100000000, 100), part(1000000, 100), part(10000, 100), part(100, 100));
    return text;
}

std::optional<LeftGame> ReadLeftGame(const std::string& text, std::string date, std::string& why) {
    std::string version;
    if (!ReadReplayHeader(text, version)) {
        why = "it is not a replay";
        return std::nullopt;
    }
    // The keys are played through this program's own game, so the version must match exactly.
    if (version != ProgramVersion()) {
        why = "it was recorded by kovra " + version + " and this is kovra " +
              std::string(ProgramVersion());
        return std::nullopt;
    }
    ReplayScript script;
    std::string error;
    if (!ParseReplayScript(text, script, error)) {
        why = "it is damaged: " + error;
        return std::nullopt;
    }
    LeftGame left;
    left.date = std::move(date);
    if (!RunLogFromReplay(script, left.log, why)) {
        return std::nullopt;
    }
    // The last frame that ended, as the replay says where it was left in play; else the last
    // its keys and checks name.
    left.frame = std::max(LeftInPlayFrame(text), left.log.LastFrame());
    if (left.frame == 0) {
        // The empty reason tells callers that there was nothing to continue, as opposed to a
        // failure.
        why.clear();
        return std::nullopt;
    }
    if (!BringBackOutOfSight(left, why)) {
        return std::nullopt;
    }
    return left;
}

OfferAnswer OfferToContinue(WindowSession& window, const LeftGame& left) {
    std::string reason;
    if (!window.OpenScreen(reason)) {
        return OfferAnswer::NoScreen;
    }
    SetGraphMode(kMode640x350);
    DrawContinueOffer(left.date, left.sector, left.kills);
    bool yes = false;
    window.RunProgramScreen([&yes](const WindowKeyPress& p) {
        // True keeps the screen waiting. Ignoring repeats means an Enter still held from starting
        // the program does not accept the offer.
        if (p.repeat || p.key == PcKey::kModifier) return true;
        yes = IsEnter(p);
        return false;
    });
    return yes ? OfferAnswer::Continue : OfferAnswer::NewGame;
}
