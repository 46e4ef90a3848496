// The screens around play: the title, the question, the briefing and guide pages, and the score.
//
// The title is checked by facts of its picture (lines in their colours and boxes, the credit's
// glyphs from the font table). The texts the pages must show word for word are checked by drawing
// the expected lines afresh, each in its stated place, style and colour, into a cleared framebuffer
// and comparing that picture with what the screen showed, so a wrong blank, letter, place or
// colour shows up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "shell/shell.h"
#include "shell/title_screen.h"
#include "support/screen_texts.h"
#include "support/screens_png.h"
#include "support/test_support.h"
#include "world/game_state.h"

namespace {

using Frame = std::vector<uint8_t>;

Frame Grab() {
    return Frame(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
}

uint8_t At(const Frame& f, int x, int y) {
    return f[static_cast<size_t>(y * kScreenWidth + x)];
}

struct Rect {
    int x1, y1, x2, y2;  // inclusive
    bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

constexpr Rect kWhole{0, 0, kScreenWidth - 1, kScreenHeight - 1};

struct Ink {
    int count = 0;
    Rect box{kScreenWidth, kScreenHeight, -1, -1};
};

Ink InkOf(const Frame& f, Rect r, uint8_t colour) {
    Ink ink;
    for (int y = r.y1; y <= r.y2; ++y) {
        for (int x = r.x1; x <= r.x2; ++x) {
            if (At(f, x, y) != colour) continue;
            ++ink.count;
            ink.box.x1 = std::min(ink.box.x1, x);
            ink.box.y1 = std::min(ink.box.y1, y);
            ink.box.x2 = std::max(ink.box.x2, x);
            ink.box.y2 = std::max(ink.box.y2, y);
        }
    }
    return ink;
}

// The ink's bounding box is exactly `want`.
void ExpectBox(const Ink& ink, Rect want) {
    EXPECT_EQ(ink.box.x1, want.x1);
    EXPECT_EQ(ink.box.y1, want.y1);
    EXPECT_EQ(ink.box.x2, want.x2);
    EXPECT_EQ(ink.box.y2, want.y2);
}

// Compares two pictures inside `area`, leaving out `except`; describes the first difference.
std::string Differences(const Frame& got, const Frame& want, Rect area,
                        Rect except = {-1, -1, -2, -2}) {
    int n = 0;
    std::string first;
    for (int y = area.y1; y <= area.y2; ++y) {
        for (int x = area.x1; x <= area.x2; ++x) {
            if (except.Contains(x, y) || At(got, x, y) == At(want, x, y)) continue;
            if (n++ == 0) {
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + "): got " +
                        std::to_string(At(got, x, y)) + ", want " + std::to_string(At(want, x, y));
            }
        }
    }
    return n == 0 ? std::string() : std::to_string(n) + " pixels differ;" + first;
}

// Draws a picture on a freshly cleared screen and returns it.
Frame Drawn(const std::function<void()>& draw) {
    SetGraphMode(kMode640x350);
    draw();
    return Grab();
}

using Line = PageLine;

void DrawLines(const std::vector<Line>& lines) {
    for (const Line& l : lines) OutTextXY(l.x, l.y, l.text);
}

// A keystroke as the keyboard gives it: an ordinary code, or an extended key's scan code.
struct Key {
    bool extended;
    uint8_t code;
};
constexpr Key Char(uint8_t c) {
    return {false, c};
}
constexpr Key Ext(uint8_t scan) {
    return {true, scan};
}
constexpr uint8_t kEnter = 13, kEsc = 27, kUp = 72, kLeft = 75, kDown = 80;

class ScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetGraphMode(kMode640x350);
        RegisterFonts();  // the stroked fonts, as the main sequence makes them available
        game = GameState{};
        // The screen as it stands when each keystroke is taken.
        headless.backend.onKeystrokeRead = [this] { atKey.push_back(Grab()); };
    }

    void Type(const std::vector<Key>& keys) {
        for (const Key& k : keys) {
            if (k.extended) {
                headless.backend.TypeExtended(k.code);
            } else {
                headless.backend.TypeKey(k.code);
            }
        }
    }

    ScopedHeadless headless;
    std::vector<Frame> atKey;
};

// ---------------------------------------------------------------------------------------------
// The title

// The title's lines: where each is centred, in which style and colour. The texts after the
// tagline are the title's own; only their lengths are fixed.
struct TitleLine {
    int y;
    int16_t font, size, colour;
    std::string_view text;
    bool worded;  // a text the title must show word for word
};
const std::vector<TitleLine> kTitleLines = {
    {45, kTriplexFont, 6, 12, "KOVRA", true},
    {100, kSansSerifFont, 2, 14, "Combat Like It Oughta Be!", true},
    {135, kDefaultFont, 1, 5, kTitleCredit, false},
    {180, kSmallFont, 4, 11, kTitleNotice[0], false},
    {190, kSmallFont, 4, 11, kTitleNotice[1], false},
    {200, kSmallFont, 4, 11, kTitleNotice[2], false},
    {220, kSmallFont, 4, 11, kTitleAddress[0], false},
    {230, kSmallFont, 4, 11, kTitleAddress[1], false},
    {240, kSmallFont, 4, 11, kTitleAddress[2], false},
    {260, kSmallFont, 4, 11, kTitleClosing, false},
    {312, kSmallFont, 4, 11, "Hit a key, any key", true},
};

// Where each line of the title may put ink: a box about its point from its text's size (the
// descenders reach below the centred capitals by up to a third of their height), and for the
// lines worded as the title must word them, the line drawn alone in its style.
struct TitleBox {
    const TitleLine* line;
    Rect box;
    int width;
    Frame alone;  // empty for the title's own texts, whose wording is free
};

// Works the boxes out with the library's text sizes, and draws the worded lines on a cleared
// screen: call it before the title is shown.
std::vector<TitleBox> TitleBoxes() {
    std::vector<TitleBox> boxes;
    for (const TitleLine& l : kTitleLines) {
        SetTextStyle(l.font, kHorizDir, l.size);
        const int w = TextWidth(l.text), h = TextHeight(l.text);
        const Rect box{320 - w / 2 - 2, l.y - h / 2 - 3, 320 + w / 2 + 2, l.y + h / 2 + h / 3 + 3};
        Frame alone;
        if (l.worded) {
            alone = Drawn([&] {
                SetTextJustify(kCenterText, 1);
                SetTextStyle(l.font, kHorizDir, l.size);
                SetColor(l.colour);
                OutTextXY(320, l.y, l.text);
            });
        }
        boxes.push_back({&l, box, w, alone});
    }
    return boxes;
}

// What the finished title must show, without drawing it again: every lit pixel belongs to a
// line, in the line's colour, inside its box; each line has ink about its point, no further left
// than its box allows; the worded lines are what they say; and the credit, in the 8x8 font, shows
// each character's glyph from the font table in its own cell. Describes the first fact that fails.
std::string TitleFacts(const Frame& f, const std::vector<TitleBox>& boxes) {
    for (const TitleBox& b : boxes) {
        const TitleLine& l = *b.line;
        const auto colour = static_cast<uint8_t>(l.colour);
        const std::string where = "line at y " + std::to_string(l.y) + ": ";
        const Ink core = InkOf(f, {b.box.x1, l.y - 2, b.box.x2, l.y + 2}, colour);
        if (core.count == 0) return where + "no ink about its point";
        if (core.box.x1 > 320 - b.width / 2 + 8 * l.size) return where + "starts too far right";
        if (!b.alone.empty()) {
            const std::string differ = Differences(f, b.alone, b.box);
            if (!differ.empty()) return where + differ;
        }
    }
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint8_t c = At(f, x, y);
            if (c == 0) continue;
            bool inLine = false;
            for (const TitleBox& b : boxes) {
                inLine = inLine || (b.line->colour == c && b.box.Contains(x, y));
            }
            if (!inLine) {
                return "colour " + std::to_string(c) + " at (" + std::to_string(x) + ", " +
                       std::to_string(y) + ") belongs to no line";
            }
        }
    }
    // The credit's cells: centred on (320, 135), eight pixels a character.
    const int left = 320 - 4 * static_cast<int>(kTitleCredit.size()), top = 135 - 4;
    for (size_t i = 0; i < kTitleCredit.size(); ++i) {
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                const int x = left + 8 * static_cast<int>(i) + col, y = top + row;
                const bool lit =
                    fonts::BitmapPixel(static_cast<uint8_t>(kTitleCredit[i]), row, col);
                if ((At(f, x, y) == 5) != lit) {
                    return "credit character " + std::to_string(i) + " wrong at (" +
                           std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
    }
    return "";
}

