// The ten small images every moving mark of the cockpit is drawn with. Each is drawn with the
// ordinary operations in a scratch area at the screen's top-left corner and captured from there.
#include "cockpit/cockpit.h"
#include "platform/graphics/graphics.h"
#include "world/game_state.h"

namespace {

// Captures the rectangle (0, 0)-(right, bottom) of the scratch viewport into the bitmap.
void Capture(Bitmap& image, int right, int bottom) {
    image.assign(ImageSize(0, 0, right, bottom), 0);
    GetImage(0, 0, right, bottom, image.data());
}

}  // namespace

void CreateSprites() {
    SetViewPort(0, 0, 9, 9, true);
    ClearViewPort();

    SetColor(12);
    Line(0, 1, 3, 1);
    Line(1, 0, 2, 0);
    Line(0, 2, 3, 2);
    Capture(game.srEnemyImage, 3, 2);
    ClearViewPort();

    SetColor(11);
    Line(0, 1, 3, 1);
    Line(0, 0, 0, 2);
    Line(3, 0, 3, 2);
    Capture(game.srTankerImage, 3, 2);
    ClearViewPort();

    // The burst is whatever the circle of radius 1 comes to at this aspect: a flat stroke.
    SetColor(14);
    Circle(1, 1, 1);
    Capture(game.srBurstImage, 3, 2);
    ClearViewPort();

    PutPixel(0, 0, 12);
    Capture(game.lrEnemyImage, 1, 1);
    ClearViewPort();

    PutPixel(0, 0, 11);
    Capture(game.lrTankerImage, 1, 1);
    ClearViewPort();

    PutPixel(0, 0, 14);
    Capture(game.lrBurstImage, 1, 1);

    SetViewPort(0, 0, 8, 8, true);
    ClearViewPort();
    SetColor(4);
    Line(0, 0, 0, 8);
    Capture(game.verticalTickImage, 1, 8);
    ClearViewPort();

    Line(0, 0, 8, 0);
    Capture(game.horizontalTickImage, 8, 1);
    ClearViewPort();

    // The crosshair's corner was cleared with the ticks' area just before.
    SetColor(15);
    SetViewPort(0, 0, 3, 3, true);
    Line(0, 1, 2, 1);
    Line(1, 0, 1, 2);
    Capture(game.crosshairImage, 2, 2);
    ClearViewPort();

    SetViewPort(0, 0, 1, 15, true);
    ClearViewPort();
    SetColor(4);
    Line(0, 0, 0, 14);
    Capture(game.gaugePointerImage, 1, 14);
    ClearViewPort();

    SetColor(15);
}
