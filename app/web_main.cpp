// The game in the browser: the whole program on the browser back end, recorded as a replay that
// the page offers for download on the score screen; nothing is sent anywhere. A replay file that
// the player gave the page is watched instead, as `kovra --replay FILE` watches it.
#include <emscripten.h>

#include <ctime>
#include <optional>
#include <string>

#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_recorder.h"
#include "platform/web/web_backend.h"
#include "replay_mode.h"
#include "shell/shell.h"

// clang-format off
EM_JS(void, kovra_program_ended, (int code), {
    if (Module.onProgramEnd) Module.onProgramEnd(code);
});

// The replay so far: offered while the score screen waits (with its closing key, not yet pressed,
// standing in), and whole when the program has ended.
EM_JS(void, kovra_replay_ready, (const char* text, const char* name, int whole), {
    if (Module.onReplay) Module.onReplay(UTF8ToString(text), UTF8ToString(name), whole !== 0);
});
// The replay file the page was given to watch (Module.replayToWatch: its name and bytes), put where
// the replayer reads files, its path into `path`; 0 when there is none.
EM_JS(int, kovra_take_replay_file, (char* path, int size), {
    const replay = Module.replayToWatch;
    if (!replay || !(replay.bytes instanceof Uint8Array)) return 0;
    Module.replayToWatch = null;
    const name = "/" + (String(replay.name).replace(/[^A-Za-z0-9._ -]/g, "_").slice(0, 100) || "replay");
    FS.writeFile(name, replay.bytes);
    stringToUTF8(name, path, size);
    return 1;
});

EM_JS(void, kovra_replay_parted, (), {
    if (Module.onReplayParted) Module.onReplayParted();
});
// clang-format on

int main() {
    static WebBackend backend;
    char watched[128] = {};
    if (kovra_take_replay_file(watched, sizeof watched) != 0) {
        backend.SetEscapePausesPlay(false);  // Esc stops the replay
        backend.SetPausesWhenUnseen(false);  // a replay waits for no key: it plays on unseen
        const int code = WatchReplay(watched, backend, [] { kovra_replay_parted(); });
        kovra_program_ended(code);
        return code;
    }
    static const std::tm started = LocalTimeNow();
    static RecordingBackend recorder(backend, ProgramVersion(), RecordedNote("in the browser", started));
    static std::string name = ReplayName(started, std::nullopt);
    recorder.onPlayEnds = [] {
        name = ReplayName(started, TotalScore());
        kovra_replay_ready(recorder.Text("Space").c_str(), name.c_str(), 0);
    };
    InstallBackend(&recorder);
    const int code = RunMainSequence();
    kovra_replay_ready(recorder.Text().c_str(), name.c_str(), 1);
    kovra_program_ended(code);
    return code;
}
