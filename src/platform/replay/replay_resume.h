// Bringing a game back: a back end that wraps the live one (the player's keyboard and the real
// clock) and, for the first part of a run, gives the program the keystrokes and clock readings of
// a game already played instead, with no delays, no tones and no pictures shown, up to a frame of
// play; there it hands the game to the live back end, which goes on from that frame. A replay
// reproduces its game frame for frame, so the state the program reaches there is the state the
// game had at that frame, and nothing else: no snapshot of the state is kept, only what the
// program read.
//
// Continuing a game left unfinished brings a fresh run back to the last frame its replay names.
// Stepping back brings a fresh run back to an earlier frame of the game in play, from what this
// back end logged of it: RequestStepBack asks, and at the next frame mark the back end throws
// StepBack out of the program, which PlayBroughtBack catches at the top to start the run again.
// What was played after that frame is dropped; the log only ever holds the branch played last.
//
// A recorder wrapped round this back end sees what the program gets, the replayed part and the
// live part alike, so its replay holds the whole game and reproduces it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replay/replay_format.h"
#include "platform/replay/replay_script.h"
#include "platform/replay/wrapping_backend.h"

// What the program read in one run, in its order: each byte of each keystroke, each clock
// reading, and (for a replay read from a file) the checks of the picture it names.
struct RunLog {
    struct Byte {
        uint8_t value;
        bool inPlay;      // read between the start and the end of play
        uint32_t number;  // in play: the frame; outside it: the keystroke's place among the waits
    };
    struct Clock {
        TimeOfDayValue value;
        bool inPlay;
        uint32_t frame;  // in play: the frame of play read in (0 for the start of play)
    };
    std::vector<Byte> bytes;
    std::vector<Clock> clocks;
    std::vector<PictureCheck> checks;
    // How long the game waited in each frame of play, [frame - 1], in ms (its delays).
    std::vector<uint32_t> frameDelayMs;

    // The last frame of play it names (keys and checks), 0 if none.
    uint32_t LastFrame() const;
    // Keeps what the program read up to the end of frame `frame` of play (what it read before
    // play, all of it).
    void KeepUpToFrame(uint32_t frame);
    size_t HeldBytes() const;  // the memory its lists hold
};

// The comment a replay cut short in play carries (without "# "): "left in play after frame N", N
// being the last frame that ended; a game continued is brought back to that frame. LeftInPlayFrame
// reads it back from a replay's text (the last such line counts): 0 when there is none.
std::string LeftInPlayComment(uint32_t frame);
uint32_t LeftInPlayFrame(std::string_view text);

// A replay's keys, clock readings and checks as a run's log; false with a reason when the replay
// has what a recorded game never has (keys typed ahead of the program's waits).
bool RunLogFromReplay(const ReplayScript& replay, RunLog& log, std::string& why);

// Thrown out of the program to start the run again, brought back to `frame`.
struct StepBack {
    uint32_t frame;
};

// Thrown out of the program when the game being brought back parts from what it brings back
// (a damaged replay, or one the program does not reproduce).
class BringingBackFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ResumingBackend : public WrappingBackend {
  public:
    // Frames of play a step goes back: those whose delays add up to five seconds, each counted
    // at least kFrameFloorMs, and never fewer than kStepFrames.
    static constexpr uint32_t kStepMs = 5000;
    static constexpr uint32_t kFrameFloorMs = 40;
    static constexpr uint32_t kStepFrames = 20;

    explicit ResumingBackend(Backend& live);

    // A game of its own starts: nothing to bring back, no steps back counted.
    void NewGame();
    // The next run is brought back to `frame`, or with 0 to the last frame the log names (if it
    // names none, to the first key wait it has no keystroke for).
    void Continue(RunLog log, uint32_t frame = 0);
    // Asked during play (by the window's step-back key): at the next frame mark the program is
    // stopped and started again, brought back to an earlier frame. Asked again before the run is
    // started again, it goes further back. Outside play it does nothing.
    void RequestStepBack();
    // The frame a step back from frame `now` goes to, by the delays logged so far.
    uint32_t StepBackTarget(uint32_t now, uint32_t steps = 1) const;
    // Called by PlayBroughtBack when StepBack was thrown: the next run is brought back to `frame`.
    void PrepareStepBack(uint32_t frame);
    // Called by PlayBroughtBack before every run: what the program reads is logged afresh.
    void BeginRun();

    // Called once the game stands where it was brought back to, with the live back end in
    // charge: a window shows the picture paused here until a key.
    std::function<void()> onHandOver;
    // The screen stays open when the program closes it at the end of a run, for the screens
    // between games and the next run; its owner closes it (CloseLiveScreen).
    bool keepScreenOpen = false;
    void CloseLiveScreen() { inner_.CloseScreen(); }

    bool BringingBack() const { return bringingBack_; }
    // The frame the run is being brought back to (0 when it is not, or to the end of a replay
    // that names no frame of play).
    uint32_t BringingBackTo() const { return bringingBack_ ? target_ : 0; }
    uint32_t Rewinds() const { return rewinds_; }  // the steps back taken in this game
    uint32_t HandOverFrame() const { return handOverFrame_; }  // 0: at a key wait or never
    const RunLog& Log() const { return log_; }

    void CloseScreen() override;
    bool KeyAvailable() override;
    uint8_t ReadKeyByte() override;
    void DiscardKeystroke() override;
    void ToneOn(int hz) override;
    void ToneOff() override;
    void DelayMs(int ms) override;
    TimeOfDayValue TimeOfDay() override;
    void OnFrameEvent(FrameEvent event, uint32_t frame) override;
    void OnPictureToShow() override;

  private:
    void HandOver(bool inPlay, uint32_t endedFrame);
    void Fail(const std::string& why);
    void TypeFrame(uint32_t frame);
    bool TypeNextWait();
    void CheckPicture(PictureCheck::When when, uint32_t number);
    uint8_t Take();

    RunLog source_;  // what the run being brought back replays
    std::vector<PictureCheck> frameChecks_, waitChecks_;  // the source's, by kind
    size_t nextFrameCheck_ = 0, nextWaitCheck_ = 0;
    RunLog log_;     // what the program has read in this run
    bool bringingBack_ = false;
    uint32_t target_ = 0;  // the frame of play handed over after; 0: the end of the source
    size_t nextByte_ = 0, nextClock_ = 0;
    std::vector<uint8_t> typed_;  // bytes typed from the source and not read yet
    size_t typedAt_ = 0;
    uint32_t waits_ = 0;          // keystrokes read outside play in this run
    bool secondByteNext_ = false;  // the next byte read is an extended key's scan code
    uint32_t frame_ = 0;          // the frame of play in course or last ended
    bool stepAsked_ = false;
    uint32_t stepsAsked_ = 0;
    uint32_t rewinds_ = 0;
    uint32_t handOverFrame_ = 0;
};

// Plays the game, a fresh run each time `run` is called, until a run ends without a step back;
// returns what that run returned. `run` resets the state and plays the main sequence (it may
// wrap the resuming back end in a recorder of its own, made afresh each time).
int PlayBroughtBack(ResumingBackend& resumer, const std::function<int()>& run);
