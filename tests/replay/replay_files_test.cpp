// The replay folder and the files it keeps: new files written whole and never over another's,
// whatever the clock says, however many games write at once and whatever the disk can hold; the
// replays kept by their recorded time and score; user files read only when they are sane.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/safe_file.h"
#include "platform/files/user_folders.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_recorder.h"
#include "platform/replay/replay_scores.h"
#include "replay/replay_folder.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A replay's first lines, recorded at the time given as "YYYY-MM-DD at HH:MM:SS" (none: no note).
std::string ReplayText(const std::string& recorded) {
    std::string text = ReplayHeaderLine(ProgramVersion()) + "\n";
    if (!recorded.empty()) {
        text += "# recorded on the desktop on " + recorded + "; watch it with: kovra --replay FILE\n";
    }
    return text + "x\n# end of the replay\n";
}

// "kovra_YYYY-MM-DD_HH-MM-SS" and the note's "YYYY-MM-DD at HH:MM:SS" for second `s` of a day.
std::string Stamp(const char* day, int s) {
    char t[64];
    std::snprintf(t, sizeof t, "kovra_%s_%02d-%02d-%02d", day, s / 3600, s / 60 % 60, s % 60);
    return t;
}
std::string Note(const char* day, int s) {
    char t[64];
    std::snprintf(t, sizeof t, "%s at %02d:%02d:%02d", day, s / 3600, s / 60 % 60, s % 60);
    return t;
}

// Runs `body` in `n` child processes at once (each given its index); their exit statuses, or
// 128 + the signal that ended one.
std::vector<int> InChildren(int n, const std::function<int(int)>& body) {
    int go[2];
    EXPECT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < n; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char c;
            while (read(go[0], &c, 1) < 0 && errno == EINTR) {
            }
            _exit(body(i));
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);  // all start together when the pipe closes
    std::vector<int> statuses;
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return statuses;
}

void SetFileTime(const std::string& path, std::time_t when) {
    utimbuf t{when, when};
    ASSERT_EQ(utime(path.c_str(), &t), 0);
}

}  // namespace

TEST(ReplayFiles, ANewReplayNeverReplacesAFileAndAppearsOnlyWhole) {
    Folder f;
    char written[512];
    GrowingText kept;
    ASSERT_TRUE(kept.Append("x\n"));
    ASSERT_EQ(WriteNewReplay(f.path.c_str(), "kovra_a", "head\n", &kept, "tail\n", written,
                             sizeof written),
              0);
    EXPECT_EQ(std::string(written), f.path + "/kovra_a.keys");
    EXPECT_EQ(ReadFile(written), "head\nx\ntail\n");
    // The same name again, beside a part file another writer is writing (the older part name):
    // it is not touched.
    WriteFile(f.path + "/.kovra_a.part", "half");
    ASSERT_EQ(WriteNewReplay(f.path.c_str(), "kovra_a", "second\n", nullptr, {}, written,
                             sizeof written),
              0);
    EXPECT_EQ(std::string(written), f.path + "/kovra_a_2.keys");
    EXPECT_EQ(ReadFile(f.path + "/kovra_a.keys"), "head\nx\ntail\n");
    EXPECT_EQ(ReadFile(f.path + "/.kovra_a.part"), "half");
    EXPECT_EQ(f.Names(),
              (std::vector<std::string>{".kovra_a.part", "kovra_a.keys", "kovra_a_2.keys"}));
    // A folder that is not there: the error, and nothing written.
    EXPECT_EQ(WriteNewReplay((f.path + "/gone").c_str(), "kovra_b", "x", nullptr, {}, written,
                             sizeof written),
              ENOENT);
    EXPECT_STREQ(written, "");
    std::string why;
    EXPECT_FALSE(MakeFolder(f.path + "/kovra_a.keys/inside", why));
    EXPECT_FALSE(why.empty());
}

