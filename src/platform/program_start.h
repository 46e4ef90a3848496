// The platform's part of a fresh run: everything of it that one run of the game leaves behind,
// brought back to what the program has when it starts, so that the next run in the same process
// plays exactly as a fresh program's first (the same keys and clock readings give the same frames,
// pictures and tones). The back end in use and the graphics library's count of picture changes
// are not part of a run: they stay.
#pragma once

// The graphics library's drawing state and picture, the stroked fonts' registrations, the frame
// marks of play and the random generator, as at program start.
void ResetPlatformToProgramStart();

// The random generator as at program start (before any seeding); part of the above.
void ResetRandomGenerator();
