// The desktop's games, one after another in one window: each kept as a replay; after the score
// screen's key the play-again screen (Enter: a new game from the title, Esc or closing the
// window: the end, status 0); Backspace in play steps back about five seconds; and a game left
// unfinished offered before the title (or asked for with --continue), brought back to its last
// recorded frame and handed to the player paused.
#pragma once

#include <string>

#include "platform/window/window_session.h"

enum class ContinueAsk {
    Offer,   // no argument: the newest kept game is offered when it was left unfinished
    Newest,  // --continue: the newest kept game, unfinished
    File,    // --continue FILE
};

int PlayDesktopGames(WindowSession& window, ContinueAsk ask, const std::string& file);
