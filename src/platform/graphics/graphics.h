// The BGI-style graphics library the game draws through.
//
// Everything is drawn into one indexed 640x350 framebuffer in memory, one byte a pixel holding the
// colour index 0..15. A back end only shows that memory; it never draws itself. Coordinates passed to
// the drawing operations are relative to the current viewport and clipped to it (clipping is always
// on in this game); anything outside the viewport, however far, changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Screen geometry.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;

// Adapter codes reported by DetectGraph, and the mode the game uses.
constexpr int16_t kDetect = 0;
constexpr int16_t kEGA = 3;
constexpr int16_t kVGA = 9;
constexpr int16_t kGrNotDetected = -2;  // no screen could be opened
constexpr int16_t kMode640x350 = 1;     // EGAHI / VGAMED: 640x350, 16 colours

// Text fonts, direction and justification.
constexpr int16_t kDefaultFont = 0;  // the 8x8 bitmap font, code page 437
constexpr int16_t kTriplexFont = 1;
constexpr int16_t kSmallFont = 2;
constexpr int16_t kSansSerifFont = 3;
constexpr int16_t kGothicFont = 4;
constexpr int16_t kHorizDir = 0;
constexpr int16_t kLeftText = 0;
constexpr int16_t kCenterText = 1;
constexpr int16_t kRightText = 2;
constexpr int16_t kBottomText = 0;
constexpr int16_t kTopText = 2;

// Fill patterns and PutImage operations.
constexpr int16_t kEmptyFill = 0;
constexpr int16_t kSolidFill = 1;
constexpr int16_t kXorPut = 1;

struct PointType {
    int16_t x;
    int16_t y;
};

// The driver and the four stroked fonts carried inside the program, for the Register calls.
extern const void* const kEgaVgaDriver;
extern const void* const kGothicFontData;
extern const void* const kSansSerifFontData;
extern const void* const kSmallFontData;
extern const void* const kTriplexFontData;

// Start-up and shut-down.
void DetectGraph(int16_t& driver, int16_t& mode);        // opens the screen through the back end
int16_t RegisterBGIdriver(const void* driver);            // >= 0 on success, negative on failure
int16_t RegisterBGIfont(const void* font);                // the font number, negative on failure
void InitGraph(int16_t& driver, int16_t& mode, const char* path);
void SetGraphMode(int16_t mode);  // clears the screen, resets the drawing state to the defaults
void CloseGraph();
const std::string& GraphErrorReason();  // why DetectGraph found no screen, for the message

// Drawing state.
void SetColor(int16_t color);
int16_t GetColor();
void SetFillStyle(int16_t pattern, int16_t color);
void SetTextStyle(int16_t font, int16_t direction, int16_t size);
void SetTextJustify(int16_t horizontal, int16_t vertical);
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);

// Drawing.
void PutPixel(int x, int y, int16_t color);
int16_t GetPixel(int x, int y);  // viewport-relative; 0 outside the viewport
void Line(int x1, int y1, int x2, int y2);
void Circle(int x, int y, int radius);
void Ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
void PieSlice(int x, int y, int startAngle, int endAngle, int radius);
void Bar(int x1, int y1, int x2, int y2);
void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top);
void FillPoly(int numPoints, const PointType* points);
void ClearViewPort();
void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);   // in pixels, in the current text style
int TextHeight(std::string_view text);  // in pixels, in the current text style

// Bitmaps: an opaque captured rectangle, held in memory the caller allocates to ImageSize bytes.
uint32_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* bitmap);
void PutImage(int x, int y, const void* bitmap, int16_t op);

// The framebuffer, for back ends and tests: row-major, kScreenWidth x kScreenHeight colour indices.
const uint8_t* ScreenPixels();
uint8_t ScreenPixel(int x, int y);  // absolute screen coordinates; 0 outside the screen
uint32_t ScreenVersion();           // changes whenever the picture may have changed
