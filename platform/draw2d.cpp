#include "draw2d.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "graphics.h"
#include "gltext.h"

// Images keep their pixels so that a texture can be made in every context
// they are drawn in.
struct TImage2D {
  int32_t width = 0;
  int32_t height = 0;
  int32_t flags = 0;
  std::vector<uint8_t> rgba;  // width x height, rows from the top, tight
  std::map<TGraphics, GLuint> textures;
  // For exact copies of a filtered image (see ExactCopy): the same pixels
  // without filtering, which the software renderer samples much faster.
  std::map<TGraphics, GLuint> unfiltered;
  ~TImage2D();
};

namespace {

struct LayerState {
  int32_t width = 0, height = 0;
  int32_t r = 255, g = 255, b = 255;
  float alpha = 1;
  float scaleX = 1, scaleY = 1, rotation = 0;
  float originX = 0, originY = 0, handleX = 0, handleY = 0;
  float lineWidth = 1;
  int32_t clipX = 0, clipY = 0, clipW = 0, clipH = 0;
  TImageFontRef font;
};

LayerState& State() {
  static LayerState state;
  return state;
}

bool recording = false;

std::vector<Draw2DOp>& Log() {
  static std::vector<Draw2DOp> log;
  return log;
}

// Textures of destroyed images, deleted the next time their context draws.
// Never destroyed itself, so images released at exit are safe.
std::map<TGraphics, std::vector<GLuint>>& Orphans() {
  static auto* orphans = new std::map<TGraphics, std::vector<GLuint>>();
  return *orphans;
}

void DeleteOrphans() {
  auto it = Orphans().find(CurrentGraphics());
  if (it == Orphans().end()) return;
  if (!it->second.empty()) glDeleteTextures(static_cast<GLsizei>(it->second.size()), it->second.data());
  Orphans().erase(it);
}

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

// True while GL's alpha test drops every fragment whose alpha is below 0.5
// (the layer's own test, unless someone changed it).
bool AlphaTestHidesBelowHalf() {
  if (glIsEnabled(GL_ALPHA_TEST) != GL_TRUE) return false;
  GLint func = 0;
  GLfloat ref = 0;
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
  glGetFloatv(GL_ALPHA_TEST_REF, &ref);
  return (func == GL_GEQUAL || func == GL_GREATER) && ref >= 0.5f;
}

// A draw at an alpha below 0.5 leaves no pixel under the alpha test (an
// image's texels scale the alpha down, never up), so it is not sent.
bool Invisible() { return !(State().alpha >= 0.5f) && AlphaTestHidesBelowHalf(); }

// A raw shape between rawgl::Begin and rawgl::End is kept until its end and
// sent only when one of its colours can pass the alpha test (or a vertex
// comes before any colour of its own); otherwise only its last colour is
// sent, which leaves GL's current colour as drawing it would. Any other
// call while a shape is kept sends the shape first.
struct RawShape {
  enum Kind : uint8_t { Ub, B, F, Vi, Vf };
  struct Cmd {
    Kind kind;
    float v[4];
  };
  bool kept = false;  // a shape is being kept, glBegin not sent yet
  uint32_t mode = 0;
  bool visible = false;
  bool coloured = false;
  std::vector<Cmd> cmds;
};

RawShape& Shape() {
  static RawShape shape;
  return shape;
}

void SendCmd(const RawShape::Cmd& c) {
  switch (c.kind) {
    case RawShape::Ub:
      glColor4ub(static_cast<GLubyte>(c.v[0]), static_cast<GLubyte>(c.v[1]), static_cast<GLubyte>(c.v[2]),
                 static_cast<GLubyte>(c.v[3]));
      break;
    case RawShape::B:
      glColor4b(static_cast<GLbyte>(c.v[0]), static_cast<GLbyte>(c.v[1]), static_cast<GLbyte>(c.v[2]),
                static_cast<GLbyte>(c.v[3]));
      break;
    case RawShape::F: glColor4f(c.v[0], c.v[1], c.v[2], c.v[3]); break;
    case RawShape::Vi: glVertex2i(static_cast<GLint>(c.v[0]), static_cast<GLint>(c.v[1])); break;
    case RawShape::Vf: glVertex2f(c.v[0], c.v[1]); break;
  }
}

// Sends a kept shape's glBegin and its calls so far; later calls go to GL.
void SendKeptShape() {
  RawShape& r = Shape();
  if (!r.kept) return;
  r.kept = false;
  glBegin(r.mode);
  for (const RawShape::Cmd& c : r.cmds) SendCmd(c);
}

// Keeps a colour or vertex call of a kept shape; false when none is kept.
bool KeepCmd(RawShape::Kind kind, float a, float b, float c, float d, bool visibleColour) {
  RawShape& r = Shape();
  if (!r.kept) return false;
  if (kind == RawShape::Vi || kind == RawShape::Vf) {
    if (!r.coloured) r.visible = true;  // drawn in a colour set before the shape
  } else {
    r.coloured = true;
    r.visible = r.visible || visibleColour;
  }
  r.cmds.push_back({kind, {a, b, c, d}});
  return true;
}

// Appends an op with the state resolved now.
Draw2DOp& Record(Draw2DKind kind, std::vector<float> args) {
  const LayerState& s = State();
  Draw2DOp op;
  op.kind = kind;
  op.args = std::move(args);
  op.r = Clamp255(s.r);
  op.g = Clamp255(s.g);
  op.b = Clamp255(s.b);
  op.alpha = s.alpha;
  op.scaleX = s.scaleX;
  op.scaleY = s.scaleY;
  op.rotation = s.rotation;
  op.originX = s.originX;
  op.originY = s.originY;
  op.handleX = s.handleX;
  op.handleY = s.handleY;
  op.lineWidth = s.lineWidth;
  op.clipX = s.clipX;
  op.clipY = s.clipY;
  op.clipW = s.clipW;
  op.clipH = s.clipH;
  Log().push_back(std::move(op));
  return Log().back();
}

// Scale then rotation, as a 2 by 2 matrix; local points map to
// anchor + M * (p - handle).
struct Transform {
  float ix, iy, jx, jy;  // screen x = ix * px + iy * py, screen y = jx * px + jy * py
  float tx, ty;          // anchor
  void Map(float px, float py, float& x, float& y) const {
    x = tx + ix * px + iy * py;
    y = ty + jx * px + jy * py;
  }
};

Transform MakeTransform(float anchorX, float anchorY) {
  const LayerState& s = State();
  const double c = Cos(s.rotation), sn = Sin(s.rotation);
  Transform t;
  t.ix = static_cast<float>(c * s.scaleX);
  t.iy = static_cast<float>(-sn * s.scaleY);
  t.jx = static_cast<float>(sn * s.scaleX);
  t.jy = static_cast<float>(c * s.scaleY);
  t.tx = anchorX;
  t.ty = anchorY;
  return t;
}

// The clip rectangle as the GL scissor box (GL counts rows from the bottom).
void SendClip() {
  const LayerState& s = State();
  const int32_t w = std::max(s.clipW, 0), h = std::max(s.clipH, 0);
  const int64_t bottom = int64_t(s.height) - s.clipY - h;
  glEnable(GL_SCISSOR_TEST);
  glScissor(s.clipX, static_cast<GLint>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX)), w, h);
}

