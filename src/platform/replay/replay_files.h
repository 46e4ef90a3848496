// Where the desktop keeps its replays, what they are called, and how a new one is written: never
// over another file, never half-written under its own name, and only the newest kept.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

class GrowingText;

// The environment variable `name` when it names a folder: an absolute path (on Windows, any value
// that is not empty); else null. A relative one is invalid and ignored, as the base directory
// rules say.
const char* FolderFromEnvironment(const char* name);

// The folder for replays: $XDG_DATA_HOME/kovra/replays, else ~/.local/share/kovra/replays (on
// Windows the per-user application data folder, %APPDATA%\Kovra\replays). Empty, with the reason,
// when the environment names no home.
std::string ReplayFolder(std::string& why);

// Makes the folder and its parents; false with the reason when it cannot be made or written.
bool MakeFolder(const std::string& path, std::string& why);

// The local time now.
std::tm LocalTimeNow();
// "kovra_YYYY-MM-DD_HH-MM-SS" for the local time t: how the names of replays and screenshots
// begin.
std::string StampedName(const std::tm& t);

// "kovra_YYYY-MM-DD_HH-MM-SS_score_N" for a game that ended with score N, or "..._unfinished",
// from the local time the run started; the file is this name and ".keys".
std::string ReplayName(const std::tm& started, std::optional<int> score);
// The comment under a replay's header: "recorded WHERE on YYYY-MM-DD at HH:MM:SS; watch it
// with: kovra --replay FILE", `where` being such as "on the desktop".
std::string RecordedNote(std::string_view where, const std::tm& started);

// Writes `head`, then the text of `kept` if any, then `tail` as a new file of the folder named
// `name` + `suffix`, or `name` + "_2" + `suffix` and so on when that is taken; an existing file
// is never replaced. The file appears under its name only once it is whole. `written` receives
// the file's path. Returns 0, or the errno of the failure. Safe in a signal handler: it allocates
// nothing and calls only the system's file operations.
int WriteNewFile(const char* folder, const char* name, const char* suffix, std::string_view head,
                 const GrowingText* kept, std::string_view tail, char* written, size_t size);
// The same for a replay: `name` + ".keys".
int WriteNewReplay(const char* folder, const char* name, std::string_view head,
                   const GrowingText* kept, std::string_view tail, char* written, size_t size);

// Removes the oldest replays of the folder (by their names, which begin with the date) so that
// the newest `keep` stay; other files are left alone.
void KeepNewestReplays(const std::string& folder, size_t keep);

constexpr size_t kReplaysKept = 100;
