// Where the desktop keeps its replays, what they are called, how a new one is written (never over
// another file, never half-written under its own name) and which are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/time_stamp.h"
#include "platform/files/user_folders.h"

class GrowingText;

// The folder for replays: the user's data folder's "replays" ($XDG_DATA_HOME/kovra/replays, else
// ~/.local/share/kovra/replays; on Windows %APPDATA%\Kovra\replays). Empty, with the reason, when
// the environment names no home.
std::string ReplayFolder(std::string& why);

// "kovra_YYYY-MM-DD_HH-MM-SS_score_N" for a game that ended with score N, or "..._unfinished",
// from the local time the run started; the file is this name and ".keys".
std::string ReplayName(const std::tm& started, std::optional<int> score);
// The comment under a replay's header: "recorded WHERE on YYYY-MM-DD at HH:MM:SS; watch it
// with: kovra --replay FILE", `where` being such as "on the desktop".
std::string RecordedNote(std::string_view where, const std::tm& started);

// Writes `head`, then the text of `kept` if any, then `tail` as a new replay of the folder named
// `name` + ".keys" (or "_2.keys" and so on when taken), as WriteNewFile does: 0 or the errno of
// the failure. Safe in a signal handler.
int WriteNewReplay(const char* folder, const char* name, std::string_view head,
                   const GrowingText* kept, std::string_view tail, char* written, size_t size);

// A replay of the folder, as its file and its first lines say.
struct KeptReplay {
    std::string path;
    std::string name;            // the file's name
    int64_t recorded = 0;        // when (a StampNumber): the recorded-when note, else the file's time
    std::optional<int> score;    // from the name; none for a game left unfinished
};
// The folder's replays, and the files named as replays that are none (damaged, or not this game's).
struct ReplayListing {
    std::vector<KeptReplay> replays;
    std::vector<std::string> damaged;  // their paths
};
ReplayListing ListReplays(const std::string& folder);
// The better of two kept games: the higher score (a finished game before an unfinished one), the
// earlier among equals.
bool BetterGame(const KeptReplay& a, const KeptReplay& b);
// One line on `to` for each damaged file (of a listing): it is left alone.
void SayDamaged(const std::vector<std::string>& damaged, std::FILE* to);

constexpr size_t kReplaysKept = 100;  // the newest, by the time they were recorded
constexpr size_t kBestKept = 10;      // and the best, by their score, whatever their age

// Keeps the replay just written (`newest`, a path; empty for none), the newest kReplaysKept in all
// by their recorded time and the kBestKept of the highest scores, and removes the other replays.
// Files that are not replays are left alone; damaged ones are named on `say` (if not null). Stale
// part files of writers that are gone are removed.
void KeepReplays(const std::string& folder, const std::string& newest, std::FILE* say);
