// A replay read back whole into lists: its header's version, its keys as a key script, its clock
// readings and its checks of the picture. Bringing a game back reads it so; the replayer and the
// runner read a replay as a stream instead (replay_reader.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/key_script/key_script.h"
#include "platform/replay/replay_format.h"

struct ReplayScript {
    std::string version;  // the version the first line names; empty when it names none
    bool ended = false;   // the last line closes the replay (a replay cut short lacks it)
    std::vector<ScriptKey> keys;
    std::vector<TimeOfDayValue> clocks;  // in the order the program read them
    std::vector<PictureCheck> checks;    // in the order they were taken
};

// Reads a key script with the replay's own tokens. On a bad token returns false with a message
// naming it and its line, as ParseKeyScript does.
bool ParseReplayScript(std::string_view text, ReplayScript& replay, std::string& error);
