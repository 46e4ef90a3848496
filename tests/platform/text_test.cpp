// Text output: the 8x8 glyphs, the stroked fonts' placement, sizes and clipping, and font
// registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fonts/registration.h"
#include "platform/graphics/graphics.h"
#include "shell/shell.h"
#include "support/screen_texts.h"

namespace {

struct Box {
    int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
    bool empty() const { return x1 > x2; }
};

// The screen pixels that differ from the background colour.
Box InkBox(uint8_t background = 0) {
    Box b;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (ScreenPixel(x, y) != background) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
            }
        }
    }
    return b;
}

std::vector<uint8_t> Snapshot() {
    return std::vector<uint8_t>(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
}

// The screen's pixels moved by (dx, dy), with 0 where nothing moves in.
std::vector<uint8_t> Shifted(const std::vector<uint8_t>& s, int dx, int dy) {
    std::vector<uint8_t> out(s.size(), 0);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < kScreenWidth && sy < kScreenHeight) {
                out[y * kScreenWidth + x] = s[sy * kScreenWidth + sx];
            }
        }
    }
    return out;
}

void RegisterAll() {
    for (const void* f : {kGothicFontData, kSansSerifFontData, kSmallFontData, kTriplexFontData}) {
        ASSERT_GE(RegisterBGIfont(f), 0);
    }
}

class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fonts::ForgetRegistrations();
        RegisterAll();
        SetGraphMode(kMode640x350);
    }
    void TearDown() override {
        fonts::ForgetRegistrations();
        RegisterAll();
    }
    // Draws the text on a black screen and returns the ink's box.
    static Box Draw(int x, int y, std::string_view text) {
        ClearViewPort();
        OutTextXY(x, y, text);
        return InkBox();
    }
};

// The glyphs of the location names, as they must appear at their point (left/top placing).
TEST_F(TextTest, BitmapGlyphsStandAtTheirPointPixelForPixel) {
    struct Case {
        uint8_t code;
        const char* rows[8];
    };
    const Case cases[] = {
        {164,
         {".###.##.", "##.###..", "........", "##.###..", ".##..##.", ".##..##.", ".##..##.",
          "........"}},
        {144,
         {"...##...", "..##....", "#######.", "##......", "#####...", "##......", "#######.",
          "........"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        SetGraphMode(kMode640x350);
        SetFillStyle(kSolidFill, 8);
        Bar(0, 300, 639, 319);
        SetColor(15);
        const char text[] = {static_cast<char>(c.code), 0};
        OutTextXY(5, 308, text);
        for (int row = -1; row <= 8; ++row) {
            for (int col = -1; col <= 8; ++col) {
                const bool ink =
                    row >= 0 && row < 8 && col >= 0 && col < 8 && c.rows[row][col] == '#';
                EXPECT_EQ(ScreenPixel(5 + col, 308 + row), ink ? 15 : 8)
                    << "at column " << col << ", row " << row;
            }
        }
    }
}

TEST_F(TextTest, BitmapSizeMultipliesEveryPixel) {
    SetTextStyle(kDefaultFont, kHorizDir, 3);
    EXPECT_EQ(TextWidth("ab"), 48);
    EXPECT_EQ(TextHeight("ab"), 24);
    OutTextXY(10, 20, "\xA4");
    const std::vector<uint8_t> big = Snapshot();
    ClearViewPort();
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    OutTextXY(0, 0, "\xA4");
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            ASSERT_EQ(big[(20 + y) * kScreenWidth + 10 + x], ScreenPixel(x / 3, y / 3))
                << x << "," << y;
        }
    }
}

// Only a glyph's own pixels are drawn: text drawn again in the colour beneath it leaves no trace,
// as the title's flash and the location line rely on.
TEST_F(TextTest, TextDrawnAgainInTheBackgroundColourIsGone) {
    for (int16_t font : {kDefaultFont, kTriplexFont, kSmallFont, kSansSerifFont, kGothicFont}) {
        SCOPED_TRACE(font);
        SetGraphMode(kMode640x350);
        SetFillStyle(kSolidFill, 8);
        Bar(0, 250, 639, 349);
        const std::vector<uint8_t> panel = Snapshot();
        SetTextStyle(font, kHorizDir, font == kDefaultFont ? 1 : 4);
        SetTextJustify(kCenterText, kCenterText);
        SetColor(15);
        OutTextXY(320, 300,
                  "1-Schpum 2-Gorki  3-Ara\xA4"
                  "a");
        const std::vector<uint8_t> drawn = Snapshot();
        int changed = 0;
        for (size_t k = 0; k < drawn.size(); ++k) {
            if (drawn[k] != panel[k]) {
                ++changed;
                ASSERT_EQ(drawn[k], 15);
            }
        }
        EXPECT_GT(changed, 50);
        SetColor(8);
        OutTextXY(320, 300,
                  "1-Schpum 2-Gorki  3-Ara\xA4"
                  "a");
        EXPECT_TRUE(Snapshot() == panel);
    }
}

