/*
 * Sorts a replay's tokens into one list for each kind; order is kept within a list, but not
 * between keys, clock readings and checks.
 */
#include "platform/replay/replay_script.h"

#include <utility>

bool ParseReplayScript(std::string_view text, ReplayScript& replay, std::string& error) {
    replay = ReplayScript{};
    ReadReplayHeader(text, replay.version);
    replay.ended = HasReplayEnd(text);
    std::vector<ScriptKey> tokens;
    // A bad token leaves the version and end flag set and the three lists empty.
    if (!ParseKeyScript(text, tokens, error)) {
        return false;
    }
    for (ScriptKey& t : tokens) {
        switch (t.kind) {
            case ScriptKey::Kind::Clock:
                replay.clocks.push_back(t.clock);
                break;
            case ScriptKey::Kind::Check:
                replay.checks.push_back(t.check);
                break;
            case ScriptKey::Kind::Key:
                replay.keys.push_back(std::move(t));
                break;
        }
    }
    return true;
}
