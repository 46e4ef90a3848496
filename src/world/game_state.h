// The game's one global record: every field of play, created at start and alive until exit.
//
// Per-ship fields are indexed [ship 1..3][location 1..5] and per-location fields [location 1..5];
// index 0 of each dimension is unused so that the game's own numbering reads directly. The sector
// texts are indexed by sector 1..10.
//
// The fields are listed once, in the tables below, so that whatever walks over every field (the
// runner's trace) stays in step with the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using KeyCode = uint8_t;     // an ordinary key's code, or 128 + the scan code of an extended key
using Bitmap = std::vector<uint8_t>;  // a captured image, ImageSize bytes

constexpr int kShips = 3;
constexpr int kLocations = 5;
constexpr int kSectors = 10;
constexpr int kGate = 5;

// Antihydrogen and hydrogen fill up to this, and the containment field starts at it.
constexpr double kFullLoad = 115;
// The hull and the tanker are lost at this temperature; fire heats them no further.
constexpr double kMaxTemperature = 118;

// Scalar fields: X(type, name).
#define KOVRA_SCALAR_FIELDS(X)            \
    /* progress of the game */             \
    X(int16_t, currentSector)              \
    X(int16_t, currentLocation)            \
    X(int16_t, warpTarget)                 \
    X(bool, scansCleared)                  \
    X(bool, playEnded)                     \
    X(bool, gameWon)                       \
    X(bool, playerKilled)                  \
    X(int16_t, killCount)                  \
    X(int16_t, lowFieldFrames)             \
    X(KeyCode, lastKey)                    \
    X(int16_t, frameDelay)                 \
    X(double, stopwatchStart)              \
    X(double, stopwatchElapsed)            \
    /* the freighter's motion */           \
    X(double, thrustX)                     \
    X(double, thrustY)                     \
    X(double, thrustZ)                     \
    X(double, velX)                        \
    X(double, velY)                        \
    X(double, velZ)                        \
    X(int16_t, thrustMarkX)                \
    X(int16_t, thrustMarkY)                \
    X(int16_t, thrustMarkZ)                \
    X(int16_t, thrustMarkPrevX)            \
    X(int16_t, thrustMarkPrevY)            \
    X(int16_t, thrustMarkPrevZ)            \
    X(bool, hydrogenOut)                   \
    /* ship systems */                     \
    X(double, antiHydrogen)                \
    X(double, hydrogen)                    \
    X(double, contField)                   \
    X(double, laserTemp)                   \
    X(double, hullTemp)                    \
    X(int16_t, laserTempMarkPrev)          \
    X(int16_t, hullTempMarkPrev)           \
    X(int16_t, antiHydrogenMarkPrev)       \
    X(int16_t, hydrogenMarkPrev)           \
    X(int16_t, contFieldMarkPrev)          \
    /* the laser */                        \
    X(double, laserAzimuth)                \
    X(double, laserElevation)              \
    X(int16_t, crosshairX)                 \
    X(int16_t, crosshairY)                 \
    X(int16_t, crosshairPrevX)             \
    X(int16_t, crosshairPrevY)             \
    X(bool, laserOn)                       \
    X(bool, laserUsable)                   \
    /* the tanker */                       \
    X(double, tankerX)                     \
    X(double, tankerY)                     \
    X(double, tankerZ)                     \
    X(bool, tankerPresent)                 \
    X(bool, tankerDestroyed)               \
    X(double, tankerTemp)                  \
    X(bool, refuelRequested)               \
    X(bool, tankerUsed)                    \
    X(double, tankerRange)                 \
    X(double, tankerHorizRange)            \
    X(double, tankerAzimuth)               \
    X(double, tankerElevation)             \
    X(int16_t, tankerSrsX)                 \
    X(int16_t, tankerSrsY)                 \
    X(int16_t, tankerLrsX)                 \
    X(int16_t, tankerLrsY)                 \
    X(bool, tankerSrsVisible)              \
    X(bool, tankerLrsVisible)              \
    X(int16_t, tankerSrsPrevX)             \
    X(int16_t, tankerSrsPrevY)             \
    X(int16_t, tankerLrsPrevX)             \
    X(int16_t, tankerLrsPrevY)             \
    X(bool, tankerSrsDrawn)                \
    X(bool, tankerLrsDrawn)                \
    /* working value of the tanker's heat: distance from a gate ship to the tanker */ \
    X(double, shipToTankerRange)

// Per-ship fields, [ship][location]: X(type, name).
#define KOVRA_SHIP_FIELDS(X)  \
    X(double, shipX)          \
    X(double, shipY)          \
    X(double, shipZ)          \
    X(double, shipVelX)       \
    X(double, shipVelY)       \
    X(double, shipVelZ)       \
    X(bool, shipAggressive)   \
    X(bool, shipPresent)      \
    X(bool, shipDestroyed)    \
    X(double, shipHeat)       \
    X(double, shipRange)      \
    X(double, shipHorizRange) \
    X(double, shipAzimuth)    \
    X(double, shipElevation)  \
    X(int32_t, shipSrsX)      \
    X(int32_t, shipSrsY)      \
    X(int32_t, shipLrsX)      \
    X(int32_t, shipLrsY)      \
    X(bool, shipSrsVisible)   \
    X(bool, shipLrsVisible)   \
    X(int32_t, shipSrsPrevX)  \
    X(int32_t, shipSrsPrevY)  \
    X(int32_t, shipLrsPrevX)  \
    X(int32_t, shipLrsPrevY)  \
    X(bool, shipSrsDrawn)     \
    X(bool, shipLrsDrawn)

struct GameState {
#define KOVRA_DECLARE_SCALAR(type, name) type name{};
#define KOVRA_DECLARE_SHIP(type, name) type name[kShips + 1][kLocations + 1]{};
    KOVRA_SCALAR_FIELDS(KOVRA_DECLARE_SCALAR)
    KOVRA_SHIP_FIELDS(KOVRA_DECLARE_SHIP)
#undef KOVRA_DECLARE_SCALAR
#undef KOVRA_DECLARE_SHIP

    int16_t shipsLeft[kLocations + 1]{};  // ships of each location's triad still present

    // The sector map texts, filled once at program start.
    std::string locationListLine[kSectors + 1];
    std::string gateWarpLine[kSectors + 1];

    // The ten images, made once at program start.
    Bitmap srEnemyImage;
    Bitmap lrEnemyImage;
    Bitmap srBurstImage;
    Bitmap lrBurstImage;
    Bitmap horizontalTickImage;
    Bitmap verticalTickImage;
    Bitmap gaugePointerImage;
    Bitmap crosshairImage;
    Bitmap srTankerImage;
    Bitmap lrTankerImage;
};

extern GameState game;
