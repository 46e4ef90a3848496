// A replay read back: checked whole, a chunk at a time, then read again as it is played by
// readers of its own (its keys, its clock readings, its checks), so that no replay is ever held
// whole, whatever its size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/key_script/key_script.h"

// The largest replay read: far beyond any game's.
constexpr uint64_t kLargestReplay = 64u << 20;

struct LoadedReplay {
    ScriptSource source;  // its text in memory, or its file
    KeyScriptSummary summary;
    std::string version;  // the version the first line names; empty when it names none
    bool ended = false;   // the last line closes the replay (a replay cut short lacks it)

    LoadedReplay() = default;
    LoadedReplay(const LoadedReplay&) = delete;
    LoadedReplay& operator=(const LoadedReplay&) = delete;
    ~LoadedReplay();
};

// Reads and checks a replay held in memory (it must outlive `replay`). On a bad token returns
// false with a message naming it and its line.
bool LoadReplayText(std::string_view text, LoadedReplay& replay, std::string& error);

// Reads and checks the replay file to be watched: it must be a replay of this version, whole and
// sound. On failure returns false with one line saying why, naming the file.
bool LoadReplayFile(const std::string& path, LoadedReplay& replay, std::string& why);