// The play screen's location line: 44 characters of 8 pixels from (5, 308), rows 308..315.
TEST_F(TextTest, LocationLineFillsItsCells) {
    const std::string line = "1-EiWelt 2-Spoomi 3-Nkombo 4-Adelpi 5-Gate 1";
    EXPECT_EQ(TextWidth(line), 352);
    const Box b = Draw(5, 308, line);
    EXPECT_GE(b.x1, 5);
    EXPECT_LE(b.x2, 5 + 352 - 1);
    EXPECT_GE(b.y1, 308);
    EXPECT_LE(b.y2, 315);
    // Entry 5 starts 36 cells in, where the location marker of the gate stands (x = 293).
    const std::vector<uint8_t> whole = Snapshot();
    ClearViewPort();
    OutTextXY(293, 308, line.substr(36));
    for (int y = 308; y < 316; ++y) {
        for (int x = 293; x < 357; ++x) {
            ASSERT_EQ(whole[y * kScreenWidth + x], ScreenPixel(x, y)) << x << "," << y;
        }
    }
}

// Every justification moves the text's picture by its width and height, and nothing else.
TEST_F(TextTest, JustificationPlacesTheBoxOnThePoint) {
    struct Face {
        int16_t font, size;
    };
    const Face faces[] = {{kDefaultFont, 1}, {kDefaultFont, 2},   {kTriplexFont, 4},
                          {kSmallFont, 4},   {kSansSerifFont, 2}, {kTriplexFont, 6}};
    for (const Face& f : faces) {
        SetTextStyle(f.font, kHorizDir, f.size);
        const std::string text = "Hig, Wy";
        const int w = TextWidth(text), h = TextHeight(text);
        SetTextJustify(kLeftText, kTopText);
        const Box topLeft = Draw(320, 175, text);
        ASSERT_FALSE(topLeft.empty());
        const std::vector<uint8_t> reference = Snapshot();
        // Left/top: the box's top-left corner is the point.
        EXPECT_GE(topLeft.x1, 320);
        EXPECT_LE(topLeft.x2, 320 + w);
        EXPECT_GE(topLeft.y1, 175);
        if (f.font == kDefaultFont) {
            EXPECT_LE(topLeft.y2, 175 + h - 1);
        } else {
            EXPECT_EQ(topLeft.y1, 175) << "capitals reach the cap line";
        }
        for (int16_t hj : {kLeftText, kCenterText, kRightText}) {
            for (int16_t vj : {kBottomText, kCenterText, kTopText}) {
                SCOPED_TRACE(testing::Message() << "font " << f.font << " size " << f.size
                                                << " justify " << hj << "," << vj);
                SetTextJustify(hj, vj);
                Draw(320, 175, text);
                const int dx = hj == kLeftText ? 0 : hj == kCenterText ? -(w / 2) : -w;
                const int dy = vj == kTopText ? 0 : vj == kCenterText ? -(h / 2) : -h;
                EXPECT_TRUE(Snapshot() == Shifted(reference, dx, dy));
            }
        }
    }
}

// The title screen's lines are padded with blanks, and the blanks take part in the centring.
TEST_F(TextTest, TrailingBlanksMoveCentredTextLeft) {
    SetTextStyle(kSmallFont, kHorizDir, 4);
    SetTextJustify(kCenterText, kCenterText);
    const std::string bare = "Hit a key";
    const std::string padded = bare + std::string(39, ' ');
    const int shift = TextWidth(padded) / 2 - TextWidth(bare) / 2;
    ASSERT_GT(shift, 100);
    const Box b1 = Draw(320, 180, bare);
    const std::vector<uint8_t> centred = Snapshot();
    const Box b2 = Draw(320, 180, padded);
    EXPECT_TRUE(Snapshot() == Shifted(centred, -shift, 0));
    EXPECT_LT(b2.x2, 320);
    EXPECT_LT(b1.x1, 320);
    EXPECT_GT(b1.x2, 320);
}

