// Panel kit rectangles: a float point, and a float rectangle that keeps its
// derived values (right and bottom edges, halves, centre) beside its position
// and size.
//
// Invariant kept by every operation: fX1 = fX + fWidth, fY1 = fY + fHeight,
// fXHalf = fWidth / 2, fYHalf = fHeight / 2, fXMid = fX + fXHalf,
// fYMid = fY + fYHalf. A caller that writes a field directly restores the
// others itself (SetRect). SetRectEmpty, InflateRect, DeflateRect and
// NormalizeRect go through the virtual SetRect.
#pragma once

#include <cstdint>

class TPoint {
 public:
  virtual ~TPoint() = default;
  virtual int32_t SetPoint(float x, float y);

  float fX = 0;
  float fY = 0;
};

class TRect {
 public:
  virtual ~TRect() = default;

  virtual int32_t SetRect(float x, float y, float w, float h);
  virtual int32_t SetRectEmpty();
  // 1 when position and size equal those of r; derived fields not compared.
  virtual int32_t EqualRect(const TRect& r) const;
  virtual float GetXQuarter() const;
  virtual float GetXThird() const;
  virtual float GetYQuarter() const;
  virtual float GetYThird() const;
  virtual int32_t OffsetRect(float dx, float dy);
  virtual int32_t MoveToX(float x);
  virtual int32_t MoveToY(float y);
  virtual int32_t MoveToXY(float x, float y);
  // Each edge moves outward (Inflate) or inward (Deflate) by its own amount.
  virtual int32_t InflateRect(float l, float t, float r, float b);
  virtual int32_t DeflateRect(float l, float t, float r, float b);
  // A negative width or height made positive over the same area; a rectangle
  // with neither is not written at all.
  virtual int32_t NormalizeRect();
  // 1 when fX <= px <= fX1 and fY <= py <= fY1 (edges inside).
  virtual int32_t PointInRect(float px, float py) const;

  float fX = 0, fY = 0;
  float fX1 = 0, fY1 = 0;
  float fWidth = 0, fHeight = 0;
  float fXMid = 0, fYMid = 0;
  float fXHalf = 0, fYHalf = 0;
};

int32_t InitMRectUnit();
