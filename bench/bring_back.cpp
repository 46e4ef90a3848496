// Bringing a kept game of 20,000 frames back, as continuing it and stepping back from its last
// frame do: a fresh run plays the game's keys and clock readings with no delays and nothing shown,
// pictures drawn into the framebuffer, a recorder wrapped round it as on the desktop, up to the
// frame where the player takes over. The target is 50 ms on one core (400,000 frames a second).
//
// The game: the freighter climbs away from the triad at location 1 and coasts, untouched, until Q
// at frame 20,000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_event.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_script/scripted_keyboard.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_recorder.h"
#include "platform/replay/replay_resume.h"
#include "platform/replay/replay_script.h"
#include "shell/shell.h"
#include "world/game_state.h"

namespace {

constexpr uint32_t kFrames = 20000;
const char kGame[] = "x n @1:a*5 @101:z*5 @20000:q x\n";

struct HandedOver {};

// One run under the resumer, recorded; stops where the game is handed to the player.
void RunBroughtBack(ResumingBackend& resumer) {
    try {
        PlayBroughtBack(resumer, [&resumer] {
            RecordingBackend recorder(resumer, ProgramVersion(), "bench");
            InstallBackend(&recorder);
            ResetGameToProgramStart();
            const int status = RunMainSequence();
            InstallBackend(nullptr);
            return status;
        });
    } catch (const HandedOver&) {
        InstallBackend(nullptr);
    }
}

// The kept game: its replay, cut at its last frame as a closed window leaves it, and the log
// the resumer keeps of it in play.
struct KeptGame {
    std::string replay;
    RunLog log;
};

const KeptGame& Kept() {
    static const KeptGame kept = [] {
        KeptGame k;
        std::vector<ScriptKey> keys;
        std::string error;
        ParseKeyScript(kGame, keys, error);
        HeadlessBackend live;
        ScriptedKeyboard keyboard(live, keys);
        live.onKeyWait = [&] { keyboard.AtKeyWait(InPlay(), CurrentFrame()); };
        ResumingBackend resumer(live);
        RecordingBackend recorder(resumer, ProgramVersion(), "bench");
        live.onFrame = [&](FrameEvent e, uint32_t f) {
            if (e == FrameEvent::FrameStarts) keyboard.AtFrameStart(f);
            if (e == FrameEvent::FrameEnds && f == kFrames - 1) {
                k.replay = recorder.Text();
                k.log = resumer.Log();
            }
        };
        InstallBackend(&recorder);
        ResetGameToProgramStart();
        resumer.BeginRun();
        RunMainSequence();
        InstallBackend(nullptr);
        ResetFrameMarks();
        return k;
    }();
    return kept;
}

// Continuing: the replay read, then the game played to its last recorded frame.
void BM_ContinueKeptGame(benchmark::State& state) {
    const KeptGame& kept = Kept();
    HeadlessBackend live;
    uint32_t handedOverAt = 0;
    for (auto _ : state) {
        ReplayScript script;
        std::string error;
        RunLog log;
        if (!ParseReplayScript(kept.replay, script, error) || !RunLogFromReplay(script, log, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        ResumingBackend resumer(live);
        resumer.onHandOver = [&] {
            handedOverAt = resumer.HandOverFrame();
            throw HandedOver{};
        };
        resumer.Continue(std::move(log));
        RunBroughtBack(resumer);
    }
    state.counters["frames"] = handedOverAt;
    state.counters["frames/s"] =
        benchmark::Counter(handedOverAt, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ContinueKeptGame)->Unit(benchmark::kMillisecond);

// Stepping back from the last frame: the game's log, kept in memory, played to five seconds
// before it.
void BM_StepBackFromLastFrame(benchmark::State& state) {
    const KeptGame& kept = Kept();
    HeadlessBackend live;
    uint32_t handedOverAt = 0;
    for (auto _ : state) {
        ResumingBackend resumer(live);
        RunLog log = kept.log;
        const uint32_t target = kFrames - 1 - 34;  // five seconds at 150 ms a frame
        log.KeepUpToFrame(target);
        resumer.onHandOver = [&] {
            handedOverAt = resumer.HandOverFrame();
            throw HandedOver{};
        };
        resumer.Continue(std::move(log), target);
        RunBroughtBack(resumer);
    }
    state.counters["frames"] = handedOverAt;
    state.counters["frames/s"] =
        benchmark::Counter(handedOverAt, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StepBackFromLastFrame)->Unit(benchmark::kMillisecond);

}  // namespace
