// Marks the play loop gives the platform so that a back end can follow the frames of play
// (the headless runner types scripted keys, takes traces and screenshots by frame number).
#pragma once

#include <cstdint>

enum class FrameEvent {
    PlayBegins,   // before the start of play
    FrameStarts,  // before step 1 of a frame
    FrameEnds,    // after the frame's delay
    PlayEnds,     // the play loop returns
};

// Called by the play loop; the frame number counts from 1 and is kept by the platform.
void MarkFrame(FrameEvent event);
uint32_t CurrentFrame();  // 0 before the first frame of play
bool InPlay();            // between PlayBegins and PlayEnds
void ResetFrameMarks();   // back to the state before play, for a harness that ends a run early
