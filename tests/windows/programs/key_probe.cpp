// The keystrokes the desktop back end hands the game, one line each as the game reads them: "97"
// for a, "0 72" for Up. The Windows key test runs this program on Linux and under Wine, types the
// same keys into both, and compares what they print. Ctrl+F2 (0 95) ends it.
#include <cstdio>

#include "platform/graphics/graphics.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"

int main() {
    SdlBackend backend;
    InstallBackend(&backend);
    int16_t driver = kDetect;
    int16_t mode = 0;
    DetectGraph(driver, mode);
    if (driver != kVGA) {
        std::fprintf(stderr, "key-probe: no screen: %s\n", GraphErrorReason().c_str());
        return 1;
    }
    SetGraphMode(kMode640x350);
    constexpr uint8_t kCtrlF2 = 95;
    for (;;) {
        const uint8_t b = ReadKeyByte();
        const uint8_t scan = b == 0 ? ReadKeyByte() : 0;
        if (b == 0 && scan == kCtrlF2) {
            break;
        }
        const int written = b == 0 ? std::printf("0 %d\n", scan) : std::printf("%d\n", b);
        if (written < 0 || std::fflush(stdout) != 0) {
            return 1;
        }
    }
    CloseGraph();
    return 0;
}
