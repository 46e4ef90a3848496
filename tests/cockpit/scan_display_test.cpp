#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cockpit/cockpit.h"
#include "cockpit/cockpit_fixture.h"
#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "support/scan_reference.h"
#include "world/world.h"

namespace {

using ScanDisplay = CockpitTest;

#define EXPECT_SCANS_MATCH()                         \
    do {                                             \
        std::string diff;                            \
        EXPECT_TRUE(ScansMatchState(&diff)) << diff; \
    } while (false)

// The short-range ship mark's pixels (.XX. / XXXX / XXXX) seen at viewport position (x, y).
bool EnemyMarkAt(int x, int y) {
    return ScanDisplay::SrsPixel(x, y) == 0 && ScanDisplay::SrsPixel(x + 1, y) == 12 &&
           ScanDisplay::SrsPixel(x + 2, y) == 12 && ScanDisplay::SrsPixel(x + 3, y) == 0 &&
           ScanDisplay::SrsPixel(x, y + 1) == 12 && ScanDisplay::SrsPixel(x + 3, y + 2) == 12;
}

bool SrsBlankAround(int x, int y) {
    for (int dy = -1; dy <= 3; ++dy) {
        for (int dx = -1; dx <= 4; ++dx) {
            if (ScanDisplay::SrsPixel(x + dx, y + dy) != 0) return false;
        }
    }
    return true;
}

TEST_F(ScanDisplay, ReferenceSeesAStrayPixel) {
    Place(1, true, 100, 40, true, 60, 50);
    DisplayFrame();
    EXPECT_SCANS_MATCH();
    std::string diff;
    SetViewPort(0, 0, 639, 349, true);
    PutPixel(18, 18, 3);
    EXPECT_FALSE(ScansMatchState(&diff));
    EXPECT_NE(diff.find("1 pixel(s) differ: (18, 18) expected 0 got 3"), std::string::npos) << diff;
    // A mark the state does not know of is a stray too.
    PutPixel(18, 18, 0);
    ASSERT_TRUE(ScansMatchState());
    game.shipLrsDrawn[1][1] = false;
    EXPECT_FALSE(ScansMatchState());
}

TEST_F(ScanDisplay, AStillShipIsLeftAsItIs) {
    // Redrawing a still mark (erase and draw at one place) would look the same, so what is drawn
    // is told by the screen's version: the long-range scan draws nothing, the short-range scan no
    // more than the crosshair it redraws every frame.
    auto shortRangeDrawing = [] {
        const uint32_t before = ScreenVersion();
        DrawShortRangeScan();
        return ScreenVersion() - before;
    };
    shortRangeDrawing();  // the crosshair's first frame has no erase
    const uint32_t crosshairOnly = shortRangeDrawing();
    Place(1, true, 100, 40, true, 60, 50);
    Place(2, true, 300, 70, true, 90, 90);
    DisplayFrame();
    EXPECT_TRUE(EnemyMarkAt(100, 40));
    EXPECT_EQ(LrsPixel(60, 50), 12);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(shortRangeDrawing(), crosshairOnly) << "the short-range scan redrew a still ship";
        const uint32_t before = ScreenVersion();
        DrawLongRangeScan();
        EXPECT_EQ(ScreenVersion(), before) << "the long-range scan redrew a still dot";
        DrawThrustIndicators();
        AccountKills();
        EXPECT_TRUE(EnemyMarkAt(100, 40));
        EXPECT_TRUE(EnemyMarkAt(300, 70));
        EXPECT_EQ(LrsPixel(60, 50), 12);
        EXPECT_SCANS_MATCH();
    }
}

struct ComingBack {
    const char* name;
    bool shortRange;
    int32_t backX, backY;  // where the ship shows again; first seen at (100, 40) or (60, 50)
};