// Text is clipped pixel by pixel at the viewport's edges: what falls inside is exactly what the
// unclipped text has there.
TEST_F(TextTest, ClippingKeepsExactlyTheViewportsPart) {
    struct Face {
        int16_t font, size;
    };
    const Face faces[] = {{kDefaultFont, 1}, {kDefaultFont, 3},   {kTriplexFont, 6},
                          {kSmallFont, 4},   {kSansSerifFont, 4}, {kGothicFont, 4}};
    const int vx1 = 200, vy1 = 100, vx2 = 299, vy2 = 139;
    struct Point {
        int x, y;
    };
    const Point points[] = {{-20, 5}, {60, -5}, {90, 35}, {-5, 30}, {30, 15}};
    for (const Face& f : faces) {
        for (const Point& p : points) {
            SCOPED_TRACE(testing::Message() << "font " << f.font << " at " << p.x << "," << p.y);
            SetGraphMode(kMode640x350);
            SetTextStyle(f.font, kHorizDir, f.size);
            SetTextJustify(kLeftText, kTopText);
            SetColor(14);
            OutTextXY(vx1 + p.x, vy1 + p.y, "Wg|Xy");
            const std::vector<uint8_t> full = Snapshot();
            ClearViewPort();
            SetFillStyle(kSolidFill, 1);
            Bar(0, 0, 639, 349);
            SetViewPort(vx1, vy1, vx2, vy2, true);
            OutTextXY(p.x, p.y, "Wg|Xy");
            bool inkInside = false;
            for (int y = 0; y < kScreenHeight; ++y) {
                for (int x = 0; x < kScreenWidth; ++x) {
                    const bool inside = x >= vx1 && x <= vx2 && y >= vy1 && y <= vy2;
                    const uint8_t want = inside && full[y * kScreenWidth + x] ? 14 : 1;
                    ASSERT_EQ(ScreenPixel(x, y), want) << x << "," << y;
                    inkInside = inkInside || (inside && want == 14);
                }
            }
            EXPECT_TRUE(inkInside);
        }
    }
}

TEST_F(TextTest, FarAwayTextChangesNothing) {
    SetViewPort(13, 13, 623, 149, true);
    const std::string longLine(2000, 'W');
    const int far[] = {INT_MIN, INT_MIN / 2, -32768, -10000, 10000, 32767, INT_MAX / 2, INT_MAX};
    for (int16_t font : {kDefaultFont, kTriplexFont, kSmallFont, kSansSerifFont, kGothicFont}) {
        for (int16_t hj : {kLeftText, kCenterText, kRightText}) {
            SetTextStyle(font, kHorizDir, 10);
            SetTextJustify(hj, kCenterText);
            for (int x : far) {
                OutTextXY(x, 50, "far away");
                OutTextXY(300, x, "far away");
                OutTextXY(x, x, longLine);
            }
        }
    }
    EXPECT_TRUE(InkBox().empty());
    // Long lines from far to the left still show their part within the viewport.
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    SetTextJustify(kLeftText, kTopText);
    OutTextXY(-8 * 1990, 0, longLine);
    const Box b = InkBox();
    EXPECT_EQ(b.x1, 13);
    EXPECT_LE(b.x2, 13 + 80);
}

// The pages of text in the small font, with each line where the briefing and the user guide
// place it.
struct Page {
    int16_t horizontal, vertical;
    const std::vector<PageLine>& lines;
};

const Page kPages[] = {
    {kCenterText, kCenterText, kBroadcast},
    {kCenterText, kCenterText, kDescription},
    {kLeftText, kTopText, kControls},
};

