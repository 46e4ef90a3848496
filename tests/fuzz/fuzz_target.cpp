// libFuzzer's entry: arbitrary key streams through the whole program; a broken rule aborts.
#include <cstdio>
#include <cstdlib>

#include "fuzz_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Longer inputs add frames, not new ways to play: long games come from the long mode, where
    // each byte is worth many frames.
    if (size > 1024) return -1;
    const std::string fault = PlayKeyBytes(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "kovra-fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