// Binds tex unless GL has it bound already: a bind, even of the texture
// that is bound, is a state change to the renderer, and state changes split
// draws.
void BindTexture(GLuint tex) {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  if (static_cast<GLuint>(bound) != tex) glBindTexture(GL_TEXTURE_2D, tex);
}

// Makes what is drawn next untextured: with texturing on, texture 0 is
// bound, which has no image; with it off the bound texture does not matter
// and stays.
void Untextured() {
  if (glIsEnabled(GL_TEXTURE_2D) == GL_TRUE) BindTexture(0);
}

// A renderer that rasterizes in the background (llvmpipe) starts on the
// work it has been given only when that work is flushed to it. Handing it
// over every so many draws lets it rasterize the first part of a frame while
// the rest is built; no pixel changes.
constexpr int32_t kDrawsPerFlush = 64;
int32_t drawsSinceFlush = 0;

void CountDraw() {
  if (++drawsSinceFlush < kDrawsPerFlush) return;
  drawsSinceFlush = 0;
  glFlush();
}

// The layer's own state for one draw: colour, clip and texturing.
// - An untextured draw does not touch the texturing switch: with it on,
//   texture 0 is bound (see Untextured), as the kit's raw shapes draw too.
// - A textured draw turns texturing on for the draw (off again afterwards
//   when it was off). Its texture stays bound after the draw, until the
//   next untextured draw or raw shape binds texture 0: draws of one texture
//   in a row then reach the renderer with no state change between them.
class DrawScope {
 public:
  explicit DrawScope(bool textured) {
    const LayerState& s = State();
    SendKeptShape();
    DeleteOrphans();
    if (textured) {
      texturingWasOff_ = glIsEnabled(GL_TEXTURE_2D) != GL_TRUE;
      if (texturingWasOff_) glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
      Untextured();
    }
    SendClip();
    glColor4f(Clamp255(s.r) / 255.0f, Clamp255(s.g) / 255.0f, Clamp255(s.b) / 255.0f, s.alpha);
  }
  ~DrawScope() {
    if (texturingWasOff_) glDisable(GL_TEXTURE_2D);
    CountDraw();
  }
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

