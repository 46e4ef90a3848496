/*
 * Loads the replay, then runs the ordinary main sequence with a player wrapped round the window as
 * the installed back end; a stop arrives as an exception.
 */
#include "replay_mode.h"

#include <cstdio>
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/replay/replay_player.h"
#include "platform/replay/replay_reader.h"
#include "shell/shell.h"

int WatchReplay(const std::string& path, Backend& window, std::function<void()> onDiverged) {
    LoadedReplay replay;
    std::string why;
    if (!LoadReplayFile(path, replay, why)) {
        std::fprintf(stderr, "kovra: %s\n", why.c_str());
        return 2;
    }

    ReplayingBackend player(window, replay);
    player.onDiverged = [&onDiverged](const std::string& what) {
        std::fprintf(stderr, "kovra: %s\n", what.c_str());
        std::fflush(stderr);
        if (onDiverged) onDiverged();
    };
    InstallBackend(&player);
    try {
        RunMainSequence();
        player.Finish();
    } catch (const ReplayStopped& e) {
        // A divergence was already printed by the callback above, and a viewer's stop needs no
        // message.
        if (!e.ByViewer() && !player.Diverged()) {
            std::fprintf(stderr, "kovra: %s\n", e.what());
        }
        CloseGraph();
    } catch (const KeyScriptUnreadable& e) {
        std::fprintf(stderr, "kovra: cannot read the replay back: %s\n", e.what());
        CloseGraph();
        // The player is a local, so the installed pointer must leave it before every return.
        InstallBackend(&window);
        return 2;
    }
    InstallBackend(&window);
    // Divergence outranks how the run ended: parted, then stopped with Esc, still gives 3.
    return player.Diverged() ? 3 : 0;
}
