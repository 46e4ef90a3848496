#include "fuzz_play.h"

#include "support/checked_game.h"

std::string PlayKeyBytes(const uint8_t* data, size_t size) {
    // Idle frames after the last key, before Q, for what the keys set going to play out.
    constexpr uint32_t kIdleFrames = 100;
    size_t next = 0;
    CheckedGameOptions o;
    o.maxFrames = static_cast<uint32_t>(size) + kIdleFrames;
    o.screenEvery = 25;  // and every frame after a warp
    o.atFrameStart = [&](HeadlessBackend& b, uint32_t) {
        if (next >= size) return;
        const uint8_t byte = data[next++];
        if (byte != 0) {
            b.TypeKey(byte);
        } else if (next < size) {
            b.TypeExtended(data[next++]);
        }
    };
    // The title and the score screen take any key; the briefing question gets one from the input
    // when there is one left, so that the briefing's pages are reached too.
    o.atKeyWait = [&](HeadlessBackend& b) {
        if (next < size && data[next] != 0) b.TypeKey(data[next++]);
    };
    const CheckedGameResult r = RunCheckedGame(o);
    return r.finished ? "" : r.fault.empty() ? "the game did not finish" : r.fault;
}