 private:
  bool texturingWasOff_ = false;
};

// ---- textures ---------------------------------------------------------------

int64_t texturesMade = 0;

GLuint UploadTexture(int32_t width, int32_t height, const uint8_t* rgba, bool filtered) {
  ++texturesMade;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) return 0;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  if (!tex) return 0;
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glBindTexture(GL_TEXTURE_2D, tex);
  const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glPopClientAttrib();
  return tex;
}

// The built-in font: 16 by 16 glyph cells, white where a glyph has a bit.
constexpr int32_t kFontColumns = 16;
constexpr int32_t kFontTexW = kFontColumns * kFontWidth;
constexpr int32_t kFontTexH = (256 / kFontColumns) * kFontHeight;

std::map<TGraphics, GLuint>& FontTextures() {
  static auto* textures = new std::map<TGraphics, GLuint>();
  return *textures;
}

GLuint FontTexture() {
  auto& textures = FontTextures();
  auto it = textures.find(CurrentGraphics());
  if (it != textures.end()) return it->second;
  std::vector<uint8_t> rgba(static_cast<size_t>(kFontTexW) * kFontTexH * 4, 0);
  for (int32_t c = 0; c < 256; ++c) {
    const unsigned char* glyph = FontGlyph8x16(c);
    const int32_t cx = (c % kFontColumns) * kFontWidth, cy = (c / kFontColumns) * kFontHeight;
    for (int32_t row = 0; row < kFontHeight; ++row)
      for (int32_t col = 0; col < kFontWidth; ++col) {
        uint8_t* p = &rgba[(static_cast<size_t>(cy + row) * kFontTexW + cx + col) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = ((glyph[row] >> (7 - col)) & 1) ? 255 : 0;
      }
  }
  const GLuint tex = UploadTexture(kFontTexW, kFontTexH, rgba.data(), false);
  textures[CurrentGraphics()] = tex;
  return tex;
}

GLuint ImageTexture(TImage2D& image, bool unfiltered = false) {
  auto& textures = unfiltered ? image.unfiltered : image.textures;
  auto it = textures.find(CurrentGraphics());
  if (it != textures.end()) return it->second;
  const bool filtered = !unfiltered && (image.flags & FILTEREDIMAGE) != 0;
  const GLuint tex = UploadTexture(image.width, image.height, image.rgba.data(), filtered);
  textures[CurrentGraphics()] = tex;
  return tex;
}

bool PowerOfTwo(float v) {
  if (!(v >= 1 && v <= 65536) || v != std::floor(v)) return false;
  const int32_t i = static_cast<int32_t>(v);
  return (i & (i - 1)) == 0;
}

bool WholePixel(float v) { return std::fabs(v) <= 1 << 20 && v == std::floor(v); }

// True when the quad copies the source rectangle unscaled and unturned onto
// whole pixels, with the image and the rectangle of power-of-two sizes. Every
// pixel centre then lands exactly (all the arithmetic is exact in floats) on
// a texel centre, where linear filtering gives the texel itself: the copy
// looks the same unfiltered.
bool ExactCopy(const TImage2D& image, const Transform& t, float x0, float y0, float x1, float y1, float sx,
               float sy, float sw, float sh) {
  if (t.ix != 1 || t.iy != 0 || t.jx != 0 || t.jy != 1) return false;
  float left, top, right, bottom;
  t.Map(x0, y0, left, top);
  t.Map(x1, y1, right, bottom);
  return PowerOfTwo(static_cast<float>(image.width)) && PowerOfTwo(static_cast<float>(image.height)) &&
         PowerOfTwo(sw) && PowerOfTwo(sh) && WholePixel(sx) && WholePixel(sy) && WholePixel(left) &&
         WholePixel(top) && right - left == sw && bottom - top == sh;
}

// A textured quad: local corners (x0, y0)-(x1, y1) through t, texture
// coordinates (u0, v0)-(u1, v1).
void TexturedQuad(const Transform& t, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                  float v1) {
  float x, y;
  glTexCoord2f(u0, v0);
  t.Map(x0, y0, x, y);
  glVertex2f(x, y);
  glTexCoord2f(u1, v0);
  t.Map(x1, y0, x, y);
  glVertex2f(x, y);
  glTexCoord2f(u1, v1);
  t.Map(x1, y1, x, y);
  glVertex2f(x, y);
  glTexCoord2f(u0, v1);
  t.Map(x0, y1, x, y);
  glVertex2f(x, y);
}

// Draws the source rectangle (sx, sy, sw, sh) of image onto the local
// rectangle (x0, y0)-(x1, y1) through t.
void DrawImageQuad(TImage2D& image, const Transform& t, float x0, float y0, float x1, float y1, float sx,
                   float sy, float sw, float sh) {
  DrawScope scope(true);
  const bool exact = (image.flags & FILTEREDIMAGE) != 0 && ExactCopy(image, t, x0, y0, x1, y1, sx, sy, sw, sh);
  const GLuint tex = ImageTexture(image, exact);
  if (!tex) return;
  BindTexture(tex);
  const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
  glBegin(GL_QUADS);
  TexturedQuad(t, x0, y0, x1, y1, sx / w, sy / h, (sx + sw) / w, (sy + sh) / h);
  glEnd();
}

}  // namespace

