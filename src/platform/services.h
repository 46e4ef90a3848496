// Keyboard, speaker, delay, clock and random services, by the names the game uses.
#pragma once

#include <cstdint>

#include "platform/time_of_day.h"

bool KeyAvailable();      // a keystroke waits; never waits itself
uint8_t ReadKeyByte();    // waits; an extended key gives 0, then its scan code on the next call
void FlushKeyboard();     // discards what waits, then takes one more only if one arrived meanwhile

void ToneOn(int hz);      // requests below 19 Hz are ignored
void ToneOff();

void DelayMs(int ms);     // 0 returns at once
TimeOfDayValue TimeOfDay();

double RandomUnit();          // uniform in [0, 1)
int16_t RandomBelow(int16_t n);  // uniform in 0..n-1 (0 when n <= 0)
void SeedRandomFromClock();