// Games started in the same second and stopped together write the same name at the same moment:
// every one keeps its own replay, whole, and nothing else is left.
TEST(ReplayFiles, WritersOfTheSameNameAtOnceEachKeepTheirOwn) {
    Folder f;
    constexpr int kWriters = 8, kRounds = 15;
    for (int round = 0; round < kRounds; ++round) {
        const std::string name = "kovra_round_" + std::to_string(round);
        const std::vector<int> statuses = InChildren(kWriters, [&](int i) {
            // Long enough that the writers overlap.
            const std::string text = "writer " + std::to_string(i) + "\n" + std::string(200000, 'x');
            char written[512];
            return WriteNewReplay(f.path.c_str(), name.c_str(), text, nullptr, {}, written,
                                  sizeof written);
        });
        EXPECT_EQ(statuses, std::vector<int>(kWriters, 0)) << "round " << round;
        std::set<std::string> texts;
        for (const std::string& n : f.Names()) {
            EXPECT_EQ(n.rfind("kovra_round_", 0), 0u) << n;  // no part file left
            if (n == name + ".keys" || n.rfind(name + "_", 0) == 0) {
                texts.insert(ReadFile(f.path + "/" + n));
            }
        }
        // Each writer's own text, whole, under a name of its own.
        EXPECT_EQ(texts.size(), size_t{kWriters}) << "round " << round;
    }
    EXPECT_EQ(f.Names().size(), size_t{kWriters * kRounds});
}

// Part files are cleaned only when their writer cannot finish them.
TEST(ReplayFiles, StalePartFilesOfWritersThatAreGoneAreCleaned) {
    Folder f;
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string hex = "-0123456789abcdef.part";
    const std::string alive = ".kovra_a." + std::to_string(getppid()) + hex;
    const std::string mine = ".kovra_b." + std::to_string(getpid()) + hex;
    const std::string dead = ".kovra_c." + std::to_string(gone) + hex;
    const std::string oldAlive = ".kovra_d." + std::to_string(getppid()) + hex;
    // A writer that seems gone a moment ago may run where this process cannot see it.
    const std::string justGone = ".kovra_g." + std::to_string(gone) + hex;
    for (const std::string& n : {alive, mine, dead, oldAlive, justGone, std::string(".kovra_e.part"),
                                 std::string(".kovra_f.part"), std::string("notes.part")}) {
        WriteFile(f.path + "/" + n, "half");
    }
    const std::time_t now = std::time(nullptr);
    for (const std::string& n : {alive, mine, dead}) SetFileTime(f.path + "/" + n, now - 120);
    for (const std::string& n : {oldAlive, std::string(".kovra_f.part")}) {
        SetFileTime(f.path + "/" + n, now - 2 * 24 * 60 * 60);
    }
    CleanStalePartFiles(f.path);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{alive, mine, ".kovra_e.part", justGone,
                                                   "notes.part"}));
}

// A disk that cannot take the file (a file-size limit here; the game ignores SIGXFSZ so that the
// write fails rather than the program): the error, and neither the replay nor its part is left.
TEST(ReplayFiles, AWriteTheDiskCannotHoldLeavesNothing) {
    Folder f;
    const std::vector<int> statuses = InChildren(1, [&](int) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        char written[512];
        GrowingText kept;
        if (!kept.Append(std::string(10000, 'x'))) return 10;
        const int e = WriteNewReplay(f.path.c_str(), "kovra_big", "head\n", &kept, "tail\n",
                                     written, sizeof written);
        return e == EFBIG && written[0] == '\0' ? 0 : 11;
    });
    EXPECT_EQ(statuses, std::vector<int>{0});
    EXPECT_TRUE(f.Names().empty());
}