TImage2D::~TImage2D() {
  for (const auto* made : {&textures, &unfiltered})
    for (const auto& [context, tex] : *made)
      if (tex) Orphans()[context].push_back(tex);
}

// ---- drawing area -------------------------------------------------------------

void Begin2D(int32_t width, int32_t height) {
  LayerState& s = State();
  s.width = width;
  s.height = height;
  s.clipX = 0;
  s.clipY = 0;
  s.clipW = width;
  s.clipH = height;
  if (recording) return;
  SendKeptShape();
  DeleteOrphans();
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GEQUAL, 0.5f);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, width, height);
}

int32_t Draw2DWidth() { return State().width; }
int32_t Draw2DHeight() { return State().height; }

// ---- state ----------------------------------------------------------------------

void SetColor(int32_t r, int32_t g, int32_t b) {
  State().r = r;
  State().g = g;
  State().b = b;
}
void GetColor(int32_t& r, int32_t& g, int32_t& b) {
  r = State().r;
  g = State().g;
  b = State().b;
}
void SetAlpha(float alpha) { State().alpha = alpha; }
float GetAlpha() { return State().alpha; }
void SetScale(float sx, float sy) {
  State().scaleX = sx;
  State().scaleY = sy;
}
void GetScale(float& sx, float& sy) {
  sx = State().scaleX;
  sy = State().scaleY;
}
void SetRotation(float degrees) { State().rotation = degrees; }
float GetRotation() { return State().rotation; }
void SetOrigin(float x, float y) {
  State().originX = x;
  State().originY = y;
}
void GetOrigin(float& x, float& y) {
  x = State().originX;
  y = State().originY;
}
void SetHandle(float x, float y) {
  State().handleX = x;
  State().handleY = y;
}
void GetHandle(float& x, float& y) {
  x = State().handleX;
  y = State().handleY;
}
void SetLineWidth(float width) { State().lineWidth = width; }
float GetLineWidth() { return State().lineWidth; }
void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  LayerState& s = State();
  s.clipX = x;
  s.clipY = y;
  s.clipW = w;
  s.clipH = h;
}
void GetViewport(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  const LayerState& s = State();
  x = s.clipX;
  y = s.clipY;
  w = s.clipW;
  h = s.clipH;
}
void SetImageFont(const TImageFontRef& font) { State().font = font; }
TImageFontRef GetImageFont() { return State().font; }

