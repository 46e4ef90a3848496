// The layers' rules, read from the sources: what each folder may include. The game knows the
// platform only by the services it calls; the back ends are the only code that includes SDL or the
// browser's headers; what the window back ends share knows neither.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One include directive as found in the text. The path is relative to the source root and the line
// counts from 1, so a failure can print them as file:line.
struct Include {
    std::string file;
    int line;
    std::string header;  // as written, with its quotes or angle brackets
};

// Reads the sources as plain text, without preprocessing: a directive inside an inactive #if
// branch is listed too, and the headers that an included file pulls in are not followed. A folder
// that does not exist makes the directory iterator throw.
std::vector<Include> IncludesUnder(const std::string& folder) {
    std::vector<Include> found;
    const fs::path root = fs::path(KOVRA_SOURCE_DIR) / folder;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(e.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            const size_t at = text.find_first_not_of(" \t");
            // Leading blanks are skipped, so indented directives count, while a line that starts
            // with // does not match. The 8 is the length of "#include".
            if (at == std::string::npos || text.compare(at, 8, "#include") != 0) continue;
            const size_t open = text.find_first_of("\"<", at + 8);
            // The guard matters: npos + 1 wraps to 0, and the search would then start again at the
            // head of the line.
            const size_t close =
                open == std::string::npos ? std::string::npos : text.find_first_of("\">", open + 1);
            if (close == std::string::npos) continue;
            // The delimiters stay in the text because the rules' prefixes begin with one. For
            // #include "sim/sim.h" open is 9 and close is 19, so 11 characters are kept.
            found.push_back({fs::relative(e.path(), KOVRA_SOURCE_DIR).string(), n,
                             text.substr(open, close - open + 1)});
        }
    }
    return found;
}

// A header shorter than the prefix compares unequal, since compare clips the count to the string's
// length.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

struct Rule {
    const char* folder;
    // A prefix ending in a slash bans a whole folder, one with its closing quote or bracket bans a
    // single header, and "<SDL" bans each header whose name starts so.
    std::vector<std::string> forbidden;  // header prefixes, with their opening quote or bracket
    const char* why;
};

// Every back end's folder, and the headers of the libraries behind them.
const std::vector<std::string> kBackEnds = {
    "\"platform/backend.h\"",
    "\"platform/sdl/",
    "\"platform/web/",
    "\"platform/headless/",
    "\"platform/window/",
    "\"platform/windows/",
    "\"platform/replay/",
    "\"platform/screenshot/",
    "<SDL",
    "<emscripten",
    "<windows.h>",
};

// Both lists are taken by value, so the shared kBackEnds stays as it is and each rule owns its
// combined copy.
std::vector<std::string> With(std::vector<std::string> list, std::vector<std::string> more) {
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

// Must stay below kBackEnds: these vectors are built at start-up in the order they are written.
// The rules only forbid, so an include that matches no prefix passes, as does a folder without a
// rule.
const std::vector<Rule> kRules = {
    {"src/shell", With(kBackEnds, {"\"tools/", "\"app/"}), "game code calls the services only"},
    {"src/play", With(kBackEnds, {"\"tools/", "\"app/", "\"shell/"}), "play is below the shell"},
    {"src/world", With(kBackEnds, {"\"tools/", "\"app/", "\"shell/", "\"play/"}),
     "the world is below play"},
    {"src/sim", With(kBackEnds, {"\"tools/", "\"app/", "\"shell/", "\"play/"}),
     "the simulation is below play"},
    {"src/cockpit", With(kBackEnds, {"\"tools/", "\"app/", "\"shell/", "\"play/"}),
     "the cockpit is below play"},
    {"src/platform/graphics",
     {"\"platform/sdl/", "\"platform/web/", "\"platform/window/", "<SDL", "<emscripten", "\"shell/",
      "\"play/", "\"world/", "\"sim/", "\"cockpit/"},
     "the graphics library draws into memory and knows no back end and no game"},
    {"src/platform/pc",
     {"\"platform/sdl/", "\"platform/web/", "\"platform/window/", "\"platform/headless/", "<SDL",
      "<emscripten"},
     "the PC keyboard knows no back end"},
    {"src/platform/window",
     {"\"platform/sdl/", "\"platform/web/", "\"platform/windows/", "\"platform/headless/", "<SDL",
      "<emscripten", "<windows.h>", "\"shell/", "\"play/", "\"world/", "\"sim/", "\"cockpit/"},
     "what the window back ends share knows neither of them, nor the game"},
    {"src/platform/headless",
     {"\"platform/sdl/", "\"platform/web/", "\"platform/replay/", "<SDL", "<emscripten"},
     "the test back end needs no window, and no replay"},
    {"src/platform/key_script",
     {"\"platform/backend.h\"", "\"platform/headless/", "\"platform/replay/", "\"platform/window/",
      "\"platform/sdl/", "\"platform/web/", "<SDL", "<emscripten"},
     "the key-script format is below the back ends that type it and the replays that use it"},
    {"src/platform/replay",
     {"\"platform/headless/", "\"platform/sdl/", "\"platform/web/", "<SDL", "<emscripten"},
     "replays wrap any back end and know none"},
    {"src/platform/web", {"\"platform/sdl/", "<SDL"}, "the browser back end is not the desktop's"},
    {"src/platform/sdl",
     {"\"platform/web/", "<emscripten"},
     "the desktop back end is not the browser's"},
};

TEST(IncludeRules, EachLayerIncludesOnlyWhatItMay) {
    for (const Rule& rule : kRules) {
        SCOPED_TRACE(rule.folder);
        const std::vector<Include> includes = IncludesUnder(rule.folder);
        // Without this, a folder with no includes found would pass with nothing checked.
        ASSERT_FALSE(includes.empty()) << "no sources found";
        for (const Include& inc : includes) {
            for (const std::string& prefix : rule.forbidden) {
                // EXPECT rather than ASSERT, so one run reports every breach. In src/sim,
                // "play/play.h" starts with the forbidden "play/ and fails.
                EXPECT_FALSE(StartsWith(inc.header, prefix))
                    << inc.file << ":" << inc.line << " includes " << inc.header << ": "
                    << rule.why;
            }
        }
    }
}

}  // namespace
