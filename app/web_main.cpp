// The game in the browser: the whole program on the browser back end, recorded as a replay that
// the page offers for download on the score screen; nothing is sent anywhere.
#include <emscripten.h>

#include <ctime>
#include <optional>
#include <string>

#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_recorder.h"
#include "platform/web/web_backend.h"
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
// clang-format on

int main() {
    static WebBackend backend;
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
