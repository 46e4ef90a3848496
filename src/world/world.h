// The game world: sector map texts, set-up, warp, refuelling and kill accounting.
#pragma once

#include "world/game_state.h"

void FillLocationNames();
void SetUpGame();
void SetUpSector();
void Warp();
void Refuel();
void AccountKills();