TEST_F(ScanDisplay, AShipLeavingIsErasedAtOnceAndDrawnAgainOnItsReturn) {
    const ComingBack cases[] = {
        {"short range, back elsewhere", true, 130, 60},
        {"short range, back at the same pixel", true, 100, 40},
        {"long range, back elsewhere", false, 70, 20},
        {"long range, back at the same pixel", false, 60, 50},
    };
    for (const ComingBack& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        game.currentLocation = 2;
        if (c.shortRange) {
            Place(2, true, 100, 40, true, 60, 50);
        } else {
            Place(2, false, 0, 0, true, 60, 50);
        }
        DisplayFrame();
        EXPECT_SCANS_MATCH();

        // Out of range: the short-range mark goes; a long-range exit takes both.
        Place(2, false, 100, 40, !c.shortRange ? false : true, 60, 50);
        DisplayFrame();
        if (c.shortRange) {
            EXPECT_TRUE(SrsBlankAround(100, 40));
            EXPECT_FALSE(game.shipSrsDrawn[2][2]);
            EXPECT_EQ(LrsPixel(60, 50), 12);
        } else {
            EXPECT_EQ(LrsPixel(60, 50), 0);
            EXPECT_FALSE(game.shipLrsDrawn[2][2]);
        }
        EXPECT_SCANS_MATCH();
        DisplayFrame();  // still away: nothing comes back
        EXPECT_SCANS_MATCH();

        if (c.shortRange) {
            Place(2, true, c.backX, c.backY, true, 60, 50);
        } else {
            Place(2, false, 0, 0, true, c.backX, c.backY);
        }
        DisplayFrame();
        if (c.shortRange) {
            EXPECT_TRUE(EnemyMarkAt(c.backX, c.backY));
        } else {
            EXPECT_EQ(LrsPixel(c.backX, c.backY), 12);
        }
        EXPECT_SCANS_MATCH();
    }
}

TEST_F(ScanDisplay, AMovingShipIsErasedWhereItWas) {
    Place(3, true, 100, 40, true, 60, 50);
    DisplayFrame();
    Place(3, true, 102, 41, true, 61, 50);  // overlapping its old place
    DisplayFrame();
    EXPECT_TRUE(EnemyMarkAt(102, 41));
    EXPECT_EQ(SrsPixel(101, 40), 0);
    EXPECT_EQ(LrsPixel(60, 50), 0);
    EXPECT_EQ(LrsPixel(61, 50), 12);
    EXPECT_SCANS_MATCH();
}

TEST_F(ScanDisplay, AfterAWarpEveryMarkIsDrawnWithNoErase) {
    Place(1, true, 100, 40, true, 60, 50);
    game.crosshairX = 300;
    game.crosshairY = 65;
    DisplayFrame();
    // Location 2 was visited before: its display memory is stale. Ship 1 had stood exactly where
    // it shows now, ship 2 is now out of range.
    for (int s = 1; s <= 2; ++s) {
        game.shipSrsDrawn[s][2] = game.shipLrsDrawn[s][2] = true;
        game.shipSrsPrevX[s][2] = 200 + 20 * s;
        game.shipSrsPrevY[s][2] = 50;
        game.shipLrsPrevX[s][2] = 40 + s;
        game.shipLrsPrevY[s][2] = 40;
    }
    WarpTo(2);
    Place(1, true, 220, 50, true, 41, 40);
    Place(2, false, 0, 0, false, 0, 0);
    Place(3, true, 400, 70, true, 100, 100);
    game.crosshairX = 302;  // moved too
    DisplayFrame();
    EXPECT_FALSE(game.scansCleared);
    EXPECT_TRUE(EnemyMarkAt(220, 50));
    EXPECT_TRUE(EnemyMarkAt(400, 70));
    EXPECT_TRUE(SrsBlankAround(240, 50));  // ship 2's stale place: no erase drawn there
    EXPECT_EQ(LrsPixel(41, 40), 12);
    EXPECT_EQ(LrsPixel(42, 40), 0);
    EXPECT_EQ(LrsPixel(100, 100), 12);
    EXPECT_FALSE(game.shipSrsDrawn[2][2]);
    EXPECT_FALSE(game.shipLrsDrawn[2][2]);
    EXPECT_EQ(SrsPixel(303, 66), 15);  // the crosshair's centre at its new place
    EXPECT_EQ(SrsPixel(301, 66), 0);   // and no trace of the old one
    EXPECT_TRUE(SrsBlankAround(100, 40));
    EXPECT_SCANS_MATCH();
    DisplayFrame();
    EXPECT_SCANS_MATCH();
}

TEST_F(ScanDisplay, TheCrosshairFollowsItsPositionEveryFrame) {
    const int16_t path[][2] = {{300, 65}, {300, 65}, {302, 65}, {2, 0}, {600, 130}, {600, 130}};
    for (const auto& p : path) {
        game.crosshairX = p[0];
        game.crosshairY = p[1];
        DisplayFrame();
        EXPECT_EQ(SrsPixel(p[0] + 1, p[1] + 1), 15) << p[0] << "," << p[1];
        EXPECT_EQ(game.crosshairPrevX, p[0]);
        EXPECT_EQ(game.crosshairPrevY, p[1]);
        EXPECT_SCANS_MATCH();
    }
}

