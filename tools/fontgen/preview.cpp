// Renders the game's texts in the embedded fonts into a PNG, for a person to look at the fonts'
// sizes and placement. Built and run by hand (see README.md); not part of the build.
//
//   preview title|briefing|guide|glyphs OUT.png [SCALE [X Y WIDTH HEIGHT]]
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"

namespace {

// Bits 4, 2 and 1 of a colour index give red, green and blue a level of 0xAA, and bit 8 adds 0x55
// to all three. Index 12 is 8 + 4, so red is 0xFF and the others 0x55. Index 6 departs from the
// rule: its green is 0x55 and not 0xAA, which makes it brown instead of dark yellow.
const unsigned char palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

// Reads the drawn page back through ScreenPixel, so the page must be complete before the call. The
// crop is given in screen pixels, before scaling: 320 by 175 at scale 2 makes a 640 by 350 image.
bool WritePng(const char* path, int scale, int cx, int cy, int cw, int ch) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero. It
    // has to stand before the first call that writes.
    if (setjmp(png_jmpbuf(png))) {
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, cw * scale, ch * scale, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Holds one enlarged row at 3 bytes a pixel and is filled anew for each screen row. The full
    // 640 columns at scale 2 take 3840 bytes.
    std::vector<unsigned char> row(static_cast<size_t>(cw * scale * 3));
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            for (int k = 0; k < scale; ++k) {
                // The mask keeps the index inside the 16 palette entries.
                const unsigned char* c = palette[ScreenPixel(cx + x, cy + y) & 15];
                // Each screen pixel fills scale neighbouring RGB triples. At scale 2, x = 3 fills
                // output pixels 6 and 7, which are bytes 18 to 23.
                std::copy(c, c + 3, &row[static_cast<size_t>((x * scale + k) * 3)]);
            }
        }
        // Writing the same row scale times enlarges the height, and brings the rows to the ch *
        // scale promised in the header.
        for (int k = 0; k < scale; ++k) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// An outline ellipse by its points, for the emblem the texts stand on.
void RoughEllipse(int cx, int cy, int rx, int ry) {
    // Steps of a tenth of a degree. The largest ellipse drawn here has a radius of 60, a way round
    // of under 400 pixels, so 3600 points leave no gaps; points that round to the same pixel just
    // paint it again.
    for (int i = 0; i < 3600; ++i) {
        const double a = i * M_PI / 1800.0;
        // The sine is subtracted because screen rows count downwards: at i = 900 the point is the
        // top one, (cx, cy - ry).
        PutPixel(cx + static_cast<int>(std::lrint(rx * std::cos(a))),
                 cy - static_cast<int>(std::lrint(ry * std::sin(a))), GetColor());
    }
}

// Takes as many steps as the longer axis has pixels, so neither coordinate moves by more than one
// pixel a step and the line has no holes. Both ends are drawn: from row 20 to row 80 is 60 steps
// and 61 points.
void RoughLine(int x1, int y1, int x2, int y2) {
    const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= n; ++i) {
        // When both ends are the same point n is 0; the divisor of 1 avoids 0 / 0 and a single
        // pixel is drawn.
        PutPixel(x1 + static_cast<int>(std::lrint((x2 - x1) * double(i) / std::max(n, 1))),
                 y1 + static_cast<int>(std::lrint((y2 - y1) * double(i) / std::max(n, 1))),
                 GetColor());
    }
}

