#include "guide/guide_player.h"

#include <cstdlib>

#include "platform/key_script/scripted_keyboard.h"
#include "support/checked_game.h"
#include "world/game_state.h"

// The numbers the steps give a player. Each is a value the player reads off a gauge's pointer or
// counts in picture columns and rows.
namespace steps {
constexpr int kArrivalFrames = 7;     // step 10: "look for a second" at a new location
constexpr int kJump = 2;              // step 2: Hull Temp jumps 2 or more in a frame: warp away
constexpr int kCtrlColumns = 17;      // step 4: Ctrl+arrow moves the crosshair 17 columns
constexpr int kPageRows = 4;          // step 5: PgUp/PgDn move it 4 rows
constexpr int kFieldLow = 50;         // step 8: ContField down to 50: laser off
constexpr int kFieldBack = 80;        //         until it is back at 80
constexpr int kLaserHot = 95;         // step 8: Laser Temp at 95: laser off
constexpr int kLaserCool = 75;        //         until it is below 75
constexpr int kHullLeave = 90;        // step 9: Hull Temp at 90: warp away
constexpr int kRestHull = 25;         // step 10: rest until Hull Temp is back at 25
constexpr int kRestField = 90;        //          and ContField at 90
constexpr int kTankerWaitFrames = 70; // step 10: the tanker has ten seconds to arrive
}  // namespace steps

PlayerView LookAtScreen() {
    PlayerView v;
    const int l = game.currentLocation;
    for (int s = 1; s <= kShips; ++s) {
        // A mark is on the screen where it was last drawn, unless a warp has just blanked the
        // window.
        if (!game.scansCleared && game.shipPresent[s][l] && game.shipSrsDrawn[s][l]) {
            v.ships.push_back({static_cast<int>(game.shipSrsPrevX[s][l]),
                               static_cast<int>(game.shipSrsPrevY[s][l])});
        }
    }
    v.crosshairX = game.crosshairPrevX;
    v.crosshairY = game.crosshairPrevY;
    v.laserTemp = game.laserTempMarkPrev;
    v.contField = game.contFieldMarkPrev;
    v.hullTemp = game.hullTempMarkPrev;
    v.antiHydrogen = game.antiHydrogenMarkPrev;
    v.lampLit = game.laserOn;
    v.location = l;
    return v;
}

std::string TenStepPlayer::Decide(const PlayerView& view) {
    // Before the first frame has drawn them there are no pointers to read.
    if (view.hullTemp > kMaxTemperature) return "";
    // Step 1 (the title and the briefing) happened before play; play starts at location 1.
    if (view.location != location_) {
        location_ = view.location;
        framesHere_ = 0;
        hullSeen_.clear();
        refuelAskedAt_ = 0;
        if (location_ == 1 && started_ && sectorNext_) {  // a new sector: all its locations new
            for (bool& v : visited_) v = false;
            for (bool& c : cleared_) c = false;
        }
        sectorNext_ = false;
        visited_[location_] = true;
        started_ = true;
    }
    ++framesHere_;
    hullSeen_.push_back(view.hullTemp);

    // Step 2: a Hull Temp that jumps 2 or more from one frame to the next means a ship right
    // beside the freighter: leave at once, for a location cleared before if there is one.
    const size_t seen = hullSeen_.size();
    const bool jump = seen > 1 && view.hullTemp - hullSeen_[seen - 2] >= steps::kJump;
    // Step 9: a hot hull while ships are near: leave the same way.
    const bool hot = view.hullTemp >= steps::kHullLeave && !view.ships.empty();
    if (jump || hot) {
        // Without the fuel for it, fight.
        if (std::string key = Escape(view); !key.empty()) return key;
    }

    // Step 8: guard the field and the laser.
    if (view.lampLit && (view.contField <= steps::kFieldLow || view.laserTemp >= steps::kLaserHot)) {
        resting_ = true;
        return "Space";
    }
    if (resting_ && view.contField >= steps::kFieldBack && view.laserTemp < steps::kLaserCool) {
        resting_ = false;
    }

    if (!view.ships.empty()) {
        // Steps 3 to 7: laser on, the mark nearest the crosshair, aim, hold.
        if (!view.lampLit && !resting_) return "Space";
        const PlayerView::Mark* target = nullptr;
        int best = 0;
        for (const PlayerView::Mark& m : view.ships) {
            int d = std::abs(m.x - view.crosshairX);
            if (d > 300) d = 600 - d;  // across the back of the scan
            d += 4 * std::abs(m.y - view.crosshairY);
            if (target == nullptr || d < best) {
                target = &m;
                best = d;
            }
        }
        return Aim(view, *target);
    }

    // Step 10: nothing left on the scan (after a look of a second at a new location): laser off,
    // rest, then on to the next location.
    if (framesHere_ <= steps::kArrivalFrames) return "";
    if (view.lampLit) return "Space";
    if (view.hullTemp > steps::kRestHull || view.contField < steps::kRestField) return "";
    if (location_ == kGate && refuelAskedAt_ == 0) {
        refuelAskedAt_ = framesHere_;
        return "r";
    }
    if (location_ == kGate && view.antiHydrogen < kFullLoad &&
        framesHere_ - refuelAskedAt_ < steps::kTankerWaitFrames) {
        return "";  // the tanker is on its way
    }
    cleared_[location_] = true;
    return MoveOn(view);
}