void Reset2DState() {
  LayerState& s = State();
  const int32_t width = s.width, height = s.height;
  s = LayerState();
  s.width = width;
  s.height = height;
  s.clipW = width;
  s.clipH = height;
}

// ---- drawing ----------------------------------------------------------------------

void Plot(float x, float y) {
  if (recording) {
    Record(Draw2DKind::Plot, {x, y});
    return;
  }
  if (Invisible()) return;
  const LayerState& s = State();
  DrawScope scope(false);
  glPointSize(1);
  glBegin(GL_POINTS);
  glVertex2f(x + s.originX + 0.5f, y + s.originY + 0.5f);
  glEnd();
}

void DrawLine(float x1, float y1, float x2, float y2, bool lastPixel) {
  if (recording) {
    Record(Draw2DKind::Line, {x1, y1, x2, y2}).lastPixel = lastPixel;
    return;
  }
  if (Invisible()) return;
  const LayerState& s = State();
  const Transform t = MakeTransform(x1 + s.originX + 0.5f, y1 + s.originY + 0.5f);
  float ax, ay, bx, by;
  t.Map(-s.handleX, -s.handleY, ax, ay);
  t.Map(x2 - x1 - s.handleX, y2 - y1 - s.handleY, bx, by);
  DrawScope scope(false);
  glLineWidth(s.lineWidth);
  glBegin(GL_LINES);
  glVertex2f(ax, ay);
  glVertex2f(bx, by);
  glEnd();
  if (lastPixel) {
    glPointSize(s.lineWidth);
    glBegin(GL_POINTS);
    glVertex2f(bx, by);
    glEnd();
  }
}

void DrawRect(float x, float y, float w, float h) {
  if (recording) {
    Record(Draw2DKind::Rect, {x, y, w, h});
    return;
  }
  if (Invisible()) return;
  const LayerState& s = State();
  const Transform t = MakeTransform(x + s.originX, y + s.originY);
  const float x0 = -s.handleX, y0 = -s.handleY, x1 = x0 + w, y1 = y0 + h;
  DrawScope scope(false);
  float px, py;
  glBegin(GL_QUADS);
  t.Map(x0, y0, px, py);
  glVertex2f(px, py);
  t.Map(x1, y0, px, py);
  glVertex2f(px, py);
  t.Map(x1, y1, px, py);
  glVertex2f(px, py);
  t.Map(x0, y1, px, py);
  glVertex2f(px, py);
  glEnd();
}

void DrawText(const String& text, float x, float y) {
  if (recording) {
    Record(Draw2DKind::Text, {x, y}).text = text;
    return;
  }
  if (Invisible()) return;
  if (text.empty()) return;
  const LayerState& s = State();
  const Transform t = MakeTransform(x + s.originX, y + s.originY);
  DrawScope scope(true);
  const GLuint tex = FontTexture();
  if (!tex) return;
  BindTexture(tex);
  glBegin(GL_QUADS);
  float cx = -s.handleX;
  const float cy = -s.handleY;
  for (char16_t unit : text) {
    const int32_t c = unit & 0xff;
    const float u0 = static_cast<float>((c % kFontColumns) * kFontWidth) / kFontTexW;
    const float v0 = static_cast<float>((c / kFontColumns) * kFontHeight) / kFontTexH;
    TexturedQuad(t, cx, cy, cx + kFontWidth, cy + kFontHeight, u0, v0,
                 u0 + static_cast<float>(kFontWidth) / kFontTexW, v0 + static_cast<float>(kFontHeight) / kFontTexH);
    cx += kFontWidth;
  }
  glEnd();
}

