// Signals during a run. SIGINT, SIGTERM and SIGHUP ask the run to stop at its next frame mark,
// key wait or shot, so that it closes its outputs whole; a second one ends the process at once.
// SIGPIPE is ignored while the run lasts: a closed pipe is then a write that fails.
#pragma once

#include <csignal>

class RunSignals {
  public:
    RunSignals();
    ~RunSignals();
    RunSignals(const RunSignals&) = delete;
    RunSignals& operator=(const RunSignals&) = delete;

    // The signal that asked the run to stop, or 0.
    static int Requested();

  private:
    static constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction saved_[3];
    struct sigaction savedPipe_;
};

// The name of a signal for a message: "SIGINT".
const char* SignalName(int signal);
