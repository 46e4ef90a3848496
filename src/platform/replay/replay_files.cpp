/*
 * Names, writes, lists and prunes the replay files of a folder. ListReplays picks files by the
 * shape of their names, reads only their heads and parts them into replays and damaged ones;
 * KeepReplays takes that list, marks what stays by age and by score, and removes the rest. The
 * score is read back from the name and the time from the note in the head, so the functions that
 * word them and those that parse them must change together.
 */
#include "platform/replay/replay_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files/path_text.h"
#include "platform/files/safe_file.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_recorder.h"

namespace {

constexpr std::string_view kPrefix = "kovra_";
constexpr std::string_view kSuffix = ".keys";
constexpr std::string_view kScore = "_score_";
// A replay's header and its recorded-when note fit in this; more is not read to list it.
constexpr size_t kHeadRead = 4096;

// The length is tested first, so that the suffix's offset cannot wrap below zero and the stamp's
// 19 characters are there to read.
bool IsReplayName(const std::string& name) {
    // kovra_YYYY-MM-DD_HH-MM-SS_...keys
    if (name.size() < kPrefix.size() + 20 + kSuffix.size() || name.rfind(kPrefix, 0) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
        return false;
    }
    const std::string_view stamp = std::string_view(name).substr(kPrefix.size(), 19);
    constexpr std::string_view shape = "dddd-dd-dd_dd-dd-dd";
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        // A 'd' wants a digit and any other place its own character: "2024-05-01_10-20-30" passes,
        // while "2024-5-01" fails at its seventh character. Only the shape is tested, not the
        // values.
        if ((shape[i] == 'd') != digit || (shape[i] != 'd' && stamp[i] != shape[i])) {
            return false;
        }
    }
    return true;
}

// The score a replay's name carries: "..._score_N.keys" or "..._score_N_K.keys".
std::optional<int> ScoreOfName(std::string_view name) {
    const size_t at = name.find(kScore, kPrefix.size() + 19);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    size_t i = at + kScore.size();
    const bool negative = i < name.size() && name[i] == '-';
    if (negative) ++i;
    int value = 0;
    const size_t first = i;
    // Six digits at most, so the value cannot overflow; a seventh then stands where '.' or '_'
    // must, and the name gives no score. "_score_-250.keys" gives -250.
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - first < 6) {
        value = value * 10 + (name[i++] - '0');
    }
    // The name must have passed IsReplayName: its ".keys" ends the digits, so name[i] lies within
    // the name.
    if (i == first || (name[i] != '.' && name[i] != '_')) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// The time in the note "# recorded WHERE on YYYY-MM-DD at HH:MM:SS; ..." on the second line.
bool RecordedTime(std::string_view head, int64_t& when) {
    const size_t first = head.find('\n');
    if (first == std::string_view::npos) return false;
    std::string_view line = head.substr(first + 1);
    line = line.substr(0, line.find('\n'));
    if (line.rfind("# recorded ", 0) != 0) return false;
    // WHERE may hold " on " itself, so each one is tried until a time follows: in "# recorded on
    // the desktop on 2024-05-01 at 10:20:30" it is the second.
    for (size_t at = line.find(" on "); at != std::string_view::npos;
         at = line.find(" on ", at + 1)) {
        if (ParseStampNumber(line.substr(at + 4), " at ", when)) return true;
    }
    return false;
}

// The head, the text kept by the recorder and the tail, in turn; safe in a signal handler.
class ReplayPieces final : public FileContent {
  public:
    // Holds only views and a pointer, so the texts must outlive the write.
    ReplayPieces(std::string_view head, const GrowingText* kept, std::string_view tail)
        : head_(head), kept_(kept), tail_(tail) {}
    bool WriteTo(FileSink& sink) const override {
        return sink.Put(head_.data(), head_.size()) &&
               (kept_ == nullptr ||
                kept_->Pieces([&sink](const char* p, size_t n) { return sink.Put(p, n); })) &&
               sink.Put(tail_.data(), tail_.size());
    }

  private:
    std::string_view head_;
    const GrowingText* kept_;
    std::string_view tail_;
};

}  // namespace

std::string ReplayFolder(std::string& why) {
    const std::string data = UserFolderPath(UserFolder::Data, why);
    // An empty folder is returned bare: with "replays" added it would no longer tell the caller of
    // the failure.
    return data.empty() ? data : data + FolderSeparator() + "replays";
}

std::string ReplayName(const std::tm& t, std::optional<int> score) {
    return StampedName(t) +
           (score ? std::string(kScore) + std::to_string(*score) : std::string("_unfinished"));
}

