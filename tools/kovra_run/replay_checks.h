// A replay played by the runner: its recorded clock readings given to the program in order, its
// checks of the picture compared as the run reaches them, and a note on standard error at the
// first sign that the run parts from the recording (or that the replay names another version).
// Key scripts without these tokens run as they always did.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"

struct KeyFile;

class ReplayChecks {
  public:
    ReplayChecks(KeyFile& keys, HeadlessBackend& backend, std::FILE* err);

    void AtFrameEnd(uint32_t frame);         // the picture at the end of frame N of play
    void AtKeystrokeRead(uint32_t keystroke);  // ... and when the K-th keystroke outside play is read
    void AtProgramEnd();                     // readings and checks left over

    bool Parted() const { return parted_; }

  private:
    void Part(const std::string& where, const std::string& what);
    template <typename Where>
    void Check(ScriptTokensOfKind* checks, uint32_t number, Where where);

    std::FILE* err_;
    std::unique_ptr<ScriptTokensOfKind> clocks_, frameChecks_, waitChecks_;
    bool clockRanOut_ = false;
    bool parted_ = false;
};
