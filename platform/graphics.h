// Window and OpenGL context.
//
// Contract:
// - GLGraphics(width, height, depth, hertz, flags) opens a window whose
//   drawing area is width by height pixels with a compatibility-profile
//   OpenGL context and makes it current. depth 0: a titled, closable, centred
//   window. flags: GRAPHICS_BACKBUFFER (2) double buffering, GRAPHICS_DEPTHBUFFER
//   (8) a 24-bit depth buffer; 10 is both. GRAPHICS_HIDDEN keeps the window
//   unmapped (tests). Returns a context handle (> 0). Only a window system
//   that shows windows on a display (X11, Wayland) is taken: without one,
//   one line says there is no display and the program ends with exit status
//   1. A window or context that cannot be made prints one line that says why
//   and ends the program the same way. Opening a window enables polled input
//   (events.h).
// - InitGLExtensions initialises the GL extension entry points (GLEW) for the
//   current context; false when that fails.
// - Flip shows the back buffer; with a nonzero hertz it then waits out the rest
//   of the current 1000/hertz ms step in whole milliseconds, carrying the
//   remainder, and resets the schedule to the present when a frame is late.
//   It never waits for vertical sync.
// - SetGraphics makes another context current; GraphicsFlags reports the flags
//   of the current one.
#pragma once

#include <cstdint>
#include <functional>

#include "image.h"
#include "runtime.h"

constexpr int32_t GRAPHICS_BACKBUFFER = 2;
constexpr int32_t GRAPHICS_ALPHABUFFER = 4;
constexpr int32_t GRAPHICS_DEPTHBUFFER = 8;
constexpr int32_t GRAPHICS_STENCILBUFFER = 16;
constexpr int32_t GRAPHICS_HIDDEN = 0x10000;

using TGraphics = int32_t;  // context handle, 0 = none

TGraphics GLGraphics(int32_t width, int32_t height, int32_t depth = 0, int32_t hertz = 60,
                     int32_t flags = GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER);
bool InitGLExtensions();
void Flip(int32_t sync = -1);
// The current read buffer's width x height pixels from its bottom-left
// corner, as an RGB map with the top row first (null when the map cannot be
// made). GL's pixel-pack state is left as it was.
PixmapRef ReadPixmap(int32_t width, int32_t height);
int32_t GraphicsFlags();
void SetGraphics(TGraphics g);
TGraphics CurrentGraphics();
void CloseGraphics(TGraphics g);
int32_t GraphicsWidth();
int32_t GraphicsHeight();
// Window titles: the low byte of each code unit is the character (Latin-1).
void SetWindowTitle(const String& title);  // the current context's window
void SetGraphicsTitle(TGraphics g, const String& title);
String GraphicsTitle(TGraphics g);
// True while g names an open context.
bool GraphicsOpen(TGraphics g);
// Runs fn with context g current, then makes current again the context that
// was current before (none when none was). GL objects are deleted this way,
// in the context that made them. When g is no longer open fn does not run
// (its objects went with it) and the result is false.
bool WithGraphics(TGraphics g, const std::function<void()>& fn);
// The most recently opened context that is still open (0 when none).
TGraphics LastGraphics();

// The context whose window has this SDL window id (0 when none).
TGraphics GraphicsForWindowId(uint32_t sdlWindowId);

// Native window id of a context (for tests driving the window with X tools).
uint32_t GraphicsWindowId(TGraphics g);
