// Flight and combat: motion, the K'frelish tactic, scan geometry, the laser, enemy fire and the
// freighter's systems.
#pragma once

#include <cstdint>

void MoveFreighter();
void MoveShipsAndTanker();

double BearingDegrees(double a, double b);
int32_t ShortRangeX(double azimuth);
int32_t ShortRangeY(double elevation);
void ScanGeometry();

void UpdateCrosshair();
void ApplyLaserFire();
void ApplyEnemyFire();
void UpdateTankerHeat();
void UpdateShipSystems();
void CheckShipSystems();
