// The cockpit display: the images, the panel and everything that moves on it.
#pragma once

void CreateSprites();
void DrawCockpitPanel();
void DrawShortRangeScan();
void DrawLongRangeScan();
// Takes the long-range dots away by the XOR that drew them, for the warp's blanking: a dot near the
// edge of long range stands on the white rim or just inside it, where the black repaint of the
// disc does not reach. The images not yet made, there is nothing to take away.
void EraseLongRangeDots();
void InitThrustIndicators();
void DrawThrustIndicators();
