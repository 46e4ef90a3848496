#include "run_signals.h"

#include <chrono>

namespace {

volatile std::sig_atomic_t requested = 0;

void OnStopSignal(int signal) {
    requested = signal;
}

}  // namespace

RunSignals::RunSignals() {
    requested = 0;
    struct sigaction stop = {};
    stop.sa_handler = &OnStopSignal;
    sigemptyset(&stop.sa_mask);
    // No SA_RESTART: a read or write the signal interrupts returns, and the run stops. The
    // handler goes after one signal, so a second one has its usual effect.
    stop.sa_flags = SA_RESETHAND;
    for (int i = 0; i < 3; ++i) {
        sigaction(kStopSignals[i], &stop, &saved_[i]);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int i = 0; i < 2; ++i) {
        sigaction(kIgnored[i], &ignore, &savedIgnored_[i]);
    }
}

RunSignals::~RunSignals() {
    for (int i = 0; i < 3; ++i) {
        sigaction(kStopSignals[i], &saved_[i], nullptr);
    }
    for (int i = 0; i < 2; ++i) {
        sigaction(kIgnored[i], &savedIgnored_[i], nullptr);
    }
}

int RunSignals::Requested() {
    return requested;
}

int64_t RunSignals::MsSinceRequested() {
    // The moment is taken the first time it is asked after the signal, outside the handler.
    static std::chrono::steady_clock::time_point seen;
    static int seenFor = 0;
    if (requested == 0) {
        seenFor = 0;
        return 0;
    }
    const auto now = std::chrono::steady_clock::now();
    if (seenFor != requested) {
        seenFor = requested;
        seen = now;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - seen).count();
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}
