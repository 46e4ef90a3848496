// kovra-run: the whole program on the headless back end, driven by a key script.
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "shell/shell.h"

int main() {
    HeadlessBackend backend;
    InstallBackend(&backend);
    return RunMainSequence();
}
