#include "desktop_games.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/files/safe_file.h"
#include "platform/files/time_stamp.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_script/typed_keys.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_resume.h"
#include "platform/replay/replay_scores.h"
#include "platform/replay/replay_script.h"
#include "platform/services.h"
#include "platform/window/program_screens.h"
#include "play_again.h"
#include "recording.h"
#include "shell/shell.h"
#include "world/game_state.h"

namespace {

constexpr size_t kLargestReplay = 64u << 20;  // far beyond any game's replay

// A game left unfinished, read and brought back once, out of sight, to learn where it stands.
struct LeftGame {
    std::string path;
    RunLog log;
    uint32_t frame = 0;  // the frame of play it is brought back to
    std::string date;    // "YYYY-MM-DD HH:MM"
    int sector = 1;
    int kills = 0;
};

std::string DateOf(int64_t stamp) {
    char text[24];
    const auto part = [stamp](int64_t div, int64_t mod) { return static_cast<int>(stamp / div % mod); };
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", part(10000000000LL, 10000),
                  part(100000000, 100), part(1000000, 100), part(10000, 100), part(100, 100));
    return text;
}

struct Reached {};

// Brings the game back on a back end that shows nothing, to its hand-over: where it stands, or
// why it cannot be brought back.
bool BringBackOutOfSight(LeftGame& left, std::string& why) {
    HeadlessBackend nowhere;
    ResumingBackend resumer(nowhere);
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
        why = "its game had ended";
    } catch (const Reached&) {
        reached = true;
    } catch (const BringingBackFailed& e) {
        why = e.what();
    } catch (const KeysExhausted&) {
        why = "it is not a game of this program";
    }
    InstallBackend(nullptr);
    ResetFrameMarks();
    return reached;
}

// The replay at `path` as a game to continue; nothing, with the reason, when it cannot be (no
// reason when it was left before play began: there is nothing to continue).
std::optional<LeftGame> ReadLeftGame(const std::string& path, int64_t recorded, std::string& why) {
    std::string text;
    if (!ReadUserFile(path, kLargestReplay, text, why)) {
        return std::nullopt;
    }
    std::string version;
    if (!ReadReplayHeader(text, version)) {
        why = "it is not a replay";
        return std::nullopt;
    }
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
    left.path = path;
    left.date = DateOf(recorded);
    if (!RunLogFromReplay(script, left.log, why)) {
        return std::nullopt;
    }
    // The last frame that ended, as the replay says where it was left in play; else the last
    // its keys and checks name.
    left.frame = std::max(LeftInPlayFrame(text), left.log.LastFrame());
    if (left.frame == 0) {
        why.clear();
        return std::nullopt;
    }
    if (!BringBackOutOfSight(left, why)) {
        return std::nullopt;
    }
    return left;
}

std::string ReplayFolderOrEmpty() {
    std::string why;
    return ReplayFolder(why);
}

// The newest kept game, when it was left unfinished.
std::optional<KeptReplay> NewestUnfinished(const std::string& folder) {
    if (folder.empty()) return std::nullopt;
    const ReplayListing listing = ListReplays(folder);
    const auto newest = std::max_element(
        listing.replays.begin(), listing.replays.end(),
        [](const KeptReplay& a, const KeptReplay& b) { return a.recorded < b.recorded; });
    if (newest == listing.replays.end() || newest->score.has_value()) return std::nullopt;
    return *newest;
}

// The offer to continue: true for Enter, false for any other key.
bool OfferToContinue(WindowSession& window, const LeftGame& left) {
    std::string reason;
    if (!window.OpenScreen(reason)) {
        return false;  // the game's start says why
    }
    SetGraphMode(kMode640x350);
    DrawContinueOffer(left.date, left.sector, left.kills);
    bool yes = false;
    window.RunProgramScreen([&yes](const WindowKeyPress& p) {
        if (p.repeat || p.key == PcKey::kModifier) return true;
        yes = IsEnter(p);
        return false;
    });
    return yes;
}

