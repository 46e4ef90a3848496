// What recording a game adds to a frame of play: the frame marks and the key poll passed through
// the recorder, the picture's fingerprint at every tenth frame, and the fingerprint alone. The
// desktop's frame delay (40 or 150 ms) hides it, and it must stay negligible beside the frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_recorder.h"

namespace {

void BM_PictureFingerprint(benchmark::State& state) {
    SetGraphMode(kMode640x350);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PictureFingerprint(ScreenPixels()));
    }
}
BENCHMARK(BM_PictureFingerprint);

// One frame's calls into the back end as the play loop makes them (the frame's start, the key
// poll, the delay, its end), through the recorder; a key read every fourth frame. The recorder
// grows without bound over the run, so the state is started afresh every 100000 frames.
void BM_RecorderFrame(benchmark::State& state) {
    SetGraphMode(kMode640x350);
    HeadlessBackend screen;
    auto recorder = std::make_unique<RecordingBackend>(screen, "bench", "");
    uint32_t frame = 0;
    MarkFrame(FrameEvent::PlayBegins);  // keys are read in play
    for (auto _ : state) {
        if (++frame > 100000) {
            state.PauseTiming();
            recorder = std::make_unique<RecordingBackend>(screen, "bench", "");
            frame = 1;
            state.ResumeTiming();
        }
        recorder->OnFrameEvent(FrameEvent::FrameStarts, frame);
        if (frame % 4 == 0) {
            screen.TypeKey('a');
        }
        if (recorder->KeyAvailable()) {
            benchmark::DoNotOptimize(recorder->ReadKeyByte());
        }
        recorder->DelayMs(0);
        recorder->OnFrameEvent(FrameEvent::FrameEnds, frame);
    }
    ResetFrameMarks();
}
BENCHMARK(BM_RecorderFrame);

}  // namespace
