#include "canvas.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "graphicswindow.h"
#include "runtime.h"

struct TCanvas {
  TGraphics graphics = 0;
  TGraphics parent = 0;
  // The rectangle in the parent's drawing area now.
  int32_t x = 0, y = 0, width = 0, height = 0;
  // The layout: edge flags, and the rectangle and parent size it keeps
  // distances from.
  int32_t left = EDGE_ALIGNED, right = EDGE_FREE, top = EDGE_ALIGNED, bottom = EDGE_FREE;
  int32_t baseX = 0, baseY = 0, baseWidth = 0, baseHeight = 0;
  int32_t baseParentWidth = 0, baseParentHeight = 0;
};

namespace {

void DrawableSize(TGraphics g, int32_t& w, int32_t& h) {
  w = h = 0;
  SDL_Window* window = GraphicsSDLWindow(g);
  if (!window) return;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  w = dw;
  h = dh;
}

// One axis of the layout: the new start and length of the canvas when the
// parent's length changed by grown.
void LayoutAxis(int32_t nearEdge, int32_t farEdge, int32_t start, int32_t length, int32_t grown,
                int32_t& outStart, int32_t& outLength) {
  const bool nearFixed = nearEdge == EDGE_ALIGNED;
  const bool farFixed = farEdge == EDGE_ALIGNED;
  outStart = start;
  outLength = length;
  if (nearFixed && farFixed) {
    outLength = std::max(0, length + grown);
  } else if (farFixed) {
    outStart = start + grown;
  } else if (!nearFixed) {
    outStart = start + grown / 2;
  }
}

// Puts the canvas's window at its rectangle, beside its parent's content.
void PlaceWindow(TCanvas& c) {
  SDL_Window* window = GraphicsSDLWindow(c.graphics);
  if (!window) return;
  int px = 0, py = 0;
  if (SDL_Window* parent = GraphicsSDLWindow(c.parent)) SDL_GetWindowPosition(parent, &px, &py);
  // A window cannot be empty: a side squeezed to nothing keeps one pixel
  // that the client size does not count.
  const int w = std::max(1, c.width), h = std::max(1, c.height);
  int oldW = 0, oldH = 0;
  SDL_GetWindowSize(window, &oldW, &oldH);
  SDL_SetWindowSize(window, w, h);
  if (c.parent) SDL_SetWindowPosition(window, px + c.x, py + c.y);
  if (w == oldW && h == oldH) return;
  // The GL drawable takes up a new window size when its buffers are
  // swapped; the old content is void after a resize anyway.
  const TGraphics before = CurrentGraphics();
  SetGraphics(c.graphics);
  SDL_GL_SwapWindow(window);
  if (before != 0 && before != c.graphics) SetGraphics(before);
}

// Follows the layout when the parent's size has changed.
void FollowLayout(TCanvas& c) {
  if (!c.parent) return;
  int32_t pw = 0, ph = 0;
  DrawableSize(c.parent, pw, ph);
  if (!GraphicsSDLWindow(c.parent)) return;
  int32_t x, y, w, h;
  LayoutAxis(c.left, c.right, c.baseX, c.baseWidth, pw - c.baseParentWidth, x, w);
  LayoutAxis(c.top, c.bottom, c.baseY, c.baseHeight, ph - c.baseParentHeight, y, h);
  if (x == c.x && y == c.y && w == c.width && h == c.height) return;
  c.x = x;
  c.y = y;
  c.width = w;
  c.height = h;
  PlaceWindow(c);
}

// The current rectangle becomes the one the layout keeps distances from.
void Rebase(TCanvas& c) {
  c.baseX = c.x;
  c.baseY = c.y;
  c.baseWidth = c.width;
  c.baseHeight = c.height;
  DrawableSize(c.parent, c.baseParentWidth, c.baseParentHeight);
}

}  // namespace

