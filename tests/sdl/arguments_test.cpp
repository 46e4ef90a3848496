// The desktop game's command line: --help and --version answer and end the program before any
// window opens (so they run without a display), --help naming where the guide is; one replay's
// path is watched as --replay watches it; anything else is refused with the usage line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pc/program_keys.h"
#include "sdl/x_session.h"
#include "support/test_support.h"

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// Runs the game with these arguments (already quoted for the shell) and no display.
Outcome RunKovra(const std::string& args) {
    const std::string out = TempPath("args.out"), err = TempPath("args.err");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                                std::string(KOVRA_BINARY_DIR) + "/kovra " + args + " >" + out +
                                " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return o;
}

const std::string kUsageLine =
    "usage: kovra [--help | --version | --scores | [--replay] REPLAY.keys | --continue "
    "[REPLAY.keys]] [--fullscreen] [--window WxH] [--volume N] [--mute] [--picture "
    "smooth|sharp|scanlines]\n";

TEST(KovraCommandLine, HelpAndVersionAnswerOnStandardOutputAndOthersAreRefused) {
    const Outcome help = RunKovra("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(kUsageLine, 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    // ... and lists the settings' options, each on a line of its own.
    for (const char* option : {"\n  --fullscreen ", "\n  --window WxH ", "\n  --volume N ",
                               "\n  --mute ", "\n  --picture MODE "}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // ... and the program's own keys, from their one table.
    EXPECT_NE(help.out.find("The program's own keys, which the game never sees:\n" +
                            ProgramKeyTable(KeyTableStyle::kPlain)),
              std::string::npos)
        << help.out;

    const Outcome version = RunKovra("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kovra " KOVRA_TEST_VERSION "\n");
    EXPECT_EQ(version.err, "");

    struct Bad {
        std::string args;
        std::string problem;
    };
    for (const Bad& b : std::vector<Bad>{
             {"-h", "unknown argument '-h'"},
             {"--helpx", "unknown argument '--helpx'"},
             {"''", "unknown argument ''"},
             {"play", "unknown argument 'play'"},
             {"--help --version", "too many arguments"},
             {"--replay", "--replay needs the replay's file"},
             {"--replay a b", "too many arguments"},
             {"--volume loud", "--volume takes a whole number from 0 to 100, not 'loud'"},
             {"--mute --picture", "--picture needs a mode: smooth, sharp or scanlines"},
             {"--window 9x9 --help", "--window takes WIDTHxHEIGHT, at least 160x120, not '9x9'"},
             {"--mute play", "unknown argument 'play'"}}) {
        SCOPED_TRACE(b.args);
        const Outcome o = RunKovra(b.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "kovra: " + b.problem + "\n" + kUsageLine);
    }
}

TEST(KovraCommandLine, HelpNamesTheGuideOfTheTreeTheProgramWasBuiltIn) {
    // Run from its build folder: the manual page made there, readable with man -l, and the README.
    const std::string page = std::string(KOVRA_BINARY_DIR) + "/packaging/kovra.6";
    const Outcome help = RunKovra("--help");
    EXPECT_NE(help.out.find("man -l " + page + ","), std::string::npos) << help.out;
    EXPECT_NE(help.out.find(std::string(KOVRA_SOURCE_DIR) + "/README.md"), std::string::npos)
        << help.out;
    EXPECT_EQ(std::system(
                  ("MANWIDTH=80 man -l '" + page + "' 2>/dev/null | grep -q 'ten steps'").c_str()),
              0)
        << "the manual page it names does not read with man -l";
}

// One argument that is a replay, as a file manager or a drop onto the program passes it, is
// watched as --replay watches it: without a display that ends in the screen's failure (status 1),
// or in the replay's refusal; anything else stays an unknown argument.
TEST(KovraCommandLine, OneReplaysPathIsWatchedAndOtherArgumentsStayUnknown) {
    const std::string dir = TempPath("replay-args");
    std::filesystem::create_directories(dir);
    const std::string replay =
        "# replay of kovra " KOVRA_TEST_VERSION "\nx\nn\n@5:q\nx\n# end of the replay\n";
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        return "'" + dir + "/" + name + "'";
    };
    const std::string fifo = dir + "/pipe";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string args;
        int status;
        std::string said;  // what standard error says, after "kovra: "
        bool usage;        // the usage line follows
    };
    const std::vector<Case> cases = {
        {write("game.keys", replay), 1, "", false},  // by its name: the screen cannot open
        {write("game", replay), 1, "", false},       // by its first line
        {write("game.txt", "\xef\xbb\xbf" + replay), 2, "unknown argument", true},  // not first
        {write("notes.txt", "x\n"), 2, "unknown argument", true},
        {write("damaged.keys", "x\n"), 2, "is not a replay", false},  // refused as a replay
        {"'" + dir + "/missing.keys'", 2, "cannot read the replay", false},
        {"-x.keys", 2, "unknown argument '-x.keys'", true},  // options start with -
        {"/dev/null", 2, "unknown argument '/dev/null'", true},
        {"--replay /dev/null", 2, "cannot read the replay '/dev/null': it is not a file or a pipe",
         false},
        // A pipe is not looked into for a first line: it would wait for a writer.
        {fifo, 2, "unknown argument", true},
        {write("two.keys", replay) + " " + write("three.keys", replay), 2, "too many arguments",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = RunKovra(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.err.rfind("kovra: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find(kUsageLine) != std::string::npos, c.usage) << o.err;
        EXPECT_EQ(o.out, "");
    }
    std::filesystem::remove_all(dir);
}

TEST(KovraCommandLine, AnAnswerThatCannotBeWrittenIsAFailure) {
    const int raw = std::system(
        (std::string(KOVRA_BINARY_DIR) + "/kovra --version >/dev/full 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
}

// kovra --scores lists the best kept games of the replay folder; a damaged file there is named
// once on standard error; without a home it says why not.
TEST(KovraCommandLine, ScoresListTheBestKeptGames) {
    const std::string data = TempPath("scores_data"), folder = data + "/kovra/replays";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(folder);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const Outcome none = RunKovra("--scores");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "No finished game is kept yet in '" + folder + "'.\n");
    EXPECT_EQ(none.err, "");

    const std::string head =
        "# replay of kovra " KOVRA_TEST_VERSION
        "\n# recorded on the desktop on 2026-12-24 at 20:15:00; watch it with: "
        "kovra --replay FILE\nx\n";
    std::ofstream(folder + "/kovra_2026-12-24_20-15-00_score_40.keys")
        << head << "# the game ended: score 40, 2 kills, won in sector 10\n# end of the replay\n";
    std::ofstream(folder + "/kovra_2026-12-24_21-00-00_score_-300.keys")
        << head << "# end of the replay\n";
    std::ofstream(folder + "/kovra_2026-12-24_22-00-00_score_500.keys") << "damaged\n";
    const Outcome some = RunKovra("--scores");
    EXPECT_EQ(some.status, 0);
    EXPECT_EQ(some.out,
              " #  score  kills  outcome    sector  played            how         replay\n"
              " 1     40      2  won            10  2026-12-24 20:15  -           " +
                  folder +
                  "/kovra_2026-12-24_20-15-00_score_40.keys\n"
                  " 2   -300      -  -               -  2026-12-24 20:15  -           " +
                  folder + "/kovra_2026-12-24_21-00-00_score_-300.keys\n");
    EXPECT_EQ(some.err, "kovra: '" + folder +
                            "/kovra_2026-12-24_22-00-00_score_500.keys' is named as a replay but "
                            "is none (damaged, or not this game's); it is left alone\n");
    std::filesystem::remove_all(data);

    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    const Outcome homeless = RunKovra("--scores");
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(homeless.status, 1);
    EXPECT_EQ(homeless.out, "");
    EXPECT_EQ(homeless.err,
              "kovra: no games are kept: neither XDG_DATA_HOME nor HOME names a folder\n");
}

}  // namespace
