// 2D drawing layer over an OpenGL context opened for it (panel kit, editor views).
//
// Contract:
// - Begin2D(width, height) makes the current context a 2D drawing area:
//   viewport and clip cover it, glOrtho(0, width, height, 0), no depth test,
//   no culling, blending off, alpha test GL_GEQUAL 0.5. The blend mode is
//   never changed afterwards: a pixel whose alpha is below 0.5 is not drawn,
//   exactly 0.5 is drawn. A layer draw at an alpha below 0.5 therefore
//   sends nothing to GL (it is still recorded).
// - State lives in memory and reads back; setters that only change state
//   touch no GL. SetColor keeps the integers as given (GetColor gives them
//   back unclamped); a draw clamps them to 0..255. Alpha is a float sent as
//   a float. Scale, rotation (degrees), handle and line width apply to the
//   layer's own draws; the origin is added to every draw position except
//   where a call says otherwise. SetViewport sets the clip rectangle (GL
//   scissor) in pixels of the drawing area.
// - A draw at (x, y) places its own shape (the line's extent from its first
//   point, the rectangle, the text, the image) so that the handle point of
//   the shape, in its unscaled pixels, lands on (x, y) + origin; scale and
//   rotation act around that point (positive angles turn clockwise on the
//   screen). Plot draws one pixel at (x, y) + origin; DrawSubImageRect
//   takes its own handle in place of the layer's.
// - Coordinates are pixels from the drawing area's top-left corner; points
//   and lines fall on pixel centres; DrawRect covers exactly its pixels;
//   DrawLine with lastPixel also draws the end point.
// - Every draw sends its own colour and texture state first (the kit's raw
//   GL shapes change the current GL colour and texturing behind its back).
//   The texturing switch is left as it was before the draw. An image or
//   text draw leaves its texture bound; an untextured draw and a raw shape
//   (rawgl::Begin) bind texture 0 first while texturing is on, so they draw
//   untextured (texture 0 has no image). Draws of one texture in a row thus
//   reach GL with no state change between them.
// - Text uses the built-in 8 by 16 font (FontGlyph8x16) unless an image font
//   is set; DrawText places the text's top-left corner at (x, y) and scales
//   from there; TextWidth and TextHeight measure without the scale.
// - Drawable images are made from pixel maps. Flags: masked (in a map without
//   alpha, black becomes transparent), filtered (linear, clamped to the
//   edge). An image keeps one texture per GL context, made on first draw
//   (a filtered image of power-of-two size a second, unfiltered one for
//   copies of whole power-of-two rectangles onto whole pixels, unscaled
//   and unturned, which look the same unfiltered and draw faster). An image
//   larger than the current context's largest texture is not made; one
//   larger than another context's largest texture draws nothing there.
// - Recording: while recording is on, every draw of the layer and every raw
//   GL call made through rawgl:: is appended to the log with the resolved
//   state, and nothing reaches GL.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image.h"
#include "runtime.h"

// ---- drawing area ------------------------------------------------------------
// Sets up the current context for 2D drawing (see the contract).
void Begin2D(int32_t width, int32_t height);
int32_t Draw2DWidth();
int32_t Draw2DHeight();

// ---- state ------------------------------------------------------------------
void SetColor(int32_t r, int32_t g, int32_t b);
void GetColor(int32_t& r, int32_t& g, int32_t& b);
void SetAlpha(float alpha);
float GetAlpha();
void SetScale(float sx, float sy);
void GetScale(float& sx, float& sy);
void SetRotation(float degrees);
float GetRotation();
void SetOrigin(float x, float y);
void GetOrigin(float& x, float& y);
void SetHandle(float x, float y);
void GetHandle(float& x, float& y);
void SetLineWidth(float width);
float GetLineWidth();
void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
void GetViewport(int32_t& x, int32_t& y, int32_t& w, int32_t& h);

// Image fonts: null selects the built-in 8 by 16 font.
struct TImageFont;
using TImageFontRef = std::shared_ptr<TImageFont>;
void SetImageFont(const TImageFontRef& font);
TImageFontRef GetImageFont();

