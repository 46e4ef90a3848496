// The guide is told in four places: the README, the manual page, the Windows README.txt and the
// page's "How to play". Each must give the same key facts in the same words; the screen's own
// measures among them are taken from the game's scan mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim.h"

namespace {

struct GuideText {
    const char* name;
    const char* path;  // from the source tree
    std::string (*plain)(const std::string&);
};

// Every literal `from` in s replaced by `to`.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

// Runs of blanks, tabs and line ends as one blank.
std::string CollapseSpaces(const std::string& s) {
    std::string out;
    for (const char c : s) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!blank) {
            out += c;
        } else if (out.empty() || out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

std::string FromMarkdown(const std::string& s) {
    return CollapseSpaces(ReplaceAll(ReplaceAll(s, "**", ""), "`", ""));
}

std::string FromText(const std::string& s) {
    return CollapseSpaces(ReplaceAll(s, "^2", "²"));
}

std::string FromHtml(const std::string& s) {
    std::string t;
    bool inTag = false;
    for (const char c : s) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>' && inTag) {
            inTag = false;
        } else if (!inTag) {
            t += c;
        }
    }
    t = ReplaceAll(t, "&ndash;", "-");
    t = ReplaceAll(t, "&amp;", "&");
    return CollapseSpaces(t);
}

// The words a reader sees: request lines keep their arguments, font changes go, \- is a hyphen.
std::string FromRoff(const std::string& s) {
    std::string out;
    std::istringstream lines(s);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".IP ", 0) == 0) {
            // A list item's mark: "1." of ".IP 1. 4", the indent dropped.
            line = line.substr(4, line.find(' ', 4) - 4);
        } else if (!line.empty() && line[0] == '.') {
            const size_t space = line.find(' ');
            line = space == std::string::npos ? "" : line.substr(space + 1);
        }
        out += line + " ";
    }
    for (const char* font : {"\\fB", "\\fR", "\\fI", "\\fP"}) out = ReplaceAll(out, font, "");
    out = ReplaceAll(out, "\\-", "-");
    out = ReplaceAll(out, "\\(S2", "²");
    return CollapseSpaces(out);
}

const GuideText kTexts[] = {
    {"README", "README.md", FromMarkdown},
    {"manual page", "packaging/kovra.6", FromRoff},
    {"Windows README.txt", "packaging/windows/README.txt", FromText},
    {"page's How to play", "web/index.html", FromHtml},
};

// The words of one place, read from the source tree.
std::string Plain(const GuideText& t) {
    std::ifstream file(std::string(KOVRA_SOURCE_DIR) + "/" + t.path, std::ios::binary);
    return t.plain({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
}

std::string Number(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The screen's measures, from the mapping that places the crosshair and the marks.
const int kRowsFor5Degrees = ShortRangeY(0) - ShortRangeY(5);
const int kRowsFor10Degrees = ShortRangeY(0) - ShortRangeY(10);
const int kColumnsFor10Degrees = ShortRangeX(0) - ShortRangeX(10);
const double kColumnsPerDegree = (ShortRangeX(0) - ShortRangeX(180 - 1e-9)) / 180.0;

std::vector<std::string> KeyFacts() {
    return {
        // Aiming, in the screen's own measure.
        "one degree of azimuth is " + Number(kColumnsPerDegree, 2) + " picture columns",
        "5 degrees of elevation is only " + std::to_string(kRowsFor5Degrees) + " picture rows",
        "Ctrl+Left", "Ctrl+Right", std::to_string(kColumnsFor10Degrees) + " columns",
        "PgUp", "PgDn", std::to_string(kRowsFor10Degrees) + " rows",
        "5 presses make " + std::to_string(kRowsFor5Degrees) + " rows",
        "the centre of the white plus on the middle row of the red mark",
        // A hit, and how it shows.
        "1 frame at 50 units, 4 at 100, 16 at 200", "Laser Temp", "yellow flash",
        "burst after three seconds on target", "the aim is off, most often by a row",
        // The dangers and their values.
        "within 300 units", "0.48 at 50", "118", "below 75", "the 50th", "ContField",
        "Hull Temp", "AntiHydrogen",
        // Arriving.
        "jumps 2 or more in one frame", "warp away at once", "a location you have cleared",
        "10 AntiHydrogen", "bursts in the first frame on target",
        // The ten steps' numbers and keys.
        "ten steps", "Space", "ContField falls to 50 or Laser Temp reaches 95",
        "ContField is back at 80 and Laser Temp is below 75",
        "If Hull Temp reaches 90 while marks are on the scan, warp away as in step 2",
        "rest until Hull Temp is back at 25 and ContField at 90", "2, 3, 4, then the gate, 5",
        "wait up to ten seconds for the tanker", "R", "6",
    };
}

TEST(GuideTexts, TheScreensMeasuresAreThoseOfTheScanMapping) {
    // What the guide tells: a press of Up or Down moves the crosshair 0.39 rows, so 5 presses
    // make 2 rows and a press of Left or Right 1.67 columns.
    EXPECT_EQ(kRowsFor5Degrees, 2);
    EXPECT_EQ(kRowsFor10Degrees, 4);
    EXPECT_EQ(kColumnsFor10Degrees, 17);
    EXPECT_EQ(Number(kColumnsPerDegree, 2), "1.67");
    EXPECT_EQ(ShortRangeY(0) - ShortRangeY(1), 0) << "one press alone may not move it a row";
}

// The README, the manual page and the Windows README.txt tell the guide's new parts in one text,
// word for word: aiming, the hit, arriving and the ten steps. (The page says them shorter, to fit
// under the picture; its key facts are checked below.)
TEST(GuideTexts, TheLongTextsTellAimingArrivingAndTheTenStepsWordForWord) {
    struct Passage {
        const char* from;
        const char* to;  // included
    };
    const Passage passages[] = {
        {"Press Space to switch the laser on;", "nearest across the other."},
        {"A ship on target takes", "even while it hits nothing."},
        {"A start, a warp or a new sector", "in the first second and a half."},
        {"A frame lasts about 150 ms", "and go on from step 2."},
    };
    for (const Passage& p : passages) {
        SCOPED_TRACE(p.from);
        std::string first;
        for (const GuideText& t : kTexts) {
            if (std::string(t.path) == "web/index.html") continue;
            const std::string text = Plain(t);
            const size_t a = text.find(p.from);
            const size_t b = text.find(p.to, a == std::string::npos ? 0 : a);
            ASSERT_NE(a, std::string::npos) << t.path;
            ASSERT_NE(b, std::string::npos) << t.path;
            const std::string passage = text.substr(a, b + std::string(p.to).size() - a);
            if (first.empty()) {
                first = passage;
            } else {
                EXPECT_EQ(passage, first) << "the " << t.name << " (" << t.path << ") tells it otherwise";
            }
        }
    }
}

TEST(GuideTexts, EveryPlaceGivesTheSameKeyFacts) {
    for (const GuideText& t : kTexts) {
        const std::string text = Plain(t);
        ASSERT_FALSE(text.empty()) << t.path;
        for (const std::string& fact : KeyFacts()) {
            EXPECT_NE(text.find(fact), std::string::npos)
                << "the " << t.name << " (" << t.path << ") does not say: " << fact;
        }
    }
}

}  // namespace
