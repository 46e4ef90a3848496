// The desktop game's command line: --help and --version answer and end the program before any
// window opens (so they run without a display); anything else is refused with the usage line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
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

const std::string kUsageLine = "usage: kovra [--help | --version | --replay FILE]\n";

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

}  // namespace