std::string TenStepPlayer::Escape(const PlayerView& view) {
    // A warp needs 10 AntiHydrogen, and 10 more are kept for the gate.
    if (view.antiHydrogen < 20) return "";
    for (int l = 1; l < kGate; ++l) {
        if (cleared_[l] && l != location_) return std::to_string(l);
    }
    for (int l = 1; l <= kGate; ++l) {
        if (!visited_[l] && l != location_) return std::to_string(l);
    }
    return "";
}

std::string TenStepPlayer::Aim(const PlayerView& view, const PlayerView::Mark& target) {
    // Step 4: the crosshair's left edge over the mark's second column: Right moves it right, Left
    // left, 1.67 columns a press, Ctrl 17; a mark more than half the scan away is nearer across
    // the back, where the scan wraps.
    int dx = target.x - view.crosshairX;
    if (dx > 300) dx -= 600;
    if (dx < -300) dx += 600;
    if (dx >= steps::kCtrlColumns) return "CtrlRight";
    if (dx <= -steps::kCtrlColumns) return "CtrlLeft";
    // Step 5: the plus's centre on the mark's middle row: Down moves it down, Up up, 0.4 rows a
    // press, PgUp and PgDn 4 rows.
    const int dy = target.y - view.crosshairY;
    if (dy >= steps::kPageRows) return "PgDn";
    if (dy <= -steps::kPageRows) return "PgUp";
    if (dx >= 2) return "Right";
    if (dx <= -2) return "Left";
    if (dy > 0) return "Down";
    if (dy < 0) return "Up";
    return "";  // step 6: on target, hold
}

std::string TenStepPlayer::MoveOn(const PlayerView& view) {
    // A warp needs 10 AntiHydrogen; with less the key would do nothing.
    if (view.antiHydrogen < 10) return "";
    // The next location of the sector not visited yet, the gate last; from the gate, the next
    // sector.
    for (int l = 2; l <= kGate; ++l) {
        if (!visited_[l]) return std::to_string(l);
    }
    if (view.location != kGate) return std::to_string(kGate);
    sectorNext_ = true;
    return "6";
}

GuideGame PlayGuideGame(int64_t startMs, bool follow, uint32_t maxFrames) {
    GuideGame out;
    TenStepPlayer player;
    int64_t playStartMs = -1;
    CheckedGameOptions o;
    o.startMs = startMs;
    o.maxFrames = maxFrames;
    o.screenEvery = 0;
    o.atFrameStart = [&](HeadlessBackend& b, uint32_t frame) {
        if (frame == 1) playStartMs = b.ElapsedMs();
        out.playSeconds = static_cast<double>(b.ElapsedMs() - playStartMs) / 1000.0;
        if (!follow) return;
        const std::string key = player.Decide(LookAtScreen());
        if (key.empty()) return;
        std::vector<ScriptKey> keys;
        std::string error;
        if (!ParseKeyScript(key, keys, error) || keys.size() != 1) {
            out.fault = "the player chose a key no script names: " + key;
            return;
        }
        keys[0].extended ? b.TypeExtended(keys[0].code) : b.TypeKey(keys[0].code);
    };
    const CheckedGameResult r = RunCheckedGame(o);
    if (!r.fault.empty()) out.fault = r.fault;
    out.frames = r.frames;
    // The last frame's own time: its delay (and any bursts) come after its start.
    out.playSeconds += game.frameDelay / 1000.0;
    out.kills = game.killCount;
    out.died = game.playerKilled;
    out.stoppedByLimit = r.stoppedByLimit;
    return out;
}
