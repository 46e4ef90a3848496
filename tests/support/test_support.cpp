#include "support/test_support.h"

#include <sys/wait.h>

#include <cstdlib>

ScopedHeadless::ScopedHeadless() { InstallBackend(&backend); }

ScopedHeadless::~ScopedHeadless() { InstallBackend(nullptr); }

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