namespace {

// A folder to keep: the replays put there, the one just written, and what must stay or go.
struct KeepCase {
    const char* what;
    std::function<void(const Folder&)> fill;
    std::string newest;                  // the name of the one just written
    std::vector<std::string> stay, gone; // besides: how many are left
    size_t left;
    size_t damagedNamed = 0;             // lines on standard error
};

void PutReplay(const Folder& f, const std::string& name, const std::string& note) {
    WriteFile(f.path + "/" + name, ReplayText(note));
}

// n replays of day `day`, second i named so, recorded at second recordedAt(i), finished with score
// score(i) if any.
void PutDay(const Folder& f, const char* day, int n, const std::function<int(int)>& recordedAt,
            const std::function<std::optional<int>(int)>& score) {
    for (int i = 0; i < n; ++i) {
        const auto s = score(i);
        PutReplay(f, Stamp(day, i) + (s ? "_score_" + std::to_string(*s) : "_unfinished") + ".keys",
                  Note(day, recordedAt(i)));
    }
}

std::optional<int> Unfinished(int) { return std::nullopt; }
int Same(int i) { return i; }

const std::string kNewGame = "kovra_2026-12-25_10-00-00_score_0.keys";

KeepCase KeepCases[] = {
    {"a clock set back: a hundred replays recorded later than the new game",
     [](const Folder& f) {
         PutDay(f, "2027-01-01", 100, Same, Unfinished);
         PutReplay(f, kNewGame, "2026-12-25 at 10:00:00");
     },
     kNewGame,
     {kNewGame, "kovra_2027-01-01_00-00-01_unfinished.keys"},
     {"kovra_2027-01-01_00-00-00_unfinished.keys"},
     100},
    {"a hundred damaged or foreign files named as replays are named and left alone",
     [](const Folder& f) {
         for (int i = 0; i < 100; ++i) {
             WriteFile(f.path + "/" + Stamp("2027-01-01", i) + "_score_0.keys", std::to_string(i));
         }
         PutReplay(f, kNewGame, "2026-12-25 at 10:00:00");
     },
     kNewGame,
     {kNewGame, "kovra_2027-01-01_00-00-00_score_0.keys"},
     {},
     101,
     100},
    {"kept by the time recorded, not the name",
     [](const Folder& f) {
         PutDay(f, "2026-12-24", 100, [](int i) { return 1000 - i; }, Unfinished);
         PutReplay(f, kNewGame, "2026-12-25 at 10:00:00");
     },
     kNewGame,
     {"kovra_2026-12-24_00-00-00_unfinished.keys"},
     {"kovra_2026-12-24_00-01-39_unfinished.keys"},
     100},
    {"without a note, by the file's time",
     [](const Folder& f) {
         for (int i = 0; i < 100; ++i) {
             const std::string path = f.path + "/" + Stamp("2026-12-24", i) + "_unfinished.keys";
             WriteFile(path, ReplayText(""));
             SetFileTime(path, 1800000000 - i * 60);
         }
         PutReplay(f, kNewGame, "");
     },
     kNewGame,
     {kNewGame, "kovra_2026-12-24_00-00-00_unfinished.keys"},
     {"kovra_2026-12-24_00-01-39_unfinished.keys"},
     100},
    {"the ten best stay whatever their age",
     [](const Folder& f) {
         // Eleven old games of high scores (the eleventh is the lowest of them), then 100 newer.
         PutDay(f, "2026-01-01", 11, Same, [](int i) { return std::optional<int>(1000 - 10 * i); });
         PutDay(f, "2026-12-24", 100, Same, Unfinished);
         PutReplay(f, kNewGame, "2026-12-25 at 10:00:00");
     },
     kNewGame,
     {kNewGame, "kovra_2026-01-01_00-00-00_score_1000.keys",
      "kovra_2026-01-01_00-00-09_score_910.keys", "kovra_2026-12-24_00-00-01_unfinished.keys"},
     {"kovra_2026-01-01_00-00-10_score_900.keys", "kovra_2026-12-24_00-00-00_unfinished.keys"},
     110},
    {"the game just written stays though it is neither new nor good",
     [](const Folder& f) {
         PutDay(f, "2027-01-01", 100, Same, Unfinished);
         PutReplay(f, "kovra_2026-01-01_00-00-00_unfinished.keys", "2026-01-01 at 00:00:00");
     },
     "kovra_2026-01-01_00-00-00_unfinished.keys",
     {"kovra_2026-01-01_00-00-00_unfinished.keys", "kovra_2027-01-01_00-00-01_unfinished.keys"},
     {"kovra_2027-01-01_00-00-00_unfinished.keys"},
     100},
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.what; }

class KeepingReplays : public ::testing::TestWithParam<KeepCase> {};

}  // namespace

