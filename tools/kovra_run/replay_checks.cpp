/*
 * Builds the checker only when the run has a key script, and lets it answer the back end's clock
 * only when the script holds clock readings or is a replay.
 */
#include "replay_checks.h"

#include <string>

#include "key_file.h"
#include "platform/replay/replay_format.h"

ReplayChecks::ReplayChecks(KeyFile& keys, HeadlessBackend& backend, std::FILE* err) {
    if (keys.copy == nullptr) {
        return;
    }
    if (!keys.replayVersion.empty() && keys.replayVersion != ProgramVersion()) {
        std::fprintf(err,
                     "kovra-run: note: the replay was recorded by kovra %s; this is kovra %s, "
                     "which may play it differently\n",
                     keys.replayVersion.c_str(),  // printable, without blanks
                     std::string(ProgramVersion()).c_str());
    }
    // A replay (its first line says so) is the whole recording of a run.
    checker_ = std::make_unique<ReplayChecker>(
        ScriptSource{{}, keys.copy}, keys.summary, !keys.replayVersion.empty(),
        [err](const std::string& what) { std::fprintf(err, "kovra-run: %s\n", what.c_str()); });
    // The hook captures this, so the object must stay at its address while the back end can call
    // it. Otherwise the hook stays unset.
    if (keys.summary.clocks > 0 || !keys.replayVersion.empty()) {
        backend.recordedTime = [this](TimeOfDayValue& t) { return checker_->NextClock(t); };
    }
}