// The play-again screen, with the best games of the replay folder: true for Enter, false for Esc.
bool PlayAgain(WindowSession& window, const std::string& replayPath) {
    PlayAgainFacts facts;
    facts.game = EndedGameLine();
    const std::string folder = ReplayFolderOrEmpty();
    if (!folder.empty()) {
        const BestGames best = ListBestGames(folder, kBestKept);
        for (const KeptGame& g : best.games) {
            BestGameLine line;
            line.score = g.score;
            line.kills = g.kills.value_or(0);
            line.won = g.outcome == GameOutcome::Won;
            line.killed = g.outcome == GameOutcome::Destroyed;
            line.sector = g.sector.value_or(1);
            line.date = DateOf(g.recorded);
            facts.best.push_back(line);
        }
        facts.rank = replayPath.empty() ? 0 : static_cast<int>(RankOf(best, replayPath));
    }
    return AskToPlayAgain(window, facts);
}

}  // namespace

int PlayDesktopGames(WindowSession& window, ContinueAsk ask, const std::string& file) {
    ResumingBackend resumer(window);
    resumer.keepScreenOpen = true;
    // Where a game brought back is handed to the player: its picture stands dimmed until a key;
    // Backspace (held down too) steps further back.
    StepBackWithBackspace(window, resumer, "brought back: press a key to play on");

    std::optional<LeftGame> left;
    const std::string folder = ReplayFolderOrEmpty();
    if (ask == ContinueAsk::File) {
        std::string why;
        left = ReadLeftGame(file, StampNumber(LocalTimeNow()), why);
        if (!left) {
            if (why.empty()) why = "it was left before play began";
            std::fprintf(stderr, "kovra: the game '%s' cannot be continued: %s; a new game starts\n",
                         file.c_str(), why.c_str());
        }
    } else if (const std::optional<KeptReplay> newest = NewestUnfinished(folder)) {
        std::string why;
        left = ReadLeftGame(newest->path, newest->recorded, why);
        if (!left) {
            if (why.empty() && ask == ContinueAsk::Newest) why = "it was left before play began";
            if (!why.empty()) {
                std::fprintf(stderr,
                             "kovra: the game left on %s cannot be continued: %s; a new game "
                             "starts\n",
                             DateOf(newest->recorded).c_str(), why.c_str());
            }
        } else if (ask == ContinueAsk::Offer && !OfferToContinue(window, *left)) {
            left.reset();
        }
    } else if (ask == ContinueAsk::Newest) {
        std::fprintf(stderr, "kovra: no game was left unfinished; a new game starts\n");
    }

    for (;;) {
        const bool continued = left.has_value();
        resumer.NewGame();
        if (left) {
            resumer.Continue(std::move(left->log), left->frame);
            left.reset();
        }
        std::string path;
        int status = 0;
        const std::tm began = LocalTimeNow();
        try {
            status = PlayBroughtBack(resumer, [&] {
                DesktopRecording recording(resumer, began);
                if (continued) recording.Comment(ContinuedComment());
                if (resumer.Rewinds() > 0) {
                    recording.Comment(RewoundComment(static_cast<int>(resumer.Rewinds())));
                }
                if (resumer.BringingBackTo() > 0) {
                    recording.Comment("brought back to frame " +
                                      std::to_string(resumer.BringingBackTo()) +
                                      ", where the player took over");
                }
                InstallBackend(&recording.Recorder());
                ResetGameToProgramStart();
                const int s = RunMainSequence();
                recording.Write();
                path = recording.Path();
                InstallBackend(&resumer);
                return s;
            });
        } catch (const BringingBackFailed& e) {
            std::fprintf(stderr, "kovra: the game cannot be continued: %s; a new game starts\n", e.what());
            continue;
        }
        if (status != 0 || !PlayAgain(window, path)) {
            resumer.CloseLiveScreen();
            InstallBackend(nullptr);
            return status;
        }
    }
}
