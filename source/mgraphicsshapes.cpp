// Panel kit shapes: gradient rectangles and rounded rectangles drawn raw in
// immediate mode, frames, swatches, arcs, marks, arrows and the callout,
// drawn through the 2D layer.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "mgraphics.h"

namespace {

// Integer sums of positions and sizes, saturated instead of overflowing.
int32_t Add(int32_t a, int64_t b) { return Sat(a + b); }

// Gradient colours as GL takes them: each component's low eight bits.
void Color1() {
  rawgl::Color4ub(static_cast<uint8_t>(g_bRed), static_cast<uint8_t>(g_bGreen), static_cast<uint8_t>(g_bBlue),
                  static_cast<uint8_t>(g_bAlpha));
}

// Color2 takes the second gradient colour from the g_b...2 globals; each gradient shape below sets
// Color1 on the vertices of one edge and Color2 on those of the opposite edge.
void Color2() {
  rawgl::Color4ub(static_cast<uint8_t>(g_bRed2), static_cast<uint8_t>(g_bGreen2), static_cast<uint8_t>(g_bBlue2),
                  static_cast<uint8_t>(g_bAlpha2));
}

// Unlike Color1 and Color2, which keep the low eight bits, this clamps, so 300 gives 255 and -5
// gives 0.
uint8_t Byte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// The point at angle a (degrees) on the circle of radius r around (cx, cy).
struct PointF {
  float x, y;
};

// For cx = 10, cy = 20, r = 5 and a = 0 the point is (15, 20).
PointF OnCircle(double cx, double cy, double r, double a) {
  return {static_cast<float>(cx + r * Cos(a)), static_cast<float>(cy + r * Sin(a))};
}

// A corner arc as float vertices at a0, a0 + 30, a0 + 60, a0 + 90.
void CornerArc(int32_t cx, int32_t cy, int32_t r, int32_t a0) {
  // Four vertices per corner, 30 degrees apart. With a0 = 270 and r = 8 around (92, 8), the first
  // vertex is (92, 0) and the last is (100, 8), so consecutive corners join along the straight
  // edges. A radius of 0 puts all four vertices on the centre, which gives a square corner.
  for (int32_t a = a0; a <= a0 + 90; a += 30) {
    const PointF p = OnCircle(cx, cy, r, a);
    rawgl::Vertex2f(p.x, p.y);
  }
}

// The angles of an arc: a0 + 1, a0 + 6, ... while at most a1 + 1, with the
// two ordered first; wide, so large angles cannot overflow.
template <typename F>
void ArcAngles(int32_t a0, int32_t a1, F each) {
  // Swapping makes the pair (90, 0) draw the same angles as (0, 90).
  if (a0 > a1) std::swap(a0, a1);
  // For a0 = 10 and a1 = 20 the angles are 11, 16 and 21; the 64-bit counter keeps a += 5 from
  // overflowing when a1 is near the int32 limit.
  for (int64_t a = int64_t{a0} + 1; a <= int64_t{a1} + 1; a += 5) each(static_cast<double>(a));
}

void Line(float x1, float y1, float x2, float y2) { DrawLine(x1, y1, x2, y2, true); }

void Grey(int32_t v) { SetColor(v, v, v); }

}  // namespace

// ---- marks ---------------------------------------------------------------------

int32_t MDrawDiamond(int32_t x, int32_t y, int32_t r, int32_t filled) {
  // The fill is drawn before the outline so that the grey edges lie on top of it; its colour is
  // fixed and ignores the current 2D colour.
  if (filled != 0) {
    rawgl::Begin(GL_POLYGON);
    rawgl::Color4ub(250, 140, 60, 255);
    rawgl::Vertex2i(Add(x, 1), Add(Add(y, -int64_t{r}), 1));
    rawgl::Vertex2i(Add(Add(x, r), 1), Add(y, 1));
    rawgl::Vertex2i(x, Add(y, r));
    rawgl::Vertex2i(Add(x, -int64_t{r}), Add(y, 1));
    rawgl::End();
  }
  Grey(170);
  // Outline corners for x = y = 10 and r = 4 are (10, 6), (14, 10), (10, 14) and (6, 10).
  const float fx = x, fy = y, fr = r;
  Line(fx, fy - fr, fx + fr, fy);
  Line(fx + fr, fy, fx, fy + fr);
  Line(fx, fy + fr, fx - fr, fy);
  Line(fx - fr, fy, fx, fy - fr);
  return 0;
}

