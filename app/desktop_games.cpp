/*
 * Runs games in one window until the player stops, starting with a left game if one is to be
 * continued. The layers are nested: the resumer wraps the window, and each run's recording wraps
 * the resumer and is the installed back end while the game plays. A left game is used for the
 * first round only; every later round starts from the title. When a run ends its replay is written
 * first, so that the play-again screen can list and rank it.
 */
#include "desktop_games.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "left_game.h"
#include "platform/files/safe_file.h"
#include "platform/files/time_stamp.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_resume.h"
#include "platform/replay/replay_scores.h"
#include "platform/services.h"
#include "play_again.h"
#include "recording.h"
#include "shell/shell.h"

namespace {

constexpr size_t kLargestReplay = 64u << 20;  // far beyond any game's replay

// The replay at `path` as a game to continue, played on the date its name stamps.
std::optional<LeftGame> ReadLeftGameFile(const std::string& path, int64_t recorded,
                                         std::string& why) {
    std::string text;
    if (!ReadUserFile(path, kLargestReplay, text, why)) {
        return std::nullopt;
    }
    // Nothing returned with an empty reason means the game was left before play began; the callers
    // word that case themselves.
    return ReadLeftGame(text, DateOf(recorded), why);
}

// The reason is dropped because the recording made for each game prints it.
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
    // A score marks a finished game. Only the newest is looked at, so an unfinished game with a
    // finished one after it is not found. On an empty list max_element gives end(), which must be
    // tested before it is read.
    if (newest == listing.replays.end() || newest->score.has_value()) return std::nullopt;
    return *newest;
}

// The play-again screen, with the best games of the replay folder: true for Enter, false for Esc.
bool PlayAgain(WindowSession& window, const std::string& replayPath) {
    PlayAgainFacts facts;
    // Read from the global game state, so it must be taken before the next game resets it.
    facts.game = EndedGameLine();
    const std::string folder = ReplayFolderOrEmpty();
    if (!folder.empty()) {
        const BestGames best = ListBestGames(folder, kBestKept);
        for (const KeptGame& g : best.games) {
            BestGameLine line;
            line.score = g.score;
            line.kills = g.kills.value_or(0);
            // A game the player quit has both won and killed false.
            line.won = g.outcome == GameOutcome::Won;
            line.killed = g.outcome == GameOutcome::Destroyed;
            line.sector = g.sector.value_or(1);
            line.date = DateOf(g.recorded);
            facts.best.push_back(line);
        }
        // An empty path means this game was not kept, so it has no place to look up and the rank
        // is 0.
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
        // The date is used only by the offer screen, which a file named by the player skips, so
        // the present time will do.
        left = ReadLeftGameFile(file, StampNumber(LocalTimeNow()), why);
        if (!left) {
            if (why.empty()) why = "it was left before play began";
            std::fprintf(stderr,
                         "kovra: the game '%s' cannot be continued: %s; a new game starts\n",
                         file.c_str(), why.c_str());
        }
    } else if (const std::optional<KeptReplay> newest = NewestUnfinished(folder)) {
        std::string why;
        left = ReadLeftGameFile(newest->path, newest->recorded, why);
        if (!left) {
            // A game closed before play began is passed over in silence on an ordinary start. The
            // player is told only when --continue asked for it.
            if (why.empty() && ask == ContinueAsk::Newest) why = "it was left before play began";
            if (!why.empty()) {
                std::fprintf(stderr,
                             "kovra: the game left on %s cannot be continued: %s; a new game "
                             "starts\n",
                             DateOf(newest->recorded).c_str(), why.c_str());
            }
        } else if (ask == ContinueAsk::Offer &&
                   OfferToContinue(window, *left) != OfferAnswer::Continue) {
            // Also the way when no screen could be opened: any answer but Continue starts a new
            // game.
            left.reset();
        }
    } else if (ask == ContinueAsk::Newest) {
        std::fprintf(stderr, "kovra: no game was left unfinished; a new game starts\n");
    }

    for (;;) {
        // Noted before left is emptied below, because the replay's opening comments need it later.
        const bool continued = left.has_value();
        resumer.NewGame();
        if (left) {
            resumer.Continue(std::move(left->log), left->frame);
            // A moved-from optional still holds a value. Without this reset the next round, or a
            // retry after a failure, would try to continue the same game again.
            left.reset();
        }
        std::string path;
        int status = 0;
        // Taken outside the lambda, so that each run of it stamps its recording with the same
        // start.
        const std::tm began = LocalTimeNow();
        try {
            status = PlayBroughtBack(resumer, [&] {
                DesktopRecording recording(resumer, began);
                for (const std::string& c : BroughtBackComments(resumer, continued)) {
                    recording.Comment(c);
                }
                // The recorder lives only as long as this lambda's body, so the resumer is
                // installed again before it returns. Write comes before Path, as it is what fills
                // the path in.
                InstallBackend(&recording.Recorder());
                ResetGameToProgramStart();
                const int s = RunMainSequence();
                recording.Write();
                path = recording.Path();
                InstallBackend(&resumer);
                return s;
            });
        } catch (const BringingBackFailed& e) {
            std::fprintf(stderr, "kovra: the game cannot be continued: %s; a new game starts\n",
                         e.what());
            // left is already empty here, so the next round is a new game and the failure cannot
            // repeat endlessly.
            continue;
        }
        // A status other than 0 ends the program without asking.
        if (status != 0 || !PlayAgain(window, path)) {
            resumer.CloseLiveScreen();
            // The resumer is local to this function and must not stay installed after it.
            InstallBackend(nullptr);
            return status;
        }
    }
}
