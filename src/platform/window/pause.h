// The PC's Pause key for the window back ends, and the freeze while the player cannot see the
// game. On the PC, Pause halted the running program until the next keystroke, which was thrown
// away; here the back end halts the program while Paused() holds, and the game's clock leaves out
// the time spent halted. During play, a window that is hidden, minimised or without the keyboard
// halts the game in the same way, until a key is pressed in it again.
//
// Nothing here knows a back end: the window reports what happens, with the moment on one steady
// clock in milliseconds, and asks what to do.
#pragma once

class PauseState {
  public:
    enum class Reason {
        None,    // running
        Key,     // the Pause key
        Unseen,  // hidden, minimised or without the keyboard during play
    };

    // The Pause key was pressed (not a repeat). Halts a running program; while halted it is the
    // keystroke that ends the halt, like any other.
    void PauseKey(double nowMs);
    // A key was pressed in the window (not a repeat, not a modifier alone, not the Pause key).
    // Returns true when the press ended a halt: the back end then throws it away, with whatever
    // it would give (its text, its repeats). A key pressed in the window means the window has the
    // keyboard.
    bool KeyPress(double nowMs);

    // Whether the player can see the game: the window is shown, not minimised, and holds the
    // keyboard. During play, losing sight halts the game; seeing it again does not end the halt.
    void SetSeen(bool seen, double nowMs);
    // Whether the play loop runs (between its first and its last frame events). Play that begins
    // unseen begins halted.
    void SetInPlay(bool inPlay, double nowMs);

    bool Paused() const { return reason_ != Reason::None; }
    bool InPlay() const { return inPlay_; }
    Reason Why() const { return reason_; }
    bool Seen() const { return seen_; }

    // All the time spent halted until `nowMs`, the halt in course included.
    double PausedMs(double nowMs) const;
    // The game's own clock: the steady clock less the time spent halted. It stands still while
    // halted and goes on from where it stood.
    double GameMs(double nowMs) const { return nowMs - PausedMs(nowMs); }

    // The speaker as the game asks for it and as it is to sound. A tone sounds only while
    // running; one that a halt cut off stays silent afterwards (a burst is not resumed half
    // heard) until the game asks for a tone again.
    void ToneOn(int hz);
    void ToneOff() { toneHz_ = 0; }
    int SpeakerHz() const { return Paused() ? 0 : toneHz_; }

  private:
    void Halt(Reason why, double nowMs);
    void Resume(double nowMs);

    Reason reason_ = Reason::None;
    bool seen_ = true;
    bool inPlay_ = false;
    double haltedAt_ = 0;
    double pausedBefore_ = 0;  // the halts that have ended
    int toneHz_ = 0;
};
