// The program shell: the main sequence, graphics start-up, speed calibration and the screens before
// and after play.
#pragma once

int RunMainSequence();  // the whole program, title to exit; returns the exit status

void StartGraphics();
void RegisterFonts();
void CalibrateSpeed();
void Stopwatch(bool stop);

void ShowTitleScreen();
void ShowBriefing();
void ShowScoreScreen();
void ShowSuccessMessage();
void ShowFailureMessage();
