// The desktop game and kovra --replay under stop signals and on a full disk: a watched replay ends
// by the signal as the game does, and a replay that the disk cannot hold is said in one line,
// leaving nothing behind, whether the game ended or was stopped.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner_files.h"
#include "sdl/x_session.h"

namespace {

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<std::string> Env(const XSession& x, const std::string& data) {
    return {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + data,
            "XDG_PICTURES_DIR=" + data + "/pictures", kLeakRules};
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        names.push_back(e.path().filename().string());
    }
    return names;
}

}  // namespace

// A replay that lasts (a quarter of a minute of play before Q) stopped by each stop signal.
TEST(KovraReplaySignals, AWatchedReplayEndsByTheSignalAsTheGameDoes) {
    XSession x;
    REQUIRE_X_SESSION(x);
    Scratch scratch;
    const std::string replay = scratch.Write(
        "long.keys", "# replay of kovra " KOVRA_TEST_VERSION
                     "\nx\nn\nclock:10:00:00.00 clock:10:00:00.00 clock:10:00:00.00\n@100:q\nx\n"
                     "# end of the replay\n");
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::string log = scratch / "watch.log";
        Child watch = Spawn({kKovra, "--replay", replay}, Env(x, scratch / "data"), log);
        ASSERT_NE(x.FindWindow("Kovra - replay", 10), 0u) << ReadFile(log);
        Pause(300);
        ASSERT_TRUE(watch.Running()) << ReadFile(log);
        ASSERT_EQ(kill(watch.pid, sig), 0);
        EXPECT_EQ(watch.Wait(10.0), 128 + sig) << ReadFile(log);
        EXPECT_EQ(ReadFile(log), "");
    }
}

// The game under a file-size limit of no bytes at all: the write fails, the game says so in one
// line and ends as it would have; no file is left in the folder.
TEST(KovraFullDisk, AReplayTheDiskCannotHoldIsSaidInOneLineAndLeavesNothing) {
    XSession x;
    REQUIRE_X_SESSION(x);
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "stopped by SIGTERM" : "played to its end");
        Scratch scratch;
        const std::string data = scratch / "data", log = scratch / "kovra.log";
        const std::string folder = data + "/kovra/replays";
        // What the game says goes through a pipe, which the limit does not hold back.
        const std::string pipe = scratch / "said";
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        Child reader = Spawn({"cat", pipe}, {}, log);
        Child game = Spawn({"/bin/sh", "-c", "ulimit -f 0 && exec \"$0\"", kKovra}, Env(x, data),
                           pipe);
        const unsigned long window = x.FindWindow("Kovra", 10);
        ASSERT_NE(window, 0u) << ReadFile(log);
        ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window) + " key x"), 0);
        Pause(300);
        ASSERT_EQ(x.Run("xdotool key n"), 0);
        Pause(1500);
        if (bySignal) {
            ASSERT_TRUE(game.Running()) << ReadFile(log);
            ASSERT_EQ(kill(game.pid, SIGTERM), 0);
            EXPECT_EQ(game.Wait(10.0), 128 + SIGTERM);
        } else {
            ASSERT_EQ(x.Run("xdotool key q"), 0);
            Pause(1000);
            // The score screen's key, then Esc once the play-again screen takes keys.
            ASSERT_EQ(x.Run("xdotool key x sleep 2 key Escape"), 0);
            EXPECT_EQ(game.Wait(10.0), 0) << ReadFile(log);
        }
        EXPECT_EQ(reader.Wait(10.0), 0);
        EXPECT_EQ(ReadFile(log), "kovra: the replay of this game could not be written into '" +
                                     folder + "': File too large\n");
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{});
    }
}