TEST_P(KeepingReplays, TheNewestTheBestAndTheOneJustWrittenStay) {
    const KeepCase& c = GetParam();
    Folder f;
    c.fill(f);
    WriteFile(f.path + "/notes.txt", "mine");
    std::FILE* say = std::tmpfile();
    ASSERT_NE(say, nullptr);
    KeepReplays(f.path, f.path + "/" + c.newest, say);
    std::rewind(say);
    std::vector<std::string> lines;
    char line[1024];
    while (std::fgets(line, sizeof line, say) != nullptr) lines.push_back(line);
    std::fclose(say);

    const std::vector<std::string> names = f.Names();
    const std::set<std::string> left(names.begin(), names.end());
    EXPECT_EQ(left.size(), c.left + 1) << c.what;
    EXPECT_TRUE(left.count("notes.txt")) << c.what;
    for (const std::string& n : c.stay) EXPECT_TRUE(left.count(n)) << c.what << ": " << n;
    for (const std::string& n : c.gone) EXPECT_FALSE(left.count(n)) << c.what << ": " << n;
    EXPECT_EQ(lines.size(), c.damagedNamed) << c.what;
    std::set<std::string> named;
    for (const std::string& l : lines) {
        const size_t a = l.find('\''), b = l.find('\'', a + 1);
        ASSERT_NE(b, std::string::npos) << l;
        named.insert(l.substr(a + 1, b - a - 1));
    }
    EXPECT_EQ(named.size(), c.damagedNamed) << c.what << ": each named once";
}

INSTANTIATE_TEST_SUITE_P(Folders, KeepingReplays, ::testing::ValuesIn(KeepCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ReplayFiles, TheFolderFollowsTheUsersDataFolder) {
    struct Case {
        const char* data;
        const char* home;
        const char* folder;  // empty: none
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/kovra/replays"},
        {nullptr, "/home/p", "/home/p/.local/share/kovra/replays"},
        {"", "/home/p", "/home/p/.local/share/kovra/replays"},
        {"relative/data", "/home/p", "/home/p/.local/share/kovra/replays"},
        {nullptr, nullptr, ""},
    };
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string data = savedData ? savedData : "", home = savedHome ? savedHome : "";
    for (const Case& c : cases) {
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        std::string why;
        EXPECT_EQ(ReplayFolder(why), c.folder);
        EXPECT_EQ(why.empty(), *c.folder != '\0');
    }
    savedData ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

// The desktop's user-dirs.dirs names the pictures folder; one that is a pipe, a device or huge is
// not read (a pipe would wait for a writer forever), and the usual folder is taken.
TEST(UserFiles, OnlyRegularFilesOfSaneSizeAreRead) {
    Folder f;
    const std::string config = f.path + "/config";
    fs::create_directories(config);
    const std::string dirs = config + "/user-dirs.dirs";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* pictures;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(dirs.c_str(), 0644), 0); }, "/home/p/Pictures/Kovra"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", dirs); },
         "/home/p/Pictures/Kovra"},
        {"a folder", [&] { fs::create_directory(dirs); }, "/home/p/Pictures/Kovra"},
        {"a huge file",
         [&] {
             WriteFile(dirs, "XDG_PICTURES_DIR=\"$HOME/Huge\"\n" + std::string(1 << 20, '#'));
         },
         "/home/p/Pictures/Kovra"},
        {"a file", [&] { WriteFile(dirs, "# mine\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"); },
         "/home/p/Bilder/Kovra"},
        {"a link to a file",
         [&] {
             WriteFile(f.path + "/real", "XDG_PICTURES_DIR=\"/srv/pics\"\n");
             fs::create_symlink(f.path + "/real", dirs);
         },
         "/srv/pics/Kovra"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dirs);
        fs::remove(f.path + "/real");
        c.make();
        // In a child, so that a read that waits forever shows as a failure.
        const std::vector<int> statuses = InChildren(1, [&](int) {
            alarm(20);
            unsetenv("XDG_PICTURES_DIR");
            setenv("HOME", "/home/p", 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            std::string why;
            return UserFolderPath(UserFolder::Pictures, why) == c.pictures ? 0 : 1;
        });
        EXPECT_EQ(statuses, std::vector<int>{0}) << c.what;
    }
    std::string text, why;
    EXPECT_FALSE(ReadUserFile("/dev/zero", 100, text, why));
    EXPECT_EQ(why, "not a regular file");
    WriteFile(f.path + "/ten", "0123456789");
    EXPECT_FALSE(ReadUserFile(f.path + "/ten", 9, text, why));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(ReadUserFile(f.path + "/ten", 10, text, why));
    EXPECT_EQ(text, "0123456789");
    EXPECT_TRUE(ReadUserFileStart(f.path + "/ten", 4, text, why));
    EXPECT_EQ(text, "0123");
    EXPECT_FALSE(ReadUserFile(f.path + "/missing", 10, text, why));
    EXPECT_FALSE(why.empty());
}

