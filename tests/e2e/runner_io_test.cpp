// kovra-run's inputs and outputs as the shell gives them: outputs that are not regular files, lost
// writes (standard output included) and their exit status, key input of any size in bounded
// memory, and runs stopped by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "json_value.h"
#include "output_file.h"
#include "runner_files.h"

namespace {

const std::string kKeys = std::string(KOVRA_SOURCE_DIR) + "/tests/e2e/";
const std::string kQuit = kKeys + "quit_at_frame_5.keys";  // five frames, then the score screen
const std::string kPlayOn = kKeys + "play_on.keys";        // play that never ends by itself

// Runs "before { kovra-run ARGS; } after" in the shell, with the runner's own standard error and
// exit status kept apart from those of the commands around it.
RunResult RunInShell(const Scratch& s, const std::string& before, const std::string& args,
                     const std::string& after) {
    const std::string err = s / "stderr.txt", status = s / "status.txt";
    RunCommand(before + " { " + KovraRunPath() + " " + args + " 2>" + err + "; echo $? >" +
               status + "; } " + after);
    RunResult r;
    r.err = ReadFile(err);
    r.status = std::atoi(ReadFile(status).c_str());
    std::filesystem::remove(err);
    std::filesystem::remove(status);
    return r;
}

// The trace written for quit_at_frame_5.keys: five whole lines, one a frame.
void ExpectFiveFrames(const std::string& text) {
    const auto lines = Lines(text);
    ASSERT_GE(lines.size(), 5u) << text.substr(0, 200);
    for (size_t i = 0; i < 5; ++i) {
        JsonValue line;
        ASSERT_TRUE(JsonReader::Parse(lines[i], line)) << lines[i].substr(0, 100);
        EXPECT_EQ(line["frame"].text, std::to_string(i + 1));
    }
}

TEST(RunnerOutputs, EveryKindOfOutputWorksAndEveryLostWriteEndsWithStatus4) {
    Scratch s;
    const std::string out = s / "out.txt";
    const struct {
        const char* what;
        std::string before, args, after;
        int status;
        std::string message;  // a line of standard error, or none at all when empty
        std::function<void()> check;
    } cases[] = {
        // Outputs that are not regular files, with no false errors.
        {"trace to /dev/null", "", "--keys " + kQuit + " --trace /dev/null", ">" + out, 0, "",
         [&] { EXPECT_NE(ReadFile(out).find("\"frames\":5"), std::string::npos); }},
        {"trace to standard output through a pipe", "",
         "--keys " + kQuit + " --trace /dev/stdout", "| cat >" + out, 0, "",
         [&] {
             ExpectFiveFrames(ReadFile(out));
             EXPECT_EQ(Lines(ReadFile(out)).size(), 6u);  // and the outcome after them
         }},
        {"trace and shot into FIFOs",
         "mkfifo " + (s / "t.fifo") + " " + (s / "s.pgm") + "; cat " + (s / "t.fifo") + " >" +
             (s / "t.copy") + " & cat " + (s / "s.pgm") + " >" + (s / "s.copy") + " & ",
         "--keys " + kQuit + " --trace " + (s / "t.fifo") + " --shot exit:" + (s / "s.pgm"),
         ">" + out + "; wait", 0, "",
         [&] {
             ExpectFiveFrames(ReadFile(s / "t.copy"));
             EXPECT_EQ(ReadFile(s / "s.copy").rfind("P2\n640 350\n15\n", 0), 0u);
         }},
        // A shot whose moment never came writes nothing, and a file of its name stays.
        {"shot not taken over an old file", "echo old >" + (s / "f.pgm") + ";",
         "--keys " + kQuit + " --shot frame:100:" + (s / "f.pgm"), ">" + out, 0,
         "kovra-run: shot 'frame:100:" + (s / "f.pgm") + "' not taken: its moment did not come",
         [&] { EXPECT_EQ(ReadFile(s / "f.pgm"), "old\n"); }},
        // Standard output lost: full, or closed.
        {"outcome to a full device", "", "--keys " + kQuit, ">/dev/full", 4,
         "kovra-run: cannot write standard output: No space left on device", nullptr},
        {"help to a full device", "", "--help", ">/dev/full", 4,
         "kovra-run: cannot write standard output", nullptr},
        {"standard output closed", "", "--keys " + kQuit + " --trace " + (s / "t.jsonl"), ">&-", 4,
         "kovra-run: cannot write standard output", [&] { EXPECT_FALSE(Exists(s / "t.jsonl")); }},
        // A lost write of an output file, whatever else ends the run.
        {"trace to a full device", "", "--keys " + kQuit + " --trace /dev/full", ">" + out, 4,
         "kovra-run: cannot write '/dev/full': No space left on device",
         [&] { EXPECT_EQ(ReadFile(out), ""); }},
        {"trace to a full device, frame limit reached", "",
         "--keys " + kPlayOn + " --max-frames 3 --trace /dev/full", ">" + out, 4,
         "kovra-run: cannot write '/dev/full'", nullptr},
        {"shot to a full device through a link", "ln -s /dev/full " + (s / "full.pgm") + ";",
         "--keys " + kQuit + " --shot exit:" + (s / "full.pgm"), ">" + out, 4,
         "kovra-run: cannot write '" + (s / "full.pgm") + "': No space left on device", nullptr},
        // A write that fails part way through a regular file: the file ends on its last whole line.
        {"trace beyond the file size limit", "ulimit -f 100; trap '' XFSZ;",
         "--keys " + kPlayOn + " --max-frames 1000 --trace " + (s / "t.jsonl"), ">" + out, 4,
         "kovra-run: cannot write '" + (s / "t.jsonl") + "': File too large",
         [&] {
             const std::string trace = ReadFile(s / "t.jsonl");
             ASSERT_FALSE(trace.empty());
             EXPECT_LE(trace.size(), 100u * 512);
             EXPECT_EQ(trace.back(), '\n');
             const auto lines = Lines(trace);
             for (size_t i = 0; i < lines.size(); ++i) {
                 JsonValue line;
                 ASSERT_TRUE(JsonReader::Parse(lines[i], line)) << "line " << i + 1;
             }
         }},
        // A pipe closed early: a failed write, not a death by SIGPIPE, and no shot left empty.
        {"trace into a pipe closed early", "",
         "--keys " + kPlayOn + " --max-frames 2000 --trace /dev/stdout --shot exit:" +
             (s / "e.png") + " --shot frame:1999:" + (s / "f.pgm"),
         "| head -c 100 >/dev/null", 4, "kovra-run: cannot write '/dev/stdout': Broken pipe",
         [&] {
             EXPECT_FALSE(Exists(s / "e.png"));
             EXPECT_FALSE(Exists(s / "f.pgm"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = RunInShell(s, c.before, c.args, c.after);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            const auto lines = Lines(r.err);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(c.message, 0) == 0; }))
                << r.err;
        }
        if (c.check) c.check();
        // No file is left half-made under another name.
        for (const std::string& name : s.Files()) EXPECT_NE(name[0], '.') << name;
        for (const std::string& name : s.Files()) std::filesystem::remove(s / name);
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// The peak resident memory of a shell command, in kilobytes: it runs in a child process of its
// own, whose children are the command's alone.
long PeakKilobytes(const std::string& command, int& status) {
    int report[2];
    if (pipe(report) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        const int s = RunCommand(command);
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const long result[2] = {s, usage.ru_maxrss};
        if (write(report[1], result, sizeof result) != sizeof result) _exit(1);
        _exit(0);
    }
    close(report[1]);
    long result[2] = {-1, -1};
    const bool got = read(report[0], result, sizeof result) == sizeof result;
    close(report[0]);
    waitpid(pid, nullptr, 0);
    status = got ? static_cast<int>(result[0]) : -1;
    return got ? result[1] : -1;
}

TEST(RunnerKeyInput, KeyScriptsOfAnySizeAreReadInBoundedMemory) {
    Scratch s;
    std::string timed = "x n\n";  // into play
    for (int i = 0; i < 1000; ++i) timed += "@1:Space*1000000\n";  // 10^9 keys typed in frame 1
    const std::string timedFile = s.Write("timed.keys", timed);
    const struct {
        const char* what;
        std::string command;
        int status;
    } cases[] = {
        {"50 MB of plain tokens through a pipe",
         "yes x | head -c 50000000 | " + KovraRunPath() + " --keys - --max-frames 10", 3},
        {"a thousand million keys due in one frame",
         KovraRunPath() + " --keys " + timedFile + " --max-frames 50", 3},
        {"endless NUL bytes", KovraRunPath() + " --keys /dev/zero", 2},
    };
    int status = -1;
    const long idle = PeakKilobytes("true", status);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Under a limit of 2 GB of address space, so that an unbounded reader fails fast.
        const long peak = PeakKilobytes(
            "ulimit -v 2000000; " + c.command + " >/dev/null 2>" + (s / "err.txt"), status);
        EXPECT_EQ(status, c.status) << ReadFile(s / "err.txt").substr(0, 300);
        // A child's peak counts the test process it was started from; above a child that does
        // nothing, the runner's own.
        EXPECT_LE(peak, std::max(16L * 1024, idle)) << "kilobytes";
    }
}
#endif

// Runs kovra-run with its trace into a FIFO that the test reads, and sends it a signal once a
// part of the trace has come: the run must end with its outputs whole.
TEST(RunnerSignals, AStoppedRunLeavesWholeTraceLinesAndNoShots) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Scratch s;
        const std::string fifo = s / "trace.fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string runner = KovraRunPath();
        const std::vector<std::string> args = {
            runner,           "--keys", kPlayOn, "--max-frames", "100000",
            "--trace",        fifo,     "--shot", "exit:" + (s / "exit.png"),
            "--shot",         "frame:90000:" + (s / "late.pgm")};
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        const int in = open(fifo.c_str(), O_RDONLY);
        ASSERT_GE(in, 0);
        std::string trace;
        char buffer[4096];
        ssize_t n;
        bool sent = false;
        while ((n = read(in, buffer, sizeof buffer)) > 0) {
            trace.append(buffer, static_cast<size_t>(n));
            if (!sent && trace.size() > 300000) {
                kill(pid, signal);
                sent = true;
            }
        }
        close(in);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(sent);
        // It ends by the signal, as a program stopped by it does, once its outputs are whole.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        const auto lines = Lines(trace);
        EXPECT_LT(lines.size(), 90000u);
        for (size_t i = 0; i < lines.size(); ++i) {
            JsonValue line;
            ASSERT_TRUE(JsonReader::Parse(lines[i], line)) << "line " << i + 1;
            ASSERT_EQ(line["frame"].text, std::to_string(i + 1));
        }
        std::filesystem::remove(fifo);
        EXPECT_EQ(s.Files(), std::vector<std::string>{}) << "no shot, whole or half";
    }
}

