// The key script of a run: read and checked whole before the run, a chunk at a time, and kept in
// an unnamed temporary file from which the run reads it again as it types it, and the replay
// checker its clock readings and checks, each reader from its own place. However large the file
// or stream, the runner holds a few chunks of it at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "options.h"
#include "output_file.h"
#include "platform/key_script/key_script.h"

struct KeyFile {
    std::FILE* copy = nullptr;  // the checked script; null without --keys
    KeyScriptSummary summary;
    std::string replayVersion;  // the version a replay's first line names
    FileIdentity identity;  // of the key file, when it is a regular file
    std::string name;       // for messages: 'FILE' or (standard input)

    KeyFile() = default;
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;
    ~KeyFile();
};

// Reads and checks the script of --keys (in for "-"). On a failure returns false with a message.
// A stop signal ends the reading at the next chunk.
bool ReadKeyFile(const RunOptions& options, std::FILE* in, KeyFile& keys, std::string& error);
