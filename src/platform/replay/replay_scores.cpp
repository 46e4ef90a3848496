/*
 * Writes and reads back the comment lines in which a replay tells how its game went, and builds
 * the score table from them. ListBestGames ranks the folder's scored replays, loads the text of
 * the leading ones and has ReadGameComments fill in the rest; RankOf and ScoresTable work on the
 * list it returns. The result and rewound lines share their opening words through constants, but
 * what follows is spelled out in both writer and parser, so a change of wording must be made in
 * both.
 */
#include "platform/replay/replay_scores.h"

#include <algorithm>
#include <cstdio>

#include "platform/files/safe_file.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"

namespace {

constexpr std::string_view kEnded = "the game ended: score ";
constexpr std::string_view kRewound = "rewound ";
constexpr size_t kLargestReplay = 64u << 20;

// Indexed by GameOutcome, so the order must follow the enum; the empty word stands for Unknown,
// which ReadResult passes over by starting at 1.
constexpr std::string_view kOutcomeWords[] = {"", "won", "destroyed", "quit"};

// Reads an integer (optionally negative) at `at`, moving past it.
bool ReadInt(std::string_view s, size_t& at, int& value) {
    const bool negative = at < s.size() && s[at] == '-';
    size_t i = at + (negative ? 1 : 0);
    uint64_t v = 0;
    if (!ParseDecimal(s.substr(i, std::min<size_t>(6, s.find_first_not_of("0123456789", i) - i)),
                      999999, v)) {
        return false;
    }
    i = s.find_first_not_of("0123456789", i);
    // A number that runs to the end of the line leaves `at` at its size, which lets ReadResult
    // insist that nothing follows the sector.
    at = i == std::string_view::npos ? s.size() : i;
    value = negative ? -static_cast<int>(v) : static_cast<int>(v);
    return true;
}

bool Expect(std::string_view s, size_t& at, std::string_view word) {
    if (s.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
}

// Expects a line that already begins with kEnded. The score is parsed only to get past it
// (ListBestGames takes it from the listing), and `game` changes only if the whole line fits, so a
// malformed line leaves an earlier result in place.
void ReadResult(std::string_view line, KeptGame& game) {
    size_t at = kEnded.size();
    int score = 0, kills = 0, sector = 0;
    if (!ReadInt(line, at, score) || !Expect(line, at, ", ") || !ReadInt(line, at, kills) ||
        !Expect(line, at, " kills, ")) {
        return;
    }
    for (int o = 1; o < 4; ++o) {
        // Each outcome is tried from the same place, as a failed try may already have moved
        // `next`. After "score 1200, 15 kills, " the rest "won in sector 3" fits at o = 1.
        size_t next = at;
        if (Expect(line, next, kOutcomeWords[o]) && Expect(line, next, " in sector ") &&
            ReadInt(line, next, sector) && next == line.size()) {
            game.kills = kills;
            game.sector = sector;
            game.outcome = static_cast<GameOutcome>(o);
            return;
        }
    }
}

// The stamp's decimal digits run from year to second: the last six are the time, so 142530 gives
// 14:25, the seconds dropped.
std::string DateText(int64_t stamp) {
    char t[32];
    const int64_t date = stamp / 1000000, time = stamp % 1000000;
    std::snprintf(t, sizeof t, "%04d-%02d-%02d %02d:%02d", static_cast<int>(date / 10000),
                  static_cast<int>(date / 100 % 100), static_cast<int>(date % 100),
                  static_cast<int>(time / 10000), static_cast<int>(time / 100 % 100));
    return t;
}

}  // namespace

std::string ResultComment(int score, int kills, GameOutcome outcome, int sector) {
    return std::string(kEnded) + std::to_string(score) + ", " + std::to_string(kills) +
           " kills, " + std::string(kOutcomeWords[static_cast<int>(outcome)]) + " in sector " +
           std::to_string(sector);
}

std::string ContinuedComment() {
    return "continued";
}

std::string RewoundComment(int times) {
    return std::string(kRewound) + std::to_string(times) + " times";
}

void ReadGameComments(std::string_view text, KeptGame& game) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("# ", 0) != 0) continue;
        line.remove_prefix(2);
        // Takes replays with CRLF line ends too; the whole-line comparisons below would fail on
        // the '\r'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.rfind(kEnded, 0) == 0) {
            ReadResult(line, game);
        } else if (line == ContinuedComment()) {
            game.continued = true;
        } else if (line.rfind(kRewound, 0) == 0) {
            size_t n = kRewound.size();
            int times = 0;
            if (ReadInt(line, n, times) && line.substr(n) == " times" && times >= 0) {
                game.rewound = times;
            }
        }
    }
}

BestGames ListBestGames(const std::string& folder, size_t count) {
    ReplayListing listing = ListReplays(folder);
    BestGames best;
    best.damaged = std::move(listing.damaged);
    std::vector<KeptReplay>& all = listing.replays;
    // Replays without a score are dropped here because the loop below dereferences the score of
    // each one left.
    all.erase(std::remove_if(all.begin(), all.end(), [](const KeptReplay& r) { return !r.score; }),
              all.end());
    std::sort(all.begin(), all.end(), BetterGame);
    for (const KeptReplay& r : all) {
        // Tested before the read, so no more texts are loaded than needed, and a replay that
        // cannot be read gives its place to the next best.
        if (best.games.size() == count) break;
        std::string text, why;
        if (!ReadUserFile(r.path, kLargestReplay, text, why)) {
            best.damaged.push_back(r.path);
            continue;
        }
        KeptGame game;
        game.path = r.path;
        game.recorded = r.recorded;
        game.score = *r.score;
        ReadGameComments(text, game);
        best.games.push_back(std::move(game));
    }
    std::sort(best.damaged.begin(), best.damaged.end());
    return best;
}

size_t RankOf(const BestGames& best, const std::string& path) {
    for (size_t i = 0; i < best.games.size(); ++i) {
        if (best.games[i].path == path) return i + 1;
    }
    return 0;
}

std::string ScoresTable(const BestGames& best) {
    std::string out = " #  score  kills  outcome    sector  played            how         replay\n";
    for (size_t i = 0; i < best.games.size(); ++i) {
        const KeptGame& g = best.games[i];
        std::string how = g.continued ? "continued" : "";
        if (g.rewound > 0) {
            how += std::string(how.empty() ? "" : ", ") + "rewound " + std::to_string(g.rewound) +
                   (g.rewound == 1 ? " time" : " times");
        }
        char line[256];
        // The temporary strings behind these c_str() calls live until snprintf returns.
        std::snprintf(line, sizeof line, "%2zu  %5d  %5s  %-9s  %6s  %s  %-10s  ", i + 1, g.score,
                      g.kills ? std::to_string(*g.kills).c_str() : "-",
                      g.outcome == GameOutcome::Unknown
                          ? "-"
                          : std::string(kOutcomeWords[static_cast<int>(g.outcome)]).c_str(),
                      g.sector ? std::to_string(*g.sector).c_str() : "-",
                      DateText(g.recorded).c_str(), how.empty() ? "-" : how.c_str());
        // The path is added outside the fixed buffer, so a long one is not cut.
        out += line + g.path + "\n";
    }
    return out;
}
