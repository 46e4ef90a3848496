#include "cockpit/cockpit.h"
#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "shell/shell.h"
#include "world/world.h"

void StartGraphics() {}

void RegisterFonts() {}

int RunMainSequence() {
    StartGraphics();
    RegisterFonts();
    ShowTitleScreen();
    ShowBriefing();
    CreateSprites();
    FillLocationNames();
    DrawCockpitPanel();
    CalibrateSpeed();
    RunPlayLoop();
    ShowScoreScreen();
    CloseGraph();
    return 0;
}
