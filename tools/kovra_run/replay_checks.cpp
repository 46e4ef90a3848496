#include "replay_checks.h"

#include "key_file.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/replay/replay_format.h"

namespace {
std::unique_ptr<ScriptTokensOfKind> Tokens(std::FILE* f, ScriptKey::Kind kind) {
    if (f == nullptr) {
        return nullptr;
    }
    return std::make_unique<ScriptTokensOfKind>(std::make_unique<KeyScriptReader>(f), kind);
}
}  // namespace

ReplayChecks::ReplayChecks(KeyFile& keys, HeadlessBackend& backend, std::FILE* err)
    : err_(err),
      clocks_(Tokens(keys.clocks, ScriptKey::Kind::Clock)),
      frameChecks_(Tokens(keys.frameChecks, ScriptKey::Kind::Check)),
      waitChecks_(Tokens(keys.waitChecks, ScriptKey::Kind::Check)) {
    if (!keys.replayVersion.empty() && keys.replayVersion != ProgramVersion()) {
        std::fprintf(err_,
                     "kovra-run: note: the replay was recorded by kovra %s; this is kovra %s, "
                     "which may play it differently\n",
                     keys.replayVersion.c_str(),  // printable, without blanks
                     std::string(ProgramVersion()).c_str());
    }
    if (clocks_ != nullptr) {
        backend.recordedTime = [this](TimeOfDayValue& t) {
            const ScriptKey* next = clocks_->Peek();
            if (next == nullptr) {
                if (!clockRanOut_) {
                    clockRanOut_ = true;
                    Part(InPlay() ? "in frame " + std::to_string(CurrentFrame()) + " of play"
                                  : std::string("outside play"),
                         "the program reads the clock more often than it did when it was "
                         "recorded (the virtual clock gives the readings after the last)");
                }
                return false;
            }
            t = next->clock;
            clocks_->Take();
            return true;
        };
    }
}

void ReplayChecks::Part(const std::string& where, const std::string& what) {
    if (parted_) {
        return;
    }
    parted_ = true;
    std::fprintf(err_, "kovra-run: the replay parts from the recording %s: %s\n", where.c_str(),
                 what.c_str());
}

// `where` is worded only when the picture differs: the checks run at every frame's end, and a
// frame of play must not pay for a message it never prints.
template <typename Where>
void ReplayChecks::Check(ScriptTokensOfKind* checks, uint32_t number, Where where) {
    if (checks == nullptr) {
        return;
    }
    const ScriptKey* next;
    while ((next = checks->Peek()) != nullptr && next->check.number < number) {
        checks->Take();  // a moment that passed unseen
    }
    if (next == nullptr || next->check.number != number) {
        return;
    }
    const bool same = next->check.fingerprint == PictureFingerprint(ScreenPixels());
    checks->Take();
    if (!same) {
        Part(where(), "the picture is not the recorded one");
    }
}

void ReplayChecks::AtFrameEnd(uint32_t frame) {
    Check(frameChecks_.get(), frame,
          [frame] { return "in frame " + std::to_string(frame) + " of play"; });
}

void ReplayChecks::AtKeystrokeRead(uint32_t keystroke) {
    Check(waitChecks_.get(), keystroke,
          [keystroke] { return "at keystroke " + std::to_string(keystroke) + " outside play"; });
}

void ReplayChecks::AtProgramEnd() {
    if (clocks_ != nullptr && clocks_->Peek() != nullptr) {
        Part("at the end", "the program read the clock fewer times than it did when it was recorded");
    } else if ((frameChecks_ != nullptr && frameChecks_->Peek() != nullptr) ||
               (waitChecks_ != nullptr && waitChecks_->Peek() != nullptr)) {
        Part("at the end", "the program ended before every recorded picture was shown");
    }
}