int32_t MDrawDiamondIn(int32_t x, int32_t y, int32_t r) {
  Grey(140);
  // s is formed in 64 bits so that r - 2 cannot overflow. The three lines make a triangle whose
  // edge through (x, y) runs from x - s to x + s, with its apex at (x, y + s); for example, r = 6
  // gives s = 4.
  const float fx = x, fy = y, s = static_cast<float>(int64_t{r} - 2);
  Line(fx + s, fy, fx, fy + s);
  Line(fx - s, fy, fx + s, fy);
  Line(fx - s, fy, fx, fy + s);
  return 0;
}

int32_t MDrawDiamondOut(int32_t x, int32_t y, int32_t r) {
  Grey(140);
  // Same size as MDrawDiamondIn, turned over: the base runs along y + s from x - s to x + s, and
  // the apex is at (x, y).
  const float fx = x, fy = y, s = static_cast<float>(int64_t{r} - 2);
  Line(fx + s, fy + s, fx, fy);
  Line(fx - s, fy + s, fx + s, fy + s);
  Line(fx - s, fy + s, fx, fy);
  return 0;
}

// ---- rounded rectangles ----------------------------------------------------------

int32_t MRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rTL, int32_t rTR, int32_t rBR, int32_t rBL) {
  // R and B are the right and bottom edges, saturated so that huge sizes clamp instead of
  // wrapping.
  const int32_t R = Add(x, w), B = Add(y, h);
  // Texturing is off so the polygon shows only its vertex colours; it is enabled again at the end,
  // whatever state it was in before.
  rawgl::Disable(GL_TEXTURE_2D);
  rawgl::Begin(GL_POLYGON);
  // The path starts at the right end of the top edge and goes round the right side, the bottom and
  // the left side. The top two corners take Color1 and the bottom two take Color2. For x = y = 0,
  // w = 100 and rTR = 8, the first vertex is (92, 0).
  Color1();
  rawgl::Vertex2i(Add(R, -int64_t{rTR}), y);
  CornerArc(Add(R, -int64_t{rTR}), Add(y, rTR), rTR, 270);
  Color2();
  rawgl::Vertex2i(R, Add(B, -int64_t{rBR}));
  CornerArc(Add(R, -int64_t{rBR}), Add(B, -int64_t{rBR}), rBR, 0);
  rawgl::Vertex2i(Add(x, rBL), B);
  CornerArc(Add(x, rBL), Add(B, -int64_t{rBL}), rBL, 90);
  Color1();
  rawgl::Vertex2i(x, Add(y, rTL));
  CornerArc(Add(x, rTL), Add(y, rTL), rTL, 180);
  // Repeating the first vertex closes the outline back on the top edge.
  rawgl::Vertex2i(Add(R, -int64_t{rTR}), y);
  rawgl::End();
  rawgl::Enable(GL_TEXTURE_2D);
  return 0;
}

int32_t MRoundFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rTL, int32_t rTR, int32_t rBR, int32_t rBL) {
  const int32_t R = Add(x, w), B = Add(y, h);
  rawgl::Disable(GL_TEXTURE_2D);
  // The path is the same as in MRoundRect, drawn as a smoothed line strip. Each straight edge
  // comes from joining one arc's last vertex to the next arc's first, and the final vertex, the
  // first arc's start, closes the loop.
  rawgl::Enable(GL_LINE_SMOOTH);
  rawgl::Begin(GL_LINE_STRIP);
  Color1();
  CornerArc(Add(R, -int64_t{rTR}), Add(y, rTR), rTR, 270);
  Color2();
  CornerArc(Add(R, -int64_t{rBR}), Add(B, -int64_t{rBR}), rBR, 0);
  CornerArc(Add(x, rBL), Add(B, -int64_t{rBL}), rBL, 90);
  Color1();
  CornerArc(Add(x, rTL), Add(y, rTL), rTL, 180);
  rawgl::Vertex2f(static_cast<float>(Add(R, -int64_t{rTR})), static_cast<float>(y));
  rawgl::End();
  rawgl::Disable(GL_LINE_SMOOTH);
  rawgl::Enable(GL_TEXTURE_2D);
  return 0;
}

