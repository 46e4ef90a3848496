/*
 * Brings a game to the point where tests can step it, sets its craft and reads its screen as text.
 * SetUp calls StartPlay, RunFrames then plays frames one at a time, and TearDown marks the end of
 * play. All of it works on the global game and the one screen, so a craft that is placed changes
 * the state at once but no pixel. ScreenRect and ExpectedTextRect return strings of the same form,
 * so a drawn area and a wanted text compare by plain equality.
 */
#include "support/game_fixture.h"

#include <cmath>
#include <vector>

#include "cockpit/cockpit.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "world/world.h"

// The order matters: the record is wiped first, so the location names and the frame delay must be
// filled in after it, and the screen is opened before the panel is drawn on it.
void StartPlay(int16_t frameDelay) {
    game = GameState{};
    int16_t driver = kDetect;
    int16_t mode = 0;
    InitGraph(driver, mode, "");
    CreateSprites();
    FillLocationNames();
    DrawCockpitPanel();
    game.frameDelay = frameDelay;
    MarkFrame(FrameEvent::PlayBegins);
    StartOfPlay();
}

void GameFixture::SetUp() {
    StartPlay(150);
}

void GameFixture::TearDown() {
    MarkFrame(FrameEvent::PlayEnds);
}

void GameFixture::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        PlayFrame();
    }
}

// The ranges follow from the point: (3, 4, 12) gives a shipRange of 13 and a shipHorizRange of 5,
// which leaves z out. The presence and drawn flags are not touched.
void GameFixture::PlaceShip(int s, int l, double x, double y, double z) {
    game.shipX[s][l] = x;
    game.shipY[s][l] = y;
    game.shipZ[s][l] = z;
    game.shipVelX[s][l] = game.shipVelY[s][l] = game.shipVelZ[s][l] = 0;
    game.shipRange[s][l] = std::sqrt(x * x + y * y + z * z);
    game.shipHorizRange[s][l] = std::sqrt(x * x + y * y);
}

void GameFixture::PlaceTanker(double x, double y, double z) {
    game.tankerX = x;
    game.tankerY = y;
    game.tankerZ = z;
    game.tankerRange = std::sqrt(x * x + y * y + z * z);
    game.tankerHorizRange = std::sqrt(x * x + y * y);
}

std::string ScreenRect(int x1, int y1, int x2, int y2) {
    std::string out;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            // One character a pixel keeps the rows aligned: colours 0 to 9 become digits and 10 to
            // 15 become ':' to '?', so white, 15, reads as '?'.
            out.push_back(static_cast<char>('0' + ScreenPixel(x, y)));
        }
        out.push_back('\n');
    }
    return out;
}

std::string ExpectedTextRect(int x1, int y1, int x2, int y2,
                             std::initializer_list<PlacedText> texts, int color) {
    // Draw on a saved copy of the screen and put the screen back afterwards.
    std::vector<uint8_t> saved(ScreenPixels(), ScreenPixels() + kScreenWidth * kScreenHeight);
    const int16_t oldColor = GetColor();
    // The whole screen becomes the viewport, so that the coordinates below are screen coordinates
    // and the restoring loop can reach every pixel.
    SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
    SetFillStyle(kSolidFill, 8);
    Bar(x1, y1, x2, y2);
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    SetTextJustify(kLeftText, kTopText);
    SetColor(static_cast<int16_t>(color));
    for (const PlacedText& t : texts) OutTextXY(t.x, t.y, t.text);
    // Read before the loop below puts the old pixels back over the drawing.
    std::string expected = ScreenRect(x1, y1, x2, y2);
    for (int sy = 0; sy < kScreenHeight; ++sy) {
        for (int sx = 0; sx < kScreenWidth; ++sx) {
            PutPixel(sx, sy, saved[static_cast<size_t>(sy) * kScreenWidth + sx]);
        }
    }
    SetColor(oldColor);
    // The viewport is set to this fixed area, not to whatever it was before the call; only the
    // colour returns to its earlier value.
    SetViewPort(0, 0, 639, 319, true);
    return expected;
}
