/*
 * Runs the program from opening the screen to its exit status. The order matters: fonts are
 * registered before the title draws with them, the briefing's question relies on the text settings
 * and black screen the title leaves, and CalibrateSpeed sets game.frameDelay before the first
 * frame uses it. Without a suitable adapter or driver the process exits inside StartGraphics with
 * status 1.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cockpit/cockpit.h"
#include "platform/graphics/graphics.h"
#include "play/play.h"
#include "shell/shell.h"
#include "world/world.h"

namespace {

// Without a 640x350, 16-colour screen there is nothing to play on: say why and stop.
[[noreturn]] void CannotOpenScreen(const std::string& fallbackReason) {
    const std::string& reason = GraphErrorReason();
    std::fprintf(stderr, "kovra: cannot open the 640x350 graphics screen: %s\n",
                 reason.empty() ? fallbackReason.c_str() : reason.c_str());
    std::fflush(stderr);
    std::exit(1);
}

}  // namespace

void StartGraphics() {
    int16_t driver = kDetect;
    int16_t mode = 0;
    DetectGraph(driver, mode);
    // EGA and VGA both have the 640x350, 16-colour mode as their mode 1.
    if (driver != kEGA && driver != kVGA) {
        CannotOpenScreen("no EGA or VGA screen was found");
    }
    // Replaces the mode DetectGraph chose, which on a VGA is normally 640x480.
    mode = kMode640x350;
    if (RegisterBGIdriver(kEgaVgaDriver) < 0) {
        CloseGraph();
        CannotOpenScreen("the EGA/VGA driver could not be registered");
    }
    InitGraph(driver, mode, "");
    SetGraphMode(mode);
}

void RegisterFonts() {
    const void* const fonts[] = {kGothicFontData, kSansSerifFontData, kSmallFontData,
                                 kTriplexFontData};
    for (const void* font : fonts) {
        // The first font refused ends the loop: those after it stay unregistered, and start-up
        // goes on.
        if (RegisterBGIfont(font) < 0) {
            return;
        }
    }
}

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
