// The red marks on the three thrust bars. They show the settings the keys made, not the thrust
// applied, so they stay put when the thrusters run dry.
#include "cockpit/cockpit.h"
#include "cockpit/cockpit_layout.h"
#include "platform/graphics/graphics.h"
#include "world/game_state.h"

namespace {

// The X and Z marks ride on the upright bars, up for a positive setting; the Y mark on the lying
// bar, left for a positive setting. At setting 0 each lies on its bar's middle line. Each starts
// one pixel inside its bar's outline.
constexpr int kXMarkLeft = kXThrustBar.left + 1;
constexpr int kZMarkLeft = kZThrustBar.left + 1;
constexpr int kYMarkTop = kYThrustBar.top + 1;

void MoveUpright(int left, int16_t setting, int16_t& prev) {
    if (setting == prev) return;
    PutImage(left, kUprightBarMiddle - prev, game.horizontalTickImage.data(), kXorPut);
    PutImage(left, kUprightBarMiddle - setting, game.horizontalTickImage.data(), kXorPut);
    prev = setting;
}

}  // namespace

void InitThrustIndicators() {
    UseWindow(kCockpitArea);
    PutImage(kXMarkLeft, kUprightBarMiddle, game.horizontalTickImage.data(), kXorPut);
    PutImage(kZMarkLeft, kUprightBarMiddle, game.horizontalTickImage.data(), kXorPut);
    PutImage(kLyingBarMiddle, kYMarkTop, game.verticalTickImage.data(), kXorPut);
}

void DrawThrustIndicators() {
    UseWindow(kCockpitArea);
    MoveUpright(kXMarkLeft, game.thrustMarkX, game.thrustMarkPrevX);
    if (game.thrustMarkY != game.thrustMarkPrevY) {
        PutImage(kLyingBarMiddle - game.thrustMarkPrevY, kYMarkTop, game.verticalTickImage.data(),
                 kXorPut);
        PutImage(kLyingBarMiddle - game.thrustMarkY, kYMarkTop, game.verticalTickImage.data(),
                 kXorPut);
        game.thrustMarkPrevY = game.thrustMarkY;
    }
    MoveUpright(kZMarkLeft, game.thrustMarkZ, game.thrustMarkPrevZ);
}
