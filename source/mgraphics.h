// Panel kit main unit: the kit's colour globals and effect tables, colour
// codes, the kit alpha multiplier and gradient colours, and fader maths.
//
// The colour globals and tables exist (with their start-up values) from
// program start, so a kit call made before InitMGraphicsUnit finds them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "draw2d.h"
#include "mcolor.h"
#include "runtime.h"

// ---- colours and effect tables -------------------------------------------------
extern std::unique_ptr<TMColor> AppBGCol, AppBGCol1, AppBGCol2, AppBGCol3, AppBGCol4, AppHL, AppHL2, AppCol;

extern int32_t AppBG;
extern int32_t AppBGRed, AppBGGreen, AppBGBlue;
extern int32_t AppFontSize;
extern int32_t AppFileImage, AppBigFileImage, AppMonoFileImage, AppFlashTime;

// Eight entries each.
extern std::vector<int32_t> FXDecal, FXDecalColor, FXColor, FXBase;
extern std::vector<String> FXName;

// A colour code n (1 to 48) sits in bits 11 to 18 of a style value.
constexpr int32_t ColorCodeShift = 11;
constexpr int32_t ColorCodeCount = 48;

// The colour of code n (1 to 48) into c; false (c untouched) for other codes.
bool ColorOfCode(int32_t n, TMColor& c);

// Applies the colour code of a style value to AppCol; when value > 1024 and
// apply is not 0, also sets the drawing colour from AppCol. Returns value & 511.
int32_t SetTovaColor(int32_t value, int32_t apply);

// ---- kit alpha multiplier and gradient colours ---------------------------------
// The gradient alphas are stored already multiplied by g_fAlpha.
extern float g_fAlpha;
extern int32_t g_bRed, g_bGreen, g_bBlue, g_bAlpha;      // gradient colour 1 (top or left)
extern int32_t g_bRed2, g_bGreen2, g_bBlue2, g_bAlpha2;  // gradient colour 2 (bottom or right)

// Layer alpha and g_fAlpha = a.
int32_t MSetAlpha(float a);
int32_t MAlpha(float a);
// Both gradient alphas, truncated, not scaled.
int32_t MSetAlpha2(float a1, float a2);
int32_t MAlpha2(float a1, float a2);
int32_t MSetCol(int32_t r, int32_t g, int32_t b, int32_t a);
int32_t MSetCol2(int32_t r, int32_t g, int32_t b, int32_t a);
int32_t MSetCols(int32_t r1, int32_t g1, int32_t b1, int32_t a1, int32_t r2, int32_t g2, int32_t b2, int32_t a2);
// Colour 1 = col, colour 2 = col - 80 raised to 0; both alphas = a.
int32_t MSetColsCol(const TMColor& col, int32_t a);
// Colour 2 = (r2, g2, b2) + d, clamped to 0..255.
int32_t MSetColsMod2(int32_t r, int32_t g, int32_t b, int32_t a, int32_t r2, int32_t g2, int32_t b2, int32_t a2,
                     int32_t d);
// Adds d to the six colour channels, clamped to 0..255.
int32_t MModCols(int32_t d);

// ---- value displays ------------------------------------------------------------
// v with exactly `decimals` digits after the point, truncated ("7." with 0).
String FloatToFixedPoint(float v, int32_t decimals);
// Value of a fader from pixel x0 to x1 whose knob stands dx pixels right of x0.
int32_t GetHFaderFromMouse(int32_t dx, int32_t x0, int32_t x1, float vMin, float vMax);
// Pixel position between x0 and x1 of the value v on a fader from vMin to vMax.
int32_t GetHFaderPos(int32_t x0, int32_t x1, int32_t vMin, int32_t vMax, int32_t v);

// ---- shapes (mgraphicsshapes.cpp) ---------------------------------------------
// Every shape returns 0 and tests no argument. Gradient shapes go to GL raw
// (rawgl::), in drawing-area pixels, with gradient colour 1 at the top (or
// left) and colour 2 at the bottom (or right), each channel as its low eight
// bits; the 2D layer's origin, scale and rotation do not move them. The other
// shapes draw through the 2D layer. What a shape leaves set is noted.

