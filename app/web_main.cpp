// The game in the browser: the whole program on the browser back end, game after game on one
// canvas (the play-again screen between them), each recorded as a replay that the page offers for
// download from its score screen on; nothing is sent anywhere. A replay file that
// the player gave the page is watched instead, as `kovra --replay FILE` watches it. A game in
// play is handed to the page as it grows and kept in the browser's storage (keeping.js), so that
// a page left in play (reloaded, closed) offers it again when it opens, as the desktop does.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "left_game.h"
#include "platform/frame_event.h"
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

// The game in play, for continuing it after the page is left: what its replay gained since the
// last call (`restart`: the replay begins again with it), and the lines that end it there (where
// it was left, and the replay's last line). `date` is when it began.
EM_JS(void, kovra_left_game_grows, (const char* piece, int length, int restart, const char* tail,
                                    int frame, const char* date), {
    if (Module.onLeftGameGrows) {
        Module.onLeftGameGrows(UTF8ToString(piece, length), restart !== 0, UTF8ToString(tail), frame,
                               UTF8ToString(date));
    }
});
// Play has ended, or the player chose a new game over the one left: nothing is kept to continue.
EM_JS(void, kovra_left_game_over, (), {
    if (Module.onLeftGameOver) Module.onLeftGameOver();
});
// The game the page kept when it was left in play (Module.leftGame: its date and replay): the
// replay's length in bytes, 0 when there is none; then its text and date.
EM_JS(int, kovra_left_game_size, (), {
    const left = Module.leftGame;
    return left ? lengthBytesUTF8(left.replay) : 0;
});
EM_JS(void, kovra_left_game_take, (char* text, int size, char* date, int dateSize), {
    const left = Module.leftGame;
    Module.leftGame = null;
    stringToUTF8(left.replay, text, size);
    stringToUTF8(left.date, date, dateSize);
});
// Why the game kept on the page cannot be continued: one line on the page.
EM_JS(void, kovra_left_game_note, (const char* text), {
    if (Module.onLeftGameNote) Module.onLeftGameNote(UTF8ToString(text));
});
// clang-format on

namespace {

std::string DateText(const std::tm& t) {
    char text[24];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &t);
    return text;
}

// Hands the game in play to the page as its replay grows: at the end of each frame of play what
// the recorder kept since, a few lines (never the whole replay again), and the line that says where
// it was left; nothing while the game is being brought back (the replay then grows by thousands of
// frames at once), but once more where it is handed to the player, before its wait for a key.
class HandedToThePage : public WrappingBackend {
  public:
    HandedToThePage(RecordingBackend& recorder, const ResumingBackend& resumer, std::string date)
        : WrappingBackend(static_cast<Backend&>(recorder)),  // wraps it, not a copy of it
          recorder_(recorder),
          resumer_(resumer),
          date_(std::move(date)) {}

    void OnFrameEvent(FrameEvent event, uint32_t frame) override {
        if (event == FrameEvent::FrameStarts && resumer_.BringingBack() &&
            frame > resumer_.BringingBackTo()) {
            Hand();  // brought back: the frame before this one stands where the player takes over
        }
        inner_.OnFrameEvent(event, frame);
        if (event == FrameEvent::FrameEnds && !resumer_.BringingBack()) {
            Hand();
        }
    }

  private:
    void Hand() {
        if (recorder_.Frames() == 0 || recorder_.Cut()) return;
        const std::string tail = "# " + LeftInPlayComment(recorder_.Frames()) + "\n" +
                                 std::string(RecordingBackend::TrailerText());
        const size_t size = recorder_.Kept().Size();
        bool restart = handed_ == 0;
        const auto hand = [&](const char* data, size_t n) {
            kovra_left_game_grows(data, static_cast<int>(n), restart ? 1 : 0, tail.c_str(),
                                  static_cast<int>(recorder_.Frames()), date_.c_str());
            restart = false;
            return true;
        };
        recorder_.Kept().PiecesFrom(handed_, hand);
        if (handed_ == size) hand("", 0);  // no new line: where it was left moved on all the same
        handed_ = size;
    }

    RecordingBackend& recorder_;
    const ResumingBackend& resumer_;
    std::string date_;
    size_t handed_ = 0;
};

// The game the page kept when it was left in play, when there is one that can be continued; why
// not, on the page, when there is one that cannot.
std::optional<LeftGame> KeptLeftGame() {
    const int size = kovra_left_game_size();
    if (size <= 0) return std::nullopt;
    std::string text(static_cast<size_t>(size) + 1, '\0');
    char date[24] = {};
    kovra_left_game_take(text.data(), size + 1, date, sizeof date);
    text.resize(static_cast<size_t>(size));
    std::string why;
    std::optional<LeftGame> left = ReadLeftGame(text, date, why);
    if (!left && !why.empty()) {
        kovra_left_game_note(("The game left on " + std::string(date) +
                              " cannot be continued: " + why + "; a new game starts.")
                                 .c_str());
    }
    return left;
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
    // a key (Backspace there steps further back), as on the desktop; the page says so.
    StepBackWithBackspace(backend, resumer, "", [](bool held) { backend.ShowsHeld(held); });
    // A game the page was left in, offered before the title: Enter brings it back to where it was
    // left, waiting for a key; any other key drops it for a new game.
    std::optional<LeftGame> left = KeptLeftGame();
    if (left) {
        backend.ShowsContinueOffer();
        const OfferAnswer answer = OfferToContinue(backend, *left);
        if (answer != OfferAnswer::Continue) left.reset();
        if (answer == OfferAnswer::NewGame) kovra_left_game_over();
        backend.NewGame();
    }
    int code = 0;
    for (bool first = true;; first = false) {
        const bool continued = left.has_value();
        resumer.NewGame();
        if (left) {
            resumer.Continue(std::move(left->log), left->frame);
            left.reset();
        }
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
                for (const std::string& c : BroughtBackComments(resumer, continued)) {
                    recorder.Comment(c);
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
                    kovra_left_game_over();
                };
                HandedToThePage handed(recorder, resumer, DateText(started));
                InstallBackend(&handed);
                ResetGameToProgramStart();
                const int s = RunMainSequence();
                InstallBackend(&resumer);
                text = recorder.Text();
                return s;
            });
        } catch (const BringingBackFailed& e) {
            std::fprintf(stderr, "the game cannot be %s: %s; a new game starts\n",
                         continued ? "continued" : "stepped back", e.what());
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
