#include "run_signals.h"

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
    sigaction(SIGPIPE, &ignore, &savedPipe_);
}

RunSignals::~RunSignals() {
    for (int i = 0; i < 3; ++i) {
        sigaction(kStopSignals[i], &saved_[i], nullptr);
    }
    sigaction(SIGPIPE, &savedPipe_, nullptr);
}

int RunSignals::Requested() {
    return requested;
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