// A file replaced whole (the settings): a link is followed and stays a link, the permissions stay,
// and a write that fails leaves the old file as it was, with no part file beside it.
TEST(UserFiles, AReplacedFileIsReplacedWholeThroughItsLinks) {
    Folder f;
    const std::string file = f.path + "/settings";
    std::string why;
    ASSERT_TRUE(ReplaceFile(file, "one\n", why)) << why;
    EXPECT_EQ(ReadFile(file), "one\n");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    ASSERT_TRUE(ReplaceFile(file, "two\n", why)) << why;
    EXPECT_EQ(ReadFile(file), "two\n");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A link (relative, through another link) to the real file in another folder.
    fs::create_directories(f.path + "/dotfiles");
    WriteFile(f.path + "/dotfiles/real", "old\n");
    fs::create_symlink("dotfiles/real", f.path + "/middle");
    fs::create_symlink("middle", f.path + "/link");
    ASSERT_TRUE(ReplaceFile(f.path + "/link", "new\n", why)) << why;
    EXPECT_TRUE(fs::is_symlink(f.path + "/link"));
    EXPECT_TRUE(fs::is_symlink(f.path + "/middle"));
    EXPECT_EQ(ReadFile(f.path + "/dotfiles/real"), "new\n");

    // A folder in its place, and a disk too small: refused, nothing changed.
    fs::create_directories(f.path + "/folder");
    EXPECT_FALSE(ReplaceFile(f.path + "/folder", "x", why));
    EXPECT_EQ(why, "not a regular file");
    const std::vector<int> statuses = InChildren(1, [&](int) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string childWhy;
        return !ReplaceFile(file, std::string(5000, 'x'), childWhy) && !childWhy.empty() ? 0 : 1;
    });
    EXPECT_EQ(statuses, std::vector<int>{0});
    EXPECT_EQ(ReadFile(file), "two\n");
    for (const std::string& n : f.Names()) EXPECT_FALSE(IsPartFileName(n)) << n;
    for (const auto& e : fs::directory_iterator(f.path + "/dotfiles"))
        EXPECT_FALSE(IsPartFileName(e.path().filename().string()));
}