TEST(TitleTexts, KeepTheirFullLengthsWithTrailingBlanks) {
    EXPECT_EQ(kTitleCredit.size(), 26u);
    for (auto line : kTitleNotice) EXPECT_EQ(line.size(), 48u) << '"' << line << '"';
    for (auto line : kTitleAddress) EXPECT_EQ(line.size(), 31u) << '"' << line << '"';
    EXPECT_EQ(kTitleClosing.size(), 48u);
}

// Any key, typed ahead or not, ordinary or extended, closes the title only after the whole title
// stands; the screen is then black and the drawing state is the one the question is drawn in.
TEST_F(ScreensTest, TitleStandsCompleteUntilAnyKeyThenLeavesABlackScreen) {
    const std::vector<TitleBox> boxes = TitleBoxes();
    struct Case {
        Key key;
        KeyCode lastKey;
    };
    for (const Case& c : {Case{Char('x'), 'x'}, Case{Char(kEsc), kEsc}, Case{Char(kEnter), kEnter},
                          Case{Ext(kUp), 200}, Case{Ext(kLeft), 203}}) {
        SCOPED_TRACE(static_cast<int>(c.lastKey));
        SetGraphMode(kMode640x350);
        atKey.clear();
        Type({c.key});
        ShowTitleScreen();
        ASSERT_EQ(atKey.size(), 1u);
        EXPECT_EQ(TitleFacts(atKey[0], boxes), "");
        EXPECT_EQ(game.lastKey, c.lastKey);
        EXPECT_EQ(headless.backend.PendingBytes(), 0u);
        EXPECT_EQ(InkOf(Grab(), kWhole, 0).count, kScreenWidth * kScreenHeight);
    }
    SaveShotIfAsked("title", atKey[0].data());

    // What the title leaves: white, the small font at size 4, centred both ways, the whole screen.
    EXPECT_EQ(GetColor(), 15);
    OutTextXY(200, 100, "Do you require");
    PutPixel(639, 349, 9);
    const Frame left = Grab();
    const Frame expected = Drawn([] {
        SetTextStyle(kSmallFont, kHorizDir, 4);
        SetTextJustify(kCenterText, 1);
        OutTextXY(200, 100, "Do you require");
        PutPixel(639, 349, 9);
    });
    EXPECT_EQ(Differences(left, expected, kWhole), "");
}

