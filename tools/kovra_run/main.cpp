// kovra-run: the whole program on the headless back end, driven by a key script.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "runner.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    // A standard stream that is closed gets /dev/null, so that no file the run opens takes its
    // place; without standard output there is nowhere for the outcome, so nothing runs.
    const bool outClosed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1) {
            const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (null >= 0 && null != fd) {
                ::dup2(null, fd);
                ::close(null);
            }
        }
    }
    if (outClosed) {
        std::fprintf(stderr, "kovra-run: cannot write standard output: it is closed\n");
        return 4;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = RunKovra(args, &RunMainSequence, stdin, stdout, stderr);
    if (std::fclose(stdout) != 0 && status == 0) {
        std::fprintf(stderr, "kovra-run: cannot write standard output\n");
        status = 4;
    }
    if (const int signal = RunStopSignal(); signal != 0) {
        // Ends as the signal would have ended it, now that the outputs are whole.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
