// A new player who follows the guide's "first game in ten steps" literally. It looks only at what
// the steps tell a player to look at, as the screen shows it: the red marks and the white crosshair
// on the short-range scan, the gauges' pointers, the laser lamp and the location marker. It types at
// most one key a frame and plays the whole program in-process on the headless back end, under the
// state checker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the screen shows a player at the start of a frame (the picture the last frame left).
struct PlayerView {
    struct Mark {
        int x, y;  // top-left pixel of a ship's 4x3 red mark, in the short-range scan
    };
    std::vector<Mark> ships;         // the red marks on the short-range scan
    int crosshairX = 0;              // top-left pixel of the 3x3 white plus
    int crosshairY = 0;
    int laserTemp = 0;               // each gauge: its pointer's column from the box's left
    int contField = 0;
    int hullTemp = 0;
    int antiHydrogen = 0;
    bool lampLit = false;            // the laser lamp in the top bevel
    int location = 1;                // the entry the marker under the location line stands under
};

// Reads the view from the screen's state: only what is drawn (marks and pointers where they stand).
PlayerView LookAtScreen();

// The ten steps, as a player follows them: one call a frame, the key to press (a key script
// token) or empty for none.
class TenStepPlayer {
  public:
    std::string Decide(const PlayerView& view);

  private:
    std::string Aim(const PlayerView& view, const PlayerView::Mark& target);
    std::string MoveOn(const PlayerView& view);
    std::string Escape(const PlayerView& view);

    bool started_ = false;
    int location_ = 0;
    int framesHere_ = 0;
    std::vector<int> hullSeen_;  // Hull Temp's pointer, frame by frame, at this location
    bool visited_[6] = {false, true, false, false, false, false};
    bool cleared_[6] = {};       // left with no mark on the scan: a haven
    bool sectorNext_ = false;    // 6 was pressed at the gate
    bool resting_ = false;       // the laser is off until the field or the laser recovers
    int refuelAskedAt_ = 0;     // the frame at this location R was pressed, 0: not yet
};

struct GuideGame {
    double playSeconds = 0;  // time from the first frame of play to the end of play
    uint32_t frames = 0;
    int kills = 0;
    bool died = false;
    bool stoppedByLimit = false;
    std::string fault;  // a rule the state checker saw broken, or the program's failure
};

// One whole game from the given time of day (ms since midnight, which seeds the sectors): the ten
// steps when follow is true, else a player who types nothing in play. Play longer than maxFrames
// is ended with Q.
GuideGame PlayGuideGame(int64_t startMs, bool follow, uint32_t maxFrames);