TEST_F(ScanDisplay, TheTankerShowsOnlyAtTheGate) {
    PlaceTanker(true, 150, 60, true, 80, 70);
    DisplayFrame();
    EXPECT_TRUE(SrsBlankAround(150, 60));
    EXPECT_EQ(LrsPixel(80, 70), 0);
    WarpTo(kGate);
    DisplayFrame();
    EXPECT_EQ(SrsPixel(150, 60), 11);
    EXPECT_EQ(SrsPixel(151, 60), 0);
    EXPECT_EQ(SrsPixel(151, 61), 11);
    EXPECT_EQ(LrsPixel(80, 70), 11);
    EXPECT_SCANS_MATCH();
    WarpTo(3);  // its marks go with the blanked windows
    DisplayFrame();
    EXPECT_TRUE(SrsBlankAround(150, 60));
    EXPECT_EQ(LrsPixel(80, 70), 0);
    EXPECT_SCANS_MATCH();
}

// One craft's flash: where, on which scan, and the tone the long-range flash sounds.
struct Flash {
    bool shortRange;
    int x, y;
    int hz;  // 0 for the short-range scan
};

struct BurstCase {
    const char* name;
    int location;
    std::vector<int> ships;  // destroyed ships, 1..3; ship s stands at the positions below
    bool shortRange, longRange;
    bool tanker;  // the tanker is destroyed as well
    bool moves;   // the craft moved in the frame of the flash
    std::vector<Flash> flashes;
};

int32_t SrsX(int s) {
    return 60 * s;
}
int32_t LrsX(int s) {
    return 20 + 10 * s;
}

TEST_F(ScanDisplay, DestroyedCraftFlashInTurnWithTheirWaitsAndTones) {
    const std::vector<BurstCase> cases = {
        {"ship on both scans",
         1,
         {1},
         true,
         true,
         false,
         false,
         {{true, 60, 40, 0}, {false, 30, 50, 440}}},
        {"ship that moved",
         1,
         {2},
         true,
         true,
         false,
         true,
         {{true, 121, 41, 0}, {false, 41, 51, 440}}},
        {"ship on the long range only", 1, {1}, false, true, false, false, {{false, 30, 50, 440}}},
        {"ship beyond long range", 1, {1}, false, false, false, false, {}},
        {"two ships on both scans",
         4,
         {1, 3},
         true,
         true,
         false,
         false,
         {{true, 60, 40, 0}, {true, 180, 40, 0}, {false, 30, 50, 440}, {false, 50, 50, 440}}},
        {"tanker at the gate",
         5,
         {},
         true,
         true,
         true,
         false,
         {{true, 500, 80, 0}, {false, 120, 90, 880}}},
        {"ship and tanker",
         5,
         {2},
         true,
         true,
         true,
         false,
         {{true, 120, 40, 0}, {true, 500, 80, 0}, {false, 40, 50, 440}, {false, 120, 90, 880}}},
        {"tanker away from the gate", 2, {}, true, true, true, false, {}},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        game.currentLocation = static_cast<int16_t>(c.location);
        for (int s : c.ships) Place(s, c.shortRange, SrsX(s), 40, c.longRange, LrsX(s), 50);
        if (c.tanker) PlaceTanker(c.shortRange, 500, 80, c.longRange, 120, 90);
        DisplayFrame();
        EXPECT_SCANS_MATCH();

        // Marked after the displays, as the laser and the K key do; the next frame shows it.
        for (int s : c.ships) {
            game.shipDestroyed[s][c.location] = true;
            if (c.moves) Place(s, c.shortRange, SrsX(s) + 1, 41, c.longRange, LrsX(s) + 1, 51);
        }
        backend.waits.clear();
        backend.ClearTones();
        const int64_t start = backend.ElapsedMs();
        if (c.tanker) game.tankerDestroyed = true;  // found by the systems check of this frame
        DisplayFrame();

        EXPECT_EQ(backend.ElapsedMs() - start, 40 * static_cast<int64_t>(c.flashes.size()));
        ASSERT_EQ(backend.waits.size(), c.flashes.size());
        std::vector<ToneRecord> wantTones;
        for (size_t i = 0; i < c.flashes.size(); ++i) {
            const Flash& f = c.flashes[i];
            const WatchingBackend::Wait& w = backend.waits[i];
            SCOPED_TRACE("flash " + std::to_string(i));
            EXPECT_EQ(w.ms, 40);
            auto at = [&](int x, int y) {
                return f.shortRange ? w.screen[(13 + y) * kScreenWidth + 13 + x]
                                    : w.screen[(171 + y) * kScreenWidth + 421 + x];
            };
            if (f.shortRange) {
                // The flash on the middle row, with the mark gone from its first row.
                EXPECT_EQ(at(f.x, f.y + 1), 14);
                EXPECT_EQ(at(f.x + 2, f.y + 1), 14);
                EXPECT_EQ(at(f.x + 1, f.y), 0);
                EXPECT_EQ(at(f.x + 2, f.y + 2), 0);
            } else {
                EXPECT_EQ(at(f.x, f.y), 14);
                wantTones.push_back({w.atMs, f.hz, 40});
            }
        }
        ASSERT_EQ(backend.Tones().size(), wantTones.size());
        for (size_t i = 0; i < wantTones.size(); ++i) {
            EXPECT_EQ(backend.Tones()[i].atMs, wantTones[i].atMs);
            EXPECT_EQ(backend.Tones()[i].hz, wantTones[i].hz);
            EXPECT_EQ(backend.Tones()[i].ms, 40);
        }
        // Nothing is left of the craft, and they are gone from play.
        for (int s : c.ships) EXPECT_FALSE(game.shipPresent[s][c.location]);
        if (c.tanker) {
            EXPECT_FALSE(game.tankerPresent);
        }
        EXPECT_SCANS_MATCH();
        backend.waits.clear();
        DisplayFrame();
        EXPECT_TRUE(backend.waits.empty()) << "a flash was shown twice";
        EXPECT_SCANS_MATCH();
    }
}