TEST_F(ScreensTest, TitleWordIsRedAndTaglineYellowAroundTheirPoints) {
    Type({Char(' ')});
    ShowTitleScreen();
    const Frame& shot = atKey.at(0);

    // The red word alone is left of the flash: nothing else on the screen is light red.
    const Ink red = InkOf(shot, kWhole, 12);
    ASSERT_GT(red.count, 200);
    EXPECT_NEAR((red.box.x1 + red.box.x2) / 2.0, 320, 3);
    EXPECT_LT(red.box.y1, 45);
    EXPECT_GT(red.box.y2, 45);
    EXPECT_LT(red.box.y2, 90);

    const Ink yellow = InkOf(shot, kWhole, 14);
    ASSERT_GT(yellow.count, 100);
    EXPECT_NEAR((yellow.box.x1 + yellow.box.x2) / 2.0, 320, 3);
    EXPECT_LT(yellow.box.y1, 100);
    EXPECT_GT(yellow.box.y2, 100);
    EXPECT_GT(yellow.box.y1, red.box.y2);

    const Ink magenta = InkOf(shot, kWhole, 5);
    ASSERT_GT(magenta.count, 50);
    EXPECT_NEAR((magenta.box.x1 + magenta.box.x2) / 2.0, 320, 4);
    EXPECT_LE(magenta.box.y2 - magenta.box.y1, 8);
}

