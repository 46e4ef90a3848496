// A mark the game's drawing gives the platform where the PC's adapter showed a picture that the
// program erases at once (the title's flash): the adapter showed its memory all the time, so the
// player saw it, while a window shows the picture only now and then. A window back end shows the
// marked picture for one display refresh; the headless runner, which shows nothing by itself,
// ignores the mark.
#pragma once

void MarkPictureToShow();
