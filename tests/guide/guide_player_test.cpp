// The guide's first game in ten steps, played literally from many start times: the player who
// follows them must live longer than one who types nothing, and burn ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "guide/guide_player.h"

namespace {

// Start times spread over the day, in hundredths as the clock gives them.
int64_t StartTime(int i) {
    return 10 * ((static_cast<int64_t>(i) * 4319999 + 1234567) % 8640000);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// KOVRA_GUIDE_STARTS=N plays N starts instead of 200; KOVRA_GUIDE_VERBOSE=1 prints each game.
int Starts() {
    const char* n = std::getenv("KOVRA_GUIDE_STARTS");
    return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 200;
}

TEST(TenSteps, OutliveAPlayerWhoTypesNothingAndBurnShips) {
    constexpr uint32_t kThreeMinutes = 1200;  // frames of 150 ms
    const int starts = Starts();
    std::vector<double> idle, guided, guidedKills;
    int kills = 0;
    int guidedDeaths = 0, idleDeaths = 0, aliveAfterMinute = 0;
    for (int i = 0; i < starts; ++i) {
        const GuideGame none = PlayGuideGame(StartTime(i), false, kThreeMinutes);
        const GuideGame steps = PlayGuideGame(StartTime(i), true, kThreeMinutes);
        ASSERT_EQ(none.fault, "") << "start " << i;
        ASSERT_EQ(steps.fault, "") << "start " << i;
        idle.push_back(none.playSeconds);
        guided.push_back(steps.playSeconds);
        guidedKills.push_back(steps.kills);
        kills += steps.kills;
        guidedDeaths += steps.died;
        idleDeaths += none.died;
        aliveAfterMinute += steps.playSeconds >= 60;
        if (std::getenv("KOVRA_GUIDE_VERBOSE")) {
            std::printf("start %3d: idle %6.1f s %s, steps %6.1f s %s, %d kills, %u frames\n", i,
                        none.playSeconds, none.died ? "died" : "alive", steps.playSeconds,
                        steps.died ? "died" : "alive", steps.kills, steps.frames);
        }
    }
    const double idleMedian = Median(idle);
    const double guidedMedian = Median(guided);
    std::printf("%d starts: typing nothing, median %.1f s of play (%d died); the ten steps, median "
                "%.1f s (%d died, %d alive after a minute), %d kills in all, median %.1f a game\n",
                starts, idleMedian, idleDeaths, guidedMedian, guidedDeaths, aliveAfterMinute, kills,
                Median(guidedKills));
    // What the guide promises a new player: a longer life than typing nothing, most games alive
    // after a minute, and ships burnt (the README quotes the figures of 200 starts).
    EXPECT_GT(guidedMedian, idleMedian);
    EXPECT_GE(aliveAfterMinute * 4, starts * 3) << "fewer than three in four alive after a minute";
    EXPECT_GE(Median(guidedKills), 15.0);
}

}  // namespace
