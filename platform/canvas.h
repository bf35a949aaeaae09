// GUI canvas: a drawing area with an OpenGL context of its own (the model
// editor's 3D viewport and its pick passes draw into it).
//
// Contract:
// - CreateCanvas(x, y, width, height, parent, flags) makes a canvas in a
//   window of its own with its own compatibility-profile context, double
//   buffered with a depth buffer. With a parent (a context from GLGraphics or
//   another canvas) the rectangle is in the parent's drawing area and the
//   canvas's window stands there, beside the parent's content; with parent 0
//   the canvas stands alone. flags: GRAPHICS_HIDDEN keeps it unmapped (tests).
//   The new context is current afterwards, like a new graphics window's.
// - Pixel format: 8 bits per colour channel, a depth buffer, no multisampling
//   and no sRGB writes, checked on the context after creation, because the
//   pick passes read exact colours back. When the format cannot be had, or no
//   window can be opened at all (no display), one line says why and the
//   program ends with exit status 1, as GLGraphics does.
// - ClientWidth and ClientHeight are the drawing area in drawing pixels (0
//   for a null canvas, and for a side the layout squeezed to nothing).
// - SetGadgetLayout(canvas, left, right, top, bottom): per edge EDGE_ALIGNED
//   (1) keeps the edge at a fixed distance from the same edge of the parent
//   when the parent's size changes; EDGE_FREE (0) lets it move so that the
//   canvas keeps its size on that axis (centred in what the parent gained
//   when both edges are free). The distances are those when the layout is
//   set. Until set, left and top are aligned. The layout is followed when
//   the canvas is next used (its client size read or its context taken).
// - CanvasGraphics gives the canvas's context, the one SetGraphics makes
//   current. Closing a canvas closes its context.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "graphics.h"

constexpr int32_t EDGE_FREE = 0;
constexpr int32_t EDGE_ALIGNED = 1;

struct TCanvas;

TCanvas* CreateCanvas(int32_t x, int32_t y, int32_t width, int32_t height, TGraphics parent = 0,
                      int32_t flags = 0);
void FreeCanvas(TCanvas* canvas);

int32_t ClientWidth(TCanvas* canvas);
int32_t ClientHeight(TCanvas* canvas);

void SetGadgetLayout(TCanvas* canvas, int32_t left, int32_t right, int32_t top, int32_t bottom);
// Moves and resizes the canvas within its parent (and sets the distances
// that its layout keeps from then on).
void SetGadgetShape(TCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height);
// Position of the canvas within its parent's drawing area.
int32_t GadgetX(TCanvas* canvas);
int32_t GadgetY(TCanvas* canvas);

TGraphics CanvasGraphics(TCanvas* canvas);

// Resizes the drawing area of a window (a canvas's parent); the canvases laid
// out in it follow.
void SetGraphicsClientSize(TGraphics window, int32_t width, int32_t height);
// Drawing area of any window or canvas context, in drawing pixels.
int32_t GraphicsClientWidth(TGraphics window);
int32_t GraphicsClientHeight(TGraphics window);

// What a canvas context's pixel format turned out to be.
struct TCanvasFormat {
  int32_t red = 0, green = 0, blue = 0;  // bits per channel
  int32_t depth = 0;                     // depth buffer bits
  int32_t samples = 0;                   // multisample buffers or samples
  bool srgb = false;                     // writes go through sRGB encoding
};
// Empty when the format serves exact colour reads, else why not.
std::string CanvasFormatProblem(const TCanvasFormat& format);
// Ends the program (one line, exit status 1) unless the format serves.
void RequireCanvasFormat(const TCanvasFormat& format);
// The format of the current context.
TCanvasFormat CurrentCanvasFormat();