void Title() {
    // Justification, style and colour stay set until changed, so this centring holds for every
    // text on the page. Trailing spaces count towards a centred line's width and move its visible
    // part to the left.
    SetTextJustify(1, 1);
    SetTextStyle(1, 0, 6);
    SetColor(12);
    OutTextXY(320, 45, "KOVRA");
    SetColor(14);
    SetTextStyle(3, 0, 2);
    OutTextXY(320, 100, "Combat Like It Oughta Be!");
    SetColor(5);
    SetTextStyle(0, 0, 1);
    OutTextXY(320, 135, "A game for the whole crew.");
    SetTextStyle(2, 0, 4);
    SetColor(11);
    OutTextXY(320, 180, "This notice line is exactly forty-eight chars.  ");
    OutTextXY(320, 190, "Short line, padded.                             ");
    OutTextXY(320, 200, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstu");
    OutTextXY(320, 220, "Address line one, 31 chars.    ");
    OutTextXY(320, 230, "gjpqy descenders (and) [brack] ");
    OutTextXY(320, 240, "0123456789 !?.,;:'\"-+*/=<>#$%&");
    OutTextXY(320, 260, "Closing line of forty-eight characters, padded. ");
    OutTextXY(320, 312, "Hit a key, any key");
    SetTextStyle(1, 0, 1);
    SetColor(12);
    // Samples of one font at sizes 1 to 5, centred on column 100 at rows 158, 166, 174, 182 and
    // 190.
    for (int s = 1; s <= 5; ++s) {
        SetTextStyle(1, 0, static_cast<int16_t>(s));
        OutTextXY(100, 8 * s + 150, "KOVRA");
    }
}

void Briefing() {
    const char* lines[] = {
        "     This is a  Military Emergency Civil Spacecraft broadcast.  Please  be",
        "advised of the fact that triads of the  Righteous Defenders of the Gardens",
        "of K'frelish are reported to be exiting warp at many if  not  all  of  the",
        "points used by human commercial  traffic throughout  the  Galaxy  and  the",
        "Clouds. In accordance with the Military Emergency Civil Spacecraft Deploy-",
        "ment Act of 2271, this craft has had its warp system computer reprogrammed",
        "with coordinates of those points known to have been invaded.              ",
        "     You must work your way across the Small Cloud the best you can.  Keep",
        "in mind that the automated fuel tankers at the gate points are  vulnerable",
        "to the K'frelish lasers just as  you  are.  Also,  your computer has  been",
        "reprogrammed to divert current from the AntiHydrogen containment  field to",
        "the comm laser, so watch it.  The laser will overheat easily, as well.    ",
    };
    const char* signature[] = {
        "                                 Good Hunting,                            ",
        "                                 General of the Service Aurelian Maskovitz",
        "                                 Supreme Commander                        ",
        "                                 TFAF Small Magellanic Cloud              ",
    };
    SetTextJustify(1, 1);
    // Bar paints with the fill style in force, so the style comes first. The bar must also come
    // before the texts, since it covers whatever is already there; rows 320 to 349 stay as they
    // were.
    SetFillStyle(1, 15);
    Bar(0, 0, 639, 319);
    SetColor(12);
    SetTextStyle(2, 0, 4);
    OutTextXY(320, 10, "Terran Federation Armed Forces");
    SetColor(2);
    RoughLine(320, 20, 320, 80);
    RoughLine(260, 50, 380, 50);
    // Draws a globe: the first ellipse keeps its height and widens from 10 to 60, the second keeps
    // its width and grows from 5 to 30. Both end as the same 60 by 30 outline, whose edges the two
    // lines above just reach.
    for (int i = 1; i <= 6; ++i) {
        RoughEllipse(320, 50, 10 * i, 30);
        RoughEllipse(320, 50, 60, 5 * i);
    }
    SetColor(5);
    // Drawn after the globe so that the letters lie on top of its lines.
    SetTextStyle(1, 0, 4);
    OutTextXY(320, 47, "TFAF");
    SetColor(0);
    // Goes back to the small font, as the emblem's style would otherwise carry over to the letter.
    SetTextStyle(2, 0, 4);
    for (int i = 0; i < 12; ++i) OutTextXY(320, 90 + 10 * i, lines[i]);
    OutTextXY(320, 220, signature[0]);
    // The greeting stands at row 220 and the other three lines at 240, 250 and 260, which leaves a
    // gap of one line between them.
    for (int i = 1; i < 4; ++i) OutTextXY(320, 230 + 10 * i, signature[i]);
    SetColor(1);
    OutTextXY(320, 312, "ESC to play, any other key for ship control info");
}

void Guide() {
    SetTextJustify(1, 1);
    SetFillStyle(1, 15);
    Bar(0, 0, 639, 319);
    SetTextStyle(2, 0, 4);
    SetColor(0);
    OutTextXY(320, 10, "User Guide");
    OutTextXY(320, 20, "KovrStar Class Freighter");
    OutTextXY(320, 30, "Comm-Thrust-Warp Controls");
    const char* description[] = {
        "     The communications laser sweeps out a circular region that covers the",
        "entire volume around the ship except the volumes directly above it and be-",
        "low it.  The directions of  thrust  are  x (foward and back),  y (left and",
        "right) and z (up and down).  The long range scan has a range of 80000  km,",
        "and the short range scan has a range of 20000 km.  The laser is aimed with",
        "the aid of a crosshair on the short range display. On both displays, craft",
        "which identify  themselves  as  friendly will be  displayed  as blue,  all",
        "others will show red.                                                     ",
    };
    for (int i = 0; i < 8; ++i) OutTextXY(320, 110 + 10 * i, description[i]);
    SetColor(1);
    // From here a text's position is its top left corner and no longer its centre, so the rows of
    // controls share the left edge at column 110 whatever their lengths.
    SetTextJustify(0, 2);
    const char* controls[] = {
        "Controls: ",
        "Left Arrow-Laser left 1 degree         Right Arrow-Laser right 1 degree",
        "Ctrl Left Arrow-Laser left 10 degrees  Ctrl Right Arrow-Laser right 10 degrees",
        "Up Arrow-Laser up 1 degree            Down Arrow-Laser down 1 degree",
        "PgUp-Laser Up 10 degrees              PgDn-Laser down 10 degrees",
        "--Positive x thrust                   +-Negative x thrust",
        "Ins-Positive y thrust                 Del-Negative y thrust",
        "a-Positive z thrust                   z-Negative z thrust",
        "Space-Laser on/off                    1..6-Warp to numbered location",
        "R-Refuel (at gate sites only)          Q-Quit",
    };
    for (int i = 0; i < 10; ++i) OutTextXY(110, 200 + 10 * i, controls[i]);
    OutTextXY(200, 308, "Hit any key to play yer butt");
}

void Glyphs() {
    SetTextJustify(0, 2);
    SetTextStyle(0, 0, 1);
    SetColor(15);
    // Lays the codes out 32 to a row, in cells of 16 by 12 pixels. Code 65 is column 1 of row 2,
    // at (24, 32).
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        // The explicit length of 1 lets code 0 through, which would end a C string before its
        // first character.
        OutTextXY(8 + (code % 32) * 16, 8 + (code / 32) * 12, std::string_view(&c, 1));
    }
    SetFillStyle(1, 8);
    Bar(0, 300, 639, 319);
    // The literal is split after the escape because a hex escape takes every hex digit that
    // follows, and the next letter, a, is one.
    OutTextXY(5, 308,
              "1-Schpum 2-Gorki  3-Ara\xA4"
              "a  4-Conon  5-Gate 2");
    OutTextXY(355, 308, " 6-\x90n\x90nli");
    OutTextXY(5, 120, "1-Hlandr 2-Rh\x94nne 3-\x8eschte 4-\xab Hell");
    SetTextStyle(0, 0, 3);
    // The non-ASCII codes used in the labels above, enlarged to show their shapes.
    OutTextXY(5, 140, "\xA4\x94\x8e\xab\x90");
    SetTextStyle(4, 0, 4);
    OutTextXY(5, 180, "Gothic Font 0123");
    SetTextStyle(3, 0, 4);
    OutTextXY(5, 220, "Sans-Serif Font 0123");
}

}  // namespace

