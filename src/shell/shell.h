// The program shell: the main sequence, graphics start-up, speed calibration and the screens before
// and after play.
#pragma once

#include <cstdint>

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
// The score the score screen gives the game as it stands: twenty points a kill, less the penalty.
int16_t KillPoints();
int16_t ScorePenalty();  // 200 for being blown up, 300 for quitting, none for the tenth gate
int16_t TotalScore();
void ShowSuccessMessage();
void ShowFailureMessage();
