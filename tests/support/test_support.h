// Helpers shared by the test programs.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/headless/headless_backend.h"

// A parameterised test's name from its case's `name`: the letters and digits of it.
template <typename Case>
std::string LettersAndDigitsOfName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
}

// Installs a fresh headless back end for the duration of a test and puts it back afterwards.
class ScopedHeadless {
public:
    ScopedHeadless();
    ~ScopedHeadless();
    HeadlessBackend backend;
};

// The whole of a file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Runs a command through the shell and returns its exit status; output goes to the given file.
int RunCommand(const std::string& command);
