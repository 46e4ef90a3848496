// The desktop game and kovra --replay under stop signals and on a full disk: a watched replay ends
// by the signal as the game does, and a replay that the disk cannot hold is said in one line,
// leaving nothing behind, whether the game ended or was stopped.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "sdl/desktop_play.h"

class KovraReplaySignals : public WindowTest {};
class KovraFullDisk : public WindowTest {};

// A replay that lasts (a quarter of a minute of play before Q) stopped by each stop signal.
TEST_F(KovraReplaySignals, AWatchedReplayEndsByTheSignalAsTheGameDoes) {
    Scratch scratch;
    const Folders folders{scratch / "data", scratch / "data/pictures"};
    const std::string replay = scratch.Write(
        "long.keys", "# replay of kovra " KOVRA_TEST_VERSION
                     "\nx\nn\nclock:10:00:00.00 clock:10:00:00.00 clock:10:00:00.00\n@100:q\nx\n"
                     "# end of the replay\n");
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::string log = scratch / "watch.log";
        Child watch = Spawn({kKovra, "--replay", replay}, folders.Env(x), log);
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
TEST_F(KovraFullDisk, AReplayTheDiskCannotHoldIsSaidInOneLineAndLeavesNothing) {
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "stopped by SIGTERM" : "played to its end");
        Scratch scratch;
        const Folders folders{scratch / "data", scratch / "data/pictures"};
        const std::string log = scratch / "kovra.log", folder = folders.data + "/kovra/replays";
        // What the game says goes through a pipe, which the limit does not hold back.
        const std::string pipe = scratch / "said";
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        Child reader = Spawn({"cat", pipe}, {}, log);
        Child game =
            Spawn({"/bin/sh", "-c", "ulimit -f 0 && exec \"$0\"", kKovra}, folders.Env(x), pipe);
        unsigned long window = 0;
        ASSERT_NO_FATAL_FAILURE(IntoPlay(x, log, window));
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
