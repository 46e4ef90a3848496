// The red marks on the three thrust bars. They show the settings the keys made, not the thrust
// applied, so they stay put when the thrusters run dry.
#include "cockpit/cockpit.h"
#include "platform/graphics/graphics.h"
#include "world/game_state.h"

namespace {

// The X and Z marks ride on the upright bars, up for a positive setting; the Y mark on the lying
// bar, left for a positive setting. At setting 0 each lies on its bar's middle line.
constexpr int kXMarkLeft = 326;
constexpr int kZMarkLeft = 346;
constexpr int kUprightMiddle = 245;
constexpr int kYMarkTop = 291;
constexpr int kLyingMiddle = 340;

void MoveUpright(int left, int16_t setting, int16_t& prev) {
    if (setting == prev) return;
    PutImage(left, kUprightMiddle - prev, game.horizontalTickImage.data(), kXorPut);
    PutImage(left, kUprightMiddle - setting, game.horizontalTickImage.data(), kXorPut);
    prev = setting;
}

}  // namespace

void InitThrustIndicators() {
    SetViewPort(0, 0, 639, 319, true);
    PutImage(kXMarkLeft, kUprightMiddle, game.horizontalTickImage.data(), kXorPut);
    PutImage(kZMarkLeft, kUprightMiddle, game.horizontalTickImage.data(), kXorPut);
    PutImage(kLyingMiddle, kYMarkTop, game.verticalTickImage.data(), kXorPut);
}

void DrawThrustIndicators() {
    SetViewPort(0, 0, 639, 319, true);
    MoveUpright(kXMarkLeft, game.thrustMarkX, game.thrustMarkPrevX);
    if (game.thrustMarkY != game.thrustMarkPrevY) {
        PutImage(kLyingMiddle - game.thrustMarkPrevY, kYMarkTop, game.verticalTickImage.data(),
                 kXorPut);
        PutImage(kLyingMiddle - game.thrustMarkY, kYMarkTop, game.verticalTickImage.data(),
                 kXorPut);
        game.thrustMarkPrevY = game.thrustMarkY;
    }
    MoveUpright(kZMarkLeft, game.thrustMarkZ, game.thrustMarkPrevZ);
}