int32_t TextWidth(const String& text) { return kFontWidth * static_cast<int32_t>(text.size()); }

int32_t TextHeight(const String&) { return kFontHeight; }

// ---- images -------------------------------------------------------------------------

TImage2DRef CreateImage2D(const TPixmap& map, int32_t flags) {
  if (map.width <= 0 || map.height <= 0) return nullptr;
  if (CurrentGraphics() != 0) {
    // An image the context cannot make a texture of would never draw.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (map.width > maxSize || map.height > maxSize) return nullptr;
  }
  const int32_t bpp = BytesPerPixel(map.format);
  if (bpp <= 0 || map.pitch < map.width * bpp) return nullptr;
  const size_t need = static_cast<size_t>(map.pitch) * static_cast<size_t>(map.height - 1) +
                      static_cast<size_t>(map.width) * static_cast<size_t>(bpp);
  if (map.pixels.size() < need) return nullptr;

  auto image = std::make_shared<TImage2D>();
  image->width = map.width;
  image->height = map.height;
  image->flags = flags;
  image->rgba.resize(static_cast<size_t>(map.width) * static_cast<size_t>(map.height) * 4);
  const bool masked = (flags & MASKEDIMAGE) != 0;
  uint8_t* out = image->rgba.data();
  for (int32_t y = 0; y < map.height; ++y)
    for (int32_t x = 0; x < map.width; ++x, out += 4) {
      const uint8_t* p = map.At(x, y);
      switch (map.format) {
        case PixelFormat::I8:
          out[0] = out[1] = out[2] = p[0];
          out[3] = masked && p[0] == 0 ? 0 : 255;
          break;
        case PixelFormat::A8:
          out[0] = out[1] = out[2] = 255;
          out[3] = p[0];
          break;
        case PixelFormat::RGB888:
          out[0] = p[0];
          out[1] = p[1];
          out[2] = p[2];
          out[3] = masked && p[0] == 0 && p[1] == 0 && p[2] == 0 ? 0 : 255;
          break;
        case PixelFormat::RGBA8888:
          out[0] = p[0];
          out[1] = p[1];
          out[2] = p[2];
          out[3] = p[3];
          break;
      }
    }
  return image;
}

int32_t ImageWidth(const TImage2DRef& image) { return image ? image->width : 0; }
int32_t ImageHeight(const TImage2DRef& image) { return image ? image->height : 0; }

void DrawImage(const TImage2DRef& image, float x, float y) {
  if (recording) {
    Record(Draw2DKind::Image, {x, y}).image = image;
    return;
  }
  if (Invisible()) return;
  if (!image) return;
  const LayerState& s = State();
  const Transform t = MakeTransform(x + s.originX, y + s.originY);
  const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  DrawImageQuad(*image, t, -s.handleX, -s.handleY, w - s.handleX, h - s.handleY, 0, 0, w, h);
}

void DrawImageRect(const TImage2DRef& image, float x, float y, float w, float h) {
  if (recording) {
    Record(Draw2DKind::ImageRect, {x, y, w, h}).image = image;
    return;
  }
  if (Invisible()) return;
  if (!image) return;
  const LayerState& s = State();
  const Transform t = MakeTransform(x + s.originX, y + s.originY);
  DrawImageQuad(*image, t, -s.handleX, -s.handleY, w - s.handleX, h - s.handleY, 0, 0,
                static_cast<float>(image->width), static_cast<float>(image->height));
}

void DrawSubImageRect(const TImage2DRef& image, float x, float y, float w, float h, float sx, float sy,
                      float sw, float sh, float hx, float hy, bool addOrigin) {
  if (recording) {
    Draw2DOp& op = Record(Draw2DKind::SubImageRect, {x, y, w, h, sx, sy, sw, sh, hx, hy});
    op.image = image;
    op.addOrigin = addOrigin;
    return;
  }
  if (Invisible()) return;
  // An empty source rectangle shows nothing (and would divide by zero).
  if (!image || sw == 0 || sh == 0) return;
  const LayerState& s = State();
  const float ax = x + (addOrigin ? s.originX : 0), ay = y + (addOrigin ? s.originY : 0);
  const Transform t = MakeTransform(ax, ay);
  const float x0 = -hx * w / sw, y0 = -hy * h / sh;
  DrawImageQuad(*image, t, x0, y0, x0 + w, y0 + h, sx, sy, sw, sh);
}

