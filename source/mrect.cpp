/*
 * Holds a point and an axis-aligned rectangle whose derived fields (far edges, halves, midpoints)
 * are computed from position and size; every setter either goes through SetRect or shifts those
 * fields itself, so they stay in step.
 */
#include "mrect.h"

int32_t TPoint::SetPoint(float x, float y) {
  fX = x;
  fY = y;
  return 0;
}

// Derived fields come from the stored size, e.g. x 10, w 20 gives fX1 30, fXHalf 10, fXMid 20.
int32_t TRect::SetRect(float x, float y, float w, float h) {
  fX = x;
  fY = y;
  fWidth = w;
  fHeight = h;
  fX1 = fX + fWidth;
  fY1 = fY + fHeight;
  fXHalf = fWidth / 2;
  fYHalf = fHeight / 2;
  fXMid = fX + fXHalf;
  fYMid = fY + fYHalf;
  return 0;
}

int32_t TRect::SetRectEmpty() { return SetRect(0, 0, 0, 0); }

int32_t TRect::EqualRect(const TRect& r) const {
  return fX == r.fX && fY == r.fY && fWidth == r.fWidth && fHeight == r.fHeight ? 1 : 0;
}

float TRect::GetXQuarter() const { return fWidth / 4; }
float TRect::GetXThird() const { return fWidth / 3; }
float TRect::GetYQuarter() const { return fHeight / 4; }
float TRect::GetYThird() const { return fHeight / 3; }

// Size and halves do not change, so only position fields shift.
int32_t TRect::OffsetRect(float dx, float dy) {
  fX += dx;
  fX1 += dx;
  fXMid += dx;
  fY += dy;
  fY1 += dy;
  fYMid += dy;
  return 0;
}

int32_t TRect::MoveToX(float x) {
  fX = x;
  fX1 = x + fWidth;
  fXMid = x + fXHalf;
  return 0;
}

int32_t TRect::MoveToY(float y) {
  fY = y;
  fY1 = y + fHeight;
  fYMid = y + fYHalf;
  return 0;
}

int32_t TRect::MoveToXY(float x, float y) {
  MoveToX(x);
  MoveToY(y);
  return 0;
}

int32_t TRect::InflateRect(float l, float t, float r, float b) {
  return SetRect(fX - l, fY - t, fWidth + l + r, fHeight + t + b);
}

int32_t TRect::DeflateRect(float l, float t, float r, float b) {
  return SetRect(fX + l, fY + t, fWidth - l - r, fHeight - t - b);
}

int32_t TRect::NormalizeRect() {
  // A flipped side starts at the far edge, so the covered area stays.
  bool changed = false;
  // E.g. x 10, width -4 becomes x 6, width 4.
  if (fWidth < 0) {
    fX += fWidth;
    fWidth = -fWidth;
    changed = true;
  }
  if (fHeight < 0) {
    fY += fHeight;
    fHeight = -fHeight;
    changed = true;
  }
  // Derived fields are recomputed only when a side flipped.
  if (changed) SetRect(fX, fY, fWidth, fHeight);
  return 0;
}

// Edges count as inside; with a negative size no point matches until NormalizeRect runs.
int32_t TRect::PointInRect(float px, float py) const {
  return fX <= px && px <= fX1 && fY <= py && py <= fY1 ? 1 : 0;
}

int32_t InitMRectUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}
