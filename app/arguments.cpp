/*
 * Turns the command line into one CommandLine value, then answers the requests that need no
 * window. ReadCommandLine takes the settings' options out first and picks an action from what is
 * left, recording a mistake as Bad with its problem text instead of printing it. AnswerCommandLine
 * does the printing and gives an exit status, or nothing when the caller is to go on and open the
 * game. Statuses are 0 for an answer written, 1 when the output or the replay folder fails, and 2
 * for a bad command line.
 */
#include "arguments.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/safe_file.h"
#include "platform/pc/program_keys.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_scores.h"

#ifndef KOVRA_VERSION
// Has to be a quoted literal, because the --version answer pastes it between two other literals.
#define KOVRA_VERSION "unknown"
#endif

CommandLine ReadCommandLine(int argc, const char* const argv[]) {
    CommandLine line;
    // The settings' options may stand anywhere; the rest is read without them.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (!TakeSettingsOptions(args, line.settings, line.problem)) {
        line.action = CommandLine::Action::Bad;
        return line;
    }
    // From here argc and argv describe this list, not the caller's. Its pointers lead into the
    // strings of args, so args must not change or go away while they are read. With --mute taken
    // out, "kovra --mute --continue a.keys" leaves argc at 3 and argv[2] at "a.keys".
    std::vector<const char*> rest = {argc > 0 ? argv[0] : "kovra"};
    for (const std::string& a : args) rest.push_back(a.c_str());
    argc = static_cast<int>(rest.size());
    argv = rest.data();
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
    if (arg == "--continue") {
        if (argc > 3) {
            line.action = CommandLine::Action::Bad;
            line.problem = "too many arguments";
        } else {
            line.action = CommandLine::Action::Continue;
            line.replay = argc == 3 ? argv[2] : "";
        }
        return line;
    }
    // Tried only for a single argument, since the test may open a file. It must come before the
    // chain below, which would call a bare path an unknown argument.
    if (argc == 2 && NamesAReplay(std::string(arg))) {
        line.action = CommandLine::Action::Replay;
        line.replay = std::string(arg);
        return line;
    }
    // None of the remaining options takes a value, so "--help x" ends here, and so do two replay
    // paths.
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

bool NamesAReplay(const std::string& arg) {
    // Anything starting with a dash counts as an option and is never opened. A replay whose name
    // starts so can still be given after --replay.
    if (arg.empty() || arg[0] == '-') return false;
    constexpr std::string_view kExtension = ".keys";
    // The name alone settles it, whether or not the file exists. The size must exceed the
    // extension's five characters: "a.keys" passes, while a file called just ".keys" is judged by
    // its contents.
    if (arg.size() > kExtension.size() &&
        arg.compare(arg.size() - kExtension.size(), kExtension.size(), kExtension) == 0) {
        return true;
    }
    // The first line alone, and no more than a first line can hold; only of a plain file, so that
    // a pipe or a device named by mistake is not waited on.
    std::string first, why;
    if (!ReadUserFileStart(arg, 200, first, why)) return false;
    // Without a newline, find gives npos and min keeps the whole text. "abc\r\nxyz" is cut at 4 to
    // "abc\r", and the next line drops the carriage return.
    first.resize(std::min(first.find('\n'), first.size()));
    if (!first.empty() && first.back() == '\r') first.pop_back();
    std::string version;
    // The version read is dropped: a replay of any version is recognised here.
    return ReadReplayHeader(first, version);
}

std::string WhereTheGuideIs() {
#ifdef _WIN32
    return "its keys and how to play are in README.txt beside kovra.exe.";
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed: the manual page stands in share/man of the prefix above bin/ or games/.
        const fs::path prefix = program.parent_path().parent_path();
        // A program at /opt/k/bin/kovra has the prefix /opt/k, so the page is sought at
        // /opt/k/share/man/man6/kovra.6.gz. The check below takes ec so that an unreadable path
        // counts as no page instead of throwing.
        const fs::path page = prefix / "share/man/man6/kovra.6.gz";
        if (fs::is_regular_file(page, ec)) {
            // man finds the pages of the system's prefixes by name; any other by its path.
            const bool known = prefix == "/usr" || prefix == "/usr/local";
            return "its keys and how to play are in the manual page kovra(6): " +
                   (known ? std::string("man kovra") : "man -l " + page.string()) + ".";
        }
    }
#if defined(KOVRA_BUILD_TREE) && defined(KOVRA_SOURCE_TREE)
    // Run from the tree it was built in.
    const fs::path page = fs::path(KOVRA_BUILD_TREE) / "packaging/kovra.6";
    const fs::path readme = fs::path(KOVRA_SOURCE_TREE) / "README.md";
    if (fs::is_regular_file(page, ec)) {
        return "its keys and how to play are in its manual page, man -l " + page.string() +
               ", and in " + readme.string() + ".";
    }
    if (fs::is_regular_file(readme, ec)) {
        return "its keys and how to play are in " + readme.string() + ".";
    }
#endif
    return "its keys and how to play are in README.md of its source.";
#endif
}

namespace {

// Writes the text whole, or says it could not: a failed write is an error, not a success.
bool Print(std::FILE* to, const std::string& text) {
    // fputs may only fill the buffer, so a full disk or closed pipe can go unseen until fflush
    // forces the text out.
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
    // Said before the test for no games, so damaged files are named even when nothing else is
    // kept. Standard error keeps them out of a table sent to a file or pipe.
    SayDamaged(best.damaged, stderr);
    if (best.games.empty()) {
        // Having no finished game is a valid answer and gives 0; only a failed write gives 1.
        return Print(stdout, "No finished game is kept yet in '" + folder + "'.\n") ? 0 : 1;
    }
    return Print(stdout, ScoresTable(best)) ? 0 : 1;
}
}  // namespace

std::optional<int> AnswerCommandLine(const CommandLine& line) {
    switch (line.action) {
        case CommandLine::Action::Play:
        case CommandLine::Action::Replay:
        case CommandLine::Action::Continue:
            return std::nullopt;
        case CommandLine::Action::Help:
            return Print(stdout, std::string(kUsage) +
                                     "\nKovra, a space-combat game in a window; " +
                                     WhereTheGuideIs() + "\n" + kSettingsHelp +
                                     "The program's own keys, which the game never sees:\n" +
                                     ProgramKeyTable(KeyTableStyle::kPlain))
                       ? 0
                       : 1;
        case CommandLine::Action::Version:
            return Print(stdout, "kovra " KOVRA_VERSION "\n") ? 0 : 1;
        case CommandLine::Action::Scores:
            return PrintScores();
        case CommandLine::Action::Bad:
            // The result of Print is not needed, since the status is 2 either way.
            Print(stderr, "kovra: " + line.problem + "\n" + kUsage + "\n");
            return 2;
    }
    // Reached only if action holds a value outside the enumeration.
    return 2;
}
