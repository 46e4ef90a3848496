// Helpers shared by the test programs.
#pragma once

#include <string>

#include "platform/headless/headless_backend.h"

// Installs a fresh headless back end for the duration of a test and puts it back afterwards.
class ScopedHeadless {
public:
    ScopedHeadless();
    ~ScopedHeadless();
    HeadlessBackend backend;
};

// Runs a command through the shell and returns its exit status; output goes to the given file.
int RunCommand(const std::string& command);
