// Kit shapes: recorded vertex lists, colours and what each shape leaves set;
// pixels of fades, frames, the checkerboard, swatches and filled shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gltest.h"  // GL headers through GLEW first

#include "draw2d.h"
#include "draw2dlog.h"
#include "kitpixels.h"
#include "mgraphics.h"

namespace {

using Lines = std::vector<std::string>;

// Words split at spaces and commas, with a letter before a number ("a0.5",
// "@1") split off.
std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    // A word of two or more characters that starts with a letter or '@' and has a digit or '-'
    // second is split after its first character. So "a0.5" gives "a" and "0.5", "@1" gives "@" and
    // "1", and "a-1" gives "a" and "-1". "vf" and "-5" stay whole.
    if (word.size() > 1 && (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '@') &&
        (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '-')) {
      out.push_back(word.substr(0, 1));
      word.erase(0, 1);
    }
    if (!word.empty()) out.push_back(word);
    word.clear();
  };
  // Each space or comma ends the current word and is also kept as a token of its own. Separators
  // must therefore match in number and kind, so "1,2" and "1 2" are never equal.
  for (char c : s) {
    if (c == ' ' || c == ',') {
      flush();
      out.push_back(std::string(1, c));
    } else {
      word += c;
    }
  }
  flush();
  return out;
}

// Lines are equal word by word; numbers within 1e-3.
bool SameLine(const std::string& a, const std::string& b) {
  // Lines with different token counts fail before any number is read, so an extra or missing word
  // can never be excused by the tolerance.
  const std::vector<std::string> ta = Tokens(a), tb = Tokens(b);
  if (ta.size() != tb.size()) return false;
  for (size_t i = 0; i < ta.size(); ++i) {
    // Identical tokens, words and separators included, pass without being parsed.
    if (ta[i] == tb[i]) continue;
    char *ea = nullptr, *eb = nullptr;
    const double va = std::strtod(ta[i].c_str(), &ea), vb = std::strtod(tb[i].c_str(), &eb);
    // A differing pair passes only if strtod reads each token whole: *ea non-zero means trailing
    // text, and ea at the start means no number was read. Both values must also lie within 1e-3.
    // So "vf" against "vi" fails, while "21.0718" against "21.07184" passes.
    if (*ea || *eb || ea == ta[i].c_str() || eb == tb[i].c_str() || std::fabs(va - vb) > 1e-3) return false;
  }
  return true;
}

// Sizes are checked first, then lines in order until the first mismatch. On any mismatch both full
// lists are printed, indented, under a single failure, so a long sequence reports once rather than
// line by line.
void ExpectLines(const Lines& got, const Lines& want) {
  bool same = got.size() == want.size();
  for (size_t i = 0; same && i < got.size(); ++i) same = SameLine(got[i], want[i]);
  if (same) return;
  std::string g, w;
  for (const auto& l : got) g += "  " + l + "\n";
  for (const auto& l : want) w += "  " + l + "\n";
  ADD_FAILURE() << "got\n" << g << "want\n" << w;
}

// Expected numbers are formatted with draw2dlog::Num, and SameLine then allows 1e-3 between them
// and the recorded text.
std::string N(double v) { return draw2dlog::Num(v); }

// The float vertex at angle a (degrees) on the circle (cx, cy, r).
std::string Vf(double cx, double cy, double r, double a) {
  // Each coordinate is narrowed to float before formatting, so the expected text carries float
  // rounding. For Vf(102, 28, 8, 270), cos gives about -1.8e-16 and sin gives -1, so the result is
  // "vf 102 20".
  const double rad = a * 3.14159265358979323846 / 180.0;
  return "vf " + N(static_cast<float>(cx + r * std::cos(rad))) + " " + N(static_cast<float>(cy + r * std::sin(rad)));
}

// A corner arc: a0, a0 + 30, a0 + 60, a0 + 90.
Lines Corner(double cx, double cy, double r, int a0) {
  Lines l;
  // Four points 30 degrees apart, both ends included. Corner(102, 28, 8, 270) gives the points at
  // 270, 300, 330 and 360 degrees: (102, 20), (106, 21.0718), (108.9282, 24) and (110, 28).
  for (int a = a0; a <= a0 + 90; a += 30) l.push_back(Vf(cx, cy, r, a));
  return l;
}

// Joins the parts in the order given, so a sequence can be built from fixed lines and generated
// arcs.
Lines Cat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class ShapesLog : public ::testing::Test {
 protected:
  void SetUp() override {
    Draw2DRecord(true);  // no context: recording keeps GL out
    ResetMGraphicsUnit();
    Begin2D(640, 480);
    // Cleared after Begin2D, so the log is empty when a test starts.
    ClearDraw2DLog();
  }
  // Recording is switched off and the unit is reset again, so state set by one test does not reach
  // the next.
  void TearDown() override {
    Draw2DRecord(false);
    ClearDraw2DLog();
    ResetMGraphicsUnit();
  }
  template <typename F>
  Lines Rec(F f) {
    // Recording is switched on again after each Record, so later draws in the same test stay
    // recorded instead of reaching GL.
    Lines l = draw2dlog::Record(f);
    Draw2DRecord(true);
    return l;
  }
};

// ---- rounded shapes and arcs ------------------------------------------------------