// ---- gradient rectangles ---------------------------------------------------------

int32_t MRectH(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The left edge takes Color1 and the right edge Color2, with texturing off as in MRoundRect.
  const int32_t R = Add(x, w), B = Add(y, h);
  rawgl::Disable(GL_TEXTURE_2D);
  rawgl::Begin(GL_POLYGON);
  Color2();
  rawgl::Vertex2i(R, B);
  Color1();
  rawgl::Vertex2i(x, B);
  rawgl::Vertex2i(x, y);
  Color2();
  rawgl::Vertex2i(R, y);
  rawgl::End();
  rawgl::Enable(GL_TEXTURE_2D);
  return 0;
}

// The top edge takes Color1 and the bottom edge Color2, in float coordinates; unlike MRectH, this
// leaves the texture state as it is.
int32_t MFadeRect(float x, float y, float w, float h) {
  const float R = x + w, B = y + h;
  rawgl::Begin(GL_POLYGON);
  Color1();
  rawgl::Vertex2f(x, y);
  rawgl::Vertex2f(R, y);
  Color2();
  rawgl::Vertex2f(R, B);
  rawgl::Vertex2f(x, B);
  rawgl::End();
  return 0;
}

// The left edge takes Color1 and the right edge Color2; this is the float counterpart of
// MRectHFade.
int32_t MFadeHRect(float x, float y, float w, float h) {
  const float R = x + w, B = y + h;
  rawgl::Begin(GL_POLYGON);
  Color1();
  rawgl::Vertex2f(x, B);
  rawgl::Vertex2f(x, y);
  Color2();
  rawgl::Vertex2f(R, y);
  rawgl::Vertex2f(R, B);
  rawgl::End();
  return 0;
}

// The integer form of MFadeRect, with saturated right and bottom edges.
int32_t MRectFade(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t R = Add(x, w), B = Add(y, h);
  rawgl::Begin(GL_POLYGON);
  Color1();
  rawgl::Vertex2i(x, y);
  rawgl::Vertex2i(R, y);
  Color2();
  rawgl::Vertex2i(R, B);
  rawgl::Vertex2i(x, B);
  rawgl::End();
  return 0;
}

int32_t MRectHFade(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t R = Add(x, w), B = Add(y, h);
  rawgl::Begin(GL_POLYGON);
  Color1();
  rawgl::Vertex2i(x, B);
  rawgl::Vertex2i(x, y);
  Color2();
  rawgl::Vertex2i(R, y);
  rawgl::Vertex2i(R, B);
  rawgl::End();
  return 0;
}

// ---- checkerboard and swatches ------------------------------------------------

int32_t MAlphaGrid(float x, float y, float w, float h, float cell) {
  // Positions advance by whole cells; a cell below 1 (or a position past the
  // float's whole-number range) would not move them, so stop there.
  if (!(cell >= 1) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) ||
      !std::isfinite(cell))
    return 0;
  const float R = x + w, B = y + h;
  // Rows start at y with its fraction dropped, and ch is the cell height until the last row cuts
  // it.
  float row = std::trunc(y), ch = cell;
  for (int64_t i = 0;; ++i) {
    // k starts at the row index, so each row begins with the other grey, which gives a
    // checkerboard.
    int64_t k = i;
    float col = std::trunc(x), cw = cell;
    if (row + ch > B) ch = B - row;
    for (;;) {
      Grey(k % 2 == 0 ? 128 : 200);
      // The last column is cut to end at R; for x = 0, w = 10 and cell = 4 the columns start at 0,
      // 4 and 8, and the last one is 2 wide.
      if (col + cw > R) cw = R - col;
      DrawRect(col, row, cw, ch);
      ++k;
      const float next = std::trunc(col + cell);
      // The loop ends once adding a cell no longer moves the position, instead of repeating
      // forever.
      if (!(next > col)) break;
      col = next;
      if (!(col < R)) break;
    }
    const float next = std::trunc(row + cell);
    if (!(next > row)) break;
    row = next;
    if (!(row < B)) break;
  }
  return 0;
}

