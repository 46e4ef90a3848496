#include "cockpit/cockpit_layout.h"
#include "platform/graphics/graphics.h"
#include "world/world.h"

namespace {

// The ten sectors in the order of the crossing: each one's list of locations (every entry 9
// characters wide in the 8-pixel font, so entry k starts 72 pixels after entry k - 1) and the entry
// of key 6, which names where the gate leads. Bytes above 127 are code page 437 glyphs.
struct SectorTexts {
    const char* locationList;
    const char* gateWarp;
};

const SectorTexts kSectorTexts[kSectors] = {
    {"1-EiWelt 2-Spoomi 3-Nkombo 4-Adelpi 5-Gate 1", " 6-Schpum"},
    {"1-Schpum 2-Gorki  3-Ara\xA4"
     "a  4-Conon  5-Gate 2",
     " 6-Phart "},
    {"1-Phart  2-Tumba  3-Sylves 4-Ohmmi  5-Gate 3", " 6-Guphus"},
    {"1-Guphus 2-Oskelo 3-Jtaime 4-Hooch  5-Gate 4", " 6-1987A "},
    {"1-1987A  2-Greeph 3-Pirsad 4-TFAF14 5-Gate 5", " 6-Hlandr"},
    {"1-Hlandr 2-Rh\x94"
     "nne 3-Arafor 4-Uziast 5-Gate 6",
     " 6-Treine"},
    {"1-Treine 2-Sparro 3-\x8E"
     "schte 4-\xAB"
     " Hell 5-Gate 7",
     " 6-\x90"
     "n\x90"
     "nli"},
    {"1-\x90"
     "n\x90"
     "nli 2-Hovmak 3-Querl  4-Ulmeko 5-Gate 8",
     " 6-Tizmo "},
    {"1-Tizmo  2-Kurdal 3-Mobru  4-Sleeze 5-Gate 9", " 6-Sefnar"},
    {"1-Sefnar 2-Duvrak 3-Ixly   4-Permoz 5-Gate10", " 6-TFAFHQ"},
};

}  // namespace

void FillLocationNames() {
    for (int s = 1; s <= kSectors; ++s) {
        game.locationListLine[s] = kSectorTexts[s - 1].locationList;
        game.gateWarpLine[s] = kSectorTexts[s - 1].gateWarp;
    }
}

void PutLocationMarker(int16_t location) {
    // Nothing to put before the images are made.
    if (game.horizontalTickImage.empty()) return;
    PutImage(kLocationLineX + (location - 1) * kLocationEntryWidth, kLocationMarkerY,
             game.horizontalTickImage.data(), kXorPut);
}