// Diamond mark of half-size r, orange filled when filled != 0. Leaves colour 170.
int32_t MDrawDiamond(int32_t x, int32_t y, int32_t r, int32_t filled);
// Downward (In) and upward (Out) triangle marks below (x, y). Leave colour 140.
int32_t MDrawDiamondIn(int32_t x, int32_t y, int32_t r);
int32_t MDrawDiamondOut(int32_t x, int32_t y, int32_t r);
// Filled rounded rectangle, radii clockwise from the top-left corner, vertical
// gradient. Leaves texturing on and the GL colour = gradient colour 1.
int32_t MRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rTL, int32_t rTR, int32_t rBR, int32_t rBL);
// Its smoothed outline in the current line width. Leaves texturing on,
// smoothing off, the GL colour = gradient colour 1.
int32_t MRoundFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rTL, int32_t rTR, int32_t rBR, int32_t rBL);
// Horizontal gradient rectangle. Leaves texturing on, GL colour = colour 2.
int32_t MRectH(int32_t x, int32_t y, int32_t w, int32_t h);
// Fades: vertical (MFadeRect, MRectFade) and horizontal (MFadeHRect,
// MRectHFade) gradients; texturing not touched. Leave GL colour = colour 2.
int32_t MFadeRect(float x, float y, float w, float h);
int32_t MFadeHRect(float x, float y, float w, float h);
int32_t MRectFade(int32_t x, int32_t y, int32_t w, int32_t h);
int32_t MRectHFade(int32_t x, int32_t y, int32_t w, int32_t h);
// Checkerboard of grey 128 (top-left) and grey 200 cells; a cell below 1 or
// a size that is not finite draws nothing. Leaves the last cell's grey.
int32_t MAlphaGrid(float x, float y, float w, float h, float cell);
// Swatch for no colour: faint fill, dark frame, both diagonals. Leaves alpha 1, colour 10.
int32_t MNullBox(float x, float y, float w, float h);
// Colour swatch over a checkerboard at alpha a / 255. Leaves alpha 1, colour 10.
int32_t MColorBox(float x, float y, float w, float h, float cell, int32_t r, int32_t g, int32_t b, int32_t a);
// One-pixel outline in the current colour and alpha.
int32_t MFrame(float x, float y, float w, float h);
// Bevel, light top-left and dark bottom-right (swapped when sunken). Leaves
// alpha g_fAlpha and colour black (raised) or white (sunken).
int32_t MFrame3d(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sunken);
// Line of length len from (x, y) at angle deg (degrees, 90 points down).
int32_t MAngleLine(int32_t x, int32_t y, int32_t len, int32_t deg);
// Smoothed pie-slice outline in the current colour and alpha. Leaves
// texturing on, smoothing off.
int32_t MPie(int32_t x, int32_t y, int32_t r, int32_t a0, int32_t a1);
// Arc as a chain of lines in the current colour, alpha and line width.
int32_t MCircle(int32_t x, int32_t y, int32_t r, int32_t a0, int32_t a1);
// 30-pixel arrows with a caption.
int32_t MUpArrow(int32_t x, int32_t y, const String& text);
int32_t MRightArrow(int32_t x, int32_t y, const String& text);
// Translucent callout panel with a notch up to tipX on its top edge. Leaves
// alpha 0.3, colour black, GL colour black at alpha 0.
int32_t MRectUp(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tipX);

// ---- styled text (mgraphicstext.cpp) --------------------------------------------
// Text style bits (bits 0 to 10; the colour code sits in bits 11 to 18).
constexpr int32_t TextShadow = 0x001;
constexpr int32_t TextTall = 0x002;
constexpr int32_t TextSmall = 0x004;
constexpr int32_t TextPrefix = 0x008;
constexpr int32_t TextStackedPrefix = 0x010;
constexpr int32_t TextBig = 0x020;
constexpr int32_t TextDouble = 0x040;
constexpr int32_t TextBigNarrow = 0x080;
constexpr int32_t TextRaise = 0x100;
constexpr int32_t TextUnderline = 0x200;
constexpr int32_t TextBigHigh = 0x400;
// Align bits.
constexpr int32_t AlignRight = 0x01;
constexpr int32_t AlignCenter = 0x02;
constexpr int32_t AlignBottom = 0x08;
constexpr int32_t AlignMiddle = 0x10;
constexpr int32_t AlignSingleHeight = 0x20;

// The normal and the double-size font of the styled text; null (the layer's
// built-in font) until the application sets them.
extern TImageFontRef ImageFont, ImageFont2;

// One line of text placed in the box (x, y, w, h) by style and align; state
// is ignored. Leaves scale 1 by 1, the text's colour, ImageFont selected
// after a double-size style, alpha g_fAlpha after a shadow.
int32_t MText(int32_t x, int32_t y, int32_t w, int32_t h, int32_t style, int32_t align, const String& text,
              int32_t state);

// ---- start-up and reset --------------------------------------------------------
// One-time start-up: the kit's other units, then the colours and tables.
int32_t InitMGraphicsUnit();

// For tests: every kit state back to its start-up value (colours, effect
// tables, alpha and gradient colours, the 2D layer's state, and what other
// kit units registered with AddKitReset).
void ResetMGraphicsUnit();
void AddKitReset(void (*reset)());
