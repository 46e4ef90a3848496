// The game world: sector map texts, set-up, warp, refuelling and kill accounting.
#pragma once

#include "world/game_state.h"

void FillLocationNames();
// The marker under entry L of the location line, put in XOR mode: a second put at the same place
// removes it.
void PutLocationMarker(int16_t location);
void SetUpGame();
void SetUpSector();
void Warp();
void Refuel();
void AccountKills();
