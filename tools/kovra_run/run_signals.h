// Signals during a run. SIGINT, SIGTERM and SIGHUP ask the run to stop at its next frame mark,
// key wait or shot, so that it closes its outputs whole; a second one ends the process at once.
// SIGPIPE and SIGXFSZ are ignored while the run lasts: a closed pipe, or a file grown to the
// process's limit on file size, is then a write that fails (EPIPE, EFBIG), said and cut back to
// its last whole line like any other.
#pragma once

#include <csignal>
#include <cstdint>

class RunSignals {
  public:
    RunSignals();
    ~RunSignals();
    RunSignals(const RunSignals&) = delete;
    RunSignals& operator=(const RunSignals&) = delete;

    // The signal that asked the run to stop, or 0.
    static int Requested();
    // Milliseconds since the stop was asked (0 before): how long a write that waits on a pipe
    // may still try after it.
    static int64_t MsSinceRequested();

  private:
    static constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction saved_[3];
    static constexpr int kIgnored[] = {SIGPIPE, SIGXFSZ};
    struct sigaction savedIgnored_[2];
};

// The name of a signal for a message: "SIGINT".
const char* SignalName(int signal);