std::string RecordedNote(std::string_view where, const std::tm& t) {
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d at %H:%M:%S", &t);
    return "recorded " + std::string(where) + " on " + when + "; watch it with: kovra --replay FILE";
}

int WriteNewReplay(const char* folder, const char* name, std::string_view head,
                   const GrowingText* kept, std::string_view tail, char* written, size_t size) {
    // The suffix is a view of a whole literal, so its data ends in the null that a C string needs.
    return WriteNewFile(folder, name, kSuffix.data(), ReplayPieces(head, kept, tail), written,
                        size);
}

ReplayListing ListReplays(const std::string& folder) {
    namespace fs = std::filesystem;
    ReplayListing listing;
    std::error_code ec;
    // A folder that is missing or cannot be read gives an empty listing, since the error code ends
    // the loop where an exception would be thrown otherwise.
    for (auto it = fs::directory_iterator(PathOfText(folder), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        std::string name = TextOfPath(it->path().filename());
        if (!IsReplayName(name) || it->is_directory(typeError)) {
            continue;
        }
        KeptReplay replay;
        replay.path = TextOfPath(it->path());
        std::string head, why, version;
        if (!ReadUserFileStart(replay.path, kHeadRead, head, why) ||
            !ReadReplayHeader(head, version)) {
            listing.damaged.push_back(replay.path);
            continue;
        }
        // The note is asked first because copying a file can change the file's time.
        if (!RecordedTime(head, replay.recorded)) {
            struct stat st {};
            if (::stat(replay.path.c_str(), &st) == 0) {
                replay.recorded = StampNumber(LocalTime(st.st_mtime));
            }
        }
        // Must come before the move below, which takes the text out of `name`.
        replay.score = ScoreOfName(name);
        replay.name = std::move(name);
        listing.replays.push_back(std::move(replay));
    }
    // The replays themselves stay in the directory's order, which is unspecified; callers sort
    // them as they need.
    std::sort(listing.damaged.begin(), listing.damaged.end());
    return listing;
}

bool BetterGame(const KeptReplay& a, const KeptReplay& b) {
    if (a.score.has_value() != b.score.has_value()) return a.score.has_value();
    // Past the line above both games have a score or neither has, so scores that differ are both
    // there to read. Two unfinished games count as equal here and go on to the time.
    if (a.score != b.score) return *a.score > *b.score;
    return a.recorded != b.recorded ? a.recorded < b.recorded : a.name < b.name;
}

void SayDamaged(const std::vector<std::string>& damaged, std::FILE* to) {
    for (const std::string& path : damaged) {
        std::fprintf(to, "kovra: '%s' is named as a replay but is none (damaged, or not this "
                         "game's); it is left alone\n",
                     path.c_str());
    }
}

void KeepReplays(const std::string& folder, const std::string& newest, std::FILE* say) {
    namespace fs = std::filesystem;
    CleanStalePartFiles(folder);
    ReplayListing listing = ListReplays(folder);
    if (say != nullptr) {
        SayDamaged(listing.damaged, say);
    }
    std::vector<KeptReplay>& all = listing.replays;
    // Compared by file name alone, so it does not matter how the path to the folder was spelled.
    const std::string newestName = TextOfPath(PathOfText(newest).filename());
    std::vector<bool> keep(all.size(), false);
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        order[i] = i;
        keep[i] = !newestName.empty() && all[i].name == newestName;
    }
    // The newest by the time they were recorded (the name breaks a tie), the one just written
    // counting among them.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return all[a].recorded != all[b].recorded ? all[a].recorded > all[b].recorded
                                                  : all[a].name > all[b].name;
    });
    size_t kept = static_cast<size_t>(std::count(keep.begin(), keep.end(), true));
    // With 130 replays and the new one marked already, this adds the 99 newest others, even if the
    // clock was set back and the new one sorts last.
    for (size_t i = 0; i < order.size() && kept < kReplaysKept; ++i) {
        if (!keep[order[i]]) {
            keep[order[i]] = true;
            ++kept;
        }
    }
    // The best scores, the earlier game first among equals.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return BetterGame(all[a], all[b]); });
    // A best game that is already kept as one of the newest still takes one of the ten places, so
    // at most 110 replays stay.
    for (size_t i = 0, best = 0; i < order.size() && best < kBestKept; ++i) {
        if (all[order[i]].score) {
            keep[order[i]] = true;
            ++best;
        }
    }
    for (size_t i = 0; i < all.size(); ++i) {
        std::error_code e;
        // A file that cannot be removed is passed over without an exception. Damaged files are not
        // in `all`, so they are not touched.
        if (!keep[i]) fs::remove(PathOfText(all[i].path), e);
    }
}