// A padded line is centred with its blanks, so its ink stands left of the centre by half their
// width.
TEST_F(ScreensTest, TitlePaddedLinesStandLeftOfCentreByHalfTheirBlanks) {
    Type({Char(' ')});
    ShowTitleScreen();
    const Frame& shot = atKey.at(0);
    SetTextStyle(kSmallFont, kHorizDir, 4);
    const std::vector<Line> lines = {{320, 180, kTitleNotice[0]},  {320, 190, kTitleNotice[1]},
                                     {320, 200, kTitleNotice[2]},  {320, 220, kTitleAddress[0]},
                                     {320, 230, kTitleAddress[1]}, {320, 240, kTitleAddress[2]},
                                     {320, 260, kTitleClosing}};
    for (const Line& l : lines) {
        SCOPED_TRACE(std::string(l.text));
        const std::string_view trimmed = l.text.substr(0, l.text.find_last_not_of(' ') + 1);
        const double blanks = TextWidth(l.text) - TextWidth(trimmed);
        ASSERT_GT(blanks, 0);
        const Ink ink = InkOf(shot, {0, l.y - 4, kScreenWidth - 1, l.y + 4}, 11);
        ASSERT_GT(ink.count, 0);
        const double centre = (ink.box.x1 + ink.box.x2) / 2.0;
        EXPECT_NEAR(centre, 320 - blanks / 2, 2.0);
        EXPECT_LT(ink.box.x2, 320 + TextWidth(trimmed) / 2.0 - 0.5);
    }
}

// ---------------------------------------------------------------------------------------------
// The briefing

TEST(BriefingTexts, CentredLinesAreAllSeventyFourCharactersLong) {
    for (const auto* lines : {&kBroadcast, &kDescription}) {
        for (const Line& l : *lines) EXPECT_EQ(l.text.size(), 74u) << '"' << l.text << '"';
    }
    const std::vector<size_t> controlLengths = {10, 71, 78, 68, 64, 57, 59, 57, 68, 45, 28};
    ASSERT_EQ(kControls.size(), controlLengths.size());
    for (size_t i = 0; i < kControls.size(); ++i)
        EXPECT_EQ(kControls[i].text.size(), controlLengths[i]);
}

// The emblem's and the sweep's boxes, where shapes stand and the texts leave nothing.
constexpr Rect kGlobeBox{250, 14, 390, 86};
constexpr Rect kSweepBox{236, 38, 404, 102};

void DrawQuestion() {
    SetTextStyle(kSmallFont, kHorizDir, 4);
    SetTextJustify(kCenterText, 1);
    OutTextXY(200, 100, "Do you require a briefing (y,N)?");
}

// The white page the briefing and the guide are written on, in the small font, centred.
void StartExpectedTextPage() {
    SetFillStyle(kSolidFill, 15);
    Bar(0, 0, 639, 319);
    SetTextStyle(kSmallFont, kHorizDir, 4);
    SetTextJustify(kCenterText, 1);
}

void DrawExpectedBriefingTexts() {
    StartExpectedTextPage();
    SetColor(12);
    DrawLines({kBriefingHeading});
    SetColor(0);
    DrawLines(kBroadcast);
    SetColor(1);
    DrawLines({kBriefingPrompt});
}

void DrawExpectedGuideTexts() {
    StartExpectedTextPage();
    SetColor(0);
    DrawLines(kGuideHeading);
    DrawLines(kDescription);
    SetColor(1);
    SetTextJustify(kLeftText, kTopText);
    DrawLines(kControls);
}

// Runs the title and the briefing with the given keys after the title's own.
void RunTitleAndBriefing() {
    ShowTitleScreen();
    ShowBriefing();
}

