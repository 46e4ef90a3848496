// The desktop game's command line: --help and --version answer and end the program before any
// window opens (so they run without a display); anything else is refused with the usage line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sdl/x_session.h"
#include "support/test_support.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
    Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return o;
}

const std::string kUsageLine = "usage: kovra [--help | --version | --scores | --replay FILE]\n";

TEST(KovraCommandLine, HelpAndVersionAnswerOnStandardOutputAndOthersAreRefused) {
    const Outcome help = RunKovra("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(kUsageLine, 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const Outcome version = RunKovra("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kovra " KOVRA_TEST_VERSION "\n");
    EXPECT_EQ(version.err, "");

    struct Bad {
        std::string args;
        std::string problem;
    };
    for (const Bad& b : std::vector<Bad>{{"-h", "unknown argument '-h'"},
                                         {"--helpx", "unknown argument '--helpx'"},
                                         {"''", "unknown argument ''"},
                                         {"play", "unknown argument 'play'"},
                                         {"--help --version", "too many arguments"},
                                         {"--replay", "--replay needs the replay's file"},
                                         {"--replay a b", "too many arguments"}}) {
        SCOPED_TRACE(b.args);
        const Outcome o = RunKovra(b.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "kovra: " + b.problem + "\n" + kUsageLine);
    }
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

    const std::string head = "# replay of kovra " KOVRA_TEST_VERSION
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
                  folder + "/kovra_2026-12-24_20-15-00_score_40.keys\n"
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