// The lines stay within the 640-pixel page, and no two neighbouring lines share a pixel.
TEST_F(TextTest, SmallFontLinesFitThePageWithoutTouching) {
    SetTextStyle(kSmallFont, kHorizDir, 4);
    for (const Page& page : kPages) {
        SetTextJustify(page.horizontal, page.vertical);
        std::vector<uint8_t> above;
        for (const PageLine& line : page.lines) {
            SCOPED_TRACE(std::string(line.text));
            const Box b = Draw(line.x, line.y, line.text);
            EXPECT_GE(b.x1, 0);
            EXPECT_LE(b.x2, 639);
            EXPECT_LE(TextWidth(line.text), page.horizontal == kLeftText ? 640 - line.x : 640);
            const std::vector<uint8_t> here = Snapshot();
            for (size_t k = 0; k < above.size(); ++k) {
                ASSERT_FALSE(here[k] && above[k])
                    << "touches the line above at " << k % kScreenWidth << "," << k / kScreenWidth;
            }
            above = here;
        }
    }
    // Capitals are 6 to 8 pixels tall.
    EXPECT_GE(TextHeight("H"), 6);
    EXPECT_LE(TextHeight("H"), 8);
}

// Sizes scale the design size (size 4); the title and the emblem's letters stand as designed.
TEST_F(TextTest, SizesScaleFromTheDesignSize) {
    for (int16_t font : {kTriplexFont, kSmallFont, kSansSerifFont, kGothicFont}) {
        SetTextStyle(font, kHorizDir, 4);
        const int h4 = TextHeight("KOVRA");
        for (int16_t size : {1, 2, 3, 5, 6, 8, 10}) {
            SCOPED_TRACE(testing::Message() << "font " << font << " size " << size);
            // Each is rounded to whole pixels, the one at size 4 before the scaling.
            const double slack = 0.5 + 0.5 * size / 4.0;
            int sum = 0;
            for (const char c : std::string("KOVRA")) {
                const std::string one(1, c);
                SetTextStyle(font, kHorizDir, 4);
                const int w4 = TextWidth(one);
                SetTextStyle(font, kHorizDir, size);
                EXPECT_NEAR(TextWidth(one), w4 * size / 4.0, slack) << c;
                sum += TextWidth(one);
            }
            EXPECT_EQ(TextWidth("KOVRA"), sum) << "a text is as wide as its letters";
            EXPECT_NEAR(TextHeight("KOVRA"), h4 * size / 4.0, slack);
        }
    }
    SetTextJustify(kCenterText, kCenterText);
    SetTextStyle(kTriplexFont, kHorizDir, 6);
    const Box title = Draw(320, 45, "KOVRA");
    EXPECT_GE(title.y2 - title.y1 + 1, 40);
    EXPECT_LE(title.y2 - title.y1 + 1, 50);
    // "TFAF" on the globe of x radius 60 and y radius 30 about (320, 50).
    SetTextStyle(kTriplexFont, kHorizDir, 4);
    const Box emblem = Draw(320, 47, "TFAF");
    EXPECT_GE(emblem.x1, 260);
    EXPECT_LE(emblem.x2, 380);
    EXPECT_GE(emblem.y1, 20);
    EXPECT_LE(emblem.y2, 80);
    // Sizes beyond the library's range draw as its nearest size.
    SetTextStyle(kTriplexFont, kHorizDir, 10);
    const int w10 = TextWidth("TFAF");
    SetTextStyle(kTriplexFont, kHorizDir, 300);
    EXPECT_EQ(TextWidth("TFAF"), w10);
    SetTextStyle(kTriplexFont, kHorizDir, 1);
    const int w1 = TextWidth("TFAF");
    SetTextStyle(kTriplexFont, kHorizDir, -5);
    EXPECT_EQ(TextWidth("TFAF"), w1);
}

TEST_F(TextTest, StrokedFontsDrawBytesWithoutAGlyphAsBlanks) {
    for (int16_t font : {kTriplexFont, kSmallFont, kSansSerifFont, kGothicFont}) {
        SetTextStyle(font, kHorizDir, 4);
        EXPECT_EQ(TextWidth("A\xA4\x01"
                            "B"),
                  TextWidth("A  B"));
        Draw(100, 100, "A  B");
        const std::vector<uint8_t> blanks = Snapshot();
        Draw(100, 100,
             "A\xA4\x01"
             "B");
        EXPECT_TRUE(Snapshot() == blanks) << "font " << font;
    }
}

