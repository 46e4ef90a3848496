#include "platform/program_start.h"

#include "platform/fonts/registration.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"

void ResetPlatformToProgramStart() {
    // The mode set afresh: the library's defaults and a black picture, as InitGraph leaves them.
    SetGraphMode(kMode640x350);
    fonts::ForgetRegistrations();
    ResetFrameMarks();
    ResetRandomGenerator();
}
