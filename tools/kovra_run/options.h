// The runner's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShotRequest {
    enum class When { Frame, Wait, Exit };
    When when = When::Exit;
    uint32_t number = 0;  // N of frame:N, K of wait:K
    std::string path;
    bool png = false;  // otherwise a plain PGM
    std::string text;  // the argument as given, for messages
};

struct RunOptions {
    int64_t startMs = 12LL * 3600 * 1000;  // time of day at the start, ms since midnight
    bool haveKeys = false;
    std::string keysPath;  // "-" for standard input
    std::string tracePath;
    std::string tonesPath;
    std::vector<ShotRequest> shots;
    uint32_t maxFrames = 200000;
    bool help = false;
};

extern const char kUsageLine[];

// Parses the arguments after the program name. On a bad one returns false with a one-line message
// naming the problem.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error);
