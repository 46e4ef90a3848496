// The game in the browser: the whole program on the browser back end, game after game on one
// canvas (the play-again screen between them), each recorded as a replay that the page offers for
// download from its score screen on; nothing is sent anywhere. A replay file that
// the player gave the page is watched instead, as `kovra --replay FILE` watches it.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_recorder.h"
#include "platform/replay/replay_resume.h"
#include "platform/replay/replay_scores.h"
#include "platform/web/web_backend.h"
#include "play_again.h"
#include "replay_mode.h"
#include "shell/shell.h"
#include "world/game_state.h"

// clang-format off
EM_JS(void, kovra_program_ended, (int code), {
    if (Module.onProgramEnd) Module.onProgramEnd(code);
});

// The replay so far: offered while the score screen waits (with its closing key, not yet pressed,
// standing in), and whole when the program has ended.
EM_JS(void, kovra_replay_ready, (const char* text, const char* name, int whole), {
    if (Module.onReplay) Module.onReplay(UTF8ToString(text), UTF8ToString(name), whole !== 0);
});
// The replay file the page was given to watch (Module.replayToWatch: its name and bytes), put where
// the replayer reads files, its path into `path`; 0 when there is none.
EM_JS(int, kovra_take_replay_file, (char* path, int size), {
    const replay = Module.replayToWatch;
    if (!replay || !(replay.bytes instanceof Uint8Array)) return 0;
    Module.replayToWatch = null;
    const name = "/" + (String(replay.name).replace(/[^A-Za-z0-9._ -]/g, "_").slice(0, 100) || "replay");
    FS.writeFile(name, replay.bytes);
    stringToUTF8(name, path, size);
    return 1;
});

EM_JS(void, kovra_replay_parted, (), {
    if (Module.onReplayParted) Module.onReplayParted();
});

// The page's best games (keeping.js keeps them in the browser's storage): this game added, its
// place among them given back (0 when it is not among them); then each of the best in turn.
EM_JS(int, kovra_keep_game, (int score, int kills, int won, int killed, int sector, const char* date), {
    if (!Module.keepGame) return 0;
    return Module.keepGame({ score, kills, won: won !== 0, killed: killed !== 0, sector,
                             date: UTF8ToString(date) }) | 0;
});
// The best game at `place` (from 0) into fields (score, kills, won, killed, sector) and date; 0
// when there is none there.
EM_JS(int, kovra_best_game, (int place, int* fields, char* date, int size), {
    const list = Module.bestGames ? Module.bestGames() : [];
    const g = list[place];
    if (!g) return 0;
    const values = [g.score, g.kills, g.won ? 1 : 0, g.killed ? 1 : 0, g.sector];
    for (let i = 0; i < 5; i++) HEAP32[(fields >> 2) + i] = Number(values[i]) | 0;
    stringToUTF8(String(g.date || "").slice(0, 16), date, size);
    return 1;
});
EM_JS(void, kovra_game_begins, (), {
    if (Module.onGameBegins) Module.onGameBegins();
});
// clang-format on

namespace {

std::string DateText(const std::tm& t) {
    char text[24];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &t);
    return text;
}

// The play-again screen with the page's best games, this one among them.
bool PlayAgain(WebBackend& backend, const std::tm& started) {
    PlayAgainFacts facts;
    facts.game = EndedGameLine();
    facts.game.date = DateText(started);
    const BestGameLine& g = facts.game;
    facts.rank = kovra_keep_game(g.score, g.kills, g.won, g.killed, g.sector, g.date.c_str());
    for (int place = 0; place < kBestShown; ++place) {
        int fields[5] = {};
        char date[24] = {};
        if (kovra_best_game(place, fields, date, sizeof date) == 0) break;
        BestGameLine line;
        line.score = fields[0];
        line.kills = fields[1];
        line.won = fields[2] != 0;
        line.killed = fields[3] != 0;
        line.sector = std::clamp(fields[4], 1, 10);
        line.date = date;
        facts.best.push_back(line);
    }
    backend.ShowsPlayAgain();
    return AskToPlayAgain(backend, facts);
}

}  // namespace

int main() {
    static WebBackend backend;
    char watched[128] = {};
    if (kovra_take_replay_file(watched, sizeof watched) != 0) {
        backend.SetEscapePausesPlay(false);  // Esc stops the replay
        backend.SetPausesWhenUnseen(false);  // a replay waits for no key: it plays on unseen
        const int code = WatchReplay(watched, backend, [] { kovra_replay_parted(); });
        kovra_program_ended(code);
        return code;
    }
    // Game after game on the same canvas, each a fresh run of the program, each its own replay.
    static ResumingBackend resumer(backend);
    resumer.keepScreenOpen = true;
    // Backspace in play steps back about five seconds; the game brought back stands dimmed until
    // a key (Backspace there steps further back), as on the desktop.
    StepBackWithBackspace(backend, resumer, "");
    int code = 0;
    for (bool first = true;; first = false) {
        resumer.NewGame();
        if (!first) {
            backend.NewGame();
            kovra_game_begins();
        }
        const std::tm started = LocalTimeNow();
        std::string name, text;
        // A game stepped back is recorded afresh from its start, and says so.
        try {
            code = PlayBroughtBack(resumer, [&] {
                RecordingBackend recorder(resumer, ProgramVersion(),
                                          RecordedNote("in the browser", started));
                if (resumer.Rewinds() > 0) {
                    recorder.Comment(RewoundComment(static_cast<int>(resumer.Rewinds())));
                }
                if (resumer.BringingBackTo() > 0) {
                    recorder.Comment("brought back to frame " +
                                     std::to_string(resumer.BringingBackTo()) +
                                     ", where the player took over");
                }
                name = ReplayName(started, std::nullopt);
                recorder.onPlayEnds = [&] {
                    const GameOutcome outcome = game.gameWon        ? GameOutcome::Won
                                                : game.playerKilled ? GameOutcome::Destroyed
                                                                    : GameOutcome::Quit;
                    recorder.Comment(
                        ResultComment(TotalScore(), game.killCount, outcome, game.currentSector));
                    name = ReplayName(started, TotalScore());
                    kovra_replay_ready(recorder.Text("Space").c_str(), name.c_str(), 0);
                };
                InstallBackend(&recorder);
                ResetGameToProgramStart();
                const int s = RunMainSequence();
                InstallBackend(&resumer);
                text = recorder.Text();
                return s;
            });
        } catch (const BringingBackFailed& e) {
            std::fprintf(stderr, "the game cannot be stepped back: %s; a new game starts\n",
                         e.what());
            continue;
        }
        kovra_replay_ready(text.c_str(), name.c_str(), 1);
        if (code != 0 || !PlayAgain(backend, started)) break;
    }
    resumer.CloseLiveScreen();
    InstallBackend(nullptr);
    kovra_program_ended(code);
    return code;
}