// Back to the initial state (white, alpha 1, scale 1, no rotation, origin and
// handle 0, line width 1, clip = whole area, built-in font); for tests. The
// drawing area's size, the recording switch and the log stay as they are.
void Reset2DState();

// ---- drawing ----------------------------------------------------------------
void Plot(float x, float y);
void DrawLine(float x1, float y1, float x2, float y2, bool lastPixel = true);
void DrawRect(float x, float y, float w, float h);
void DrawText(const String& text, float x, float y);
int32_t TextWidth(const String& text);
int32_t TextHeight(const String& text);

// ---- images -----------------------------------------------------------------
constexpr int32_t MASKEDIMAGE = 1;
constexpr int32_t FILTEREDIMAGE = 2;
constexpr int32_t DEFAULTIMAGEFLAGS = MASKEDIMAGE | FILTEREDIMAGE;

struct TImage2D;
using TImage2DRef = std::shared_ptr<TImage2D>;
// Null when the map is empty, or larger than the current context's largest
// texture (without a current context only the map is checked).
TImage2DRef CreateImage2D(const TPixmap& map, int32_t flags = DEFAULTIMAGEFLAGS);
int32_t ImageWidth(const TImage2DRef& image);
int32_t ImageHeight(const TImage2DRef& image);

// The whole image at its own size, its top-left corner at (x, y) + origin.
void DrawImage(const TImage2DRef& image, float x, float y);
// The whole image stretched to (x, y, w, h), origin added.
void DrawImageRect(const TImage2DRef& image, float x, float y, float w, float h);
// Source rectangle (sx, sy, sw, sh) in image pixels drawn stretched to w by h;
// the source point (hx, hy) lands on (x, y) (+ origin when addOrigin); scale
// and rotation act around (x, y); a negative w or h mirrors.
void DrawSubImageRect(const TImage2DRef& image, float x, float y, float w, float h, float sx, float sy,
                      float sw, float sh, float hx, float hy, bool addOrigin);

// ---- raw immediate-mode GL pass-through (recorded in recording form) ---------
// Outside recording the calls go to GL; Begin first sends the layer's clip
// rectangle and line width, which apply to raw shapes as well. A shape none
// of whose colours can pass the alpha test (all alphas below 0.5, with the
// layer's test in force) is not drawn: only its last colour is sent, so GL's
// current colour ends as drawing it would leave it.
// Vertices are pixels of the drawing area, not moved by origin, handle,
// scale or rotation.
namespace rawgl {
void Begin(uint32_t mode);
void End();
void Color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void Color4b(int8_t r, int8_t g, int8_t b, int8_t a);  // 127 is full
void Color4f(float r, float g, float b, float a);
void Vertex2i(int32_t x, int32_t y);
void Vertex2f(float x, float y);
void Enable(uint32_t cap);
void Disable(uint32_t cap);
void LineWidth(float width);
}  // namespace rawgl

// ---- recording --------------------------------------------------------------
enum class Draw2DKind : int32_t {
  Plot, Line, Rect, Text, Image, ImageRect, SubImageRect,                       // layer draws
  GLBegin, GLEnd, GLColor4ub, GLVertex2i, GLVertex2f, GLEnable, GLDisable, GLLineWidth,  // raw GL
  GLColor4b, GLColor4f                                                          // raw GL
};

struct Draw2DOp {
  Draw2DKind kind;
  std::vector<float> args;  // the call's numeric arguments, in order
  String text;              // DrawText's text
  TImage2DRef image;        // image draws
  bool lastPixel = true;    // DrawLine
  bool addOrigin = true;    // DrawSubImageRect
  // Resolved layer state at the time of the call.
  int32_t r = 0, g = 0, b = 0;  // clamped 0..255
  float alpha = 1, scaleX = 1, scaleY = 1, rotation = 0;
  float originX = 0, originY = 0, handleX = 0, handleY = 0, lineWidth = 1;
  int32_t clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

void Draw2DRecord(bool on);
bool Draw2DRecording();
const std::vector<Draw2DOp>& Draw2DLog();
void ClearDraw2DLog();

// Number of textures the layer has made (font and images, every context),
// for benchmarks that check a frame makes none.
int64_t Draw2DTexturesMade();
