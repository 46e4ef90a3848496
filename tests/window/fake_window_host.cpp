/*
 * Plays a test's scheduled events against a simulated clock: a wait moves the clock forward, then
 * runs in time order whatever has come due.
 */
#include "window/fake_window_host.h"

#include <algorithm>
#include <stdexcept>

void FakeWindowHost::PressAt(double atMs, PcKey key, PcModifiers mods, bool repeat) {
    // The session is looked up when the event runs, so Attach must come before that moment, not
    // before this call.
    At(atMs, [this, key, mods, repeat] {
        const WindowKeyPress press{key, mods, PlatformKeyOf(key, mods), repeat};
        if (session_->TakeKeyPress(press)) return;
        const PcKeyResult r = TranslatePcKey(key, mods);
        if (r.kind == PcKeyResult::Kind::kKeystroke) {
            keys.Push(r.keystroke, repeat);
        } else if (r.kind == PcKeyResult::Kind::kTyped && key >= PcKey::kA && key <= PcKey::kZ) {
            // The layout types the letter, in lower case.
            const int letter = static_cast<int>(key) - static_cast<int>(PcKey::kA);
            keys.Push(Keystroke::Char(static_cast<uint8_t>('a' + letter)), repeat);
        }
    });
}

void FakeWindowHost::RunDue() {
    while (!events_.empty() && events_.begin()->first <= now) {
        // Taken off the list before it runs: an event that polls again would otherwise find itself
        // still at the front.
        const auto what = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        what();
    }
}

void FakeWindowHost::WaitForEvents(double untilMs) {
    ++waits;
    if (!eventsOnlyAfterSleeping && !events_.empty() && events_.begin()->first <= untilMs) {
        // An overdue event must not turn the clock back: at 50 with one due at 40, it stays 50.
        now = std::max(now, events_.begin()->first);
    } else {
        now = std::max(now, untilMs);
    }
    if (now > kGiveUpMs) {
        throw std::runtime_error("the session waited an hour for something that never came");
    }
    RunDue();
}