TEST_F(ShapesLog, RoundRectRunsClockwiseWithItsCornerArcs) {
  // Colour 1 is sent before the top-right and top-left corners and colour 2 before the
  // bottom-right, giving a top-to-bottom shade. The bottom-left corner sends no colour and keeps
  // colour 2.
  MSetCols(10, 20, 30, 200, 40, 50, 60, 100);
  // R = 110, B = 80; radii clockwise from the top-left corner.
  const Lines got = Rec([] { MRoundRect(10, 20, 100, 60, 4, 8, 12, 6); });
  const Lines c1 = {"color 10 20 30 200"}, c2 = {"color 40 50 60 100"};
  // Each corner opens with an integer vertex at its arc's first point, followed by four float arc
  // points; the polygon is closed by repeating "vi 102 20". Centres are inset by their radius from
  // R = 110 and B = 80. Top-right has radius 8 and centre (102, 28), bottom-right 12 and (98, 68),
  // bottom-left 6 and (16, 74), top-left 4 and (14, 24).
  ExpectLines(got, Cat({{"disable texture", "begin polygon"}, c1, {"vi 102 20"}, Corner(102, 28, 8, 270), c2,
                        {"vi 110 68"}, Corner(98, 68, 12, 0), {"vi 16 80"}, Corner(16, 74, 6, 90), c1, {"vi 10 24"},
                        Corner(14, 24, 4, 180), {"vi 102 20", "end", "enable texture"}}));
  // One corner written out: the top-right arc of radius 8 around (102, 28).
  ExpectLines(Lines(got.begin() + 4, got.begin() + 8),
              {"vf 102 20", "vf 106 21.0718", "vf 108.9282 24", "vf 110 28"});
}

TEST_F(ShapesLog, RoundFrameIsTheSameArcsAsALineStripClosedByAFloatPoint) {
  MSetCols(10, 20, 30, 200, 40, 50, 60, 100);
  const Lines got = Rec([] { MRoundFrame(10, 20, 100, 60, 4, 8, 12, 6); });
  // Same centres and colours as the filled form, but without the integer lead-in vertices. The
  // strip is drawn with smoothing on and returns to its start with "vf 102 20".
  ExpectLines(got, Cat({{"disable texture", "enable smooth", "begin linestrip", "color 10 20 30 200"},
                        Corner(102, 28, 8, 270), {"color 40 50 60 100"}, Corner(98, 68, 12, 0),
                        Corner(16, 74, 6, 90), {"color 10 20 30 200"}, Corner(14, 24, 4, 180),
                        {"vf 102 20", "end", "disable smooth", "enable texture"}}));
}

TEST_F(ShapesLog, RoundRectWithRadiiZeroIsARectangleOfRepeatedCorners) {
  // With every radius 0, each arc collapses to four copies of its corner. The colour line is still
  // sent three times even though both reset colours are opaque white.
  const Lines got = Rec([] { MRoundRect(5, 6, 7, 8, 0, 0, 0, 0); });
  const Lines tr(4, "vf 12 6"), br(4, "vf 12 14"), bl(4, "vf 5 14"), tl(4, "vf 5 6");
  ExpectLines(got, Cat({{"disable texture", "begin polygon", "color 255 255 255 255", "vi 12 6"}, tr,
                        {"color 255 255 255 255", "vi 12 14"}, br, {"vi 5 14"}, bl,
                        {"color 255 255 255 255", "vi 5 6"}, tl, {"vi 12 6", "end", "enable texture"}}));
}

// The arc points of MPie and MCircle: a0 + 1, a0 + 6, ... while at most a1 + 1.
Lines ArcPoints(double cx, double cy, double r, int64_t a0, int64_t a1) {
  // Starts one degree past a0 and steps by 5 while at most a1 + 1, so 0 to 90 gives 1, 6, ..., 91,
  // which is 19 points. The int64_t bounds let a1 + 1 be formed at the int32_t maximum.
  Lines l;
  for (int64_t a = a0 + 1; a <= a1 + 1; a += 5) l.push_back(Vf(cx, cy, r, static_cast<double>(a)));
  return l;
}

TEST_F(ShapesLog, PieRunsFromTheCentreAlongTheArcAndBackInEitherDirection) {
  // Alpha 0.5 shows as 127, not 128: 0.5 * 255 = 127.5 is truncated.
  SetColor(30, 60, 90);
  SetAlpha(0.5f);
  const Lines want = Cat({{"disable texture", "enable smooth", "begin linestrip", "color 30 60 90 127", "vi 100 100"},
                          ArcPoints(100, 100, 50, 0, 90),
                          {"vi 100 100", "end", "disable smooth", "enable texture"}});
  // Four opening lines, the centre, 19 arc points, then the return to the centre and three closing
  // lines. The assert also guards want[23] below.
  ASSERT_EQ(want.size(), 4u + 1 + 19 + 4);  // 19 arc points, 1 to 91 degrees
  ExpectLines(Rec([] { MPie(100, 100, 50, 0, 90); }), want);
  // Swapping the angles yields the identical list, so the pie always runs from the smaller angle
  // to the larger.
  ExpectLines(Rec([] { MPie(100, 100, 50, 90, 0); }), want);
  EXPECT_TRUE(SameLine(want[5], "vf 149.9924 100.8726"));  // 1 degree: right, a little down
  // want[23] is the last arc point: cos 91° * 50 is about -0.8726 and sin 91° * 50 about 49.9924,
  // around centre (100, 100).
  EXPECT_TRUE(SameLine(want[23], "vf 99.1274 149.9924"));  // 91 degrees: down
}