TEST_F(ScreensTest, QuestionIsAskedInWhiteOnTheClearedScreen) {
    Type({Char('x'), Char('n')});
    RunTitleAndBriefing();
    ASSERT_EQ(atKey.size(), 2u);
    SaveShotIfAsked("question", atKey[1].data());
    EXPECT_EQ(Differences(atKey[1], Drawn(DrawQuestion), kWhole), "");
    EXPECT_GT(InkOf(atKey[1], kWhole, 15).count, 50);
}

TEST_F(ScreensTest, BriefingPageShowsTheBroadcastOnWhiteAboveBlackRows) {
    Type({Char('x'), Char('y'), Char(kEsc)});
    RunTitleAndBriefing();
    ASSERT_EQ(atKey.size(), 3u);
    const Frame page = atKey[2];
    SaveShotIfAsked("briefing", page.data());

    EXPECT_EQ(Differences(page, Drawn(DrawExpectedBriefingTexts), kWhole, kGlobeBox), "");
    // The white area is 640x320; the rows below it stay black.
    EXPECT_EQ(InkOf(page, {0, 320, 639, 349}, 0).count, 640 * 30);
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 319}, {639, 319}})
        EXPECT_EQ(At(page, x, y), 15);

    // "TFAF" in magenta on the globe.
    const Ink tfaf = InkOf(page, kWhole, 5);
    ASSERT_GT(tfaf.count, 100);
    EXPECT_NEAR((tfaf.box.x1 + tfaf.box.x2) / 2.0, 320, 3);
    EXPECT_TRUE(kGlobeBox.Contains(tfaf.box.x1, tfaf.box.y1) &&
                kGlobeBox.Contains(tfaf.box.x2, tfaf.box.y2));
    EXPECT_LT(tfaf.box.y1, 47);
    EXPECT_GT(tfaf.box.y2, 47);
}

TEST_F(ScreensTest, GuidePageShowsTheDescriptionAndTheControls) {
    Type({Char('x'), Char('Y'), Char(' '), Char(' ')});
    RunTitleAndBriefing();
    ASSERT_EQ(atKey.size(), 4u);
    const Frame page = atKey[3];
    SaveShotIfAsked("guide", page.data());

    EXPECT_EQ(Differences(page, Drawn(DrawExpectedGuideTexts), kWhole, kSweepBox), "");
}

TEST_F(ScreensTest, BriefingEmblemIsAGreenWireGlobeOnItsTwoAxes) {
    Type({Char('x'), Char('y'), Char(kEsc)});
    RunTitleAndBriefing();
    ASSERT_EQ(atKey.size(), 3u);
    const Frame page = atKey[2];
    // The axes give the globe its extent; twelve ellipses fill it with far more green than they.
    const Ink green = InkOf(page, kWhole, 2);
    ExpectBox(green, {260, 20, 380, 80});
    EXPECT_GT(green.count, 3 * (61 + 121));
    // Off both axes, every quadrant of the globe has its share of the ellipses.
    for (Rect q : {Rect{262, 22, 318, 48}, Rect{322, 22, 378, 48}, Rect{262, 52, 318, 78},
                   Rect{322, 52, 378, 78}}) {
        EXPECT_GT(InkOf(page, q, 2).count, 60);
    }
}

TEST_F(ScreensTest, GuideSweepIsAMagentaCylinderWithItsDiagonals) {
    Type({Char('x'), Char('Y'), Char(' '), Char(' ')});
    RunTitleAndBriefing();
    ASSERT_EQ(atKey.size(), 4u);
    const Frame page = atKey[3];
    // The sweep is magenta and nothing else is: two ellipses, two sides and two diagonals.
    const Ink sweep = InkOf(page, kWhole, 5);
    ExpectBox(sweep, {240, 40, 400, 100});
    // The diagonals cross at the centre of the drawing.
    EXPECT_EQ(At(page, 320, 70), 5);
    EXPECT_EQ(InkOf(page, kSweepBox, 15).count + sweep.count,
              (kSweepBox.x2 - kSweepBox.x1 + 1) * (kSweepBox.y2 - kSweepBox.y1 + 1));
}

