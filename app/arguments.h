// The desktop game's command line: what it asks for, and the answers that end the program before
// it opens its window.
#pragma once

#include <optional>
#include <string>

inline constexpr const char* kUsage = "usage: kovra [--help | --version | --scores | --replay FILE]";

struct CommandLine {
    enum class Action {
        Play,     // no arguments: the game
        Help,     // --help: the usage line, exit 0
        Version,  // --version: the version, exit 0
        Replay,   // --replay FILE: a recorded game played back in the window
        Scores,   // --scores: the best kept games, exit 0
        Bad,      // anything else: the usage line on standard error, exit 2
    };
    Action action = Action::Play;
    std::string problem;  // for Bad: what was wrong
    std::string replay;   // for Replay: the file
};

CommandLine ReadCommandLine(int argc, const char* const argv[]);

// Prints what the command line asks for and gives the program's exit status; nothing when the
// game is to be played.
std::optional<int> AnswerCommandLine(const CommandLine& line);
