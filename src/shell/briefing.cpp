// The question before play and, on yes, the briefing page and the user guide.
#include <string_view>

#include "platform/graphics/graphics.h"
#include "platform/pc/pc_keyboard.h"
#include "play/play.h"
#include "shell/shell.h"
#include "world/game_state.h"

namespace {

struct PlacedLine {
    int16_t y;
    std::string_view text;
};

constexpr KeyCode kEsc = pc_char::kEscape;

// The broadcast, each line centred at x 320 with every blank of it.
constexpr PlacedLine kBroadcast[] = {
    {90, "     This is a  Military Emergency Civil Spacecraft broadcast.  Please  be"},
    {100, "advised of the fact that triads of the  Righteous Defenders of the Gardens"},
    {110, "of K'frelish are reported to be exiting warp at many if  not  all  of  the"},
    {120, "points used by human commercial  traffic throughout  the  Galaxy  and  the"},
    {130, "Clouds. In accordance with the Military Emergency Civil Spacecraft Deploy-"},
    {140, "ment Act of 2271, this craft has had its warp system computer reprogrammed"},
    {150, "with coordinates of those points known to have been invaded.              "},
    {160, "     You must work your way across the Small Cloud the best you can.  Keep"},
    {170, "in mind that the automated fuel tankers at the gate points are  vulnerable"},
    {180, "to the K'frelish lasers just as  you  are.  Also,  your computer has  been"},
    {190, "reprogrammed to divert current from the AntiHydrogen containment  field to"},
    {200, "the comm laser, so watch it.  The laser will overheat easily, as well.    "},
    {220, "                                 Good Hunting,                            "},
    {240, "                                 General of the Service Aurelian Maskovitz"},
    {250, "                                 Supreme Commander                        "},
    {260, "                                 TFAF Small Magellanic Cloud              "},
};

// The guide's description of the freighter, centred at x 320.
constexpr PlacedLine kDescription[] = {
    {110, "     The communications laser sweeps out a circular region that covers the"},
    {120, "entire volume around the ship except the volumes directly above it and be-"},
    {130, "low it.  The directions of  thrust  are  x (foward and back),  y (left and"},
    {140, "right) and z (up and down).  The long range scan has a range of 80000  km,"},
    {150, "and the short range scan has a range of 20000 km.  The laser is aimed with"},
    {160, "the aid of a crosshair on the short range display. On both displays, craft"},
    {170, "which identify  themselves  as  friendly will be  displayed  as blue,  all"},
    {180, "others will show red.                                                     "},
};

// The controls, placed by their top-left corner at x 110.
constexpr PlacedLine kControls[] = {
    {200, "Controls: "},
    {210, "Left Arrow-Laser left 1 degree         Right Arrow-Laser right 1 degree"},
    {220, "Ctrl Left Arrow-Laser left 10 degrees  Ctrl Right Arrow-Laser right 10 degrees"},
    {230, "Up Arrow-Laser up 1 degree            Down Arrow-Laser down 1 degree"},
    {240, "PgUp-Laser Up 10 degrees              PgDn-Laser down 10 degrees"},
    {250, "--Positive x thrust                   +-Negative x thrust"},
    {260, "Ins-Positive y thrust                 Del-Negative y thrust"},
    {270, "a-Positive z thrust                   z-Negative z thrust"},
    {280, "Space-Laser on/off                    1..6-Warp to numbered location"},
    {290, "R-Refuel (at gate sites only)          Q-Quit"},
};

constexpr bool AllOfLength(const PlacedLine* lines, int count, size_t length) {
    for (int i = 0; i < count; ++i) {
        if (lines[i].text.size() != length) return false;
    }
    return true;
}
static_assert(AllOfLength(kBroadcast, 16, 74));
static_assert(AllOfLength(kDescription, 8, 74));

void DrawLines(int16_t x, const PlacedLine* lines, int count) {
    for (int i = 0; i < count; ++i) {
        OutTextXY(x, lines[i].y, lines[i].text);
    }
}

// The briefing page: the heading, the emblem of the armed forces and the broadcast.
void DrawBriefingPage() {
    SetFillStyle(kSolidFill, 15);
    Bar(0, 0, 639, 319);  // the rows below stay black

    SetColor(12);
    OutTextXY(320, 10, "Terran Federation Armed Forces");

    // The emblem: a wire globe of meridians and parallels on two axes.
    SetColor(2);
    Line(320, 20, 320, 80);
    Line(260, 50, 380, 50);
    for (int i = 1; i <= 6; ++i) {
        Ellipse(320, 50, 0, 360, 10 * i, 30);
        Ellipse(320, 50, 0, 360, 60, 5 * i);
    }
    SetColor(5);
    SetTextStyle(kTriplexFont, kHorizDir, 4);
    OutTextXY(320, 47, "TFAF");

    SetColor(0);
    SetTextStyle(kSmallFont, kHorizDir, 4);
    DrawLines(320, kBroadcast, 16);

    SetColor(1);
    OutTextXY(320, 312, "ESC to play, any other key for ship control info");
}

// The user guide: the drawing of the laser's sweep, the description and the controls.
void DrawGuidePage() {
    Bar(0, 0, 639, 319);  // the same solid white fill

    SetColor(0);
    OutTextXY(320, 10, "User Guide");
    OutTextXY(320, 20, "KovrStar Class Freighter");
    OutTextXY(320, 30, "Comm-Thrust-Warp Controls");

    // The sweep: a flat cylinder seen from the side, with its two diagonals.
    SetColor(5);
    Ellipse(320, 60, 0, 360, 80, 20);
    Ellipse(320, 80, 0, 360, 80, 20);
    Line(240, 60, 240, 80);
    Line(400, 60, 400, 80);
    Line(240, 60, 400, 80);
    Line(240, 80, 400, 60);

    SetColor(0);
    DrawLines(320, kDescription, 8);

    SetColor(1);
    SetTextJustify(kLeftText, kTopText);
    DrawLines(110, kControls, 10);
    OutTextXY(200, 308, "Hit any key to play yer butt");
}

}  // namespace

void ShowBriefing() {
    // Drawn in what the title leaves: the small font, centred, white, on a black screen.
    OutTextXY(200, 100, "Do you require a briefing (y,N)?");
    game.lastKey = UpperCaseKey(ReadKeyCode());

    if (game.lastKey == 'Y') {
        DrawBriefingPage();
        game.lastKey = ReadKeyCode();
        if (game.lastKey != kEsc) {
            DrawGuidePage();
            game.lastKey = ReadKeyCode();
        }
    }

    ClearViewPort();
}