// Scripted frames: the script sets the state that the scan geometry, the laser and the keys would
// set, and after every frame the windows must show exactly what the state says.
using Script = std::function<void(ScanDisplay&, int frame)>;
struct Scenario {
    const char* name;
    int frames;
    Script script;
};

TEST_F(ScanDisplay, NoStrayPixelAfterScriptedFrames) {
    const std::vector<Scenario> scenarios = {
        {"three ships drift across and out of both scans", 160,
         [](ScanDisplay& t, int f) {
             for (int s = 1; s <= 3; ++s) {
                 const int32_t x = -30 + 4 * f * s;
                 t.Place(s, x >= 0 && x <= 600, x, 30 + 10 * s, x < 500, 19 + x / 10, 70 + s);
             }
         }},
        {"a ship steps off and back onto the same pixel", 40,
         [](ScanDisplay& t, int f) {
             const bool on = f % 3 != 1;
             t.Place(1, on, 50, 50, f % 4 != 2, 70, 70);
             t.Place(2, true, 50 + f % 2, 50, true, 70 + f % 2, 70);  // overlaps ship 1
         }},
        {"warps between locations and back", 60,
         [](ScanDisplay& t, int f) {
             t.Place(1, true, 100 + f, 40, true, 60 + f / 4, 50);
             t.Place(2, f % 7 < 4, 300 - f, 60, true, 79, 79);  // over the centre dot
             t.Place(3, false, 0, 0, f % 5 < 3, 30, 100 - f / 2);
             t.PlaceTanker(true, static_cast<int16_t>(200 + f), 70, true, 90, 60);
             game.crosshairX = static_cast<int16_t>(300 + (f % 11) * 2);
             if (f % 9 == 8) t.WarpTo(1 + (f / 9) % 5);
         }},
        {"kills here and at other locations", 30,
         [](ScanDisplay& t, int f) {
             for (int s = 1; s <= 3; ++s) t.Place(s, true, 100 * s + f, 50, true, 40 * s, 60);
             if (f == 5) game.shipDestroyed[2][game.currentLocation] = true;
             if (f == 9) game.shipDestroyed[1][4] = true;
             if (f == 12) {
                 game.shipDestroyed[1][game.currentLocation] = true;
                 game.shipDestroyed[3][game.currentLocation] = true;
             }
             if (f == 20) t.WarpTo(4);
         }},
        {"the tanker at the gate until it bursts", 20,
         [](ScanDisplay& t, int f) {
             if (f == 0) t.WarpTo(kGate);
             t.PlaceTanker(f % 4 != 3, static_cast<int16_t>(300 + f), 40, true, 80, 80);
             t.Place(1, true, 301 + f, 41, true, 80, 80);  // on top of the tanker
             if (f == 14) game.tankerDestroyed = true;
         }},
    };
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.name);
        Reset();
        for (int f = 0; f < sc.frames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            sc.script(*this, f);
            DisplayFrame();
            std::string diff;
            ASSERT_TRUE(ScansMatchState(&diff)) << diff;
        }
    }
}