TEST_F(ShapesLog, CircleChainsLinesFromItsStartAngleInEitherDirection) {
  SetColor(1, 2, 3);
  Lines want;
  // The chain starts at the point for a0 itself, not a0 + 1, then reaches each ArcPoints angle in
  // turn. substr(3) drops the leading "vf ".
  std::string from = Vf(100, 100, 50, 0).substr(3);
  for (int a = 1; a <= 91; a += 5) {
    const std::string to = Vf(100, 100, 50, a).substr(3);
    want.push_back("line " + from + " " + to + " @1,2,3 a1");
    from = to;
  }
  // 19 lines, from 0 to 1 degree, 1 to 6, and so on up to 86 to 91.
  ASSERT_EQ(want.size(), 19u);
  ExpectLines(Rec([] { MCircle(100, 100, 50, 0, 90); }), want);
  ExpectLines(Rec([] { MCircle(100, 100, 50, 90, 0); }), want);
  EXPECT_TRUE(SameLine(want[0], "line 150 100 149.9924 100.8726 @1,2,3 a1"));
}

TEST_F(ShapesLog, FullCircleEndsOneDegreePastItsStart) {
  // 0 to 360 gives the points 1, 6, ..., 361, which is 73 points, so got[77] is the final one at
  // 361 degrees.
  const Lines got = Rec([] { MPie(0, 0, 10, 0, 360); });
  ASSERT_EQ(got.size(), 4u + 1 + 73 + 4);  // 1, 6, ..., 361
  EXPECT_TRUE(SameLine(got[5 + 72], Vf(0, 0, 10, 361)));
}

TEST_F(ShapesLog, ArcsAtLargeAnglesDrawTheSameStepsWithoutOverflow) {
  // Angles at the int32_t limits, where a1 + 1 or a0 + 11 cannot be held in 32 bits. Ten degrees
  // apart gives a0 + 1, a0 + 6 and a0 + 11, which is three points. Equal angles give only a0 + 1.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  struct Row {
    int32_t a0, a1;
  } rows[] = {{kMax - 10, kMax}, {kMax, kMax - 10}, {kMax, kMax}, {kMin, kMin + 10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.a0) + " " + std::to_string(row.a1));
    // min and max reproduce the ordering by smaller angle that the swapped rows rely on.
    const Lines arc = ArcPoints(0, 0, 10, std::min(row.a0, row.a1), std::max(row.a0, row.a1));
    EXPECT_EQ(arc.size(), row.a0 == row.a1 ? 1u : 3u);
    ExpectLines(Rec([&] { MPie(0, 0, 10, row.a0, row.a1); }),
                Cat({{"disable texture", "enable smooth", "begin linestrip", "color 255 255 255 255", "vi 0 0"}, arc,
                     {"vi 0 0", "end", "disable smooth", "enable texture"}}));
    // The circle draws one line per arc point: from a0 to the first point, then between
    // neighbours.
    EXPECT_EQ(Rec([&] { MCircle(0, 0, 10, row.a0, row.a1); }).size(), arc.size());
  }
}

TEST_F(ShapesLog, NegativeAnglesDrawTheArcAsGiven) {
  // -90 to 0 gives the points -89, -84, ..., 1, which is 19 points, unchanged by the negative
  // start.
  ExpectLines(Rec([] { MPie(0, 0, 10, -90, 0); }),
              Cat({{"disable texture", "enable smooth", "begin linestrip", "color 255 255 255 255", "vi 0 0"},
                   ArcPoints(0, 0, 10, -90, 0), {"vi 0 0", "end", "disable smooth", "enable texture"}}));
}

TEST_F(ShapesLog, PieSendsTheLayerColourAndAlphaClamped) {
  struct Row {
    int32_t r, g, b;
    float alpha;
    const char* color;
  } rows[] = {{30, 60, 90, 1.0f, "color 30 60 90 255"},  {300, -5, 256, 0.3f, "color 255 0 255 76"},
              {0, 0, 0, 2.0f, "color 0 0 0 255"},      {0, 0, 0, -0.5f, "color 0 0 0 0"},
              {0, 0, 0, 1e30f, "color 0 0 0 255"},     {0, 0, 0, std::nanf(""), "color 0 0 0 0"}};
  for (const Row& row : rows) {
    SetColor(row.r, row.g, row.b);
    SetAlpha(row.alpha);
    // Equal angles still draw one arc point; only got[3], the colour line, is checked here.
    const Lines got = Rec([] { MPie(0, 0, 10, 0, 0); });
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[3], row.color);
  }
}

// ---- gradient rectangles -------------------------------------------------------

