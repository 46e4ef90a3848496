#include "support/checked_game.h"

#include "platform/backend.h"
#include "platform/frame_event.h"
#include "shell/shell.h"
#include "support/state_checker.h"
#include "world/game_state.h"

namespace {

struct RuleBroken {
    std::string what;
};

// Waits for a key outside play beyond this many mean the program is stuck in a screen.
constexpr int kMostWaitsOutsidePlay = 1000;

}  // namespace

CheckedGameResult RunCheckedGame(const CheckedGameOptions& options) {
    CheckedGameResult result;
    HeadlessBackend backend;
    backend.SetStartTime(options.startMs);
    backend.keepToneLog = false;
    StateChecker checker;
    int waitsOutsidePlay = 0;

    backend.onKeystrokeRead = [&] { ++result.keystrokes; };
    backend.onKeyWait = [&] {
        if (++waitsOutsidePlay > kMostWaitsOutsidePlay) {
            throw RuleBroken{"the program keeps waiting for keys outside play"};
        }
        if (options.atKeyWait) options.atKeyWait(backend);
        if (backend.PendingBytes() == 0) backend.TypeKey('x');
    };
    backend.onFrame = [&](FrameEvent event, uint32_t frame) {
        const std::string at = "frame " + std::to_string(frame) + ": ";
        if (event == FrameEvent::FrameStarts) {
            if (const std::string f = checker.FrameStarts(); !f.empty()) {
                throw RuleBroken{at + "at the start of play\n" + f};
            }
            if (frame == options.maxFrames + 1) {
                // Whatever waits in the buffer goes; Q is handled in this very frame.
                backend.ClearKeys();
                backend.TypeKey('q');
                result.stoppedByLimit = true;
            } else if (frame > options.maxFrames + 1) {
                throw RuleBroken{at + "play did not end in the frame Q was handled"};
            } else if (options.atFrameStart) {
                options.atFrameStart(backend, frame);
            }
        } else if (event == FrameEvent::FrameEnds) {
            result.frames = frame;
            std::string f = checker.FrameEnds();
            // Every frame after a warp is checked too: the warp repaints both windows.
            if (options.screenEvery != 0 &&
                (game.scansCleared || frame % options.screenEvery == 0)) {
                f += CheckScreen() + CheckLocationLine();
            }
            if (!f.empty()) throw RuleBroken{at + "\n" + f};
        }
    };

    // The program's record starts out as the process starts it: all zeros.
    game = GameState{};
    InstallBackend(&backend);
    ResetFrameMarks();
    try {
        const int status = RunMainSequence();
        result.finished = status == 0;
        if (status != 0) result.fault = "the program ended with status " + std::to_string(status);
    } catch (const RuleBroken& e) {
        result.fault = e.what;
    } catch (const KeysExhausted& e) {
        result.fault = e.what();
    }
    backend.FinishTone();
    InstallBackend(nullptr);
    ResetFrameMarks();
    return result;
}
