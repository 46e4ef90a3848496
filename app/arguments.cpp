#include "arguments.h"

#include <cstdio>
#include <string_view>

#include "platform/replay/replay_files.h"
#include "platform/replay/replay_scores.h"

#ifndef KOVRA_VERSION
#define KOVRA_VERSION "unknown"
#endif

CommandLine ReadCommandLine(int argc, const char* const argv[]) {
    CommandLine line;
    if (argc <= 1) {
        return line;
    }
    const std::string_view arg = argv[1];
    if (arg == "--replay") {
        if (argc != 3) {
            line.action = CommandLine::Action::Bad;
            line.problem = argc < 3 ? "--replay needs the replay's file" : "too many arguments";
        } else {
            line.action = CommandLine::Action::Replay;
            line.replay = argv[2];
        }
        return line;
    }
    if (argc > 2) {
        line.action = CommandLine::Action::Bad;
        line.problem = "too many arguments";
        return line;
    }
    if (arg == "--help") {
        line.action = CommandLine::Action::Help;
    } else if (arg == "--version") {
        line.action = CommandLine::Action::Version;
    } else if (arg == "--scores") {
        line.action = CommandLine::Action::Scores;
    } else {
        line.action = CommandLine::Action::Bad;
        line.problem = "unknown argument '" + std::string(arg) + "'";
    }
    return line;
}

namespace {
#ifdef _WIN32
constexpr const char* kWhereTheKeysAre = "its keys and how to play are in README.txt beside kovra.exe.";
#else
constexpr const char* kWhereTheKeysAre = "its keys and how to play are in the manual page kovra(6).";
#endif

// Writes the text whole, or says it could not: a failed write is an error, not a success.
bool Print(std::FILE* to, const std::string& text) {
    return std::fputs(text.c_str(), to) >= 0 && std::fflush(to) == 0;
}

// The best kept games, as a table on standard output; damaged files named on standard error.
int PrintScores() {
    std::string why;
    const std::string folder = ReplayFolder(why);
    if (folder.empty()) {
        Print(stderr, "kovra: no games are kept: " + why + "\n");
        return 1;
    }
    const BestGames best = ListBestGames(folder, kBestKept);
    SayDamaged(best.damaged, stderr);
    if (best.games.empty()) {
        return Print(stdout, "No finished game is kept yet in '" + folder + "'.\n") ? 0 : 1;
    }
    return Print(stdout, ScoresTable(best)) ? 0 : 1;
}
}  // namespace

std::optional<int> AnswerCommandLine(const CommandLine& line) {
    switch (line.action) {
        case CommandLine::Action::Play:
        case CommandLine::Action::Replay:
            return std::nullopt;
        case CommandLine::Action::Help:
            return Print(stdout, std::string(kUsage) + "\nKovra, a space-combat game in a window; " +
                                     kWhereTheKeysAre + "\n")
                       ? 0
                       : 1;
        case CommandLine::Action::Version:
            return Print(stdout, "kovra " KOVRA_VERSION "\n") ? 0 : 1;
        case CommandLine::Action::Scores:
            return PrintScores();
        case CommandLine::Action::Bad:
            Print(stderr, "kovra: " + line.problem + "\n" + kUsage + "\n");
            return 2;
    }
    return 2;
}
