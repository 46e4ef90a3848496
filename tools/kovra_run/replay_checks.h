// A replay played by the runner: the replay checker over the run's key script, its recorded clock
// readings given to the program in order, its checks of the picture compared as the run reaches
// them, and a note on standard error at the first sign that the run parts from the recording (or
// that the replay names another version). Key scripts without these tokens run as they always did.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/headless/headless_backend.h"
#include "platform/replay/replay_checker.h"

struct KeyFile;

class ReplayChecks {
  public:
    ReplayChecks(KeyFile& keys, HeadlessBackend& backend, std::FILE* err);

    // The checker, or null when the run has no key script.
    ReplayChecker* operator->() { return checker_.get(); }
    explicit operator bool() const { return checker_ != nullptr; }

  private:
    std::unique_ptr<ReplayChecker> checker_;
};
