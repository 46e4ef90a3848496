// kovra-run: the whole program on the headless back end, driven by a key script.
#include <cstdio>
#include <string>
#include <vector>

#include "runner.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = RunKovra(args, &RunMainSequence, stdin, stdout, stderr);
    std::fflush(stdout);
    return status;
}
