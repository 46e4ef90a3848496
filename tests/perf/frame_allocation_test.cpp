// The frames of play allocate nothing: every step draws into memory that exists before play, and
// the keys, warps, bursts and the move into the next sector only change the game's own fields.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "play/play.h"
#include "support/game_fixture.h"
#include "world/game_state.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

struct Counting {
    Counting() { counting = true; }
    ~Counting() { counting = false; }
};
}  // namespace

// Kept out of line: inlined into a caller, the compiler would take the free() below for a mismatch
// with the operator new it sees there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class FrameAllocation : public GameFixture {};

TEST_F(FrameAllocation, NoFrameOfPlayAllocates) {
    // The count sees allocations at all, or a zero below would mean nothing.
    {
        Counting c;
        auto probe = std::make_unique<int>(1);
        EXPECT_NE(probe, nullptr);
    }
    ASSERT_EQ(allocations.load(), 1);
    allocations = 0;

    // Every kind of command, one a frame: laser, aim, thrust, a kill with its bursts, warps to a
    // location and to the gate, the tanker's call, the gate into sector 2, and quitting at last.
    headless.backend.keepToneLog = false;  // the test back end's own log would allocate
    const uint8_t plain[] = {' ', '-', 'a', 'K', '2', 'K', '5', 'R',
                             '6', '3', ' ', 'z', '+', '4', '1'};
    for (uint8_t k : plain) Type(k);
    for (uint8_t scan : {75, 77, 72, 80, 73, 81, 82, 83, 115, 116}) TypeExtended(scan);

    const int16_t sectorBefore = game.currentSector;
    int frames = 0;
    {
        Counting c;
        for (; frames < 400; ++frames) PlayFrame();
    }
    EXPECT_EQ(allocations.load(), 0) << "allocations in " << frames << " frames";
    // The frames did go through the commands: the gate was passed and ships were burst.
    EXPECT_EQ(game.currentSector, sectorBefore + 1);
    EXPECT_GT(game.killCount, 0);
    EXPECT_EQ(headless.backend.PendingBytes(), 0u);

    Type('q');
    {
        Counting c;
        PlayFrame();
    }
    EXPECT_TRUE(game.playEnded);
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