int32_t MNullBox(float x, float y, float w, float h) {
  const float R = x + w, B = y + h;
  // A faint fill at alpha 0.1 is drawn inset by one pixel, then a dark frame and both diagonals,
  // corner to corner, at full alpha. Alpha is left at 1.0, not at its earlier value.
  SetAlpha(0.1f);
  SetColor(1, 1, 1);
  DrawRect(x + 1, y + 1, w - 2, h - 2);
  SetAlpha(1.0f);
  Grey(10);
  MFrame(x, y, w, h);
  Line(x, y, R, B);
  Line(x, B, R, y);
  return 0;
}

int32_t MColorBox(float x, float y, float w, float h, float cell, int32_t r, int32_t g, int32_t b, int32_t a) {
  // The checkerboard goes first so that a colour with a below 255 lets it show through; a = 128
  // gives alpha of about 0.502.
  MAlphaGrid(x, y, w, h, cell);
  SetAlpha(static_cast<float>(a) / 255.0f);
  SetColor(r, g, b);
  DrawRect(x + 1, y + 1, w - 2, h - 2);
  SetAlpha(1.0f);
  Grey(10);
  MFrame(x, y, w, h);
  return 0;
}

// ---- frames -------------------------------------------------------------------

int32_t MFrame(float x, float y, float w, float h) {
  // R1 and B1 are the last pixel column and row, so x = 0 and w = 10 put the right edge at 9.
  const float R1 = x + w - 1, B1 = y + h - 1;
  Line(x, y, R1, y);
  Line(R1, y, R1, B1);
  Line(R1, B1, x, B1);
  Line(x, B1, x, y);
  return 0;
}

int32_t MFrame3d(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sunken) {
  const float fx = x, fy = y;
  // The sums are made in 64 bits before conversion, so x + w cannot overflow.
  const float R1 = static_cast<float>(int64_t{x} + w - 1), B1 = static_cast<float>(int64_t{y} + h - 1);
  // The edges are drawn at 0.3 of the global alpha, which is restored afterwards. Top and left
  // take the first grey and right and bottom the other, so sunken swaps light and dark.
  SetAlpha(0.3f * g_fAlpha);
  Grey(sunken != 0 ? 0 : 255);
  Line(fx, B1, fx, fy);
  Line(fx, fy, R1, fy);
  Grey(sunken != 0 ? 255 : 0);
  Line(R1, fy, R1, B1);
  Line(R1, B1, fx, B1);
  SetAlpha(g_fAlpha);
  return 0;
}

// ---- arcs and lines -------------------------------------------------------------

int32_t MAngleLine(int32_t x, int32_t y, int32_t len, int32_t deg) {
  // With deg = 0 the line ends at (x + len, y).
  const PointF p = OnCircle(x, y, len, deg);
  Line(static_cast<float>(x), static_cast<float>(y), p.x, p.y);
  return 0;
}

int32_t MPie(int32_t x, int32_t y, int32_t r, int32_t a0, int32_t a1) {
  int32_t cr = 0, cg = 0, cb = 0;
  // The current 2D colour and alpha are read back because raw GL vertices do not take them. Alpha
  // 0.5 becomes TruncToInt(127.5) = 127, and Byte clamps each value to 0..255.
  GetColor(cr, cg, cb);
  const int32_t alpha = TruncToInt(static_cast<double>(GetAlpha()) * 255.0);
  rawgl::Disable(GL_TEXTURE_2D);
  rawgl::Enable(GL_LINE_SMOOTH);
  rawgl::Begin(GL_LINE_STRIP);
  rawgl::Color4ub(Byte(cr), Byte(cg), Byte(cb), Byte(alpha));
  // The strip starts and ends on the centre, so the two radii and the arc outline a wedge; a0 = 0
  // and a1 = 90 put the arc vertices at 1, 6, ..., 91.
  rawgl::Vertex2i(x, y);
  ArcAngles(a0, a1, [&](double a) {
    const PointF p = OnCircle(x, y, r, a);
    rawgl::Vertex2f(p.x, p.y);
  });
  rawgl::Vertex2i(x, y);
  rawgl::End();
  rawgl::Disable(GL_LINE_SMOOTH);
  rawgl::Enable(GL_TEXTURE_2D);
  return 0;
}