// Which pages appear for which keys, how many keys each path reads, and the black screen at the
// end.
TEST_F(ScreensTest, AnswersAtTheQuestionAndTheBriefingPageChooseThePages) {
    enum Page { kQuestion, kBriefing, kGuide };
    struct Case {
        const char* name;
        std::vector<Key> keys;  // after the title's key
        std::vector<Page> pages;
        KeyCode lastKey;
    };
    const std::vector<Case> cases = {
        {"y then a letter", {Char('y'), Char('q'), Char('x')}, {kQuestion, kBriefing, kGuide}, 'x'},
        {"Y then Esc", {Char('Y'), Char(kEsc)}, {kQuestion, kBriefing}, kEsc},
        {"y then an arrow",
         {Char('y'), Ext(kLeft), Ext(kDown)},
         {kQuestion, kBriefing, kGuide},
         208},
        {"y then Enter",
         {Char('y'), Char(kEnter), Char(kEsc)},
         {kQuestion, kBriefing, kGuide},
         kEsc},
        {"n", {Char('n')}, {kQuestion}, 'N'},
        {"N", {Char('N')}, {kQuestion}, 'N'},
        {"Enter", {Char(kEnter)}, {kQuestion}, kEnter},
        {"Esc", {Char(kEsc)}, {kQuestion}, kEsc},
        {"Up arrow", {Ext(kUp)}, {kQuestion}, 200},
        {"Left arrow", {Ext(kLeft)}, {kQuestion}, 203},
        {"x", {Char('x')}, {kQuestion}, 'X'},
    };
    const Frame question = Drawn(DrawQuestion);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGraphMode(kMode640x350);
        game = GameState{};
        headless.backend.ClearKeys();
        Type({Char('t')});
        Type(c.keys);
        Type({Char('#')});  // one more, which no page may take
        atKey.clear();
        RunTitleAndBriefing();

        ASSERT_EQ(atKey.size(), 1 + c.pages.size());
        for (size_t i = 0; i < c.pages.size(); ++i) {
            const Frame& shot = atKey[1 + i];
            switch (c.pages[i]) {
                case kQuestion:
                    EXPECT_EQ(Differences(shot, question, kWhole), "") << "page " << i;
                    break;
                case kBriefing:  // the red heading
                    EXPECT_GT(InkOf(shot, kWhole, 12).count, 0) << "page " << i;
                    EXPECT_EQ(At(shot, 639, 319), 15) << "page " << i;
                    break;
                case kGuide:  // no red, and the blue controls
                    EXPECT_EQ(InkOf(shot, kWhole, 12).count, 0) << "page " << i;
                    EXPECT_GT(InkOf(shot, {100, 195, 639, 300}, 1).count, 0) << "page " << i;
                    EXPECT_EQ(At(shot, 639, 319), 15) << "page " << i;
                    break;
            }
        }
        EXPECT_EQ(game.lastKey, c.lastKey);
        EXPECT_EQ(headless.backend.PendingBytes(), 1u);
        EXPECT_EQ(InkOf(Grab(), kWhole, 0).count, kScreenWidth * kScreenHeight);
    }
}

// ---------------------------------------------------------------------------------------------
// The score

// The panel's rows below the upper area, as play might leave them.
void PaintPanelRows() {
    for (int y = 320; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            PutPixel(x, y, static_cast<int16_t>(8 + (x + y) % 3));
    }
}

struct ScoreCase {
    int16_t kills;
    bool killed, won;
    bool success;
    std::string_view score, points, penaltyText, penalty, total;
};

void DrawExpectedScore(const ScoreCase& c) {
    SetTextStyle(kSmallFont, kHorizDir, 4);
    DrawLines(c.success ? kSuccess : kFailure);
    if (c.killed) DrawLines({c.success ? kSuccessDead : kFailureDead});
    DrawLines({{120, 100, c.score}, {400, 100, c.points}});
    if (!c.penalty.empty()) DrawLines({{120, 110, c.penaltyText}, {400, 110, c.penalty}});
    DrawLines({{120, 150, "Total Score:"}, {400, 150, c.total}});
    SetTextJustify(kCenterText, 1);
    OutTextXY(320, 312, c.success ? kSuccessPrompt : kFailurePrompt);
}

