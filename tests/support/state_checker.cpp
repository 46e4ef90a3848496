/*
 * Checks the global game against its rules and reports each broken one as a line of text, so that
 * a long run can show several faults at once. StateChecker keeps a snapshot of the previous frame:
 * FrameStarts takes the first one, and each FrameEnds runs CheckStateRanges, compares the game
 * with the snapshot and then replaces it. CheckScreen and CheckLocationLine stand apart from that
 * sequence and compare the screen with a fresh drawing. An empty string means that no fault was
 * found.
 */
#include "support/state_checker.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "cockpit/cockpit.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/raster.h"
#include "support/scan_reference.h"
#include "world/world.h"

namespace {

// Collects the messages of one check. A broken rule does not stop the check, so later rules are
// still tried and the text holds all the faults in the order found.
class Faults {
  public:
    template <typename... Parts>
    void Add(const Parts&... parts) {
        (out_ << ... << parts);
        out_ << '\n';
    }
    // The message is put together only when the rule is broken.
    template <typename... Parts>
    void Require(bool ok, const Parts&... parts) {
        if (!ok) Add(parts...);
    }
    std::string Text() const { return out_.str(); }

  private:
    std::ostringstream out_;
};

// A ship's place in the [s][l] arrays, with both indexes counted from 1. It prints as the index
// itself: Slot{2, 3} gives "[2][3]".
struct Slot {
    int s, l;
};
std::ostream& operator<<(std::ostream& out, const Slot& at) {
    return out << '[' << at.s << "][" << at.l << ']';
}

bool Whole(double v) {
    // Infinity equals its own floor, so the finite test is what rejects it.
    return std::isfinite(v) && v == std::floor(v);
}

bool Between(double v, double lo, double hi) {
    // Both ends are allowed. NaN fails both comparisons and so counts as out of range.
    return v >= lo && v <= hi;
}

// A whole multiple of step no larger than limit in size; the thrust values are sums of exact
// binary fractions, so the test is exact.
bool StepsOf(double v, double step, double limit) {
    // With step 0.0625, 0.1875 passes as 3 steps, while 0.1 gives 1.6 and fails. Negative values
    // pass on the same terms.
    return Whole(v / step) && std::fabs(v) <= limit;
}

bool MarkSetting(int v) {
    // The remainder of a negative multiple of 5 is 0 too, so -10 passes and -7 does not.
    return v >= -25 && v <= 25 && v % 5 == 0;
}

void CheckFinite(Faults& f) {
// The field list expands this once for each field it names, with #name supplying the text for the
// message. Fields that are not floating point drop out at compile time.
#define KOVRA_CHECK_SCALAR(type, name)                                                      \
    if constexpr (std::is_floating_point_v<type>) {                                         \
        if (!std::isfinite(static_cast<double>(game.name))) f.Add(#name " is ", game.name); \
    }
    KOVRA_SCALAR_FIELDS(KOVRA_CHECK_SCALAR)
#undef KOVRA_CHECK_SCALAR
#define KOVRA_CHECK_SHIP(type, name)                                      \
    if constexpr (std::is_floating_point_v<type>) {                       \
        for (int s = 1; s <= kShips; ++s)                                 \
            for (int l = 1; l <= kLocations; ++l)                         \
                if (!std::isfinite(static_cast<double>(game.name[s][l]))) \
                    f.Add(#name, Slot{s, l}, " is ", game.name[s][l]);    \
    }
    KOVRA_SHIP_FIELDS(KOVRA_CHECK_SHIP)
#undef KOVRA_CHECK_SHIP
}

// A sector just set up: every slot holds a fresh ship, the tanker waits unused.
void CheckFreshSector(Faults& f) {
    for (int l = 1; l <= kLocations; ++l) {
        // The count is compared with a literal 3 while the loop below runs to kShips, so the two
        // must be changed together.
        f.Require(game.shipsLeft[l] == 3, "a new sector's shipsLeft[", l, "] is ",
                  game.shipsLeft[l]);
        for (int s = 1; s <= kShips; ++s) {
            const Slot at{s, l};
            f.Require(
                game.shipPresent[s][l] && !game.shipDestroyed[s][l] && game.shipHeat[s][l] == 0,
                "a new sector's ship", at, " is not present, whole and cold");
            f.Require(Between(game.shipX[s][l], -100, 100) &&
                          Between(game.shipY[s][l], -100, 100) &&
                          Between(game.shipZ[s][l], -10, 10),
                      "a new sector's ship", at, " starts out of its box");
        }
    }
    f.Require(game.tankerPresent && !game.tankerDestroyed && !game.tankerUsed &&
                  !game.refuelRequested && game.tankerTemp == 0,
              "a new sector's tanker is not present, unused and at 0");
    f.Require(Between(game.tankerX, -200, 200) && Between(game.tankerY, -200, 200) &&
                  Between(game.tankerZ, -10, 10),
              "a new sector's tanker starts out of its box");
}

}  // namespace

std::string CheckStateRanges() {
    Faults f;
    CheckFinite(f);

    // Passing the last gate leaves the sector one beyond the end. That value is allowed only when
    // the game is both won and over.
    const bool passedLastGate =
        game.currentSector == kSectors + 1 && game.gameWon && game.playEnded;
    if (!(Between(game.currentSector, 1, kSectors) || passedLastGate)) {
        f.Add("currentSector is ", game.currentSector);
    }
    if (!Between(game.currentLocation, 1, kLocations)) {
        f.Add("currentLocation is ", game.currentLocation);
    }
    if (!Between(game.warpTarget, 0, kLocations)) f.Add("warpTarget is ", game.warpTarget);
    if (!Between(game.killCount, 0, 150)) f.Add("killCount is ", game.killCount);
    if (!Between(game.lowFieldFrames, 0, 50)) f.Add("lowFieldFrames is ", game.lowFieldFrames);
    if (game.gameWon) f.Require(game.playEnded, "gameWon is set but play goes on");
    if (game.playerKilled) f.Require(game.playEnded, "playerKilled is set but play goes on");

    // The freighter's motion.
    for (const auto& [name, v] : {std::pair{"thrustMarkX", game.thrustMarkX},
                                  {"thrustMarkY", game.thrustMarkY},
                                  {"thrustMarkZ", game.thrustMarkZ},
                                  {"thrustMarkPrevX", game.thrustMarkPrevX},
                                  {"thrustMarkPrevY", game.thrustMarkPrevY},
                                  {"thrustMarkPrevZ", game.thrustMarkPrevZ}}) {
        // The previous marks are held to the same settings as the current ones.
        if (!MarkSetting(v)) f.Add(name, " is ", v);
    }
    // The limits are ten steps either way: 10 * 0.0625 = 0.625 for X and Y, 10 * 0.03125 = 0.3125
    // for Z.
    if (!StepsOf(game.thrustX, 0.0625, 0.625)) f.Add("thrustX is ", game.thrustX);
    if (!StepsOf(game.thrustY, 0.0625, 0.625)) f.Add("thrustY is ", game.thrustY);
    if (!StepsOf(game.thrustZ, 0.03125, 0.3125)) f.Add("thrustZ is ", game.thrustZ);
    if (game.hydrogenOut) {
        f.Require(game.thrustX == 0 && game.thrustY == 0 && game.thrustZ == 0,
                  "the thrusters are dry but thrust is not 0");
    }

    // Ship systems: the bounds their rules keep.
    const auto range = [&f](const char* name, double v, bool ok) {
        // The caller passes the verdict, because some of the bounds below exclude their end values
        // and others include them.
        if (!ok) f.Add(name, " is ", v);
    };
    range("laserTemp", game.laserTemp, game.laserTemp > 19.8 && game.laserTemp < 100.5);
    range("contField", game.contField, game.contField > 19.75 && game.contField <= 115);
    range("hydrogen", game.hydrogen, Between(game.hydrogen, 2, 115));
    range("antiHydrogen", game.antiHydrogen, Between(game.antiHydrogen, 0, 115));
    range("hullTemp", game.hullTemp, Between(game.hullTemp, 20, 118));
    range("tankerTemp", game.tankerTemp, Between(game.tankerTemp, 0, 118));
    // The two limits overlap on purpose of the rule: from 75 up to but not including 100 the laser
    // may be either usable or locked out, depending on how it got there. At 80 both states pass;
    // at 60 a locked laser is a fault, and at 100 a usable one is.
    if (game.laserUsable) {
        f.Require(game.laserTemp < 100, "the laser is usable at ", game.laserTemp);
    } else {
        f.Require(game.laserTemp >= 75, "the laser is locked out at ", game.laserTemp);
    }
    // 118 is also the top of the range checked above, so a hull at its limit is legal only once
    // the freighter is lost.
    if (game.hullTemp >= 118) {
        f.Require(game.playerKilled, "the hull is at 118 and the freighter lives");
    }
    if (game.lowFieldFrames >= 50) {
        f.Require(game.playerKilled, "50 weak-field frames and the freighter lives");
    }
    // Each pointer stands at its quantity rounded, halves to even (the quantities below do not
    // change after the gauges are updated in a frame).
    if (game.laserTempMarkPrev != std::lrint(game.laserTemp)) {
        f.Add("the Laser Temp pointer stands at ", game.laserTempMarkPrev, " for ", game.laserTemp);
    }
    if (game.contFieldMarkPrev != std::lrint(game.contField)) {
        f.Add("the ContField pointer stands at ", game.contFieldMarkPrev, " for ", game.contField);
    }
    if (game.hullTempMarkPrev != std::lrint(game.hullTemp)) {
        f.Add("the Hull Temp pointer stands at ", game.hullTempMarkPrev, " for ", game.hullTemp);
    }

    // The laser.
    if (!(Whole(game.laserAzimuth) && Between(game.laserAzimuth, 0, 359))) {
        f.Add("laserAzimuth is ", game.laserAzimuth);
    }
    if (!(Whole(game.laserElevation) && Between(game.laserElevation, -164, 164))) {
        f.Add("laserElevation is ", game.laserElevation);
    }
    if (!Between(game.crosshairX, 2, 600) || !Between(game.crosshairY, 0, 130)) {
        f.Add("the crosshair is at (", game.crosshairX, ", ", game.crosshairY, ")");
    }
    // Between frames the drawn position must have caught up with the current one.
    if (game.crosshairPrevX != game.crosshairX || game.crosshairPrevY != game.crosshairY) {
        f.Add("the crosshair is drawn at (", game.crosshairPrevX, ", ", game.crosshairPrevY,
              ") but stands at (", game.crosshairX, ", ", game.crosshairY, ")");
    }

    // The triads.
    for (int l = 1; l <= kLocations; ++l) {
        int present = 0;
        for (int s = 1; s <= kShips; ++s) {
            const Slot at{s, l};
            // Tested before empty slots are skipped, so heat left in a removed ship's slot may not
            // be negative either.
            if (game.shipHeat[s][l] < 0) f.Add("shipHeat", at, " is ", game.shipHeat[s][l]);
            if (!game.shipPresent[s][l]) continue;
            // A ship marked destroyed still counts while it is present; shipsLeft falls when the
            // ship is removed, not when it is hit.
            ++present;
            if (!game.shipDestroyed[s][l] && game.shipHeat[s][l] >= 1000) {
                f.Add("ship", at, " has heat ", game.shipHeat[s][l], " and is not destroyed");
            }
            // Bearings are checked only for ships at the freighter's location, and not while the
            // scans are blanked after a warp. Azimuth stops short of 360, while elevation may
            // reach 90 either way.
            if (l == game.currentLocation && !game.scansCleared) {
                if (!(game.shipAzimuth[s][l] >= 0 && game.shipAzimuth[s][l] < 360) ||
                    !Between(game.shipElevation[s][l], -90, 90) || game.shipRange[s][l] < 0) {
                    f.Add("ship", at, " has bearing ", game.shipAzimuth[s][l], ", ",
                          game.shipElevation[s][l], " at range ", game.shipRange[s][l]);
                }
            }
        }
        if (game.shipsLeft[l] != present) {
            f.Add("shipsLeft[", l, "] is ", game.shipsLeft[l], " with ", present, " ships present");
        }
    }

    // The tanker: a destroyed one is removed in the same frame; a used one asks for nothing.
    f.Require(!(game.tankerPresent && game.tankerDestroyed),
              "the tanker is destroyed but still present after the kill accounting");
    f.Require(!(game.tankerUsed && game.refuelRequested), "fuel is asked of a tanker already used");
    return f.Text();
}

// Copies just the fields that FrameEnds compares. Index 0 of the ship arrays is not used and stays
// false.
StateChecker::Snapshot StateChecker::Take() {
    Snapshot s;
    s.currentLocation = game.currentLocation;
    s.currentSector = game.currentSector;
    s.killCount = game.killCount;
    s.lowFieldFrames = game.lowFieldFrames;
    for (int sh = 1; sh <= kShips; ++sh) {
        for (int l = 1; l <= kLocations; ++l) {
            s.shipPresent[sh][l] = game.shipPresent[sh][l];
            s.shipDestroyed[sh][l] = game.shipDestroyed[sh][l];
        }
    }
    return s;
}

std::string StateChecker::FrameStarts() {
    // Only the first call after construction or Reset does any work; later frames take their
    // starting point from the snapshot left by FrameEnds.
    if (started_) return "";
    started_ = true;
    Faults f;
    f.Require(game.currentSector == 1 && game.currentLocation == 1 && !game.playEnded &&
                  !game.gameWon && !game.playerKilled && game.killCount == 0 &&
                  game.lowFieldFrames == 0 && !game.scansCleared,
              "play does not start in sector 1 at location 1, unfinished and with no kills");
    CheckFreshSector(f);
    previous_ = Take();
    return f.Text();
}

std::string StateChecker::FrameEnds() {
    Faults f;
    if (const std::string ranges = CheckStateRanges(); !ranges.empty()) f.Add(ranges);
    // A reference, not a copy: previous_ must stay untouched until the last comparison is done.
    const Snapshot& was = previous_;
    const bool newSector = game.currentSector != was.currentSector;

    // The sector only steps on, through the gate, and begins at location 1.
    if (newSector) {
        // Going from sector 2 at the gate to sector 3 at location 1 passes; skipping a sector,
        // stepping back or leaving from another location does not.
        f.Require(game.currentSector == was.currentSector + 1 && was.currentLocation == kGate &&
                      game.currentLocation == 1,
                  "the sector changed from ", was.currentSector, " at location ",
                  was.currentLocation, " to ", game.currentSector, " at location ",
                  game.currentLocation);
        // After the last gate there is no further sector whose ships could be checked.
        if (game.currentSector <= kSectors) CheckFreshSector(f);
    }
    // A warp always changes the location, and blanks the scans until the next frame's accounting.
    f.Require(game.scansCleared == (game.currentLocation != was.currentLocation),
              "scansCleared is ", game.scansCleared, " going from location ", was.currentLocation,
              " to ", game.currentLocation);

    // Kills: every ship marked at the end of the last frame is counted once, in this frame, and
    // removed; new marks fall only on the ships of the location where the laser or K acted.
    int accounted = 0;
    for (int s = 1; s <= kShips; ++s) {
        for (int l = 1; l <= kLocations; ++l) {
            const Slot at{s, l};
            // Both flags are needed, because a removed ship keeps its destroyed mark and must not
            // be counted again.
            const bool wasMarked = was.shipPresent[s][l] && was.shipDestroyed[s][l];
            const bool marked = game.shipPresent[s][l] && game.shipDestroyed[s][l];
            // Counted before the new-sector skip below: kills still waiting when the gate is
            // passed must reach killCount even though their slots have been refilled.
            if (wasMarked) ++accounted;
            // The slots now hold the new sector's ships, so comparing them with the old ones would
            // report false faults.
            if (newSector) continue;
            if (wasMarked) {
                f.Require(!game.shipPresent[s][l], "ship", at,
                          " destroyed a frame ago is still present");
            }
            if (game.shipPresent[s][l] && !was.shipPresent[s][l]) f.Add("ship", at, " came back");
            if (was.shipDestroyed[s][l] && !game.shipDestroyed[s][l]) {
                f.Add("ship", at, " lost its destroyed mark within the sector");
            }
            // Compared with the location at the end of the last frame, since a warp in this frame
            // may already have moved the freighter away from the ship it hit.
            if (marked && !wasMarked && l != was.currentLocation) {
                f.Add("ship", at, " was destroyed away from the freighter's location ",
                      was.currentLocation);
            }
        }
    }
    // With killCount at 4 and two ships marked a frame ago, it must now be 6. A ship marked in
    // this frame is not due until the next.
    if (game.killCount - was.killCount != accounted) {
        f.Add("killCount went from ", was.killCount, " to ", game.killCount, " with ", accounted,
              " ships to account");
    }
    // The count may stay or rise by one in a frame; it may not fall, not even on entering a new
    // sector.
    const int moreWeak = game.lowFieldFrames - was.lowFieldFrames;
    if (moreWeak != 0 && moreWeak != 1) {
        f.Add("lowFieldFrames went from ", was.lowFieldFrames, " to ", game.lowFieldFrames);
    }
    // Must come last, as was refers to this same object.
    previous_ = Take();
    return f.Text();
}

std::string CheckScreen() {
    std::string diff;
    if (ScansMatchState(&diff)) return "";
    // A mismatch without a description still has to give text, because an empty string would read
    // as a match.
    return diff.empty() ? "the scan windows differ from the state" : diff;
}

std::string CheckLocationLine() {
    // The sector indexes the text arrays below, and a won game stands at kSectors + 1, so there is
    // no line to compare.
    if (game.currentSector < 1 || game.currentSector > kSectors) return "";
    // The rows of the line and the marker, compared left of the long-range scan's dots. The
    // reference is drawn into these rows of the screen and the rows put back afterwards: the
    // texts and the marker touch no others.
    constexpr int kX2 = 430, kY1 = 306, kY2 = 319;
    // Offsets into the screen taken as one run of pixels: 306 * 640 = 195840 to the first row,
    // then 14 * 640 = 8960 pixels.
    constexpr size_t kFrom = static_cast<size_t>(kY1) * kScreenWidth;
    constexpr size_t kCount = static_cast<size_t>(kY2 - kY1 + 1) * kScreenWidth;
    // Kept between calls, so the panel is drawn and the whole screen saved and restored only the
    // first time.
    static std::vector<uint8_t> emptyRows;
    // Drawing the reference changes the viewport, colour and text settings, which the game must
    // find as it left them.
    const gfx::State liveState = gfx::state;
    if (emptyRows.empty()) {
        const std::vector<uint8_t> whole(ScreenPixels(),
                                         ScreenPixels() + kScreenWidth * kScreenHeight);
        // The panel is drawn on a blank screen so that nothing from the running game gets into the
        // empty rows.
        std::memset(gfx::screen, 0, sizeof gfx::screen);
        DrawCockpitPanel();
        emptyRows.assign(ScreenPixels() + kFrom, ScreenPixels() + kFrom + kCount);
        std::memcpy(gfx::screen, whole.data(), whole.size());
        gfx::state = liveState;
    }
    uint8_t* rows = &gfx::screen[kY1][0];
    // Saved before the rows are overwritten: this copy is both what is compared and what is put
    // back.
    const std::vector<uint8_t> live(rows, rows + kCount);
    std::memcpy(rows, emptyRows.data(), kCount);
    // Every setting the texts depend on is given here, because the game may have left others in
    // force. The viewport starts at (0, 0), so the coordinates are those of the screen.
    SetViewPort(0, 0, 639, 319, true);
    SetTextStyle(0, 0, 1);
    SetTextJustify(0, 2);
    SetColor(15);
    OutTextXY(5, 308, game.locationListLine[game.currentSector]);
    if (game.currentLocation == kGate) OutTextXY(355, 308, game.gateWarpLine[game.currentSector]);
    PutLocationMarker(game.currentLocation);
    // The reference has to be copied out before the live rows are put back over it.
    const std::vector<uint8_t> want(rows, rows + kCount);
    std::memcpy(rows, live.data(), kCount);
    gfx::state = liveState;

    Faults f;
    int differ = 0;
    for (int y = kY1; y <= kY2; ++y) {
        for (int x = 0; x <= kX2; ++x) {
            const size_t i = static_cast<size_t>(y - kY1) * kScreenWidth + x;
            if (want[i] == live[i]) continue;
            // Only the first four pixels are listed, but counting goes on: ten differences give
            // four lines and then the total of 10.
            if (++differ <= 4) {
                f.Add("location line: (", x, ", ", y, ") expected ", int{want[i]}, " got ",
                      int{live[i]});
            }
        }
    }
    if (differ > 4) f.Add("location line: ", differ, " pixels differ in all");
    return f.Text();
}