TEST_F(ScanDisplay, NoStrayPixelThroughFramesOfPlay) {
    // The whole frame with the real geometry, motion, laser and keys: the freighter thrusts, sweeps
    // its laser through the triads, kills with K, warps about and passes two gates.
    constexpr KeyCode kLeft = 128 + 75, kCtrlLeft = 128 + 115, kUp = 128 + 72, kIns = 128 + 82;
    const std::vector<std::pair<int, KeyCode>> keys = {
        {2, '-'},   {3, kIns},  {4, ' '},   {10, 'K'},  {30, '2'},  {31, kCtrlLeft},
        {45, 'A'},  {60, 'K'},  {80, '5'},  {81, 'R'},  {120, '3'}, {140, kUp},
        {150, '5'}, {160, '6'}, {200, '+'}, {201, '+'}, {240, '4'}, {260, 'K'},
        {300, '5'}, {330, '6'}, {360, '2'}, {400, '1'}, {420, ' '},
    };
    size_t next = 0;
    int kills = 0, shown = 0, tankerShown = 0;
    for (int f = 0; f < 480; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        KeyCode key = 0;
        if (next < keys.size() && keys[next].first == f) {
            key = keys[next++].second;
        } else if (f % 3 == 0) {
            key = kLeft;  // the laser sweeps round
        }
        game.antiHydrogen = 115;  // enough for every warp
        game.hullTemp = 20;       // and the freighter lives through it all
        PlayFrame(key);
        std::string diff;
        ASSERT_TRUE(ScansMatchState(&diff)) << diff;
        kills = game.killCount;
        const int l = game.currentLocation;
        for (int sh = 1; sh <= kShips; ++sh) {
            shown += game.shipPresent[sh][l] && game.shipSrsDrawn[sh][l];
        }
        tankerShown += l == kGate && game.tankerPresent && game.tankerSrsDrawn;
    }
    // Craft were on the scans through much of it.
    EXPECT_GT(shown, 200);
    EXPECT_GT(tankerShown, 20);
    EXPECT_EQ(game.currentSector, 3);
    EXPECT_GE(kills, 3);
}

TEST_F(ScanDisplay, NoStrayPixelAfterRandomFrames) {
    // Marks clipped at the window's edges, overlapping, leaving and coming back, craft destroyed,
    // warps: in any order, the windows always show the state.
    std::mt19937 rng(20261222);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Long-range dots anywhere the warp's repaint reaches: within 60 pixels of the centre.
    auto disc = [&] {
        for (;;) {
            const int dx = pick(-60, 60);
            const int dy = pick(-60, 60);
            if (dx * dx + dy * dy <= 60 * 60) return std::pair<int, int>{79 + dx, 79 + dy};
        }
    };
    for (int f = 0; f < 3000; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const int l = game.currentLocation;
        for (int s = 1; s <= 3; ++s) {
            if (pick(0, 3) != 0) continue;  // most ships keep still in a frame
            const auto [lx, ly] = disc();
            Place(s, pick(0, 4) != 0, pick(-4, 612), pick(-3, 137), pick(0, 4) != 0, lx, ly);
        }
        if (l == kGate && pick(0, 3) == 0) {
            const auto [lx, ly] = disc();
            PlaceTanker(pick(0, 3) != 0, static_cast<int16_t>(pick(-4, 612)),
                        static_cast<int16_t>(pick(-3, 137)), pick(0, 3) != 0,
                        static_cast<int16_t>(lx), static_cast<int16_t>(ly));
        }
        game.crosshairX = static_cast<int16_t>(pick(0, 600));
        game.crosshairY = static_cast<int16_t>(pick(0, 130));
        DisplayFrame();
        std::string diff;
        ASSERT_TRUE(ScansMatchState(&diff)) << diff;
        // The laser and the key step of this frame: kills, warps, and passing the gate into a
        // new sector.
        game.antiHydrogen = 115;
        const int event = pick(0, 40);
        if (event == 0) {
            HandleKey('K');
        } else if (event == 1) {
            game.shipDestroyed[pick(1, 3)][pick(1, 5)] = true;
        } else if (event == 2 && l == kGate) {
            game.tankerDestroyed = true;
        } else if (event <= 5) {
            HandleKey(static_cast<KeyCode>('1' + pick(0, 4)));
        } else if (event == 6 && l == kGate) {
            if (game.currentSector == kSectors) game.currentSector = 1;
            HandleKey('6');
        }
        ASSERT_TRUE(ScansMatchState(&diff)) << diff;
    }
    EXPECT_GT(game.killCount, 0);
}

}  // namespace