int32_t MCircle(int32_t x, int32_t y, int32_t r, int32_t a0, int32_t a1) {
  // p starts at the lower angle itself, while ArcAngles begins one past it. So a0 = 0 and a1 = 10
  // give the segments 0 to 1, 1 to 6 and 6 to 11, and no radii are drawn.
  PointF p = OnCircle(x, y, r, std::min(a0, a1));
  ArcAngles(a0, a1, [&](double a) {
    const PointF q = OnCircle(x, y, r, a);
    Line(p.x, p.y, q.x, q.y);
    p = q;
  });
  return 0;
}

// ---- arrows and callout -------------------------------------------------------

int32_t MUpArrow(int32_t x, int32_t y, const String& text) {
  const float fx = x, fy = y;
  // The shaft runs 30 pixels, from (x, y) to (x, y - 30). Two head strokes go from the tip to 3
  // pixels either side and 5 back, and the label sits at (x - 2, y - 50).
  Line(fx, fy, fx, fy - 30);
  Line(fx, fy - 30, fx - 3, fy - 25);
  Line(fx, fy - 30, fx + 3, fy - 25);
  DrawText(text, fx - 2, fy - 50);
  return 0;
}

int32_t MRightArrow(int32_t x, int32_t y, const String& text) {
  const float fx = x, fy = y;
  // The shaft runs 30 pixels to (x + 30, y), with the same head, and the label sits at (x + 25, y
  // - 18).
  Line(fx, fy, fx + 30, fy);
  Line(fx + 30, fy, fx + 25, fy - 3);
  Line(fx + 30, fy, fx + 25, fy + 3);
  DrawText(text, fx + 25, fy - 18);
  return 0;
}

int32_t MRectUp(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tipX) {
  // The body spans y + 15 to y + h, and the pointer's tip is at (tipX, y); the right edge is
  // summed in 64 bits.
  const float fx = x, fy = y, tip = tipX, R = static_cast<float>(int64_t{x} + w);
  SetAlpha(0.34f);
  Grey(255);
  // A faint white line along the top edge, broken by the pointer's two sloping sides.
  Line(fx, fy + 15, tip - 16, fy + 15);
  Line(tip - 16, fy + 15, tip - 1, fy);
  Line(tip, fy, tip + 15, fy + 15);
  Line(tip + 15, fy + 15, R, fy + 15);
  SetAlpha(0.3f);
  Grey(0);
  // The body is filled at alpha 0.3, with h - 15 also formed in 64 bits.
  DrawRect(fx, fy + 15, static_cast<float>(w), static_cast<float>(int64_t{h} - 15));
  const int32_t top = Add(y, 15), band = Add(y, 30), right = Add(x, w);
  // A raw GL pointer triangle rises from (tipX - 15, y + 15) and (tipX + 15, y + 15) to the tip;
  // Color4b takes signed bytes, whose full value is 127.
  rawgl::Begin(GL_POLYGON);
  rawgl::Color4b(0, 0, 0, 51);
  rawgl::Vertex2i(Add(tipX, 15), top);
  rawgl::Vertex2i(Add(tipX, -15), top);
  rawgl::Vertex2i(tipX, y);
  rawgl::Vertex2i(Add(tipX, 15), top);
  rawgl::End();
  rawgl::Begin(GL_POLYGON);
  // A band from y + 15 to y + 30, with alpha 30 along its top fading to 0, shades the area just
  // under the top edge.
  rawgl::Color4b(0, 0, 0, 0);
  rawgl::Vertex2i(x, band);
  rawgl::Color4b(0, 0, 0, 30);
  rawgl::Vertex2i(x, top);
  rawgl::Vertex2i(right, top);
  rawgl::Color4b(0, 0, 0, 0);
  rawgl::Vertex2i(right, band);
  rawgl::End();
  return 0;
}