TEST_F(ShapesLog, GradientRectanglesSendTheirColoursPerVertex) {
  // Position and size are x, y, w, h, so MRectH(10, 20, 30, 40) spans x 10..40 and y 20..60.
  // MRectH alone toggles texturing. In it, colour 2 is sent for the right-hand corners and colour
  // 1 for the left-hand ones. MRectFade shades top to bottom and the HFade forms left to right.
  // The float forms keep fractional positions such as 10.5.
  MSetCols(10, 20, 30, 200, 40, 50, 60, 100);
  const std::string c1 = "color 10 20 30 200", c2 = "color 40 50 60 100";
  struct Row {
    const char* name;
    std::function<void()> draw;
    Lines want;
  } rows[] = {
      {"MRectH", [] { MRectH(10, 20, 30, 40); },
       {"disable texture", "begin polygon", c2, "vi 40 60", c1, "vi 10 60", "vi 10 20", c2, "vi 40 20", "end",
        "enable texture"}},
      {"MRectFade", [] { MRectFade(10, 20, 30, 40); },
       {"begin polygon", c1, "vi 10 20", "vi 40 20", c2, "vi 40 60", "vi 10 60", "end"}},
      {"MFadeRect", [] { MFadeRect(10.5f, 20.25f, 30, 40); },
       {"begin polygon", c1, "vf 10.5 20.25", "vf 40.5 20.25", c2, "vf 40.5 60.25", "vf 10.5 60.25", "end"}},
      {"MRectHFade", [] { MRectHFade(10, 20, 30, 40); },
       {"begin polygon", c1, "vi 10 60", "vi 10 20", c2, "vi 40 20", "vi 40 60", "end"}},
      {"MFadeHRect", [] { MFadeHRect(10.5f, 20.25f, 30, 40); },
       {"begin polygon", c1, "vf 10.5 60.25", "vf 10.5 20.25", c2, "vf 40.5 20.25", "vf 40.5 60.25", "end"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectLines(Rec(row.draw), row.want);
  }
}

TEST_F(ShapesLog, GradientChannelsGoOutAsTheirLowEightBits) {
  // Unlike the clamped pie colour, these stored channels wrap to their low byte. For example 300
  // becomes 44, -1 becomes 255, 256 becomes 0, 511 becomes 255, -256 becomes 0, 1000 becomes 232,
  // 7 stays 7 and -2 becomes 254.
  g_bRed = 300;
  g_bGreen = -1;
  g_bBlue = 256;
  g_bAlpha = 511;
  g_bRed2 = -256;
  g_bGreen2 = 1000;
  g_bBlue2 = 7;
  g_bAlpha2 = -2;
  ExpectLines(Rec([] { MRectFade(0, 0, 1, 1); }),
              {"begin polygon", "color 44 255 0 255", "vi 0 0", "vi 1 0", "color 0 232 7 254", "vi 1 1", "vi 0 1",
               "end"});
}

TEST_F(ShapesLog, GradientAlphasCarryTheKitAlphaOfTheirSetter) {
  // The kit alpha scales alphas when they are stored: 255 * 0.5 = 127.5 becomes 127, and 101 * 0.5
  // = 50.5 becomes 50.
  MSetAlpha(0.5f);
  MSetCols(255, 255, 255, 255, 0, 0, 0, 101);
  MSetAlpha(1);  // later changes of the multiplier do not reach stored alphas
  ExpectLines(Rec([] { MFadeRect(0, 0, 1, 1); }),
              {"begin polygon", "color 255 255 255 127", "vf 0 0", "vf 1 0", "color 0 0 0 50", "vf 1 1", "vf 0 1",
               "end"});
}

// ---- layer shapes --------------------------------------------------------------

TEST_F(ShapesLog, CheckerboardCells) {
  struct Row {
    float x, y, w, h, cell;
    Lines want;
  } rows[] = {
      {0, 0, 25, 10, 10,
       {"rect 0 0 10 10 @128,128,128 a1", "rect 10 0 10 10 @200,200,200 a1", "rect 20 0 5 10 @128,128,128 a1"}},
      {0, 0, 20, 15, 10,
       {"rect 0 0 10 10 @128,128,128 a1", "rect 10 0 10 10 @200,200,200 a1", "rect 0 10 10 5 @200,200,200 a1",
        "rect 10 10 10 5 @128,128,128 a1"}},
      // Positions truncate, sizes do not: the cells overlap by the fraction.
      {1.5f, 2.7f, 5, 2.5f, 2.5f,
       {"rect 1 2 2.5 2.5 @128,128,128 a1", "rect 3 2 2.5 2.5 @200,200,200 a1", "rect 5 2 1.5 2.5 @128,128,128 a1",
        "rect 1 4 2.5 1.2 @200,200,200 a1", "rect 3 4 2.5 1.2 @128,128,128 a1", "rect 5 4 1.5 1.2 @200,200,200 a1"}},
      // An empty rectangle still draws its first cell, empty.
      {0, 0, 0, 0, 10, {"rect 0 0 0 0 @128,128,128 a1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.w);
    ExpectLines(Rec([&] { MAlphaGrid(row.x, row.y, row.w, row.h, row.cell); }), row.want);
  }
}

TEST_F(ShapesLog, CheckerboardWithCellsBelowOneOrSizesNotFiniteDrawsNothing) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  struct Row {
    float x, y, w, h, cell;
  } rows[] = {{0, 0, 10, 10, 0.99f}, {0, 0, 10, 10, 0},   {0, 0, 10, 10, -3},  {0, 0, 10, 10, nan},
              {0, 0, 10, 10, inf},   {0, 0, inf, 10, 2},  {0, 0, 10, nan, 2},  {-inf, 0, 10, 10, 2},
              {0, nan, 10, 10, 2}};
  SetColor(1, 2, 3);
  for (const Row& row : rows) {
    EXPECT_TRUE(Rec([&] { MAlphaGrid(row.x, row.y, row.w, row.h, row.cell); }).empty());
    int32_t r, g, b;
    GetColor(r, g, b);
    // The colour still sums to 1 + 2 + 3, so these inputs return before any grey is set.
    EXPECT_EQ(r + g + b, 6);
  }
  // The smallest accepted cell: a 3 by 1 area gives three cells.
  EXPECT_EQ(Rec([] { MAlphaGrid(0, 0, 3, 1, 1); }).size(), 3u);  // a cell of 1 draws
  // Past 2^24 a float position no longer moves by 1: the row ends there.
  EXPECT_EQ(Rec([] { MAlphaGrid(3e7f, 3e7f, 10, 10, 1); }).size(), 1u);
}

TEST_F(ShapesLog, SwatchesFramesAndBevels) {
  MSetAlpha(0.5f);
  SetColor(7, 8, 9);
  struct Row {
    const char* name;
    std::function<void()> draw;
    Lines want;
  } rows[] = {
      {"MFrame", [] { MFrame(10, 10, 20, 5); },
       {"line 10 10 29 10 @7,8,9 a0.5", "line 29 10 29 14 @7,8,9 a0.5", "line 29 14 10 14 @7,8,9 a0.5",
        "line 10 14 10 10 @7,8,9 a0.5"}},
      {"MNullBox", [] { MNullBox(0, 0, 10, 8); },
       {"rect 1 1 8 6 @1,1,1 a0.1", "line 0 0 9 0 @10,10,10 a1", "line 9 0 9 7 @10,10,10 a1",
        "line 9 7 0 7 @10,10,10 a1", "line 0 7 0 0 @10,10,10 a1", "line 0 0 10 8 @10,10,10 a1",
        "line 0 8 10 0 @10,10,10 a1"}},
      {"MColorBox", [] { MColorBox(0, 0, 20, 10, 10, 250, 100, 20, 102); },
       {"rect 0 0 10 10 @128,128,128 a0.5", "rect 10 0 10 10 @200,200,200 a0.5", "rect 1 1 18 8 @250,100,20 a0.4",
        "line 0 0 19 0 @10,10,10 a1", "line 19 0 19 9 @10,10,10 a1", "line 19 9 0 9 @10,10,10 a1",
        "line 0 9 0 0 @10,10,10 a1"}},
      {"MFrame3d raised", [] { MFrame3d(10, 20, 30, 40, 0); },
       {"line 10 59 10 20 @255,255,255 a0.15", "line 10 20 39 20 @255,255,255 a0.15",
        "line 39 20 39 59 @0,0,0 a0.15", "line 39 59 10 59 @0,0,0 a0.15"}},
      {"MFrame3d sunken", [] { MFrame3d(10, 20, 30, 40, 5); },
       {"line 10 59 10 20 @0,0,0 a0.15", "line 10 20 39 20 @0,0,0 a0.15", "line 39 20 39 59 @255,255,255 a0.15",
        "line 39 59 10 59 @255,255,255 a0.15"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetColor(7, 8, 9);
    SetAlpha(0.5f);
    ExpectLines(Rec(row.draw), row.want);
  }
}

TEST_F(ShapesLog, MarksArrowsAndCallout) {
  struct Row {
    const char* name;
    std::function<void()> draw;
    Lines want;
  } rows[] = {
      {"MDrawDiamond filled", [] { MDrawDiamond(50, 40, 6, 1); },
       {"begin polygon", "color 250 140 60 255", "vi 51 35", "vi 57 41", "vi 50 46", "vi 44 41", "end",
        "line 50 34 56 40 @170,170,170 a1", "line 56 40 50 46 @170,170,170 a1", "line 50 46 44 40 @170,170,170 a1",
        "line 44 40 50 34 @170,170,170 a1"}},
      {"MDrawDiamond", [] { MDrawDiamond(50, 40, 6, 0); },
       {"line 50 34 56 40 @170,170,170 a1", "line 56 40 50 46 @170,170,170 a1", "line 50 46 44 40 @170,170,170 a1",
        "line 44 40 50 34 @170,170,170 a1"}},
      {"MDrawDiamondIn", [] { MDrawDiamondIn(50, 40, 6); },
       {"line 54 40 50 44 @140,140,140 a1", "line 46 40 54 40 @140,140,140 a1", "line 46 40 50 44 @140,140,140 a1"}},
      {"MDrawDiamondOut", [] { MDrawDiamondOut(50, 40, 6); },
       {"line 54 44 50 40 @140,140,140 a1", "line 46 44 54 44 @140,140,140 a1", "line 46 44 50 40 @140,140,140 a1"}},
      {"MAngleLine", [] { MAngleLine(10, 10, 20, 90); }, {"line 10 10 10 30 @7,8,9 a1"}},
      {"MUpArrow", [] { MUpArrow(100, 100, u"up"); },
       {"line 100 100 100 70 @7,8,9 a1", "line 100 70 97 75 @7,8,9 a1", "line 100 70 103 75 @7,8,9 a1",
        "text 98 50 \"up\" @7,8,9 a1 s1,1"}},
      {"MRightArrow", [] { MRightArrow(100, 100, u"go"); },
       {"line 100 100 130 100 @7,8,9 a1", "line 130 100 125 97 @7,8,9 a1", "line 130 100 125 103 @7,8,9 a1",
        "text 125 82 \"go\" @7,8,9 a1 s1,1"}},
      {"MRectUp", [] { MRectUp(10, 20, 100, 50, 60); },
       {"line 10 35 44 35 @255,255,255 a0.34", "line 44 35 59 20 @255,255,255 a0.34",
        "line 60 20 75 35 @255,255,255 a0.34", "line 75 35 110 35 @255,255,255 a0.34", "rect 10 35 100 35 @0,0,0 a0.3",
        "begin polygon", "colorb 0 0 0 51", "vi 75 35", "vi 45 35", "vi 60 20", "vi 75 35", "end", "begin polygon",
        "colorb 0 0 0 0", "vi 10 50", "colorb 0 0 0 30", "vi 10 35", "vi 110 35", "colorb 0 0 0 0", "vi 110 50",
        "end"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetColor(7, 8, 9);
    SetAlpha(1);
    ExpectLines(Rec(row.draw), row.want);
  }
}

TEST_F(ShapesLog, LayerLinesOfTheShapesIncludeTheirLastPixel) {
  const Lines got = Rec([] {
    MFrame(0, 0, 4, 4);
    MCircle(0, 0, 5, 0, 10);
    MDrawDiamond(5, 5, 3, 0);
    MFrame3d(0, 0, 4, 4, 0);
    MUpArrow(5, 40, u"");
  });
  // No line of these shapes carries the "nolast" marker, so each layer line includes its end
  // pixel.
  for (const std::string& l : got) EXPECT_EQ(l.find("nolast"), std::string::npos) << l;
}

// ---- what each shape leaves set -----------------------------------------------------

// Texturing, smoothing and GL colour as the recorded raw calls leave them.
struct GLLeft {
  // The defaults "untouched" and "none" stand for logs that hold no such call.
  std::string texture = "untouched", smooth = "untouched", color = "none";
};

GLLeft Replay(const std::vector<Draw2DOp>& ops) {
  GLLeft left;
  for (const Draw2DOp& op : ops) {
    // Later lines overwrite earlier ones, so each field ends as the last state sent. The prefix
    // test catches both "color" and "colorb".
    const std::string l = draw2dlog::Line(op);
    if (l == "enable texture") left.texture = "on";
    if (l == "disable texture") left.texture = "off";
    if (l == "enable smooth") left.smooth = "on";
    if (l == "disable smooth") left.smooth = "off";
    if (l.rfind("color", 0) == 0) left.color = l;
  }
  return left;
}

TEST_F(ShapesLog, WhatEachShapeLeavesSet) {
  MSetCols(10, 20, 30, 200, 40, 50, 60, 100);
  // "same" means the shape leaves the layer colour as it was set before each row: 11, 22, 33.
  const std::string c1 = "color 10 20 30 200", c2 = "color 40 50 60 100", same = "11,22,33";
  struct Row {
    const char* name;
    std::function<void()> draw;
    std::string color;  // 2D colour after
    float alpha;        // 2D alpha after
    std::string texture, smooth, glColor;
  } rows[] = {
      {"MDrawDiamond", [] { MDrawDiamond(9, 9, 4, 1); }, "170,170,170", 0.6f, "untouched", "untouched",
       "color 250 140 60 255"},
      {"MDrawDiamondIn", [] { MDrawDiamondIn(9, 9, 4); }, "140,140,140", 0.6f, "untouched", "untouched", "none"},
      {"MDrawDiamondOut", [] { MDrawDiamondOut(9, 9, 4); }, "140,140,140", 0.6f, "untouched", "untouched", "none"},
      {"MRoundRect", [] { MRoundRect(0, 0, 20, 20, 3, 3, 3, 3); }, same, 0.6f, "on", "untouched", c1},
      {"MRoundFrame", [] { MRoundFrame(0, 0, 20, 20, 3, 3, 3, 3); }, same, 0.6f, "on", "off", c1},
      {"MRectH", [] { MRectH(0, 0, 9, 9); }, same, 0.6f, "on", "untouched", c2},
      {"MFadeRect", [] { MFadeRect(0, 0, 9, 9); }, same, 0.6f, "untouched", "untouched", c2},
      {"MFadeHRect", [] { MFadeHRect(0, 0, 9, 9); }, same, 0.6f, "untouched", "untouched", c2},
      {"MRectFade", [] { MRectFade(0, 0, 9, 9); }, same, 0.6f, "untouched", "untouched", c2},
      {"MRectHFade", [] { MRectHFade(0, 0, 9, 9); }, same, 0.6f, "untouched", "untouched", c2},
      {"MAlphaGrid odd", [] { MAlphaGrid(0, 0, 30, 10, 10); }, "128,128,128", 0.6f, "untouched", "untouched", "none"},
      {"MAlphaGrid even", [] { MAlphaGrid(0, 0, 20, 20, 10); }, "128,128,128", 0.6f, "untouched", "untouched", "none"},
      {"MAlphaGrid 2 by 1", [] { MAlphaGrid(0, 0, 20, 10, 10); }, "200,200,200", 0.6f, "untouched", "untouched",
       "none"},
      {"MNullBox", [] { MNullBox(0, 0, 9, 9); }, "10,10,10", 1, "untouched", "untouched", "none"},
      {"MColorBox", [] { MColorBox(0, 0, 9, 9, 3, 1, 2, 3, 4); }, "10,10,10", 1, "untouched", "untouched", "none"},
      {"MFrame", [] { MFrame(0, 0, 9, 9); }, same, 0.6f, "untouched", "untouched", "none"},
      {"MFrame3d raised", [] { MFrame3d(0, 0, 9, 9, 0); }, "0,0,0", 0.8f, "untouched", "untouched", "none"},
      {"MFrame3d sunken", [] { MFrame3d(0, 0, 9, 9, 1); }, "255,255,255", 0.8f, "untouched", "untouched", "none"},
      {"MAngleLine", [] { MAngleLine(0, 0, 9, 45); }, same, 0.6f, "untouched", "untouched", "none"},
      {"MPie", [] { MPie(9, 9, 5, 0, 90); }, same, 0.6f, "on", "off", "color 11 22 33 153"},
      {"MCircle", [] { MCircle(9, 9, 5, 0, 90); }, same, 0.6f, "untouched", "untouched", "none"},
      {"MUpArrow", [] { MUpArrow(50, 50, u"a"); }, same, 0.6f, "untouched", "untouched", "none"},
      {"MRightArrow", [] { MRightArrow(50, 50, u"a"); }, same, 0.6f, "untouched", "untouched", "none"},
      {"MRectUp", [] { MRectUp(0, 0, 40, 40, 20); }, "0,0,0", 0.3f, "untouched", "untouched", "colorb 0 0 0 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from kit alpha 0.8, layer alpha 0.6 and colour 11, 22, 33. The log is
    // cleared right before the draw, so Replay sees only that shape's raw calls.
    MSetAlpha(0.8f);
    SetAlpha(0.6f);
    SetColor(11, 22, 33);
    ClearDraw2DLog();
    row.draw();
    int32_t r, g, b;
    GetColor(r, g, b);
    EXPECT_EQ(std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b), row.color);
    EXPECT_FLOAT_EQ(GetAlpha(), row.alpha);
    const GLLeft left = Replay(Draw2DLog());
    EXPECT_EQ(left.texture, row.texture);
    EXPECT_EQ(left.smooth, row.smooth);
    EXPECT_EQ(left.color, row.glColor);
    // No shape changes the kit alpha itself, even those that draw with alphas derived from it.
    EXPECT_FLOAT_EQ(g_fAlpha, 0.8f);
  }
}

// ---- pixels ----------------------------------------------------------------------

class ShapePixels : public KitPixelsTest {
 protected:
  bool Black(int x, int y) { return Near(At(x, y), 0, 0, 0, 0); }
};

TEST_F(ShapePixels, VerticalFadeRunsDownAndTheMaskCutsItWhereAlphaFallsBelowHalf) {
  // Alpha falls from 255 at the top to 0 at the bottom over 100 rows, so it crosses half near y
  // 70. Rows up to 68 are lit and rows from 71 are black; the two boundary rows are not checked.
  // Columns 20..59 are covered.
  MSetCols(255, 0, 0, 255, 0, 0, 255, 0);
  MRectFade(20, 20, 40, 100);  // alpha 1 at the top to 0 at the bottom
  const Pixel top = At(40, 21), mid = At(40, 60);
  EXPECT_GT(top.r, 240);
  EXPECT_LT(top.b, 15);
  EXPECT_GT(mid.b, 60);  // bluer further down
  EXPECT_LT(mid.r, top.r);
  for (int y = 20; y <= 68; ++y) EXPECT_FALSE(Black(40, y)) << y;
  for (int y = 71; y < 125; ++y) EXPECT_TRUE(Black(40, y)) << y;
  EXPECT_TRUE(Black(19, 30));
  EXPECT_TRUE(Black(60, 30));
  EXPECT_FALSE(Black(59, 30));
}

TEST_F(ShapePixels, HorizontalFadesRunLeftToRight) {
  // Colour 1 has alpha 0 and colour 2 alpha 255, so on each 100-wide shape the cut falls near x
  // 70. All three horizontal forms must cut at the same column.
  MSetCols(0, 255, 0, 0, 255, 255, 255, 255);  // colour 2 opaque on the right
  MRectHFade(20, 20, 100, 10);
  MFadeHRect(20, 40, 100, 10);
  MRectH(20, 60, 100, 10);
  for (int y : {25, 45, 65}) {
    SCOPED_TRACE(y);
    for (int x = 20; x <= 68; ++x) EXPECT_TRUE(Black(x, y)) << x;
    for (int x = 71; x < 120; ++x) EXPECT_FALSE(Black(x, y)) << x;
    EXPECT_TRUE(Near(At(119, y), 255, 255, 255, 6));
    // Colour 2 carries red 255 and colour 1 none, so the visible part grows redder toward the
    // right.
    EXPECT_LT(At(75, y).r, At(115, y).r);
  }
  EXPECT_TRUE(Black(120, 25));
}

TEST_F(ShapePixels, FrameCoversItsEdgePixelsOnly) {
  SetColor(255, 255, 0);
  MFrame(10, 10, 20, 5);
  // A one-pixel margin around the 20 by 5 frame is scanned too. Only the four edge runs may be
  // lit; the inside and the margin must stay black.
  for (int y = 8; y <= 16; ++y)
    for (int x = 8; x <= 31; ++x) {
      const bool edge = (x == 10 || x == 29) && y >= 10 && y <= 14;
      const bool row = (y == 10 || y == 14) && x >= 10 && x <= 29;
      EXPECT_EQ(!Black(x, y), edge || row) << x << "," << y;
    }
}

TEST_F(ShapePixels, BevelSwapsItsEdgesWhenSunken) {
  // A mid-grey background, read back as 127, shows whether a bevel line was drawn over it.
  glClearColor(0.5f, 0.5f, 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  MSetAlpha(1);  // bevel alpha 0.3: vanishes under the mask
  MFrame3d(10, 10, 20, 20, 0);
  EXPECT_TRUE(Near(At(10, 20), 127, 127, 127, 1));
  MSetAlpha(2);  // 0.6: drawn
  MFrame3d(10, 10, 20, 20, 0);
  MFrame3d(40, 10, 20, 20, 1);
  EXPECT_TRUE(Near(At(10, 20), 255, 255, 255));  // raised: light left and top
  EXPECT_TRUE(Near(At(20, 10), 255, 255, 255));
  EXPECT_TRUE(Near(At(29, 20), 0, 0, 0));
  EXPECT_TRUE(Near(At(20, 29), 0, 0, 0));
  EXPECT_TRUE(Near(At(40, 20), 0, 0, 0));  // sunken: dark left and top
  EXPECT_TRUE(Near(At(59, 20), 255, 255, 255));
}

TEST_F(ShapePixels, CheckerboardCellsAreGreyAndStopAtTheRectangle) {
  // Columns start at 40, 50 and 60, the last only 5 wide up to 64. Rows start at 10 and 20. The
  // probes at (40, 20) and (64, 29) fall in second-row cells, whose colours are swapped.
  MAlphaGrid(40, 10, 25, 20, 10);
  struct Probe {
    int x, y, grey;
  } probes[] = {{40, 10, 128}, {49, 19, 128}, {50, 10, 200}, {59, 19, 200}, {60, 10, 128}, {64, 19, 128},
                {40, 20, 200}, {50, 25, 128}, {64, 29, 200}};
  for (const Probe& p : probes) EXPECT_TRUE(Near(At(p.x, p.y), p.grey, p.grey, p.grey)) << p.x << "," << p.y;
  EXPECT_TRUE(Black(65, 15));
  EXPECT_TRUE(Black(39, 15));
  EXPECT_TRUE(Black(50, 30));
  EXPECT_TRUE(Black(50, 9));
}

TEST_F(ShapePixels, ColourBoxCoversFromAlpha128) {
  struct Row {
    int32_t a;
    bool covers;
  } rows[] = {{0, false}, {127, false}, {128, true}, {255, true}};
  int x = 10;
  for (const Row& row : rows) {
    // Boxes sit 40 apart and are 30 wide, so neither checks reads a neighbour.
    MColorBox(static_cast<float>(x), 10, 30, 30, 10, 0, 200, 0, row.a);
    SCOPED_TRACE(row.a);
    const Pixel inner = At(x + 5, 15), inner2 = At(x + 15, 15);
    if (row.covers) {
      EXPECT_TRUE(Near(inner, 0, 200, 0));
      EXPECT_TRUE(Near(inner2, 0, 200, 0));
    } else {
      EXPECT_TRUE(Near(inner, 128, 128, 128));
      EXPECT_TRUE(Near(inner2, 200, 200, 200));
    }
    EXPECT_TRUE(Near(At(x, 20), 10, 10, 10));  // the frame
    EXPECT_TRUE(Near(At(x + 29, 39), 10, 10, 10));
    x += 40;
  }
}

TEST_F(ShapePixels, NullBoxShowsItsFrameAndDiagonalsOnly) {
  MNullBox(10, 10, 21, 21);
  EXPECT_TRUE(Near(At(10, 20), 10, 10, 10));
  EXPECT_TRUE(Near(At(20, 20), 10, 10, 10));  // where the diagonals cross
  // The fill's alpha of 0.1 is below the mask's half, so only the lines remain.
  EXPECT_TRUE(Black(14, 22));                 // the faint fill vanishes
}

TEST_F(ShapePixels, FilledRoundRectIsInItsColourWithCutCorners) {
  // Both colours are equal, so the shade is flat. (21, 21) lies about 15.6 from the top-left arc
  // centre (32, 32), which is past the radius of 12.
  MSetCols(40, 160, 220, 255, 40, 160, 220, 255);
  MRoundRect(20, 20, 80, 60, 12, 12, 12, 12);
  EXPECT_TRUE(Near(At(60, 50), 40, 160, 220));
  EXPECT_TRUE(Near(At(60, 21), 40, 160, 220));
  EXPECT_TRUE(Near(At(21, 50), 40, 160, 220));
  EXPECT_TRUE(Black(21, 21));  // outside each corner arc
  EXPECT_TRUE(Black(98, 21));
  EXPECT_TRUE(Black(98, 78));
  EXPECT_TRUE(Black(21, 78));
  EXPECT_TRUE(Black(60, 81));
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);  // left on, though off before
  float c[4];
  // The last colour the round rectangle sent is colour 1, for its top-left corner, and it stays
  // current.
  glGetFloatv(GL_CURRENT_COLOR, c);
  EXPECT_NEAR(c[0] * 255, 40, 0.5);
  EXPECT_NEAR(c[2] * 255, 220, 0.5);
}

TEST_F(ShapePixels, RoundRectShadesFromColourOneAtTheTopToColourTwoAtTheBottom) {
  MSetCols(255, 0, 0, 255, 0, 0, 255, 255);
  // Zero radii make a plain rectangle, so rows 20 and 119 show nearly pure colour 1 and colour 2.
  MRoundRect(20, 20, 40, 100, 0, 0, 0, 0);
  const Pixel top = At(40, 20), bottom = At(40, 119);
  EXPECT_GT(top.r, 245);
  EXPECT_LT(top.b, 10);
  EXPECT_GT(bottom.b, 245);
  EXPECT_LT(bottom.r, 10);
  // Texturing left on by the round rectangle does not disturb the next shapes.
  MRectFade(80, 20, 10, 10);
  EXPECT_GT(At(85, 20).r, 230);  // row 20 of ten: 95 % colour 1
  EXPECT_LT(At(85, 20).b, 20);
}

TEST_F(ShapePixels, RoundFrameAndPieDrawOutlinesOnly) {
  MSetCols(255, 255, 255, 255, 255, 255, 255, 255);
  MRoundFrame(20, 20, 80, 60, 10, 10, 10, 10);
  // As in the log test, the round frame ends with smoothing off and texturing on.
  EXPECT_EQ(glIsEnabled(GL_LINE_SMOOTH), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
  // Edges on whole coordinates light the row (column) on one side or the other.
  EXPECT_TRUE(!Black(60, 19) || !Black(60, 20));
  EXPECT_TRUE(!Black(19, 50) || !Black(20, 50));
  EXPECT_TRUE(Black(60, 50));
  SetColor(255, 0, 0);
  // The outline runs from the centre (160, 100) along 0 degrees to (200, 100), round the arc, and
  // back from the 91-degree point near (159.3, 140). (159, 120) lies on that return radius.
  MPie(160, 100, 40, 0, 90);
  EXPECT_FALSE(Black(180, 100));  // the radius along 0 degrees
  EXPECT_TRUE(Black(170, 110));   // inside the slice
  EXPECT_TRUE(Black(140, 100));   // outside it
  EXPECT_GT(At(159, 120).r, 100);  // the radius back from 91 degrees
}

}  // namespace