TCanvas* CreateCanvas(int32_t x, int32_t y, int32_t width, int32_t height, TGraphics parent, int32_t flags) {
  auto* c = new TCanvas;
  c->parent = GraphicsSDLWindow(parent) ? parent : 0;
  c->x = x;
  c->y = y;
  c->width = std::max(0, width);
  c->height = std::max(0, height);
  // The pixel format that exact colour reads need; GLGraphics asks for the
  // rest (double buffer, 24-bit depth buffer, no alpha or stencil) and
  // applies the display rule of every window.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
  c->graphics = GLGraphics(std::max(1, c->width), std::max(1, c->height), 0, 0,
                           GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER | (flags & GRAPHICS_HIDDEN));
  // A canvas needs a real display: windows on a screen, not an offscreen or
  // dummy video driver.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if (name != "x11" && name != "wayland") {
    Print("Unable to open a canvas: no display (video driver \"" + name + "\")");
    std::exit(1);
  }
  if (!InitGLExtensions()) {
    Print("Unable to open a canvas: the GL entry points did not load");
    std::exit(1);
  }
  // sRGB writes are off unless switched on; make sure of it where they exist.
  if (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_sRGB || GLEW_EXT_framebuffer_sRGB) glDisable(GL_FRAMEBUFFER_SRGB);
  RequireCanvasFormat(CurrentCanvasFormat());
  PlaceWindow(*c);
  Rebase(*c);
  return c;
}

void FreeCanvas(TCanvas* canvas) {
  if (!canvas) return;
  CloseGraphics(canvas->graphics);
  delete canvas;
}

int32_t ClientWidth(TCanvas* canvas) {
  if (!canvas) return 0;
  FollowLayout(*canvas);
  if (canvas->width == 0) return 0;
  int32_t w, h;
  DrawableSize(canvas->graphics, w, h);
  return w;
}

int32_t ClientHeight(TCanvas* canvas) {
  if (!canvas) return 0;
  FollowLayout(*canvas);
  if (canvas->height == 0) return 0;
  int32_t w, h;
  DrawableSize(canvas->graphics, w, h);
  return h;
}

void SetGadgetLayout(TCanvas* canvas, int32_t left, int32_t right, int32_t top, int32_t bottom) {
  if (!canvas) return;
  FollowLayout(*canvas);
  canvas->left = left;
  canvas->right = right;
  canvas->top = top;
  canvas->bottom = bottom;
  Rebase(*canvas);
}

void SetGadgetShape(TCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!canvas) return;
  canvas->x = x;
  canvas->y = y;
  canvas->width = std::max(0, width);
  canvas->height = std::max(0, height);
  PlaceWindow(*canvas);
  Rebase(*canvas);
}

int32_t GadgetX(TCanvas* canvas) {
  if (!canvas) return 0;
  FollowLayout(*canvas);
  return canvas->x;
}

int32_t GadgetY(TCanvas* canvas) {
  if (!canvas) return 0;
  FollowLayout(*canvas);
  return canvas->y;
}

TGraphics CanvasGraphics(TCanvas* canvas) {
  if (!canvas) return 0;
  FollowLayout(*canvas);
  return canvas->graphics;
}

void SetGraphicsClientSize(TGraphics window, int32_t width, int32_t height) {
  SDL_Window* w = GraphicsSDLWindow(window);
  if (!w) return;
  SDL_SetWindowSize(w, std::max(1, width), std::max(1, height));
}

int32_t GraphicsClientWidth(TGraphics window) {
  int32_t w, h;
  DrawableSize(window, w, h);
  return w;
}

int32_t GraphicsClientHeight(TGraphics window) {
  int32_t w, h;
  DrawableSize(window, w, h);
  return h;
}

std::string CanvasFormatProblem(const TCanvasFormat& f) {
  if (f.red != 8 || f.green != 8 || f.blue != 8)
    return "colour channels of " + std::to_string(f.red) + ", " + std::to_string(f.green) + " and " +
           std::to_string(f.blue) + " bits, not 8";
  if (f.depth <= 0) return "no depth buffer";
  if (f.samples != 0) return "multisampling is on";
  if (f.srgb) return "sRGB writes are on";
  return std::string();
}

void RequireCanvasFormat(const TCanvasFormat& format) {
  const std::string problem = CanvasFormatProblem(format);
  if (problem.empty()) return;
  Print("Unable to open a canvas with exact colours: " + problem);
  std::exit(1);
}

TCanvasFormat CurrentCanvasFormat() {
  TCanvasFormat f;
  GLint v = 0;
  glGetIntegerv(GL_RED_BITS, &v);
  f.red = v;
  glGetIntegerv(GL_GREEN_BITS, &v);
  f.green = v;
  glGetIntegerv(GL_BLUE_BITS, &v);
  f.blue = v;
  glGetIntegerv(GL_DEPTH_BITS, &v);
  f.depth = v;
  GLint buffers = 0, samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
  glGetIntegerv(GL_SAMPLES, &samples);
  f.samples = std::max(buffers, samples);
  if (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_sRGB || GLEW_EXT_framebuffer_sRGB)
    f.srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB) == GL_TRUE;
  glGetError();
  return f;
}
