// The desktop game: the whole program on the SDL back end.
#include "arguments.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/shell.h"

int main(int argc, char* argv[]) {
    if (const auto status = AnswerCommandLine(ReadCommandLine(argc, argv))) {
        return *status;
    }
    SdlBackend backend;
    InstallBackend(&backend);
    return RunMainSequence();
}