// Starts kovra-run with the arguments, its standard input from `in` (when not -1), its standard
// error into errPath and, with a limit, under that limit on the size of the files it writes.
pid_t StartRunner(const std::vector<std::string>& args, int in, const std::string& errPath,
                  rlim_t fileSizeLimit = RLIM_INFINITY) {
    const std::string runner = KovraRunPath();
    const pid_t pid = fork();
    if (pid == 0) {
        if (in >= 0) dup2(in, STDIN_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv = {const_cast<char*>(runner.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The bytes a process has read so far (its rchar), or -1.
long long ReadBytes(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);) {
        if (line.rfind("rchar:", 0) == 0) return std::atoll(line.c_str() + 6);
    }
    return -1;
}

// Waits at most `seconds` for the process; false (and the process killed) when it is still
// running then.
bool WaitFor(pid_t pid, int seconds, int& status) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        usleep(50 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// A stop signal ends the run wherever it waits: copying an endless key stream before the run,
// or writing its trace into a pipe that nobody reads any more.
TEST(RunnerSignals, AStopSignalEndsARunBlockedOnItsInputOrOutput) {
    const struct {
        const char* what;
        bool endlessKeys;  // else the trace's reader stops reading
        std::string says;
    } cases[] = {
        {"an endless key stream", true, "kovra-run: stopped by SIGTERM before the run\n"},
        {"a trace nobody reads", false, "kovra-run: stopped by SIGTERM in frame "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s;
        const std::string err = s / "err.txt";
        pid_t pid = -1, writer = -1;
        int reader = -1;
        if (c.endlessKeys) {
            // Keys written faster than the runner takes them, for ever: the stream never waits.
            int keys[2];
            ASSERT_EQ(pipe(keys), 0);
            writer = fork();
            if (writer == 0) {
                close(keys[0]);
                dup2(keys[1], STDOUT_FILENO);
                execlp("yes", "yes", "x", static_cast<char*>(nullptr));
                _exit(127);
            }
            close(keys[1]);
            pid = StartRunner({"--keys", "-"}, keys[0], err);
            close(keys[0]);
            // Until the runner has read a megabyte of keys: it is copying them, however loaded
            // the machine.
            for (int i = 0; i < 600 && ReadBytes(pid) < 1000000; ++i) usleep(50 * 1000);
            ASSERT_GE(ReadBytes(pid), 1000000) << "the runner read no keys";
        } else {
            const std::string fifo = s / "trace.fifo";
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            pid = StartRunner({"--keys", kPlayOn, "--max-frames", "100000", "--trace", fifo}, -1,
                              err);
            reader = open(fifo.c_str(), O_RDONLY);
            ASSERT_GE(reader, 0);
            // A part of the trace is read, then the reader stops reading and the pipe fills.
            std::string trace;
            char buffer[4096];
            ssize_t n;
            while (trace.size() < 200000 && (n = read(reader, buffer, sizeof buffer)) > 0) {
                trace.append(buffer, static_cast<size_t>(n));
            }
            ASSERT_GE(trace.size(), 200000u);
            sleep(1);
        }
        kill(pid, SIGTERM);
        int status = 0;
        // The pipe's writer gets at most two seconds to take what is left; generous beyond that.
        const bool ended = WaitFor(pid, 30, status);
        if (reader >= 0) close(reader);
        if (writer > 0) {
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
        }
        EXPECT_TRUE(ended) << "still running 30 s after SIGTERM";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        const std::string said = ReadFile(err);
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// A file grown to the process's limit on file size is a write that fails, as a full disk is:
// said, the trace cut back to its last whole line, the shot's temporary file removed.
TEST(RunnerSignals, TheFileSizeLimitIsAFailedWriteNotAKill) {
    const struct {
        const char* what;
        bool shot;  // a plain PGM shot larger than the limit; else a trace that outgrows it
    } cases[] = {{"the trace", false}, {"a shot", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s;
        const std::string err = s / "err.txt", target = s / (c.shot ? "shot.pgm" : "trace.jsonl");
        std::vector<std::string> args = {"--keys", kPlayOn, "--max-frames", "3000"};
        if (c.shot) {
            args.insert(args.end(), {"--shot", "frame:2:" + target});
        } else {
            args.insert(args.end(), {"--trace", target});
        }
        const pid_t pid = StartRunner(args, -1, err, 300000);
        int status = 0;
        ASSERT_TRUE(WaitFor(pid, 120, status));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 4);
        EXPECT_EQ(ReadFile(err), "kovra-run: cannot write " + QuotedPath(target) +
                                     ": File too large\n");
        std::filesystem::remove(err);
        if (c.shot) {
            EXPECT_EQ(s.Files(), std::vector<std::string>{}) << "no shot, whole or half";
        } else {
            EXPECT_EQ(s.Files(), std::vector<std::string>{"trace.jsonl"});
            const std::string trace = ReadFile(target);
            ASSERT_GT(trace.size(), 100000u);
            EXPECT_LE(trace.size(), 300000u);
            EXPECT_EQ(trace.back(), '\n');
            const auto lines = Lines(trace);
            for (size_t i = 0; i < lines.size(); ++i) {
                JsonValue line;
                ASSERT_TRUE(JsonReader::Parse(lines[i], line)) << "line " << i + 1;
                ASSERT_EQ(line["frame"].text, std::to_string(i + 1));
            }
        }
    }
}

}  // namespace
