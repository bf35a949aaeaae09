// Float points and rectangles with their derived fields.
#include <gtest/gtest.h>

#include <vector>

#include "mrect.h"

namespace {

// All ten fields in order: x, y, x1, y1, width, height, xMid, yMid, xHalf, yHalf.
std::vector<float> Fields(const TRect& r) {
  // The order matches the expected rows in the tests below.
  return {r.fX, r.fY, r.fX1, r.fY1, r.fWidth, r.fHeight, r.fXMid, r.fYMid, r.fXHalf, r.fYHalf};
}

// Builds the expected fields of SetRect(x, y, w, h) through SetRect itself, so rows can say "as if
// set directly".
std::vector<float> Made(float x, float y, float w, float h) {
  TRect r;
  r.SetRect(x, y, w, h);
  return Fields(r);
}

// Counts the calls that reach SetRect through its slot.
struct CountingRect : TRect {
  // SetRect is virtual, so this override logs every call that reaches it, including calls made
  // from inside the base methods, and then runs the base version.
  int32_t SetRect(float x, float y, float w, float h) override {
    calls.push_back({x, y, w, h});
    return TRect::SetRect(x, y, w, h);
  }
  std::vector<std::vector<float>> calls;
};

TEST(MRect, NewPointAndRectAreZero) {
  const TPoint p;
  EXPECT_EQ(p.fX, 0.0f);
  EXPECT_EQ(p.fY, 0.0f);
  // A new TRect has all ten fields zero, including the derived ones.
  EXPECT_EQ(Fields(TRect()), std::vector<float>(10, 0.0f));
  TPoint q;
  // SetPoint returns 0 and stores the values as given.
  EXPECT_EQ(q.SetPoint(1.5f, -2), 0);
  EXPECT_EQ(q.fX, 1.5f);
  EXPECT_EQ(q.fY, -2.0f);
}

TEST(MRect, Operations) {
  const struct {
    const char* what;
    void (*op)(TRect&);
    std::vector<float> fields;
  } rows[] = {
      {"SetRect", [](TRect&) {}, {10, 20, 40, 60, 30, 40, 25, 40, 15, 20}},
      {"OffsetRect", [](TRect& r) { r.OffsetRect(5, -5); }, {15, 15, 45, 55, 30, 40, 30, 35, 15, 20}},
      {"InflateRect", [](TRect& r) { r.InflateRect(1, 2, 3, 4); }, Made(9, 18, 34, 46)},
      {"DeflateRect", [](TRect& r) { r.DeflateRect(1, 2, 3, 4); }, Made(11, 22, 26, 34)},
      {"MoveToX", [](TRect& r) { r.MoveToX(-1); }, {-1, 20, 29, 60, 30, 40, 14, 40, 15, 20}},
      {"MoveToY", [](TRect& r) { r.MoveToY(2); }, {10, 2, 40, 42, 30, 40, 25, 22, 15, 20}},
      {"MoveToXY", [](TRect& r) { r.MoveToXY(-1, 2); }, {-1, 2, 29, 42, 30, 40, 14, 22, 15, 20}},
      {"SetRectEmpty", [](TRect& r) { r.SetRectEmpty(); }, std::vector<float>(10, 0.0f)},
      {"NormalizeRect, positive", [](TRect& r) { r.NormalizeRect(); }, {10, 20, 40, 60, 30, 40, 25, 40, 15, 20}},
      {"NormalizeRect, negative width", [](TRect& r) {
         // A negative width gives a box that extends to the left of x; normalising moves x to 10 -
         // 4 = 6 and makes the width 4.
         r.SetRect(10, 20, -4, 6);
         r.NormalizeRect();
       }, Made(6, 20, 4, 6)},
      {"NormalizeRect, negative height", [](TRect& r) {
         r.SetRect(10, 20, 4, -6);
         r.NormalizeRect();
       }, Made(10, 14, 4, 6)},
      {"NormalizeRect, both", [](TRect& r) {
         r.SetRect(10, 20, -4, -6);
         r.NormalizeRect();
       }, Made(6, 14, 4, 6)},
  };
  for (const auto& row : rows) {
    TRect r;
    // Every row starts from (10, 20, 30, 40): x1 = 40, y1 = 60, xMid = 25, yMid = 40, xHalf = 15,
    // yHalf = 20. InflateRect(1, 2, 3, 4) grows the box left, top, right and bottom, giving (9,
    // 18, 34, 46).
    EXPECT_EQ(r.SetRect(10, 20, 30, 40), 0);
    row.op(r);
    EXPECT_EQ(Fields(r), row.fields) << row.what;
  }
}

TEST(MRect, NormalizeKeepsTheCoveredArea) {
  TRect r;
  // fX1 and fY1 are x + w and y + h, here 6 and 14, which become the new corner.
  r.SetRect(10, 20, -4, -6);  // covers x 6..10, y 14..20
  const float left = r.fX1, top = r.fY1;
  r.NormalizeRect();
  EXPECT_EQ(r.fX, left);
  EXPECT_EQ(r.fY, top);
  EXPECT_EQ(r.fX1, 10.0f);
  EXPECT_EQ(r.fY1, 20.0f);
  // The normalised box contains a point inside its original span and rejects one past it.
  EXPECT_EQ(r.PointInRect(8, 17), 1);
  EXPECT_EQ(r.PointInRect(11, 17), 0);
}

TEST(MRect, NormalizeWritesNothingWhenNothingIsNegative) {
  CountingRect r;
  r.SetRect(1, 2, 3, 4);
  r.calls.clear();
  // Derived fields are plain data; only SetRect recomputes them.
  r.fX1 = 99;  // derived fields written directly stay as they are
  r.fYMid = -7;
  const auto before = Fields(r);
  r.NormalizeRect();
  EXPECT_EQ(Fields(r), before);
  // With width and height not negative, NormalizeRect does not call SetRect.
  EXPECT_TRUE(r.calls.empty());
  // Zero counts as not negative.
  r.fWidth = 0;
  r.fHeight = 0;
  r.NormalizeRect();
  EXPECT_TRUE(r.calls.empty());
}

TEST(MRect, OperationsReachSetRectThroughItsSlot) {
  CountingRect r;
  TRect& base = r;
  base.SetRect(10, 20, 30, 40);
  r.calls.clear();
  base.SetRectEmpty();
  base.SetRect(10, 20, 30, 40);
  base.InflateRect(1, 2, 3, 4);
  base.DeflateRect(1, 2, 3, 4);
  base.SetRect(5, 5, -2, 3);
  base.NormalizeRect();
  // Empty, inflate, deflate and normalise all finish through SetRect; NormalizeRect turns (5, 5,
  // -2, 3) into (3, 5, 2, 3).
  const std::vector<std::vector<float>> want = {
      {0, 0, 0, 0}, {10, 20, 30, 40}, {9, 18, 34, 46}, {10, 20, 30, 40}, {5, 5, -2, 3}, {3, 5, 2, 3}};
  EXPECT_EQ(r.calls, want);
  // Moves and offsets keep the size and write the fields themselves.
  r.calls.clear();
  base.OffsetRect(1, 1);
  base.MoveToX(0);
  base.MoveToY(0);
  base.MoveToXY(1, 1);
  EXPECT_TRUE(r.calls.empty());
}

TEST(MRect, MeasuresAndTests) {
  TRect r;
  r.SetRect(10, 20, 10, 12);
  // Quarters and thirds divide the width (10) and height (12): 2.5, 10/3, 3 and 4.
  EXPECT_EQ(r.GetXQuarter(), 2.5f);
  EXPECT_EQ(r.GetXThird(), 10.0f / 3.0f);
  EXPECT_EQ(r.GetYQuarter(), 3.0f);
  EXPECT_EQ(r.GetYThird(), 4.0f);
  const struct {
    float x, y;
    int32_t in;
  } points[] = {{10, 20, 1}, {20, 32, 1}, {20, 20, 1}, {15, 26, 1}, {9.99f, 25, 0},
                {20.01f, 25, 0}, {15, 19.99f, 0}, {15, 32.01f, 0}};
  // Both edges are inclusive: (10, 20) and (20, 32) lie on the corners.
  for (const auto& p : points) EXPECT_EQ(r.PointInRect(p.x, p.y), p.in) << p.x << "," << p.y;
  TRect dot;
  // A zero-sized box contains only its own point.
  dot.SetRect(3, 4, 0, 0);
  EXPECT_EQ(dot.PointInRect(3, 4), 1);
  EXPECT_EQ(dot.PointInRect(3, 4.001f), 0);
}

TEST(MRect, EqualComparesPositionAndSizeOnly) {
  TRect a, b;
  a.SetRect(1, 2, 3, 4);
  b.SetRect(1, 2, 3, 4);
  // Derived fields differ, yet EqualRect compares only x, y, width and height.
  b.fX1 = 100;
  b.fXMid = -1;
  b.fYHalf = 9;
  EXPECT_EQ(a.EqualRect(b), 1);
  EXPECT_EQ(b.EqualRect(a), 1);
  // Changing any one of the four fields alone makes the rectangles unequal.
  for (int i = 0; i < 4; ++i) {
    TRect c;
    c.SetRect(i == 0 ? 9 : 1, i == 1 ? 9 : 2, i == 2 ? 9 : 3, i == 3 ? 9 : 4);
    EXPECT_EQ(a.EqualRect(c), 0) << i;
  }
}

TEST(MRect, StartUpTwice) {
  // InitMRectUnit returns 0 when called again as well.
  EXPECT_EQ(InitMRectUnit(), 0);
  EXPECT_EQ(InitMRectUnit(), 0);
}

}  // namespace
