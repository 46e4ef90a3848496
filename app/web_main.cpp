// The game in the browser: the whole program on the browser back end.
#include <emscripten.h>

#include "platform/web/web_backend.h"
#include "shell/shell.h"

// clang-format off
EM_JS(void, kovra_program_ended, (int code), {
    if (Module.onProgramEnd) Module.onProgramEnd(code);
});
// clang-format on

int main() {
    static WebBackend backend;
    InstallBackend(&backend);
    const int code = RunMainSequence();
    kovra_program_ended(code);
    return code;
}
