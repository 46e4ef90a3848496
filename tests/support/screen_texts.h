// The texts the pages around play show word for word, with the points they stand at, once for
// every test that looks at those pages. Centred lines keep every blank, the trailing ones too.
#pragma once

#include <string_view>
#include <vector>

// The point does not say how it is meant: depending on the page, x is the middle of the line or
// its left edge, so a test must set the matching justification itself.
struct PageLine {
    int x, y;
    std::string_view text;
};

// The briefing page: the heading, then the broadcast in black, centred at x 320.
inline constexpr PageLine kBriefingHeading{320, 10, "Terran Federation Armed Forces"};
inline constexpr PageLine kBriefingPrompt{320, 312,
                                          "ESC to play, any other key for ship control info"};
// Adjacent literals join into one line, so the first entry ends in "Please  be". Blanks count
// because they set the width: that entry has 74 characters, 592 pixels in the 8x8 font, and so
// starts at x 24; one blank fewer would move it 4 pixels to the right. Rows are 10 apart, with an
// empty one at 210 and another at 230.
inline const std::vector<PageLine> kBroadcast = {
    {320, 90,
     "     This is a  Military Emergency Civil Spacecraft broadcast.  Please  "
     "be"},
    {320, 100,
     "advised of the fact that triads of the  Righteous Defenders of the "
     "Gardens"},
    {320, 110,
     "of K'frelish are reported to be exiting warp at many if  not  all  of  "
     "the"},
    {320, 120,
     "points used by human commercial  traffic throughout  the  Galaxy  and  "
     "the"},
    {320, 130,
     "Clouds. In accordance with the Military Emergency Civil Spacecraft "
     "Deploy-"},
    {320, 140,
     "ment Act of 2271, this craft has had its warp system computer "
     "reprogrammed"},
    {320, 150,
     "with coordinates of those points known to have been invaded.             "
     " "},
    {320, 160,
     "     You must work your way across the Small Cloud the best you can.  "
     "Keep"},
    {320, 170,
     "in mind that the automated fuel tankers at the gate points are  "
     "vulnerable"},
    {320, 180,
     "to the K'frelish lasers just as  you  are.  Also,  your computer has  "
     "been"},
    {320, 190,
     "reprogrammed to divert current from the AntiHydrogen containment  field "
     "to"},
    {320, 200,
     "the comm laser, so watch it.  The laser will overheat easily, as well.   "
     " "},
    {320, 220,
     "                                 Good Hunting,                           "
     " "},
    {320, 240,
     "                                 General of the Service Aurelian "
     "Maskovitz"},
    {320, 250,
     "                                 Supreme Commander                       "
     " "},
    {320, 260,
     "                                 TFAF Small Magellanic Cloud             "
     " "},
};

// The user guide: three heading lines and the description centred at x 320, the controls placed
// by their top-left corner at x 110, the last of them the prompt.
inline const std::vector<PageLine> kGuideHeading = {{320, 10, "User Guide"},
                                                    {320, 20, "KovrStar Class Freighter"},
                                                    {320, 30, "Comm-Thrust-Warp Controls"}};
// Spelling, double blanks and words split by a hyphen at a line's end belong to the text and must
// stay as they are, or a comparison with the page fails. The last line is filled up with blanks so
// that, though centred, it starts at the same left edge as the full lines.
inline const std::vector<PageLine> kDescription = {
    {320, 110,
     "     The communications laser sweeps out a circular region that covers "
     "the"},
    {320, 120,
     "entire volume around the ship except the volumes directly above it and "
     "be-"},
    {320, 130,
     "low it.  The directions of  thrust  are  x (foward and back),  y (left "
     "and"},
    {320, 140,
     "right) and z (up and down).  The long range scan has a range of 80000  "
     "km,"},
    {320, 150,
     "and the short range scan has a range of 20000 km.  The laser is aimed "
     "with"},
    {320, 160,
     "the aid of a crosshair on the short range display. On both displays, "
     "craft"},
    {320, 170,
     "which identify  themselves  as  friendly will be  displayed  as blue,  "
     "all"},
    {320, 180,
     "others will show red.                                                    "
     " "},
};

// Each row holds two commands in one string, set apart by blanks alone: in the first row the
// right-hand one begins after 39 characters, at x 110 + 39 * 8 = 422. A hyphen parts the key from
// its action, so "--Positive x thrust" is the minus key and "+-Negative x thrust" the plus key.
// The last entry has its own x, 200, so a test should take x from each entry.
inline const std::vector<PageLine> kControls = {
    {110, 200, "Controls: "},
    {110, 210, "Left Arrow-Laser left 1 degree         Right Arrow-Laser right 1 degree"},
    {110, 220,
     "Ctrl Left Arrow-Laser left 10 degrees  Ctrl Right Arrow-Laser right 10 "
     "degrees"},
    {110, 230, "Up Arrow-Laser up 1 degree            Down Arrow-Laser down 1 degree"},
    {110, 240, "PgUp-Laser Up 10 degrees              PgDn-Laser down 10 degrees"},
    {110, 250, "--Positive x thrust                   +-Negative x thrust"},
    {110, 260, "Ins-Positive y thrust                 Del-Negative y thrust"},
    {110, 270, "a-Positive z thrust                   z-Negative z thrust"},
    {110, 280, "Space-Laser on/off                    1..6-Warp to numbered location"},
    {110, 290, "R-Refuel (at gate sites only)          Q-Quit"},
    {200, 308, "Hit any key to play yer butt"},
};

// The score screen: the verdict, by its top-left corner, and the prompt centred on (320, 312).
inline const std::vector<PageLine> kSuccess = {
    {120, 50, "You did it! You managed to off enough of the slimy little"},
    {120, 60, "bastards to enable TFAF forces to repel the attack in the"},
    {120, 70, "Cloud! Yer a real hero, U are!"},
};
// Uses the same three points as kSuccess, so that whichever verdict is shown, the line about being
// killed fits beneath it.
inline const std::vector<PageLine> kFailure = {
    {120, 50, "Nice going, pal. Now the whole Cloud, maybe even the Gal-"},
    {120, 60, "axy itself, is being overrun by those disgusting  Eatees."},
    {120, 70, "And it's all yer fault!"},
};
// Kept apart from the verdict because it belongs only to a game in which the player was killed. It
// stands one row of 10 below the last verdict line, at 70.
inline constexpr PageLine kSuccessDead{120, 80, "Too bad about getting killed and all."};
inline constexpr PageLine kFailureDead{120, 80, "At least you had the decency to get killed."};
// A bare text without a point, since both prompts share the one given above.
inline constexpr std::string_view kSuccessPrompt =
    "Hit a key, Joe Quimbo. I wanna party with you, Cowboy";
// The missing blank after the full stop is part of the text. These 28 characters are 224 pixels
// wide and start at x 208 when centred; a blank more would start them at 204.
inline constexpr std::string_view kFailurePrompt = "Oh, hit a key.You disgust me";
// The two penalty labels are alternatives, one for a killed player and one for a player who quit.
// They carry no point, so a test that looks for them must supply it.
inline constexpr std::string_view kDeathPenalty = "Penalty for getting yer balls blown off:";
inline constexpr std::string_view kQuitPenalty = "Penalty for quitting, like a weenie:";