TEST(TextRegistration, RegistersTheEmbeddedFontsByNumber) {
    fonts::ForgetRegistrations();
    EXPECT_EQ(RegisterBGIfont(kGothicFontData), kGothicFont);
    EXPECT_EQ(RegisterBGIfont(kSansSerifFontData), kSansSerifFont);
    EXPECT_EQ(RegisterBGIfont(kSmallFontData), kSmallFont);
    EXPECT_EQ(RegisterBGIfont(kTriplexFontData), kTriplexFont);
    EXPECT_EQ(RegisterBGIfont(kTriplexFontData), kTriplexFont) << "again";
    EXPECT_LT(RegisterBGIfont(nullptr), 0);
    EXPECT_LT(RegisterBGIfont(kEgaVgaDriver), 0);
    const char lookalike[] = "TRIP";
    EXPECT_LT(RegisterBGIfont(lookalike), 0);
    for (int16_t f = 0; f <= 4; ++f) EXPECT_TRUE(fonts::IsRegistered(f));
}

// The start-up registers gothic, sans-serif, small and triplex, in that order, and a test can
// make any one of those calls fail.
TEST(TextRegistration, SeamFailsTheChosenCallOnly) {
    const void* order[] = {kGothicFontData, kSansSerifFontData, kSmallFontData, kTriplexFontData};
    const int16_t numbers[] = {kGothicFont, kSansSerifFont, kSmallFont, kTriplexFont};
    for (int failing = 0; failing <= 4; ++failing) {
        SCOPED_TRACE(failing);
        fonts::ForgetRegistrations();
        fonts::FailNthRegistration(failing);
        for (int i = 0; i < 4; ++i) {
            const int16_t result = RegisterBGIfont(order[i]);
            if (i + 1 == failing) {
                EXPECT_LT(result, 0);
                EXPECT_FALSE(fonts::IsRegistered(numbers[i]));
            } else {
                EXPECT_EQ(result, numbers[i]);
                EXPECT_TRUE(fonts::IsRegistered(numbers[i]));
            }
        }
        EXPECT_GE(RegisterBGIfont(order[failing == 0 ? 0 : failing - 1]), 0) << "fails once only";
    }
    fonts::ForgetRegistrations();
    for (const void* f : order) RegisterBGIfont(f);
}

// The start-up's registration stops at the first failure: the fonts after it stay unregistered.
TEST(TextRegistration, StartUpStopsAtTheFirstFailure) {
    const int16_t order[] = {kGothicFont, kSansSerifFont, kSmallFont, kTriplexFont};
    for (int failing = 0; failing <= 4; ++failing) {
        SCOPED_TRACE(failing);
        fonts::ForgetRegistrations();
        fonts::FailNthRegistration(failing);
        RegisterFonts();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(fonts::IsRegistered(order[i]), failing == 0 || i + 1 < failing)
                << "font " << order[i];
        }
    }
    fonts::ForgetRegistrations();
    RegisterFonts();
}

// Text in a stroked font that is not registered is drawn in the 8x8 font at size 1.
TEST(TextRegistration, UnregisteredFontFallsBackToTheBitmapFont) {
    SetGraphMode(kMode640x350);
    SetTextJustify(kCenterText, kCenterText);
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    OutTextXY(320, 100, "Hit a key, any key");
    const std::vector<uint8_t> bitmap = Snapshot();
    const int bitmapWidth = TextWidth("Hit a key, any key");
    for (int16_t font : {kTriplexFont, kSmallFont, kSansSerifFont, kGothicFont, int16_t{9}}) {
        SCOPED_TRACE(font);
        fonts::ForgetRegistrations();
        SetGraphMode(kMode640x350);
        SetTextJustify(kCenterText, kCenterText);
        SetTextStyle(font, kHorizDir, 4);
        EXPECT_EQ(TextWidth("Hit a key, any key"), bitmapWidth);
        OutTextXY(320, 100, "Hit a key, any key");
        EXPECT_TRUE(Snapshot() == bitmap);
    }
    // Once registered, the same call draws the stroked font.
    RegisterBGIfont(kSmallFontData);
    SetGraphMode(kMode640x350);
    SetTextJustify(kCenterText, kCenterText);
    SetTextStyle(kSmallFont, kHorizDir, 4);
    OutTextXY(320, 100, "Hit a key, any key");
    EXPECT_FALSE(Snapshot() == bitmap);
    fonts::ForgetRegistrations();
    for (const void* f : {kGothicFontData, kSansSerifFontData, kSmallFontData, kTriplexFontData}) {
        RegisterBGIfont(f);
    }
}

}  // namespace
