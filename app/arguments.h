// The desktop game's command line: what it asks for, and the answers that end the program before
// it opens its window.
#pragma once

#include <optional>
#include <string>

#include "platform/settings/settings_options.h"

inline constexpr const char* kUsage =
    "usage: kovra [--help | --version | --scores | [--replay] REPLAY.keys | --continue "
    "[REPLAY.keys]]"
    " [--fullscreen] [--window WxH] [--volume N] [--mute] [--picture smooth|sharp|scanlines]";

struct CommandLine {
    enum class Action {
        Play,      // no arguments: the game
        Help,      // --help: the usage line, exit 0
        Version,   // --version: the version, exit 0
        Replay,    // --replay FILE, or one replay's path: a recorded game played back in the window
        Scores,    // --scores: the best kept games, exit 0
        Continue,  // --continue [FILE]: the game left unfinished (the newest kept one, or FILE)
        Bad,       // anything else: the usage line on standard error, exit 2
    };
    Action action = Action::Play;
    std::string problem;  // for Bad: what was wrong
    std::string replay;   // for Replay and Continue: the file (for Continue, empty: the newest)
    SettingsOverrides settings;  // the settings set for this run only
};

CommandLine ReadCommandLine(int argc, const char* const argv[]);

// Whether the one argument names a replay, as a file manager's double-click or a drop onto the
// program passes it: a path (not an option) ending in ".keys", or a file whose first line is a
// replay's.
bool NamesAReplay(const std::string& arg);

// Where a player finds how to play, for the way this program was installed: its manual page
// beside it, else the manual page and README of the tree it was built in.
std::string WhereTheGuideIs();

// Prints what the command line asks for and gives the program's exit status; nothing when the
// game is to be played.
std::optional<int> AnswerCommandLine(const CommandLine& line);
