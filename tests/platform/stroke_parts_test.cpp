// Stroked glyphs at the sizes the game draws them: the parts of a glyph that stand apart in the
// font's design stay apart on screen, with a blank pixel between them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/fonts/registration.h"
#include "platform/graphics/graphics.h"

namespace {

struct Unit {
    double x, y;
};

// A glyph's strokes as dense clouds of points in font units (a tenth of a unit apart), grouped
// into parts: two strokes within two units of each other are one part (the triplex font's
// doubled and tripled lines, a serif on its stem), anything farther is apart.
std::vector<std::vector<Unit>> DesignParts(const fonts::StrokeFont& font, const fonts::StrokeGlyph& g) {
    std::vector<std::vector<Unit>> strokes;
    std::vector<Unit> current;
    bool down = false;
    Unit last{};
    for (int i = 0; i < g.count; ++i) {
        const int8_t* p = font.points[g.first + i];
        if (p[0] == fonts::kPenUp) {
            if (!current.empty()) strokes.push_back(current);
            current.clear();
            down = false;
            continue;
        }
        const Unit u{static_cast<double>(p[0]), static_cast<double>(p[1])};
        if (down) {
            const int steps = static_cast<int>(std::ceil(std::hypot(u.x - last.x, u.y - last.y) * 10));
            for (int s = 1; s <= steps; ++s) {
                current.push_back({last.x + (u.x - last.x) * s / steps, last.y + (u.y - last.y) * s / steps});
            }
        } else {
            current.push_back(u);
        }
        last = u;
        down = true;
    }
    if (!current.empty()) strokes.push_back(current);

    std::vector<int> part(strokes.size());
    for (size_t i = 0; i < part.size(); ++i) part[i] = static_cast<int>(i);
    const auto near = [](const std::vector<Unit>& a, const std::vector<Unit>& b) {
        for (const Unit& p : a) {
            for (const Unit& q : b) {
                if (std::hypot(p.x - q.x, p.y - q.y) < 1.95) return true;
            }
        }
        return false;
    };
    for (size_t i = 0; i < strokes.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (part[j] != part[i] && near(strokes[i], strokes[j])) {
                const int from = part[i], to = part[j];
                for (int& k : part) {
                    if (k == from) k = to;
                }
            }
        }
    }
    std::vector<std::vector<Unit>> parts(strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
        parts[part[i]].insert(parts[part[i]].end(), strokes[i].begin(), strokes[i].end());
    }
    std::erase_if(parts, [](const std::vector<Unit>& p) { return p.empty(); });
    return parts;
}

struct FontAtSize {
    int16_t font;
    int16_t size;
};

// The title's flash and its word (triplex 1 to 6), the tagline (sans-serif 2), every small text
// (small 4), and gothic, which the game does not draw, at sizes 2 to 6 (at size 1 its capitals
// are seven pixels tall, too few for its many flourishes to keep apart).
const FontAtSize kUsed[] = {{kTriplexFont, 1}, {kTriplexFont, 2},   {kTriplexFont, 3},
                            {kTriplexFont, 4}, {kTriplexFont, 5},   {kTriplexFont, 6},
                            {kSansSerifFont, 2}, {kSmallFont, 4},   {kGothicFont, 2},
                            {kGothicFont, 3},  {kGothicFont, 4},    {kGothicFont, 6}};

class StrokeParts : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const void* f : {kGothicFontData, kSansSerifFontData, kSmallFontData, kTriplexFontData}) {
            ASSERT_GE(RegisterBGIfont(f), 0);
        }
        SetGraphMode(kMode640x350);
        SetTextJustify(kLeftText, kTopText);
        SetColor(15);
    }
};

// Each lit pixel belongs to the design part nearest to it (the pixel taken back to font units);
// two lit pixels side by side, or corner to corner, must belong to one part.
TEST_F(StrokeParts, PartsApartInTheDesignStayApartOnScreen) {
    constexpr int kLeft = 100, kTop = 100;
    for (const FontAtSize& use : kUsed) {
        const fonts::StrokeFont& font = *fonts::StrokeFontFor(use.font);
        const double xScale = font.xScale * use.size / 4.0, yScale = font.yScale * use.size / 4.0;
        SetTextStyle(use.font, kHorizDir, use.size);
        const int baseline = kTop + TextHeight("A");
        std::string touching;
        for (int code = 33; code < 127; ++code) {
            const fonts::StrokeGlyph& g = fonts::StrokeGlyphFor(font, static_cast<uint8_t>(code));
            const auto parts = DesignParts(font, g);
            ClearViewPort();
            OutTextXY(kLeft, kTop, std::string(1, static_cast<char>(code)));
            const auto partAt = [&](int x, int y) {
                const double u = (x - kLeft) / xScale + g.left;
                const double v = (y - baseline) / yScale + fonts::kBaselineY;
                int best = -1;
                double bestDistance = INFINITY;
                for (size_t k = 0; k < parts.size(); ++k) {
                    for (const Unit& p : parts[k]) {
                        const double d = std::hypot((p.x - u) * xScale, (p.y - v) * yScale);
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = static_cast<int>(k);
                        }
                    }
                }
                return best;
            };
            bool touches = false;
            for (int y = kTop - 40; y < kTop + 80 && !touches; ++y) {
                for (int x = kLeft - 20; x < kLeft + 80 && !touches; ++x) {
                    if (ScreenPixel(x, y) == 0) continue;
                    for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {-1, 1}}) {
                        if (ScreenPixel(x + dx, y + dy) != 0 && partAt(x, y) != partAt(x + dx, y + dy)) {
                            touches = true;
                        }
                    }
                }
            }
            if (touches) touching += static_cast<char>(code);
        }
        EXPECT_EQ(touching, "") << "font " << use.font << " at size " << use.size;
    }
}

// The score screen's exclamations and the briefing's question: in the small font at size 4 the
// stem of "!" and of "?" ends a blank row above the dot.
TEST_F(StrokeParts, SmallTextKeepsTheDotOffTheStem) {
    SetTextStyle(kSmallFont, kHorizDir, 4);
    for (const char* mark : {"!", "?"}) {
        ClearViewPort();
        OutTextXY(100, 100, mark);
        std::vector<bool> lit;
        for (int y = 90; y < 120; ++y) {
            bool any = false;
            for (int x = 95; x < 115; ++x) any = any || ScreenPixel(x, y) != 0;
            lit.push_back(any);
        }
        // Ink, then a blank row, then the dot's ink.
        int runs = 0;
        for (size_t i = 0; i < lit.size(); ++i) runs += lit[i] && (i == 0 || !lit[i - 1]);
        EXPECT_EQ(runs, 2) << mark;
    }
}

}  // namespace
