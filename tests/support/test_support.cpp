/*
 * Test helpers for the graphics back end, shell commands and files, in which failures come back as
 * values, not exceptions.
 */
#include "support/test_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

ScopedHeadless::ScopedHeadless() { InstallBackend(&backend); }

// Runs before the backend member is destroyed, so no pointer to it stays installed.
ScopedHeadless::~ScopedHeadless() { InstallBackend(nullptr); }

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A command ended by a signal gives 128 plus its number: signal 9 gives 137.
    return 128 + WTERMSIG(status);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}