// The best games: read from the replays' names and comments; a replay without comments shows
// what its name says; damaged files are skipped and listed once; a game's rank among them.
TEST(BestGames, TheTenBestAreListedWithWhatTheirCommentsSay) {
    Folder f;
    auto put = [&](const std::string& name, const std::string& note, const std::string& comments) {
        WriteFile(f.path + "/" + name, ReplayHeaderLine(ProgramVersion()) +
                                           "\n# recorded on the desktop on " + note +
                                           "; watch it with: kovra --replay FILE\nx\n" + comments +
                                           "# end of the replay\n");
    };
    // Twelve finished games of scores 0, 20, ... 220, one left unfinished, one damaged.
    for (int i = 0; i < 12; ++i) {
        put(Stamp("2026-12-20", i) + "_score_" + std::to_string(20 * i) + ".keys",
            Note("2026-12-20", i),
            "# " + ResultComment(20 * i, i, i % 2 ? GameOutcome::Won : GameOutcome::Destroyed, 3) +
                "\n");
    }
    put("kovra_2026-12-21_00-00-00_score_220.keys", "2026-12-21 at 00:00:00",
        "# " + ContinuedComment() + "\n# " + RewoundComment(2) + "\n# " + RewoundComment(3) + "\n");
    put("kovra_2026-12-22_00-00-00_unfinished.keys", "2026-12-22 at 00:00:00", "");
    WriteFile(f.path + "/kovra_2026-12-23_00-00-00_score_900.keys", "not a replay\n");

    const BestGames best = ListBestGames(f.path, kBestKept);
    EXPECT_EQ(best.damaged,
              std::vector<std::string>{f.path + "/kovra_2026-12-23_00-00-00_score_900.keys"});
    ASSERT_EQ(best.games.size(), kBestKept);
    // 220 twice: the earlier first; it has a result, the later one only its name's score.
    EXPECT_EQ(best.games[0].path, f.path + "/" + Stamp("2026-12-20", 11) + "_score_220.keys");
    EXPECT_EQ(best.games[0].kills, 11);
    EXPECT_EQ(best.games[0].sector, 3);
    EXPECT_EQ(best.games[0].outcome, GameOutcome::Won);
    EXPECT_FALSE(best.games[0].continued);
    const KeptGame& later = best.games[1];
    EXPECT_EQ(later.path, f.path + "/kovra_2026-12-21_00-00-00_score_220.keys");
    EXPECT_EQ(later.score, 220);
    EXPECT_EQ(later.kills, std::nullopt);
    EXPECT_EQ(later.outcome, GameOutcome::Unknown);
    EXPECT_TRUE(later.continued);
    EXPECT_EQ(later.rewound, 3);
    EXPECT_EQ(best.games[9].score, 60);
    EXPECT_EQ(best.games[2].outcome, GameOutcome::Destroyed);
    EXPECT_EQ(RankOf(best, later.path), 2u);
    EXPECT_EQ(RankOf(best, f.path + "/" + Stamp("2026-12-20", 1) + "_score_20.keys"), 0u);

    const std::string table = ScoresTable(best);
    std::vector<std::string> lines;
    std::stringstream in(table);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 11u) << table;
    EXPECT_EQ(lines[1], " 1    220     11  won             3  2026-12-20 00:00  -           " +
                            best.games[0].path);
    EXPECT_EQ(lines[2], " 2    220      -  -               -  2026-12-21 00:00  continued, rewound 3 times  " +
                            later.path);

    // What is read of comments: malformed result lines are not taken.
    struct Case {
        const char* text;
        std::optional<int> kills;
        GameOutcome outcome;
    } cases[] = {
        {"# the game ended: score 40, 2 kills, quit in sector 10\n", 2, GameOutcome::Quit},
        {"# the game ended: score -200, 0 kills, destroyed in sector 1\r\n", 0,
         GameOutcome::Destroyed},
        {"# the game ended: score 40, 2 kills, bored in sector 10\n", std::nullopt,
         GameOutcome::Unknown},
        {"# the game ended: score 40, 2 kills, won in sector 10 or so\n", std::nullopt,
         GameOutcome::Unknown},
        {"the game ended: score 40, 2 kills, won in sector 10\n", std::nullopt,
         GameOutcome::Unknown},
    };
    for (const Case& c : cases) {
        KeptGame g;
        ReadGameComments(c.text, g);
        EXPECT_EQ(g.kills, c.kills) << c.text;
        EXPECT_EQ(g.outcome, c.outcome) << c.text;
    }
}
