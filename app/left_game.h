// A game left unfinished (a window closed in play, a page left in play): its replay read, checked
// and brought back once out of sight to learn where it stands, then offered before the title by
// the program's own screen. The desktop reads the replay from its folder, the page from the
// browser's storage; both bring it back the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/replay/replay_resume.h"
#include "platform/window/window_session.h"

struct LeftGame {
    RunLog log;
    uint32_t frame = 0;  // the frame of play it is brought back to
    std::string date;    // when it was played, "YYYY-MM-DD HH:MM"
    int sector = 1;      // where it stands there
    int kills = 0;
};

// A time stamp (as StampNumber makes it) as "YYYY-MM-DD HH:MM".
std::string DateOf(int64_t stamp);

// The replay `text`, of a game played on `date`, as a game to continue; nothing, with the reason,
// when it cannot be (another version's, damaged, not reproduced by this program; no reason when it
// was left before play began: there is nothing to continue).
std::optional<LeftGame> ReadLeftGame(const std::string& text, std::string date, std::string& why);

// The offer to continue `left`, drawn into the window's picture: Enter continues it, any other key
// starts a new game; a window that cannot open shows no offer (the game's start says why).
enum class OfferAnswer { Continue, NewGame, NoScreen };
OfferAnswer OfferToContinue(WindowSession& window, const LeftGame& left);
