// The cockpit display: the images, the panel and everything that moves on it.
#pragma once

void CreateSprites();
void DrawCockpitPanel();
void DrawShortRangeScan();
void DrawLongRangeScan();
void InitThrustIndicators();
void DrawThrustIndicators();
