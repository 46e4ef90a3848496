// The desktop game: the whole program on the SDL back end, kept as a replay; or a replay watched.
#include <string_view>

#include "arguments.h"
#include "platform/sdl/sdl_backend.h"
#include "recording.h"
#include "replay_mode.h"
#include "shell/shell.h"

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string_view(argv[1]) == "--replay") {
        SdlBackend window;
        return WatchReplay(argv[2], window);
    }
    if (const auto status = AnswerCommandLine(ReadCommandLine(argc, argv))) {
        return *status;
    }
    SdlBackend backend;
    DesktopRecording recording(backend);
    InstallBackend(&recording.Recorder());
    const int status = RunMainSequence();
    recording.Write();
    return status;
}
