// The desktop game: the whole program on the SDL back end.
#include "platform/sdl/sdl_backend.h"
#include "shell/shell.h"

int main() {
    SdlBackend backend;
    InstallBackend(&backend);
    return RunMainSequence();
}
