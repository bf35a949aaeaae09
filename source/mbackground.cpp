// Panel kit: panel backgrounds.
#include "mbackground.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "mgraphics.h"
#include "mimage.h"

namespace {

// Sums of positions and sizes formed wide, for the layer's float calls.
float F(int64_t v) { return static_cast<float>(v); }

void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) { DrawLine(F(x1), F(y1), F(x2), F(y2), true); }

void Shadow(int32_t a1, int32_t a2) { MSetCols(0, 0, 0, a1, 0, 0, 0, a2); }

// A fade down from the top edge and fades in from the left and right edges.
void EdgeShadows(int32_t x, int32_t y, int32_t w, int32_t h, int32_t x2) {
  Shadow(40, 0);
  MRectFade(x, y, w, 40);
  Shadow(120, 0);
  MRectH(x, y, 40, h);
  Shadow(0, 120);
  MRectH(Sat(int64_t{x2} - 40), y, 40, h);
}

// The slot of image + ".png", or -1. The name is built in a kept buffer, so
// a background drawn every frame makes no string.
int32_t ImageSlot(const String& image) {
  static String name;
  name.assign(image);
  name.append(u".png");
  const int32_t slot = MGetImage(name, -1);
  if (slot < 0 || !Images || slot > Images->MaxImages || !Images->Image[slot]) return -1;
  return slot;
}

const TImage2DRef& SlotImage(int32_t slot) { return Images->Image[slot]; }

// How far from its anchor (its top-left corner) a drawn tile can reach on
// the screen, with the layer's scale and rotation; infinite when they are
// not finite.
double TileReach(int32_t iw, int32_t ih) {
  float sx, sy;
  GetScale(sx, sy);
  const double scale = std::max(std::fabs(static_cast<double>(sx)), std::fabs(static_cast<double>(sy)));
  const double reach = scale * std::hypot(static_cast<double>(iw), static_cast<double>(ih)) + 1;
  return std::isfinite(reach) ? reach : HUGE_VAL;
}

// Indices k from 0 to count - 1 whose positions start + k * step (plus the
// origin o) lie within reach of the drawing area's span [0, size): every
// other tile is wholly outside it. Empty when nothing can show.
struct Span {
  int64_t first = 0, last = -1;
};

Span VisibleRange(int64_t start, int64_t step, int64_t count, double o, double reach, int32_t size) {
  Span s;
  if (!std::isfinite(reach) || !std::isfinite(o) || size <= 0 || count <= 0) return s;
  const double a = static_cast<double>(start) + o;
  const double lo = std::floor((-reach - a) / static_cast<double>(step));
  const double hi = std::ceil((static_cast<double>(size) + reach - a) / static_cast<double>(step));
  const double n = static_cast<double>(count);
  s.first = static_cast<int64_t>(std::clamp(lo, 0.0, n));
  s.last = static_cast<int64_t>(std::clamp(hi, -1.0, n - 1));
  return s;
}

// Number of tiles from p while p stays below end: at least one.
int64_t TileCount(int64_t p, int64_t end, int64_t step) { return p < end ? (end - p + step - 1) / step : 1; }

// The image at its own size from (x, y), a column every iw pixels while x
// stays below x2 and a row every ih pixels while y stays below y2, at least
// one of each; the last column and row overhang unclipped.
void Tiles(int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t slot) {
  const int32_t iw = ImageWidth(SlotImage(slot)), ih = ImageHeight(SlotImage(slot));
  if (iw <= 0 || ih <= 0) return;
  float ox, oy;
  GetOrigin(ox, oy);
  const double reach = TileReach(iw, ih);
  const Span cols = VisibleRange(x, iw, TileCount(x, x2, iw), ox, reach, Draw2DWidth());
  const Span rows = VisibleRange(y, ih, TileCount(y, y2, ih), oy, reach, Draw2DHeight());
  for (int64_t r = rows.first; r <= rows.last; ++r)
    for (int64_t c = cols.first; c <= cols.last; ++c)
      MDrawImageNum(Sat(x + c * iw), Sat(y + r * ih), iw, ih, slot);
}

void Panel(int32_t x, int32_t y, int32_t w, int32_t h) {
  AppBGCol3->SetFG();
  DrawRect(F(x), F(y), F(w), F(h));
  Shadow(30, 0);
  MRectFade(x, y, w, 60);
}

void Faceplate(int32_t x, int32_t y, int32_t w, int32_t h, int32_t x2, int32_t y2) {
  const int64_t side = TruncToInt(static_cast<double>(w) / 56 * 15);
  const int64_t mid = TruncToInt(static_cast<double>(w) / 56 * 45);
  const int64_t right = int64_t{x2} - side, bottom = int64_t{y2} - 2;
  const int32_t third = h / 3;
  SetColor(60, 60, 60);
  DrawRect(F(x), F(y), F(side), F(h));
  DrawRect(F(right), F(y), F(side), F(h));
  SetColor(100, 100, 100);
  DrawRect(F(x + side), F(y), F(int64_t{w} - 2 * side), F(h));
  MSetCols(250, 250, 250, 20, 250, 250, 250, 0);
  MRectFade(x, y, w, third);
  MSetCols(250, 250, 250, 0, 250, 250, 250, 20);
  MRectFade(x, Sat(bottom - third), w, third);
  SetColor(200, 200, 200);
  MFrame(F(x), F(y), F(w), F(int64_t{h} - 1));
  Line(x + side, y, x + side, bottom);
  Line(right, y, right, bottom);
  Line(x + mid, y, x + mid, bottom);
  Line(x + side, int64_t{y} + h / 2, x + mid, int64_t{y} + h / 2);
  SetColor(0, 0, 0);
  Line(x, int64_t{y2} - 1, x2, int64_t{y2} - 1);
}

}  // namespace

