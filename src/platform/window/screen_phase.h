// Which of the program's screens is up, as the platform can tell it from the outside: the key
// waits before play (the title's, the briefing question's, the briefing's pages'), play itself,
// and the key wait after play (the score screen's); and the play-again screen and the offer to
// continue a game left unfinished, and a game brought back that waits for a key before it plays
// on, which the program says itself. A page uses it to say what the keys do now.
#pragma once

#include <cstdint>

enum class ScreenPhase : uint8_t {
    Starting,
    Title,
    Question,
    Briefing,
    Play,
    Score,
    Again,
    Continue,
    Held
};

const char* ScreenPhaseName(ScreenPhase phase);

class ScreenPhases {
  public:
    // The program is about to read a key byte outside play: the phase it waits in.
    ScreenPhase OnKeyRead();
    // The byte that read gave (an extended key's 0 is followed by its second byte, which is no
    // keystroke of its own).
    void OnByteRead(uint8_t byte);
    ScreenPhase OnPlayBegins();
    ScreenPhase OnPlayEnds();
    ScreenPhase Current() const { return phase_; }

  private:
    ScreenPhase phase_ = ScreenPhase::Starting;
    int keystrokes_ = 0;  // read outside play, before play
    bool played_ = false;
    bool inPlay_ = false;
    bool secondByte_ = false;
};
