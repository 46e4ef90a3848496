// The key script of a run: read and checked whole before the run, a chunk at a time, and kept in
// an unnamed temporary file from which the run reads it again as it types it. However large the
// file or stream, the runner holds one chunk of it at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "options.h"
#include "output_file.h"

struct KeyFile {
    std::FILE* copy = nullptr;  // the checked script, at its start; null without --keys
    uint64_t keystrokes = 0;
    // A replay's clock readings, its checks at frames and its checks at waits, each kind in a
    // file of its own, at its start; null when the script has none of that kind.
    std::FILE* clocks = nullptr;
    std::FILE* frameChecks = nullptr;
    std::FILE* waitChecks = nullptr;
    std::string replayVersion;  // the version a replay's first line names
    FileIdentity identity;  // of the key file, when it is a regular file
    std::string name;       // for messages: 'FILE' or (standard input)

    KeyFile() = default;
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;
    ~KeyFile();
};

// Reads and checks the script of --keys (in for "-"). On a failure returns false with a message.
bool ReadKeyFile(const RunOptions& options, std::FILE* in, KeyFile& keys, std::string& error);