// Sets the mode, registers the fonts, draws one page and only then writes it out. Returns 2 for
// bad usage and 1 when the PNG cannot be written.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: preview title|briefing|guide|glyphs OUT.png [SCALE [X Y WIDTH HEIGHT]]\n");
        return 2;
    }
    SetGraphMode(kMode640x350);
    for (const void* f : {kGothicFontData, kSansSerifFontData, kSmallFontData, kTriplexFontData}) {
        RegisterBGIfont(f);
    }
    const std::string what = argv[1];
    if (what == "title") {
        Title();
    } else if (what == "briefing") {
        Briefing();
    } else if (what == "guide") {
        Guide();
    } else if (what == "glyphs") {
        Glyphs();
    } else {
        // An unknown page ends here, before WritePng opens the output, so an existing file of that
        // name keeps its contents.
        std::fprintf(stderr, "preview: unknown page %s\n", what.c_str());
        return 2;
    }
    // atoi gives 0 for text that is not a number, and the call below raises anything under 1 to 1.
    const int scale = argc > 3 ? std::atoi(argv[3]) : 2;
    int crop[4] = {0, 0, kScreenWidth, kScreenHeight};
    for (int i = 0; i < 4 && argc > 4 + i; ++i) crop[i] = std::atoi(argv[4 + i]);
    if (!WritePng(argv[2], scale < 1 ? 1 : scale, crop[0], crop[1], crop[2], crop[3])) {
        std::fprintf(stderr, "preview: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