// ---- raw GL ---------------------------------------------------------------------------

namespace rawgl {

void Begin(uint32_t mode) {
  if (recording) {
    Record(Draw2DKind::GLBegin, {static_cast<float>(mode)});
    return;
  }
  SendKeptShape();
  Untextured();
  SendClip();
  glLineWidth(State().lineWidth);
  if (!AlphaTestHidesBelowHalf()) {
    glBegin(mode);
    return;
  }
  RawShape& r = Shape();
  r.kept = true;
  r.mode = mode;
  r.visible = false;
  r.coloured = false;
  r.cmds.clear();
}

void End() {
  if (recording) {
    Record(Draw2DKind::GLEnd, {});
    return;
  }
  RawShape& r = Shape();
  if (!r.kept || r.visible) {
    SendKeptShape();
    glEnd();
    CountDraw();
    return;
  }
  // Nothing of it can show: only its last colour is sent.
  r.kept = false;
  for (auto it = r.cmds.rbegin(); it != r.cmds.rend(); ++it)
    if (it->kind != RawShape::Vi && it->kind != RawShape::Vf) {
      SendCmd(*it);
      break;
    }
}

// The alphas that can pass the alpha test, with a margin for the
// conversion to the fragment's alpha.
void Color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (recording) {
    Record(Draw2DKind::GLColor4ub, {float(r), float(g), float(b), float(a)});
    return;
  }
  if (!KeepCmd(RawShape::Ub, r, g, b, a, a >= 127)) glColor4ub(r, g, b, a);
}

void Color4b(int8_t r, int8_t g, int8_t b, int8_t a) {
  if (recording) {
    Record(Draw2DKind::GLColor4b, {float(r), float(g), float(b), float(a)});
    return;
  }
  if (!KeepCmd(RawShape::B, r, g, b, a, a >= 63)) glColor4b(r, g, b, a);
}

void Color4f(float r, float g, float b, float a) {
  if (recording) {
    Record(Draw2DKind::GLColor4f, {r, g, b, a});
    return;
  }
  if (!KeepCmd(RawShape::F, r, g, b, a, !(a < 0.49f))) glColor4f(r, g, b, a);
}

void Vertex2i(int32_t x, int32_t y) {
  if (recording) {
    Record(Draw2DKind::GLVertex2i, {float(x), float(y)});
    return;
  }
  // Kept as floats only when exact; otherwise the shape is sent first.
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (static_cast<double>(fx) == x && static_cast<double>(fy) == y && KeepCmd(RawShape::Vi, fx, fy, 0, 0, false))
    return;
  SendKeptShape();
  glVertex2i(x, y);
}

void Vertex2f(float x, float y) {
  if (recording) {
    Record(Draw2DKind::GLVertex2f, {x, y});
    return;
  }
  if (!KeepCmd(RawShape::Vf, x, y, 0, 0, false)) glVertex2f(x, y);
}

void Enable(uint32_t cap) {
  if (recording) {
    Record(Draw2DKind::GLEnable, {static_cast<float>(cap)});
    return;
  }
  SendKeptShape();
  glEnable(cap);
}

void Disable(uint32_t cap) {
  if (recording) {
    Record(Draw2DKind::GLDisable, {static_cast<float>(cap)});
    return;
  }
  SendKeptShape();
  glDisable(cap);
}

void LineWidth(float width) {
  if (recording) {
    Record(Draw2DKind::GLLineWidth, {width});
    return;
  }
  SendKeptShape();
  glLineWidth(width);
}

}  // namespace rawgl

// ---- recording --------------------------------------------------------------------------

void Draw2DRecord(bool on) { recording = on; }
bool Draw2DRecording() { return recording; }
const std::vector<Draw2DOp>& Draw2DLog() { return Log(); }
void ClearDraw2DLog() { Log().clear(); }

int64_t Draw2DTexturesMade() { return texturesMade; }
