// Panel kit buttons and check boxes: one immediate-mode entry point for push
// buttons, toggles, keys, tabs, pedal and routing buttons, the check box, the
// hover highlight and a square hit test.
//
// A button style value holds a style number (bits 0 to 8 once the flags are
// removed), StyleDim (0x40), bit 8 (ignored), StyleColorWhenPressed (0x400)
// and a colour code in bits 11 to 18. MButton decodes it (setting AppCol and,
// for StyleDim, halving g_fAlpha), draws the look, then the hover highlight,
// and returns the image index cache. Nothing is kept between calls but the
// kit-wide state the looks change on the way: AppCol, g_fAlpha, the 2D alpha,
// colour and viewport, the gradient colours and the flash centre.
#pragma once

#include <cstdint>

#include "runtime.h"

// ---- style numbers -------------------------------------------------------------
constexpr int32_t ButtonFlat = 0;  // also every number not listed
constexpr int32_t ButtonFlat3D = 1;
constexpr int32_t ButtonLED = 2;
constexpr int32_t ButtonLEDIcon = 6;
constexpr int32_t ButtonKey = 8;
constexpr int32_t ButtonKeyIcon = 12;
constexpr int32_t ButtonNone = 14;
constexpr int32_t ButtonRound = 16;
constexpr int32_t ButtonPedal = 26;
constexpr int32_t ButtonFXRouting = 27;
constexpr int32_t ButtonPill = 32;
constexpr int32_t ButtonText = 128;
constexpr int32_t ButtonSegmentText = 130;
constexpr int32_t ButtonSegmentIcon = 134;
constexpr int32_t ButtonSegmentImage = 135;
constexpr int32_t ButtonSegmentFrame = 512;  // only in a value without a colour code

// ---- style flags -----------------------------------------------------------------
constexpr int32_t StyleDim = 0x40;
constexpr int32_t StyleColorWhenPressed = 0x400;

// Join bits of a segment, read from the align argument.
constexpr int32_t JoinLeft = 0x400;
constexpr int32_t JoinRight = 0x800;

// ---- hover highlight -------------------------------------------------------------
// 1 or above 2: the flash look; 0, 2 and below 0: the frame look.
extern int32_t AppControlFlash;
// Centre of the control last highlighted in the flash look.
extern int32_t AppFlashX, AppFlashY;

// ---- controls --------------------------------------------------------------------
// Draws one button; returns the image index cache (changed by the icon looks).
// ext: overlap of a joined segment; align: MText's align bits and a segment's
// join bits; frame: the strip frame of ButtonSegmentFrame.
int32_t MButton(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ext, int32_t style, int32_t align,
                int32_t cache, int32_t textStyle, const String& text, int32_t pressed, int32_t highlight,
                int32_t over, int32_t frame);
// Style 0: a check box (square at the right end, text left of it); any other
// style goes to MButton.
int32_t MCheckButton(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ext, int32_t style, int32_t align,
                     int32_t cache, int32_t textStyle, const String& text, int32_t pressed, int32_t highlight,
                     int32_t over, int32_t frame);
// Hover highlight of a rectangle in AppHL; with over 0 it only returns the 2D
// alpha to g_fAlpha. Leaves the viewport on the rectangle. Returns 0.
int32_t MCheckOver(int32_t x, int32_t y, int32_t w, int32_t h, int32_t over);
// 1 when (px, py) lies strictly inside the square of half-side r around (cx, cy).
int32_t MCheckCircHit(int32_t cx, int32_t cy, int32_t r, int32_t px, int32_t py);

// ---- texts that carry numbers ------------------------------------------------------
// Frame of "fxrouting.png" a routing button shows for its text: the text as
// an integer, 0 when outside 0 to 9.
int32_t FXRoutingFrame(const String& text);

// The MPedal arguments a pedal button's text stands for. draw is false when
// the text names an effect outside the tables: then no pedal is drawn.
struct TPedalArgs {
  bool draw = true;
  int32_t body = 0, overlay = 0, decal = 0;
  int32_t colour = 2048, decalColour = 2048;
  String label;
};
TPedalArgs PedalButtonArgs(const String& text);
// The same into a, reusing its label's storage; returns a.draw.
bool PedalButtonArgs(const String& text, TPedalArgs& a);