TEST_F(ScreensTest, ScoreShowsVerdictPenaltyAndTotalByKillsAndEnding) {
    const std::vector<ScoreCase> cases = {
        {0, false, false, false, "0 K'frelish ships buggered:", "0", kQuitPenalty, "-300", "-300"},
        {10, true, false, false, "10 K'frelish ships buggered:", "200", kDeathPenalty, "-200", "0"},
        {95, true, false, true, "95 K'frelish ships buggered:", "1900", kDeathPenalty, "-200",
         "1700"},
        {120, false, true, true, "120 K'frelish ships buggered:", "2400", "", "", "2400"},
        {50, true, true, false, "50 K'frelish ships buggered:", "1000", kDeathPenalty, "-200",
         "800"},
        {89, false, true, false, "89 K'frelish ships buggered:", "1780", "", "", "1780"},
        {90, false, false, true, "90 K'frelish ships buggered:", "1800", kQuitPenalty, "-300",
         "1500"},
        {90, true, false, true, "90 K'frelish ships buggered:", "1800", kDeathPenalty, "-200",
         "1600"},
        {150, false, true, true, "150 K'frelish ships buggered:", "3000", "", "", "3000"},
    };
    // The key that closes the screen comes once it waits.
    headless.backend.onKeyWait = [this] { headless.backend.TypeKey('k'); };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kills) + (c.killed ? " killed" : "") + (c.won ? " won" : ""));
        // Play leaves white, left/top text and the whole screen as the viewport.
        SetGraphMode(kMode640x350);
        PaintPanelRows();
        const Frame before = Grab();
        game = GameState{};
        game.killCount = c.kills;
        game.playerKilled = c.killed;
        game.gameWon = c.won;
        atKey.clear();
        ShowScoreScreen();
        ASSERT_EQ(atKey.size(), 1u);
        const Frame shot = atKey[0];
        SaveShotIfAsked("score_" + std::to_string(c.kills) + (c.killed ? "_killed" : "") +
                            (c.won ? "_won" : ""),
                        shot.data());

        const Frame want = Drawn([&] { DrawExpectedScore(c); });
        EXPECT_EQ(Differences(shot, want, {0, 0, 639, 319}), "");
        EXPECT_EQ(Differences(shot, before, {0, 320, 639, 349}), "");
        EXPECT_GT(InkOf(shot, {0, 0, 639, 319}, 15).count, 300);
        EXPECT_EQ(game.lastKey, 'k');
    }
}

// Keys typed in the last frames of play are thrown away; only a key pressed afterwards closes it.
TEST_F(ScreensTest, ScoreIgnoresKeysTypedBeforeItAppeared) {
    Type({Char('q'), Char('a'), Ext(kUp), Char(' ')});
    int waits = 0;
    headless.backend.onKeyWait = [&] {
        ++waits;
        headless.backend.TypeKey('z');
    };
    ShowScoreScreen();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(game.lastKey, 'z');
    EXPECT_EQ(headless.backend.PendingBytes(), 0u);
    // The four keystrokes thrown away, then the one that closed the screen, once the score stood.
    ASSERT_EQ(atKey.size(), 5u);
    EXPECT_GT(InkOf(atKey.back(), {0, 0, 639, 319}, 15).count, 300);
}

// The whole program: the title, a declined briefing, play quit in its first frame, and the score
// drawn in the colour and the placing of text that play leaves, over the cleared cockpit.
TEST_F(ScreensTest, WholeProgramQuitAtOnceEndsOnTheScore) {
    Type({Char('t'), Char('n')});
    headless.backend.onFrame = [this](FrameEvent event, uint32_t frame) {
        if (event == FrameEvent::FrameStarts && frame == 1) headless.backend.TypeKey('q');
    };
    headless.backend.onKeyWait = [this] { headless.backend.TypeKey('e'); };
    EXPECT_EQ(RunMainSequence(), 0);

    // The title, the question, Q in play and the key that closed the score.
    ASSERT_EQ(atKey.size(), 4u);
    EXPECT_EQ(game.lastKey, 'e');
    EXPECT_TRUE(game.playEnded);
    const Frame& score = atKey[3];
    SaveShotIfAsked("whole_program_score", score.data());
    const ScoreCase quitAtOnce{
        0, false, false, false, "0 K'frelish ships buggered:", "0", kQuitPenalty, "-300", "-300"};
    EXPECT_EQ(Differences(score, Drawn([&] { DrawExpectedScore(quitAtOnce); }), {0, 0, 639, 319}),
              "");
}