int32_t MBackground(int32_t x, int32_t y, int32_t w, int32_t h, int32_t x2, int32_t y2, int32_t style,
                    int32_t /*a8*/, int32_t /*a9*/, const String& image) {
  int32_t look = style;
  if (style >= 2048)
    look = SetTovaColor(style, 1);
  else
    SetColor(100, 100, 100);

  switch (look) {
    case BackgroundShade:
      SetViewport(x, y, w, h);
      SetAlpha(0.4f);
      SetColor(0, 0, 0);
      DrawRect(F(x), F(y), F(w), F(h));
      Shadow(50, 0);
      MRectFade(x, y, w, 30);
      Shadow(0, 50);
      MRectFade(x, Sat(int64_t{y} + h - 29), w, 30);
      break;
    case BackgroundTopShadow:
      Shadow(30, 0);
      MRectFade(x, y, w, 60);
      break;
    case BackgroundPanel:
      Panel(x, y, w, h);
      break;
    case BackgroundFaceplate:
      Faceplate(x, y, w, h, x2, y2);
      break;
    case BackgroundImage:
    case BackgroundImageSized: {
      SetColor(255, 255, 255);
      const int32_t slot = ImageSlot(image);
      if (slot < 0) break;
      if (look == BackgroundImage)
        MDrawImageNum(x, y, ImageWidth(SlotImage(slot)), ImageHeight(SlotImage(slot)), slot);
      else
        MDrawImageNum(x, y, x2, y2, slot);
      break;
    }
    case BackgroundDim:
      SetAlpha(0.1f);
      SetColor(0, 0, 0);
      DrawRect(F(x), F(y), F(w), F(h));
      Shadow(50, 0);
      MRectFade(x, y, w, 30);
      break;
    case BackgroundRaised:
      rawgl::Disable(GL_TEXTURE_2D);
      DrawRect(F(x), F(y), F(w), F(h));
      Shadow(0, 40);
      MRectFade(x, y, w, h);
      SetColor(255, 255, 255);
      SetAlpha(0.1f);
      Line(x, y, x, y2);
      SetAlpha(0.2f);
      Line(x, y, x2, y);
      SetColor(0, 0, 0);
      Line(int64_t{x2} - 1, y, int64_t{x2} - 1, y2);
      Line(x, int64_t{y2} - 1, x2, int64_t{y2} - 1);
      break;
    case BackgroundDarkened:
      rawgl::Disable(GL_TEXTURE_2D);
      ModifyColor(-40);
      DrawRect(F(x), F(y), F(w), F(h));
      EdgeShadows(x, y, w, h, x2);
      break;
    case BackgroundFill:
      DrawRect(F(x), F(y), F(w), F(h));
      break;
    case BackgroundLeftShadow:
      Shadow(40, 0);
      MRectH(x, y, 60, h);
      break;
    case BackgroundRightShadow:
      Shadow(0, 40);
      MRectH(Sat(int64_t{x} + w - 60), y, 60, h);
      break;
    case BackgroundTiled:
    case BackgroundTiledShadowed:
    case BackgroundTiledEdge:
    case BackgroundTiledFaded:
    case BackgroundTiledDark: {
      rawgl::Enable(GL_TEXTURE_2D);
      SetColor(255, 255, 255);
      const int32_t slot = ImageSlot(image);
      if (slot >= 0) Tiles(x, y, x2, y2, slot);
      if (look == BackgroundTiled) break;
      rawgl::Disable(GL_TEXTURE_2D);
      if (look == BackgroundTiledShadowed) {
        EdgeShadows(x, y, w, h, x2);
      } else if (look == BackgroundTiledEdge) {
        Shadow(30, 0);
        MRectFade(x, y, w, 40);
        Shadow(0, 30);
        MRectFade(x, Sat(int64_t{y} + h - 40), w, 40);
        Shadow(0, 70);
        MRectH(Sat(int64_t{x2} - 41), y, 40, h);
        SetAlpha(0.25f);
        SetColor(255, 255, 255);
        Line(int64_t{x2} - 1, y, int64_t{x2} - 1, y2);
        SetColor(0, 0, 0);
        Line(int64_t{x2} - 2, y, int64_t{x2} - 2, y2);
        SetAlpha(1);
      } else {
        const int32_t a = look == BackgroundTiledDark ? 100 : 40;
        Shadow(a, 0);
        MRectFade(x, y, w, 40);
        Shadow(0, a);
        MRectFade(x, Sat(int64_t{y} + h - 40), w, 40);
        if (look == BackgroundTiledDark) rawgl::Enable(GL_TEXTURE_2D);
      }
      break;
    }
    case BackgroundPanelFramed:
      Panel(x, y, w, h);
      SetColor(0, 0, 0);
      MFrame(F(x), F(y), F(w), F(h));
      break;
    default:
      SetAlpha(0.4f);
      SetColor(0, 0, 0);
      DrawRect(F(x), F(y), F(w), F(h));
      break;
  }
  return 0;
}
