// A pilot for whole scripted games: it reads the state the runner's trace shows at the end of each
// frame (bearings, ranges, gauges, fuel) and types at most one key a frame, as a player would. It
// plays in-process, under the state and screen checkers, and writes down what it typed as a key
// script for kovra-run ("@N:key" tokens), so that the same game can be replayed by the runner.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/key_script/key_script.h"
#include "support/checked_game.h"
#include "world/game_state.h"

struct PilotPlan {
    bool fight = true;            // clear the locations with the laser
    bool useK = false;            // mark ship 1 of each location with the hidden key first
    bool refuel = true;           // ask the gate's tanker for fuel before going on
    int quitAfterSectors = 0;     // Q once this many sectors are passed (0: play to the end)
    int16_t quitAtKills = 0;      // Q once this many kills are counted (0: never)
    uint32_t giveUpFrames = 900;  // frames spent at one location before moving on
    double restTo = 30;           // hull temperature to cool to at a cleared location
    bool wholeRound = true;       // every location of a sector; otherwise only 1 and the gate
};

class Pilot {
  public:
    explicit Pilot(PilotPlan plan) : plan_(plan) {}

    // The key for this frame, as a script token, or empty for none.
    std::string Decide(uint32_t frame) {
        const GameState& g = game;
        if (g.playEnded) return "";
        if (g.currentSector != sector_) {  // a new sector: start its round at location 1
            sector_ = g.currentSector;
            step_ = 0;
            arrivedFrame_ = frame;
            ++sectorsEntered_;
        }
        if (g.currentLocation != lastLocation_) {
            lastLocation_ = g.currentLocation;
            arrivedFrame_ = frame;
        }
        if ((plan_.quitAfterSectors != 0 && sectorsEntered_ > plan_.quitAfterSectors) ||
            (plan_.quitAtKills != 0 && g.killCount >= plan_.quitAtKills)) {
            return "q";
        }
        const int l = g.currentLocation;
        const bool atGate = l == kGate;
        const bool stayedTooLong = frame - arrivedFrame_ > plan_.giveUpFrames;
        if (stayedTooLong && g.laserOn) return "Space";

        // At the gate the tanker comes first, with the laser off so that it is not hit.
        if (atGate && plan_.refuel && g.tankerPresent && !g.tankerUsed && !stayedTooLong) {
            if (g.laserOn) return "Space";
            if (!g.refuelRequested) return "r";
            return "";
        }
        bool clear = true;
        for (int s = 1; s <= kShips; ++s) clear = clear && !g.shipPresent[s][l];
        if (plan_.fight && !clear && !stayedTooLong) {
            if (plan_.useK && g.shipPresent[1][l] && !g.shipDestroyed[1][l]) return "k";
            const std::string aim = Fight(l);
            if (aim != "-") return aim;
        }
        if (g.laserOn) return "Space";
        // A cleared location is a haven: every empty slot cools the hull, so rest there first.
        if (clear && (g.hullTemp > plan_.restTo || g.contField < 100)) return "";
        return Move(l);
    }

    int SectorsEntered() const { return sectorsEntered_; }

  private:
    // Aims at the nearest ship and fires; "-" when the location is clear.
    std::string Fight(int l) {
        const GameState& g = game;
        int target = 0;
        for (int s = 1; s <= kShips; ++s) {
            if (!g.shipPresent[s][l] || g.shipDestroyed[s][l]) continue;
            if (target == 0 || g.shipRange[s][l] < g.shipRange[target][l]) target = s;
        }
        if (target == 0) return "-";
        const double az = std::fmin(359, std::nearbyint(g.shipAzimuth[target][l]));
        const double el = std::nearbyint(g.shipElevation[target][l]);
        const double azOff = g.shipAzimuth[target][l] - g.laserAzimuth;
        const double elOff = g.shipElevation[target][l] - g.laserElevation;
        if (std::fabs(azOff) <= 4 && std::fabs(elOff) <= 4) {
            // On target: fire while the field is strong enough, rest the laser otherwise.
            const bool fieldStrong = g.contField > 46;
            if (!g.laserOn && fieldStrong && g.laserUsable) return "Space";
            if (g.laserOn && !fieldStrong) return "Space";
            return "";
        }
        if (g.laserOn && g.contField < 50) return "Space";
        // The azimuth wraps, so turn the short way round.
        double turn = std::fmod(az - g.laserAzimuth + 360, 360);
        if (turn > 180) turn -= 360;
        if (std::fabs(turn) >= 1) {
            if (turn >= 10) return "CtrlLeft";
            if (turn <= -10) return "CtrlRight";
            return turn > 0 ? "Left" : "Right";
        }
        const double climb = el - g.laserElevation;
        if (climb >= 10) return "PgUp";
        if (climb <= -10) return "PgDn";
        if (climb >= 1) return "Up";
        if (climb <= -1) return "Down";
        return "";
    }

    // The round of a sector: the gate first (for the tanker), the other locations, the gate
    // again and through it. Without fighting, straight to the gate and through. Called when the
    // work at location l is done.
    std::string Move(int l) {
        const GameState& g = game;
        static constexpr int kRound[] = {kGate, 2, 3, 4, kGate};
        const int roundLength = plan_.fight && plan_.wholeRound ? 5 : 1;
        while (step_ < roundLength && kRound[step_] == l) ++step_;
        // Go on with the round while the fuel left still takes the freighter through the gate.
        for (; step_ < roundLength; ++step_) {
            const int next = kRound[step_];
            if (g.antiHydrogen >= (next == kGate ? 20 : 30)) return std::to_string(next);
        }
        if (l != kGate) return g.antiHydrogen >= 20 ? "5" : "q";
        return g.antiHydrogen >= 10 ? "6" : "q";
    }

    PilotPlan plan_;
    int16_t sector_ = 0;
    int step_ = 0;
    int lastLocation_ = 0;
    uint32_t arrivedFrame_ = 0;
    int sectorsEntered_ = 0;
};

struct PilotedGame {
    CheckedGameResult result;
    std::string script;  // the keys typed, as a kovra-run key script
    bool usedK = false;
};

// Plays a whole game with the pilot, in-process, checked after every frame. The title is left with
// "x", the briefing declined with "x", and the score screen closed with "x".
inline PilotedGame FlyPilot(PilotPlan plan, int64_t startMs, uint32_t maxFrames = 60000) {
    PilotedGame out;
    Pilot pilot(plan);
    std::string timed;
    CheckedGameOptions o;
    o.startMs = startMs;
    o.maxFrames = maxFrames;
    o.screenEvery = 1;
    o.atFrameStart = [&](HeadlessBackend& b, uint32_t frame) {
        const std::string key = pilot.Decide(frame);
        if (key.empty()) return;
        if (key == "k") out.usedK = true;
        timed.append("@").append(std::to_string(frame)).append(":").append(key).append("\n");
        // Typed as the runner types the token.
        std::vector<ScriptKey> keys;
        std::string error;
        if (!ParseKeyScript(key, keys, error) || keys.size() != 1) {
            ADD_FAILURE() << "the pilot chose a key the script cannot name: " << key << " "
                          << error;
            return;
        }
        keys[0].extended ? b.TypeExtended(keys[0].code) : b.TypeKey(keys[0].code);
    };
    out.result = RunCheckedGame(o);
    out.script = "x x\n";
    out.script.append(timed).append("x\n");
    return out;
}