// ---------------------------------------------------------------------------------------------
// The same screens through the headless runner, by the runner's count of keys read outside play

// Reads a plain PGM of colour indices as the runner writes it; empty if it cannot.
Frame ReadPgm(const std::string& path) {
    std::ifstream f(path);
    std::string magic;
    int w = 0, h = 0, maxGrey = 0;
    if (!(f >> magic >> w >> h >> maxGrey) || magic != "P2" || w != kScreenWidth ||
        h != kScreenHeight) {
        return {};
    }
    Frame frame(static_cast<size_t>(w * h));
    for (uint8_t& v : frame) {
        int grey = -1;
        if (!(f >> grey) || grey < 0 || grey > 15) return {};
        v = static_cast<uint8_t>(grey);
    }
    return frame;
}

enum class Page { kTitle, kQuestion, kBriefing, kGuide, kScore, kOther };

// Tells the screens apart by what only each of them shows.
Page PageOf(const Frame& f) {
    const bool white = At(f, 0, 0) == 15;
    if (white && InkOf(f, kWhole, 2).count > 0) return Page::kBriefing;
    if (white && InkOf(f, kSweepBox, 5).count > 0) return Page::kGuide;
    if (white) return Page::kOther;
    if (InkOf(f, kWhole, 12).count > 0 && InkOf(f, kWhole, 11).count > 0) return Page::kTitle;
    const Ink ink = InkOf(f, kWhole, 15);
    if (ink.count > 0 && ink.box.y1 >= 90 && ink.box.y2 <= 110) return Page::kQuestion;
    if (ink.count > 0 && InkOf(f, {120, 145, 639, 160}, 15).count > 0) return Page::kScore;
    return Page::kOther;
}

TEST(RunnerScreens, EachKeyWaitOutsidePlayShowsItsPage) {
    struct Case {
        std::string keys;
        std::vector<Page> pages;  // at wait:1, wait:2, ...
    };
    const std::vector<Case> cases = {
        {"x y a b @1:q x",
         {Page::kTitle, Page::kQuestion, Page::kBriefing, Page::kGuide, Page::kScore}},
        {"Left Y Esc @1:q Right", {Page::kTitle, Page::kQuestion, Page::kBriefing, Page::kScore}},
        {"x Down @1:q x", {Page::kTitle, Page::kQuestion, Page::kScore}},
        {"x Enter @1:q x", {Page::kTitle, Page::kQuestion, Page::kScore}},
    };
    const std::string dir = std::string(KOVRA_BINARY_DIR) + "/screens_runner_shots";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::ofstream(dir + "/keys") << c.keys << '\n';
        std::string command = std::string(KOVRA_RUN_PATH) + " --keys " + dir + "/keys";
        for (size_t k = 1; k <= c.pages.size() + 1; ++k) {
            std::filesystem::remove(dir + "/wait" + std::to_string(k) + ".pgm");
            command += " --shot wait:" + std::to_string(k) + ":" + dir + "/wait" +
                       std::to_string(k) + ".pgm";
        }
        ASSERT_EQ(RunCommand(command + " > " + dir + "/out 2>&1"), 0);
        for (size_t k = 1; k <= c.pages.size(); ++k) {
            const Frame shot = ReadPgm(dir + "/wait" + std::to_string(k) + ".pgm");
            ASSERT_FALSE(shot.empty()) << "wait " << k;
            EXPECT_EQ(PageOf(shot), c.pages[k - 1]) << "wait " << k;
        }
        // No keystroke is read after the score's.
        EXPECT_FALSE(
            std::filesystem::exists(dir + "/wait" + std::to_string(c.pages.size() + 1) + ".pgm"));
    }
}

}  // namespace
