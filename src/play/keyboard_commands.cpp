/*
 * Reads a key from the keyboard's bytes and turns it into one change of the shared `game` state.
 * ReadKeyCode folds a one- or two-byte key into a single code, and HandleKey runs the one branch
 * that matches it. Thrust and laser aim are changed in place, while the warp keys set
 * `game.warpTarget`, call Warp() and then redraw the location and gate lines from the state it
 * leaves. Refuelling and the end of play are only flagged here.
 */
#include "cockpit/cockpit_layout.h"
#include "platform/graphics/graphics.h"
#include "platform/pc/pc_keyboard.h"
#include "platform/services.h"
#include "play/play.h"
#include "world/world.h"

KeyCode ReadKeyCode() {
    // Both bytes of an extended key must be taken in one call: a scan code left behind would be
    // read next as a plain character.
    const uint8_t b = ReadKeyByte();
    if (b != 0) {
        return b;
    }
    // An extended key: 0, then its scan code.
    return ExtendedKeyCode(ReadKeyByte());
}

namespace {

constexpr double kThrustStepXY = 0.0625;
constexpr double kThrustStepZ = 0.03125;

// A thrust key: the mark moves in steps of 5 up to +-25; the thrust follows unless the hydrogen is
// out.
void ThrustUp(double& thrust, int16_t& mark, double step) {
    // The mark alone sets the limit, and it moves even without hydrogen. From 0, five presses
    // bring it to 25 and add 5 * 0.0625 = 0.3125 to an X or Y thrust; a sixth does nothing.
    if (mark <= 20) {
        if (!game.hydrogenOut) thrust += step;
        mark = static_cast<int16_t>(mark + 5);
    }
}

void ThrustDown(double& thrust, int16_t& mark, double step) {
    if (mark >= -20) {
        if (!game.hydrogenOut) thrust -= step;
        mark = static_cast<int16_t>(mark - 5);
    }
}

// After a warp by keys 1..5 the gate entry is shown at the gate and wiped everywhere else.
void SetGateEntry() {
    if (game.currentLocation == kGate) {
        OutTextXY(kGateEntryX, kLocationLineY, game.gateWarpLine[game.currentSector]);
    } else {
        // Wiping draws the same string again in colour 8; colour 15 is put back because the branch
        // above draws in whatever colour is current.
        SetColor(8);
        OutTextXY(kGateEntryX, kLocationLineY, game.gateWarpLine[game.currentSector]);
        SetColor(15);
    }
}

void WarpToLocation(int16_t location) {
    game.warpTarget = location;
    if (game.warpTarget == game.currentLocation) return;
    Warp();
    if (game.scansCleared) SetGateEntry();
}

void WarpThroughGate() {
    if (game.currentLocation != kGate) return;
    game.warpTarget = 1;
    Warp();
    if (!game.scansCleared) return;
    game.currentSector = static_cast<int16_t>(game.currentSector + 1);
    // Past the last sector the game is won, and the return comes before the new number can index
    // the line tables.
    if (game.currentSector > kSectors) {
        game.playEnded = true;
        game.gameWon = true;
        return;
    }
    SetUpSector();
    const int s = game.currentSector;
    // The old sector's lines are wiped first, since the new location line goes to the same place.
    // Going from sector 1 to 2 wipes entry 1 and draws entry 2.
    SetColor(8);
    OutTextXY(kLocationLineX, kLocationLineY, game.locationListLine[s - 1]);
    OutTextXY(kGateEntryX, kLocationLineY, game.gateWarpLine[s - 1]);
    SetColor(15);
    OutTextXY(kLocationLineX, kLocationLineY, game.locationListLine[s]);
}

void ToggleLaser() {
    game.laserOn = !game.laserOn;
    // The lamp inside its box on the panel: red while the laser is on, black while it is off.
    SetFillStyle(kSolidFill, game.laserOn ? 4 : 0);
    Bar(kLampInside.left, kLampInside.top, kLampInside.right, kLampInside.bottom);
}

}  // namespace

// Letters match in upper case only; a code without a branch changes nothing.
void HandleKey(KeyCode code) {
    double& az = game.laserAzimuth;
    double& el = game.laserElevation;
    if (code == 'K') {
        if (game.currentLocation >= 1 && game.currentLocation <= kLocations) {
            game.shipDestroyed[1][game.currentLocation] = true;
        }
    } else if (code >= '1' && code <= '5') {
        WarpToLocation(static_cast<int16_t>(code - '0'));
    } else if (code == '6') {
        WarpThroughGate();
    } else if (code == 'Q') {
        game.playEnded = true;
    } else if (code == '-') {
        ThrustUp(game.thrustX, game.thrustMarkX, kThrustStepXY);
    } else if (code == '+') {
        ThrustDown(game.thrustX, game.thrustMarkX, kThrustStepXY);
    } else if (code == ExtendedKeyCode(pc_scan::kInsert)) {
        ThrustUp(game.thrustY, game.thrustMarkY, kThrustStepXY);
    } else if (code == ExtendedKeyCode(pc_scan::kDelete)) {
        ThrustDown(game.thrustY, game.thrustMarkY, kThrustStepXY);
    } else if (code == 'A') {
        ThrustUp(game.thrustZ, game.thrustMarkZ, kThrustStepZ);
    } else if (code == 'Z') {
        ThrustDown(game.thrustZ, game.thrustMarkZ, kThrustStepZ);
    } else if (code == 'R') {
        if (!game.tankerUsed && game.currentLocation == kGate) game.refuelRequested = true;
    } else if (code == ExtendedKeyCode(pc_scan::kRight)) {
        // Each azimuth step wraps to stay from 0 up to but not including 360: right from 0 gives
        // 359, Ctrl+Right from 4 gives 354, Ctrl+Left from 355 gives 5.
        if (az < 1)
            az += 359;
        else
            az -= 1;
    } else if (code == ExtendedKeyCode(pc_scan::kCtrlRight)) {
        if (az < 10)
            az += 350;
        else
            az -= 10;
    } else if (code == ExtendedKeyCode(pc_scan::kLeft)) {
        if (az >= 359)
            az -= 359;
        else
            az += 1;
    } else if (code == ExtendedKeyCode(pc_scan::kCtrlLeft)) {
        if (az >= 350)
            az -= 350;
        else
            az += 10;
    } else if (code == ExtendedKeyCode(pc_scan::kUp)) {
        if (el <= 163) el += 1;
    } else if (code == ExtendedKeyCode(pc_scan::kPageUp)) {
        // Elevation stops at 164 and -164 instead of wrapping: from 158 a step of 10 lands on 164.
        if (el > 154)
            el = 164;
        else
            el += 10;
    } else if (code == ExtendedKeyCode(pc_scan::kDown)) {
        if (el >= -163) el -= 1;
    } else if (code == ExtendedKeyCode(pc_scan::kPageDown)) {
        if (el < -154)
            el = -164;
        else
            el -= 10;
    } else if (code == ' ') {
        ToggleLaser();
    }
}
