#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/graphics/graphics.h"
#include "support/game_fixture.h"

namespace {

struct Gauge {
    const char* name;
    int left, pointerTop;
    const int16_t* shown;
};

// The six gauge boxes of the panel and the remembered value each pointer stands at.
std::vector<Gauge> Gauges() {
    return {
        {"AntiHydrogen", 30, 179, &game.antiHydrogenMarkPrev},
        {"ContField", 180, 179, &game.contFieldMarkPrev},
        {"Hydrogen", 30, 219, &game.hydrogenMarkPrev},
        {"Laser Temp", 180, 219, &game.laserTempMarkPrev},
        {"LiqOxy", 30, 259, &game.hydrogenMarkPrev},
        {"Hull Temp", 180, 259, &game.hullTempMarkPrev},
    };
}

class GaugesOnThePanel : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // An empty sector keeps the hull at 20, so only the laser and the field move.
        for (int l = 1; l <= kLocations; ++l) {
            for (int s = 1; s <= kShips; ++s) game.shipPresent[s][l] = false;
            game.shipsLeft[l] = 0;
        }
        panel.assign(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
    }

    // Every box shows the panel as drawn, with exactly one pointer XORed in at its column.
    void ExpectOnePointerPerGauge(int frame) {
        for (const Gauge& g : Gauges()) {
            const int column = g.left + *g.shown;
            for (int y = g.pointerTop - 9; y <= g.pointerTop + 16; ++y) {
                for (int x = g.left; x <= g.left + 120; ++x) {
                    const uint8_t drawn = panel[static_cast<size_t>(y) * kScreenWidth + x];
                    const bool onPointer =
                        x == column && y >= g.pointerTop && y < g.pointerTop + 15;
                    ASSERT_EQ(ScreenPixel(x, y), onPointer ? drawn ^ 4 : drawn)
                        << g.name << " at " << x << "," << y << " in frame " << frame;
                }
            }
        }
    }

    std::vector<uint8_t> panel;
};

TEST_F(GaugesOnThePanel, PointersStandAtTheirRoundedValuesAndLeaveNoTrail) {
    RunFrames(1);
    EXPECT_EQ(game.antiHydrogenMarkPrev, 115);
    EXPECT_EQ(game.contFieldMarkPrev, 115);
    EXPECT_EQ(game.hydrogenMarkPrev, 115);
    EXPECT_EQ(game.laserTempMarkPrev, 20);
    EXPECT_EQ(game.hullTempMarkPrev, 20);
    ExpectOnePointerPerGauge(1);

    // Space, read in the second frame's key step, switches the laser on from the third frame.
    Type(' ');
    for (int frame = 2; frame <= 200; ++frame) {
        RunFrames(1);
        EXPECT_EQ(game.laserTempMarkPrev, std::nearbyint(game.laserTemp)) << frame;
        EXPECT_EQ(game.contFieldMarkPrev, std::nearbyint(game.contField)) << frame;
        ExpectOnePointerPerGauge(frame);
    }
    EXPECT_FALSE(game.laserUsable) << "locked out on the way";
}

}  // namespace
