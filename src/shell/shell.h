// The program shell: the main sequence, graphics start-up, speed calibration and the screens before
// and after play.
#pragma once

int RunMainSequence();  // the whole program, title to exit; returns the exit status

// The game's own state back to the program's start, for a run that is to play as a fresh
// program's first; the platform's part is ResetPlatformToProgramStart.
void ResetGameToProgramStart();

void StartGraphics();
void RegisterFonts();
void CalibrateSpeed();
void Stopwatch(bool stop);

void ShowTitleScreen();
void ShowBriefing();
void ShowScoreScreen();
void ShowSuccessMessage();
void ShowFailureMessage();
