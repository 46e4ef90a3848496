/*
 * Keeps the frame counter and in-play flag, updating them before each mark is passed to the
 * current back end, which therefore sees 1 for the first frame.
 */
#include "platform/frame_event.h"

#include "platform/backend.h"

namespace {
uint32_t frameNumber = 0;
bool inPlay = false;
}  // namespace

void MarkFrame(FrameEvent event) {
    switch (event) {
        case FrameEvent::PlayBegins:
            frameNumber = 0;
            inPlay = true;
            break;
        case FrameEvent::FrameStarts:
            ++frameNumber;
            break;
        case FrameEvent::FrameEnds:
            break;
        case FrameEvent::PlayEnds:
            // The counter is left alone, so CurrentFrame still gives the last frame after play.
            inPlay = false;
            break;
    }
    CurrentBackend().OnFrameEvent(event, frameNumber);
}

uint32_t CurrentFrame() {
    return frameNumber;
}

bool InPlay() {
    return inPlay;
}

void ResetFrameMarks() {
    frameNumber = 0;
    inPlay = false;
}
