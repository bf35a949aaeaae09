// Buttons and check boxes: the style decoder and the looks read from the 2D
// layer's recording and the kit state they leave; pixels of the looks; the
// texts that carry numbers; a sheet of every look for a person to look at.
#include "gltest.h"  // GLEW before gl.h

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "draw2d.h"
#include "draw2dlog.h"
#include "image.h"
#include "mbutton.h"
#include "mbuttonlooks.h"
#include "mgraphics.h"
#include "mimage.h"
#include "tempdir.h"

// Allocations counted while g_countNew is set; the sanitizers keep their own
// operator new, so the count is taken only without them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIT_SANITIZED 1
#endif
#ifndef KIT_SANITIZED
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static bool g_countNew = false;
static int g_newCount = 0;
void* operator new(std::size_t n) {
  if (g_countNew) ++g_newCount;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using draw2dlog::Record;
using Lines = std::vector<std::string>;

struct RGB {
  int r, g, b;
  bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const RGB& c) { return os << c.r << "," << c.g << "," << c.b; }

RGB ColOf(const TMColor& c) { return {c.GetRed(), c.GetGreen(), c.GetBlue()}; }

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMGraphicsUnit();
    ResetMGraphicsUnit();
  }
  void TearDown() override {
    Draw2DRecord(false);
    ClearDraw2DLog();
  }
};

// A plain button call with the rectangle (10, 10, 120, 80).
int32_t Button(int32_t style, int32_t pressed = 0, int32_t highlight = 0, int32_t over = 0,
               const String& text = u"", int32_t align = 0, int32_t ext = 0) {
  return MButton(10, 10, 120, 80, ext, style, align, ImageUnknown, 0, text, pressed, highlight, over, 0);
}

// "color r g b a" lines of a recording.
struct GLColour {
  int r, g, b, a;
};
std::vector<GLColour> Colours(const Lines& lines) {
  std::vector<GLColour> out;
  for (const std::string& l : lines) {
    GLColour c;
    if (std::sscanf(l.c_str(), "color %d %d %d %d", &c.r, &c.g, &c.b, &c.a) == 4) out.push_back(c);
  }
  return out;
}

std::string Str(int r, int g, int b) { return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b); }

// The colour after "@" of the first line of a kind ("rect", "text", ...).
std::string FirstDrawColour(const Lines& lines, const std::string& kind) {
  for (const std::string& l : lines)
    if (l.rfind(kind + " ", 0) == 0) {
      const size_t at = l.find(" @");
      return l.substr(at + 2, l.find(' ', at + 2) - at - 2);
    }
  return "";
}

bool Has(const Lines& lines, const std::string& prefix) {
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

// Each raw shape as "mode c1 a1 c2 a2 x minX..maxX": its mode, its first two
// colours and the horizontal extent of its vertices.
std::vector<std::string> Shapes(const Lines& lines) {
  std::vector<std::string> out;
  std::string mode;
  std::vector<std::string> cols;
  double lo = 1e9, hi = -1e9;
  for (const std::string& l : lines) {
    char m[32];
    GLColour c;
    double x, y;
    if (std::sscanf(l.c_str(), "begin %31s", m) == 1) {
      mode = m;
      cols.clear();
      lo = 1e9;
      hi = -1e9;
    } else if (std::sscanf(l.c_str(), "color %d %d %d %d", &c.r, &c.g, &c.b, &c.a) == 4) {
      if (cols.size() < 2) cols.push_back(Str(c.r, c.g, c.b) + " " + std::to_string(c.a));
    } else if (std::sscanf(l.c_str(), "v%*c %lf %lf", &x, &y) == 2) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    } else if (l == "end") {
      std::string s = mode;
      for (const std::string& col : cols) s += " " + col;
      out.push_back(s + " x " + draw2dlog::Num(lo) + ".." + draw2dlog::Num(hi));
    }
  }
  return out;
}

// Which look a recording of Button(...) with the empty text shows, and its
// tint: the colour that tells a coloured look apart. g is the multiplier the
// look drew with.
struct Look {
  std::string name, tint;
};
Look Classify(const Lines& lines, float g) {
  if (lines.empty()) return {"none", ""};
  auto scaled = [g](int a) { return static_cast<int>(a * static_cast<double>(g)); };
  const std::string& first = lines.front();
  if (first.rfind("rect", 0) == 0) return {Has(lines, "begin") ? "flat3d" : "flat", FirstDrawColour(lines, "rect")};
  if (first.rfind("line", 0) == 0) return {"key", FirstDrawColour(lines, "rect")};
  if (Has(lines, "subimage")) return {"routing", ""};
  const std::vector<GLColour> cols = Colours(lines);
  if (cols.empty()) {
    // Text only: the round button's shadowed text, or the text look's one line.
    int texts = 0;
    for (const std::string& l : lines) texts += l.rfind("text", 0) == 0;
    return {texts == 2 ? "round" : "text", ""};
  }
  const GLColour& c = cols.front();
  const std::string rgb = Str(c.r, c.g, c.b);
  if (rgb == "20,20,20" || rgb == "150,150,150" || rgb == "0,100,0") return {"led", rgb};
  if (rgb == "13,121,111" || rgb == "53,171,161") return {"text", rgb};
  if (rgb == "0,0,0" && c.a == scaled(160)) {
    for (const GLColour& b : cols)
      if (b.a == scaled(255)) return {"pill", Str(b.r, b.g, b.b)};
    return {"pill", "?"};
  }
  if (rgb == "0,0,0" && c.a == scaled(30)) {
    for (const GLColour& b : cols)
      if (b.a == scaled(220)) return {"segment", Str(b.r, b.g, b.b)};
    return {"segment", "uncoded"};
  }
  if (rgb == "0,0,0" && c.a == scaled(255)) {
    for (const GLColour& b : cols)
      if (b.a == scaled(150)) return {"round", Str(b.r, b.g, b.b)};
  }
  return {"?", rgb};
}

// ---- the decoder -------------------------------------------------------------------

TEST_F(ButtonTest, DecoderTableOverStyleValues) {
  constexpr int32_t C = 2048;  // colour code 1
  const RGB marker{1, 2, 3}, lightgrey{148, 148, 148}, dark41{30, 30, 30};
  struct Row {
    int32_t style, pressed;
    const char* look;
    std::string tint;
    std::optional<RGB> appCol;  // AppCol after the call
    float g;                    // g_fAlpha after the call (and while drawing)
  };
  const std::vector<Row> rows = {
      // Each look by its number; flags and bit 8 removed.
      {0, 0, "flat", "148,148,148", lightgrey, 1},
      {0, 1, "flat", "128,128,128", lightgrey, 1},
      {99, 0, "flat", "148,148,148", lightgrey, 0.5f},  // 99 holds StyleDim: 35 dimmed
      {1, 0, "flat3d", "148,148,148", lightgrey, 1},
      {1 + 0x100, 1, "flat3d", "128,128,128", lightgrey, 1},
      {2, 0, "led", "20,20,20", lightgrey, 1},
      {6, 1, "led", "20,20,20", lightgrey, 1},
      {8, 0, "key", "148,148,148", lightgrey, 1},
      {8, 1, "key", "198,198,198", RGB{198, 198, 198}, 1},
      {12, 0, "key", "148,148,148", lightgrey, 1},
      {14, 1, "none", "", lightgrey, 1},
      {16, 1, "round", "148,148,148", lightgrey, 1},
      {16, 0, "round", "", lightgrey, 1},
      {27, 0, "routing", "", lightgrey, 1},
      {32, 0, "pill", "190,190,190", dark41, 1},
      {128, 1, "text", "13,121,111", lightgrey, 1},
      {128, 0, "text", "", lightgrey, 1},
      {130, 0, "segment", "uncoded", RGB{255, 255, 255}, 1},
      {134, 1, "segment", "uncoded", RGB{255, 255, 255}, 1},
      {135, 0, "segment", "uncoded", lightgrey, 1},
      {512, 0, "segment", "uncoded", lightgrey, 1},
      // With a colour code: AppCol takes it, the flat looks ignore it.
      {0 + 5 * C, 0, "flat", "148,148,148", RGB{230, 10, 0}, 1},
      {0 + 49 * C, 0, "flat", "148,148,148", marker, 1},
      {512 + 3 * C, 0, "flat", "148,148,148", RGB{133, 102, 222}, 1},
      {0x200 + 5, 0, "flat", "148,148,148", lightgrey, 1},
      {8 + 12 * C, 0, "key", "40,210,40", RGB{40, 210, 40}, 1},
      {8 + 12 * C, 1, "key", "90,255,90", RGB{90, 255, 90}, 1},
      {16 + 4 * C, 1, "round", "255,0,128", RGB{255, 0, 128}, 1},
      {32 + 13 * C, 0, "pill", "70,250,70", dark41, 1},
      {130 + 2 * C, 0, "segment", "16,65,156", RGB{255, 255, 255}, 1},
      {135 + 2 * C, 0, "segment", "16,65,156", RGB{16, 65, 156}, 1},
      {135 + 2 * C, 1, "segment", "16,65,156", RGB{16, 65, 156}, 1},
      // Colour when pressed: the code held back while not pressed.
      {32 + 0x400 + 5 * C, 0, "pill", "190,190,190", dark41, 1},
      {32 + 0x400 + 5 * C, 1, "pill", "230,10,0", dark41, 1},
      {8 + 0x400 + 12 * C, 0, "key", "148,148,148", lightgrey, 1},
      {8 + 0x400 + 12 * C, 1, "key", "90,255,90", RGB{90, 255, 90}, 1},
      {0 + 0x400 + 5 * C, 0, "flat", "148,148,148", lightgrey, 1},
      {0 + 0x400 + 5 * C, 1, "flat", "128,128,128", RGB{230, 10, 0}, 1},
      {135 + 0x400 + 2 * C, 0, "segment", "73,73,73", RGB{73, 73, 73}, 1},
      {2 + 0x400, 0, "led", "20,20,20", lightgrey, 1},
      {2 + 0x400, 1, "flat", "128,128,128", lightgrey, 1},
      // Dim: the multiplier halved (and kept); round's lit body ends it.
      {0 + StyleDim, 0, "flat", "148,148,148", lightgrey, 0.5f},
      {8 + StyleDim + 12 * C, 0, "key", "40,210,40", RGB{40, 210, 40}, 0.5f},
      {32 + StyleDim + 0x100, 0, "pill", "190,190,190", dark41, 0.5f},
      {135 + StyleDim + 2 * C, 0, "segment", "16,65,156", RGB{16, 65, 156}, 0.5f},
      {16 + StyleDim + 0x100, 1, "round", "148,148,148", lightgrey, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("style " + std::to_string(row.style) + " pressed " + std::to_string(row.pressed));
    ResetMGraphicsUnit();
    AppCol->SetCol(marker.r, marker.g, marker.b);
    const Lines lines = Record([&] { Button(row.style, row.pressed); });
    // Round draws its lit body with the halved multiplier, then sets it to 1.
    const float gDraw = row.style == 16 + StyleDim + 0x100 ? 0.5f : row.g;
    const Look look = Classify(lines, gDraw);
    EXPECT_EQ(look.name, row.look);
    EXPECT_EQ(look.tint, row.tint);
    if (row.appCol) {
      EXPECT_EQ(ColOf(*AppCol), *row.appCol);
    }
    EXPECT_FLOAT_EQ(g_fAlpha, row.g);
    EXPECT_FLOAT_EQ(GetAlpha(), row.g);  // not hovered: the 2D alpha back at the multiplier
  }
}

TEST_F(ButtonTest, DimCompoundsOverCalls) {
  Button(0 + StyleDim);
  EXPECT_FLOAT_EQ(g_fAlpha, 0.5f);
  Button(8 + StyleDim);
  EXPECT_FLOAT_EQ(g_fAlpha, 0.25f);
  EXPECT_FLOAT_EQ(GetAlpha(), 0.25f);
  // A plain call keeps the multiplier; the flat look's bevel draws at g * 0.3.
  const Lines lines = Record([] { Button(0); });
  EXPECT_EQ(lines.at(1).substr(lines.at(1).find(" a")), " a0.075000003");
  EXPECT_FLOAT_EQ(g_fAlpha, 0.25f);
}

TEST_F(ButtonTest, FlatLooksDrawInOrder) {
  using L = Lines;
  // Flat, highlighted: face, bevel, text, white overlay at g * 0.2.
  L lines = Record([] { Button(0, 0, 1, 0, u"Hi"); });
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "rect 10 10 120 80 @148,148,148 a1");
  EXPECT_EQ(lines[1], "line 10 89 10 10 @255,255,255 a0.300000012");
  EXPECT_EQ(lines[5].substr(0, 8), "text 10 ");
  EXPECT_EQ(lines[6], "rect 10 10 120 80 @255,255,255 a0.200000003");
  // Flat 3D, pressed: sunken bevel (dark top-left) and the fade 128 -> 255 at 30.
  lines = Record([] { Button(1, 1); });
  EXPECT_EQ(lines[0], "rect 10 10 120 80 @128,128,128 a1");
  EXPECT_EQ(lines[1], "line 10 89 10 10 @0,0,0 a0.300000012");
  const std::vector<GLColour> cols = Colours(lines);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(Str(cols[0].r, cols[0].g, cols[0].b) + " " + std::to_string(cols[0].a), "128,128,128 30");
  EXPECT_EQ(Str(cols[1].r, cols[1].g, cols[1].b) + " " + std::to_string(cols[1].a), "255,255,255 30");
}

TEST_F(ButtonTest, TextAndRoutingFillsTakeTheHighlightColours) {
  struct Row {
    int32_t style, pressed, highlight;
    std::string fill;  // first GL colour, "" for none
  };
  const Row rows[] = {
      {128, 1, 0, "13,121,111 255"}, {128, 0, 1, "53,171,161 255"}, {128, 1, 1, "53,171,161 255"},
      {128, 0, 0, ""},               {27, 1, 0, "13,121,111 70"},   {27, 0, 1, "53,171,161 70"},
      {27, 0, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.style);
    const std::vector<GLColour> cols = Colours(Record([&] { Button(row.style, row.pressed, row.highlight, 0, u"5"); }));
    if (row.fill.empty()) {
      EXPECT_TRUE(cols.empty());
      continue;
    }
    ASSERT_EQ(cols.size(), 3u);  // both gradient colours the same
    for (const GLColour& c : cols) EXPECT_EQ(Str(c.r, c.g, c.b) + " " + std::to_string(c.a), row.fill);
  }
}

// ---- texts that carry numbers -------------------------------------------------------

TEST_F(ButtonTest, RoutingFrameFromText) {
  const std::pair<const char16_t*, int32_t> rows[] = {
      {u"7", 7},   {u"0", 0},    {u"9", 9},     {u"10", 0},  {u"12", 0}, {u"-1", 0},   {u"x", 0},  {u"", 0},
      {u" 3", 3},  {u"+4", 4},   {u"6x", 6},    {u"$9", 9},  {u"$A", 0}, {u"$3f", 0},  {u"%101", 5}, {u"%1001", 9},
      {u"%1010", 0}, {u"$", 0}, {u"%", 0},     {u"99999999999", 0},
  };
  for (const auto& [text, frame] : rows) EXPECT_EQ(FXRoutingFrame(text), frame) << Utf8(text);
}

TEST_F(ButtonTest, RoutingButtonDrawsTheFrameInsetAtItsAlpha) {
  struct Row {
    const char16_t* text;
    int32_t highlight;
    int32_t frame;
    float alpha;
  };
  const Row rows[] = {{u"7", 0, 7, 0.6f}, {u"$2", 1, 2, 1.0f}, {u"x", 0, 0, 0.6f}, {u"%11", 0, 3, 0.6f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.text));
    std::vector<Draw2DOp> ops;
    Draw2DRecord(true);
    ClearDraw2DLog();
    MButton(0, 0, 180, 180, 0, ButtonFXRouting, 0, ImageUnknown, 0, row.text, 0, row.highlight, 0, 0);
    ops = Draw2DLog();
    Draw2DRecord(false);
    const Draw2DOp* image = nullptr;
    for (const Draw2DOp& op : ops)
      if (op.kind == Draw2DKind::SubImageRect) image = &op;
    ASSERT_NE(image, nullptr) << "fxrouting.png not found";
    // Target (30, 30, 120, 120); source rectangle: frame n, 117 wide.
    EXPECT_EQ(image->args[0], 30);
    EXPECT_EQ(image->args[1], 30);
    EXPECT_EQ(image->args[2], 120);
    EXPECT_EQ(image->args[3], 120);
    EXPECT_EQ(image->args[4], row.frame * 117.0f);
    EXPECT_EQ(image->args[6], 117);
    EXPECT_FLOAT_EQ(image->alpha, row.alpha);
    EXPECT_EQ(image->r + image->g + image->b, 3 * 255);
  }
}

std::string ArgsText(const TPedalArgs& a) {
  if (!a.draw) return "none";
  return std::to_string(a.body) + " " + std::to_string(a.overlay) + " " + std::to_string(a.decal) + " " +
         std::to_string(a.colour) + " " + std::to_string(a.decalColour) + " \"" + Utf8(a.label) + "\"";
}

TEST_F(ButtonTest, PedalButtonTextsToPedalArguments) {
  FXColor = {4, 1, 0, 7, 47, 2, 3, 2147483647};
  FXDecalColor = {0, 0, 4, 0, 0, 4, 0, 9};
  FXDecal = {5, 0, 0, 0, 0, 3, 0, 2};
  FXName = {u"Fuzz", u"Delay", u"Wah", u"", u"Chorus", u"Drive", u"Verb", u"Big"};
  const std::pair<const char16_t*, const char*> rows[] = {
      // Table form: one effect number names the colour, label, body, overlay, decal.
      {u"1", "0 0 0 10240 2048 \"Fuzz\""},
      {u"3", "2 2 2 2048 2048 \"Wah\""},      // no decal of its own: entry 0's does not count
      {u"6", "5 5 5 6144 10240 \"Drive\""},   // a decal: its colour from its own entry
      {u"2", "1 1 1 4096 2048 \"Delay\""},    // no decal: decal colour stays code 1
      {u"5", "4 4 4 98304 2048 \"Chorus\""},  // FXColor 47: code 48
      {u"8", "7 7 7 0 20480 \"Big\""},        // FXColor at the int32 limit: computed wide, code 0
      // Effect numbers outside the tables: no pedal.
      {u"", "none"}, {u"0", "none"}, {u"9", "none"}, {u"x", "none"}, {u"-", "none"},
      // Frame form: the first character is not read.
      {u"x1502", "0 4 -1 4096 -1 \"2\""},
      {u"x1142", "0 2 3 4096 -1 \"2\""},
      {u"x1", "0 2 -1 2048 -1 \"\""},          // overlay raised to 2
      {u"x213", "1 2 2 2048 -1 \"\""},
      {u"x2130", "1 2 2 2048 -1 \"0\""},       // fifth 0: colour stays code 1
      {u"xx3xa", "-1 2 -1 2048 -1 \"a\""},     // characters that are no digits read 0
      {u"x1208", "0 2 -1 0 -1 \"8\""},
      {u"x1209", "none"},                      // effect 9 names no entry
      {u"ab", "-1 2 -1 2048 -1 \"\""},
  };
  for (const auto& [text, want] : rows) EXPECT_EQ(ArgsText(PedalButtonArgs(text)), want) << Utf8(text);
}

TEST_F(ButtonTest, PedalButtonOutsideTheTablesDrawsOnlyTheHover) {
  for (const char16_t* text : {u"", u"0", u"9", u"x1209"}) {
    const Lines lines = Record([&] { Button(ButtonPedal, 1, 1, 0, text); });
    EXPECT_TRUE(lines.empty()) << Utf8(text);
    const Lines hovered = Record([&] { Button(ButtonPedal, 0, 0, 1, text); });
    EXPECT_EQ(hovered.size(), 12u) << Utf8(text);  // the three hover frames alone
  }
}

// The pedal strip's frames a recording drew, as "frame @r,g,b x y w h".
std::vector<std::string> PedalFrames(const std::vector<Draw2DOp>& ops) {
  std::vector<std::string> out;
  for (const Draw2DOp& op : ops)
    if (op.kind == Draw2DKind::SubImageRect)
      out.push_back(draw2dlog::Num(op.args[4] / 180) + " @" + Str(op.r, op.g, op.b) + draw2dlog::Nums(
                        std::vector<float>(op.args.begin(), op.args.begin() + 4)));
  return out;
}

TEST_F(ButtonTest, PedalLookDrawsWhatItsTextStandsFor) {
  FXColor = {0, 4, 0, 0, 0, 0, 0, 0};
  FXBase = {0, 0, 13, 0, 0, 0, 0, 0};
  FXDecal = {2, 0, 0, 0, 0, 0, 0, 0};
  FXDecalColor = {4, 0, 0, 0, 0, 0, 0, 0};
  FXName = {u"", u"", u"Wah", u"", u"", u"", u"", u""};
  struct Row {
    const char16_t* text;
    std::vector<std::string> frames;
    const char* label;  // the label's last text draw, "" for none
  };
  // A pedal box (0, 0, 120, 100): every frame at (32, 4, 56, 92).
  const Row rows[] = {
      {u"x1502", {"0 @230,10,0 32 4 56 92", "4 @255,255,255 32 4 56 92"}, "2"},
      {u"x1142", {"9 @255,255,255 32 4 56 92"}, "2"},
      {u"3", {"1 @140,140,140 32 4 56 92", "8 @255,255,255 32 4 56 92"}, "Wah"},  // no decal of its own
      {u"1", {"0 @140,140,140 32 4 56 92", "8 @230,10,0 32 4 56 92", "2 @255,255,255 32 4 56 92"}, ""},
      {u"9", {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.text));
    Draw2DRecord(true);
    ClearDraw2DLog();
    MButton(0, 0, 120, 100, 0, ButtonPedal, 0, ImageUnknown, 0, row.text, 0, 0, 0, 0);
    Draw2DRecord(false);
    EXPECT_EQ(PedalFrames(Draw2DLog()), row.frames);
    std::string label;
    for (const Draw2DOp& op : Draw2DLog())
      if (op.kind == Draw2DKind::Text) label = Utf8(op.text);
    EXPECT_EQ(label, row.label);
  }
}

TEST_F(ButtonTest, CheckCircHitAtAndAroundTheEdge) {
  struct Row {
    int32_t cx, cy, r, px, py, hit;
  };
  const Row rows[] = {
      {10, 10, 5, 10, 10, 1}, {10, 10, 5, 15, 10, 0}, {10, 10, 5, 14, 10, 1}, {10, 10, 5, 5, 10, 0},
      {10, 10, 5, 6, 10, 1},  {10, 10, 5, 10, 15, 0}, {10, 10, 5, 10, 5, 0},  {10, 10, 5, 10, 6, 1},
      {10, 10, 5, 14, 14, 1}, {10, 10, 5, 6, 6, 1},   {10, 10, 5, 15, 15, 0}, {10, 10, 5, 14, 15, 0},
      {10, 10, 0, 10, 10, 0}, {10, 10, -3, 10, 10, 0},
      {2147483647, 0, 2, 2147483647, 0, 1},  // the sums are formed wide
      {-2147483647 - 1, 0, 2, -2147483647 - 1, 1, 1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(MCheckCircHit(r.cx, r.cy, r.r, r.px, r.py), r.hit)
        << r.cx << "," << r.cy << " r " << r.r << " at " << r.px << "," << r.py;
}

// ---- the check box and the hover highlight -------------------------------------------

TEST_F(ButtonTest, CheckBoxSquareFillTextAndWhatItLeaves) {
  AppCol->SetCol(1, 2, 3);
  MSetAlpha(0.75f);
  const Lines lines = Record(
      [] { MCheckButton(10, 10, 100, 20, 0, 0, 0, 7, 0, u"On", 1, 1, 0, 0); });
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "line 90 10 109 10 @255,255,255 a0.75");  // the square (90, 10, 20, 20)
  EXPECT_EQ(lines[2], "line 109 29 90 29 @255,255,255 a0.75");
  EXPECT_EQ(lines[4], "rect 93 13 14 14 @255,255,255 a0.75");
  EXPECT_EQ(lines[5].substr(0, 11), "text 10 10 ");  // text in the left 80 pixels
  EXPECT_EQ(ColOf(*AppCol), (RGB{1, 2, 3}));        // nothing decoded
  EXPECT_FLOAT_EQ(g_fAlpha, 0.75f);
  EXPECT_EQ(MCheckButton(10, 10, 100, 20, 0, 0, 0, 7, 0, u"", 0, 0, 0, 0), 7);
  // Unpressed: no fill; any other style value is a button.
  EXPECT_FALSE(Has(Record([] { MCheckButton(10, 10, 100, 20, 0, 0, 0, -1, 0, u"", 0, 0, 0, 0); }), "rect"));
  const Lines dimmed = Record([] { MCheckButton(10, 10, 100, 20, 0, StyleDim, 0, -1, 0, u"", 1, 0, 0, 0); });
  EXPECT_EQ(dimmed.at(0), "rect 10 10 100 20 @128,128,128 a0.375");
  EXPECT_FLOAT_EQ(g_fAlpha, 0.375f);
}

TEST_F(ButtonTest, HoverLooksAndTheStateTheyLeave) {
  struct Row {
    int32_t flash;
    size_t draws;
    const char* first;
    float alpha;  // 2D alpha left
    bool flashCentre;
  };
  const Row rows[] = {
      {0, 12, "line 10 20 109 20 @13,121,111 a0.5", 0.3f, false},
      {2, 12, "line 10 20 109 20 @13,121,111 a0.5", 0.3f, false},
      {-1, 12, "line 10 20 109 20 @13,121,111 a0.5", 0.3f, false},
      {1, 5, "rect 10 20 100 40 @13,121,111 a0.5", 1.0f, true},
      {3, 5, "rect 10 20 100 40 @13,121,111 a0.5", 1.0f, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flash);
    ResetMGraphicsUnit();
    AppControlFlash = row.flash;
    const Lines lines = Record([] { MCheckOver(10, 20, 100, 40, 1); });
    ASSERT_EQ(lines.size(), row.draws);
    EXPECT_EQ(lines[0], row.first);
    EXPECT_FLOAT_EQ(GetAlpha(), row.alpha);
    EXPECT_EQ(GetLineWidth(), 1);
    int32_t vx, vy, vw, vh;
    GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(std::vector<int32_t>({vx, vy, vw, vh}), std::vector<int32_t>({10, 20, 100, 40}));
    EXPECT_EQ(AppFlashX, row.flashCentre ? 60 : -1);
    EXPECT_EQ(AppFlashY, row.flashCentre ? 40 : -1);
  }
  // The frame look's three frames at g * 0.5, 0.45, 0.3; flash frame in width 5.
  ResetMGraphicsUnit();
  MSetAlpha(0.5f);
  Lines lines = Record([] { MCheckOver(10, 20, 100, 40, 1); });
  EXPECT_EQ(lines[4], "line 11 21 108 21 @13,121,111 a0.224999994");
  EXPECT_EQ(lines[8], "line 12 22 107 22 @13,121,111 a0.150000006");
  AppControlFlash = 1;
  Draw2DRecord(true);
  ClearDraw2DLog();
  MCheckOver(10, 20, 100, 40, 1);
  Draw2DRecord(false);
  EXPECT_EQ(Draw2DLog().at(1).lineWidth, 5);
  EXPECT_EQ(Draw2DLog().at(1).alpha, 1);
  // Not hovered: nothing drawn, the 2D alpha back at the multiplier.
  SetAlpha(0.9f);
  EXPECT_TRUE(Record([] { MCheckOver(10, 20, 100, 40, 0); }).empty());
  EXPECT_FLOAT_EQ(GetAlpha(), 0.5f);
  // The kit reset puts the flash globals back.
  AppControlFlash = 3;
  ResetMGraphicsUnit();
  EXPECT_EQ(AppControlFlash, 0);
  EXPECT_EQ(AppFlashX, -1);
  EXPECT_EQ(AppFlashY, -1);
}

// ---- what the shape looks leave ------------------------------------------------------

std::vector<int32_t> Viewport() {
  int32_t x, y, w, h;
  GetViewport(x, y, w, h);
  return {x, y, w, h};
}

TEST_F(ButtonTest, SegmentJoinsWidenTheRectangle) {
  struct Row {
    int32_t align;
    std::vector<int32_t> rect;  // the widened rectangle
    bool setsViewport;
  };
  // A segment at (100, 10, 80, 24) with ext 4.
  const Row rows[] = {
      {JoinLeft, {96, 10, 84, 24}, true},
      {JoinRight, {100, 10, 87, 24}, true},
      {JoinLeft | JoinRight, {96, 10, 91, 24}, true},
      {0, {100, 10, 80, 24}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.align);
    ResetMGraphicsUnit();
    SetViewport(0, 0, 0, 0);  // a marker: unjoined segments leave it
    const Lines lines = Record([&] {
      MButton(100, 10, 80, 24, 4, ButtonSegmentText, row.align, -1, 0, u"", 0, 0, 0, 0);
    });
    EXPECT_EQ(Viewport(), row.setsViewport ? row.rect : std::vector<int32_t>({0, 0, 0, 0}));
    const int32_t x = row.rect[0], w = row.rect[2];
    // The outer rim spans the widened rectangle, the inner rim one pixel in.
    const std::vector<std::string> shapes = Shapes(lines);
    ASSERT_GE(shapes.size(), 2u);
    EXPECT_EQ(shapes[0], "linestrip 0,0,0 30 255,255,255 50 x " + std::to_string(x) + ".." + std::to_string(x + w));
    EXPECT_EQ(shapes[1], "linestrip 0,0,0 190 0,0,0 190 x " + std::to_string(x + 1) + ".." +
                             std::to_string(x + w - 1));
    // The face's body: square where joined, from x + 1 to x + w - 1.
    EXPECT_EQ(shapes[2], "polygon 0,0,0 45 0,0,0 90 x " + std::to_string(x + 1) + ".." + std::to_string(x + w - 1));
    // The hover frame goes round the face.
    MButton(100, 10, 80, 24, 4, ButtonSegmentText, row.align, -1, 0, u"", 0, 0, 1, 0);
    EXPECT_EQ(Viewport(), std::vector<int32_t>({x + 1, 12, w - 2, 19}));
  }
}

TEST_F(ButtonTest, SegmentBodiesAndContent) {
  // A pressed segment without a code: grey body, AppHL at 90, dark top shade,
  // the face outline, then the text.
  Lines lines = Record([] { MButton(10, 10, 60, 24, 0, ButtonSegmentText, 0, -1, 0, u"A", 1, 0, 0, 0); });
  EXPECT_EQ(Shapes(lines), std::vector<std::string>({
                                "linestrip 0,0,0 30 255,255,255 50 x 10..70",     // outer rim
                                "linestrip 0,0,0 190 0,0,0 190 x 11..69",         // inner rim
                                "polygon 0,0,0 45 0,0,0 90 x 11..69",             // grey body
                                "polygon 13,121,111 90 13,121,111 90 x 11..69",   // pressed fill
                                "polygon 0,0,0 75 0,0,0 0 x 11..69",              // top shade
                                "linestrip 0,0,0 100 0,0,0 90 x 11..69",          // face outline
                            }));
  // The text: a dark copy one lower at g * 0.5, then white at g * 0.75.
  std::vector<std::string> texts;
  for (const std::string& l : lines)
    if (l.rfind("text", 0) == 0) texts.push_back(l.substr(l.find(" @")));
  EXPECT_EQ(texts, std::vector<std::string>({" @30,30,30 a0.5 s1,1", " @255,255,255 a0.75 s1,1"}));

  // The frame look: a 16-wide frame centred across the face at x + 22.
  Draw2DRecord(true);
  ClearDraw2DLog();
  MGetImage(u"fxrouting.png", 117);
  MButton(10, 10, 60, 24, 0, ButtonSegmentFrame, 0, -1, 0, u"fxrouting", 0, 0, 0, 3);
  Draw2DRecord(false);
  const Draw2DOp* image = nullptr;
  for (const Draw2DOp& op : Draw2DLog())
    if (op.kind == Draw2DKind::SubImageRect) image = &op;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::vector<float>(image->args.begin(), image->args.begin() + 5),
            std::vector<float>({32, 16, 16, 11, 48}));
  EXPECT_FLOAT_EQ(image->alpha, 0.75f);
  EXPECT_EQ(image->r, 250);

  // With a code, not highlighted: AppCol darkened by 75 for the body and left so.
  ResetMGraphicsUnit();
  lines = Record([] { MButton(10, 10, 60, 24, 0, ButtonSegmentImage + 2 * 2048, 0, -1, 0, u"none", 0, 0, 0, 0); });
  EXPECT_EQ(ColOf(*AppCol), (RGB{16, 65, 156}));
  // Highlighted: not darkened.
  MButton(10, 10, 60, 24, 0, ButtonSegmentImage + 2 * 2048, 0, -1, 0, u"none", 0, 1, 0, 0);
  EXPECT_EQ(ColOf(*AppCol), (RGB{91, 140, 231}));
}

TEST_F(ButtonTest, KeyPillLEDAndRoundLeaveTheirState) {
  // Key at (10, 10, 40, 30), pressed: everything from (11, 11, 40, 29).
  Lines lines = Record([] { MButton(10, 10, 40, 30, 0, ButtonKey, 0, -1, 0, u"", 1, 0, 1, 0); });
  EXPECT_EQ(FirstDrawColour(lines, "rect"), "198,198,198");
  EXPECT_TRUE(Has(lines, "rect 13 13 36 25 @198,198,198"));
  EXPECT_TRUE(Has(lines, "line 11 11 50 11 @13,121,111"));  // hover round (11, 11, 40, 29)
  EXPECT_FALSE(Has(lines, "vi 17 40"));                      // no drop shadow
  EXPECT_EQ(ColOf(*AppCol), (RGB{198, 198, 198}));
  MButton(10, 10, 40, 30, 0, ButtonKey, 0, -1, 0, u"", 1, 0, 0, 0);
  EXPECT_EQ(Viewport(), std::vector<int32_t>({10, 10, 48, 38}));
  // Unpressed: the drop shadow below; gradient colours left at the gloss values.
  lines = Record([] { MButton(10, 10, 40, 30, 0, ButtonKey, 0, -1, 0, u"K", 0, 1, 0, 0); });
  EXPECT_TRUE(Has(lines, "rect 12 12 36 26 @148,148,148"));
  EXPECT_TRUE(Has(lines, "rect 12 12 36 26 @255,255,255 a0.200000003"));  // highlight
  EXPECT_TRUE(Has(lines, "vi 16 40"));
  EXPECT_EQ(std::vector<int32_t>({g_bRed, g_bAlpha, g_bRed2, g_bAlpha2}), std::vector<int32_t>({255, 20, 255, 40}));
  EXPECT_EQ(ColOf(*AppCol), (RGB{30, 30, 30}));  // the dark text's code is the last colour set

  // Pill, pressed and hovered: shifted by one, hover round the shifted box.
  ResetMGraphicsUnit();
  lines = Record([] { MButton(10, 10, 40, 20, 0, ButtonPill + 13 * 2048, 0, -1, 0, u"", 1, 1, 1, 0); });
  EXPECT_TRUE(Has(lines, "rect 11 11 40 20 @0,0,0 a0.200000003"));  // black highlight overlay
  EXPECT_TRUE(Has(lines, "line 11 11 50 11 @13,121,111"));
  MButton(10, 10, 40, 20, 0, ButtonPill, 0, -1, 0, u"", 1, 0, 0, 0);
  EXPECT_EQ(Viewport(), std::vector<int32_t>({10, 10, 48, 28}));

  // LED: line width back at 1; empty text highlighted: the grey cover.
  ResetMGraphicsUnit();
  lines = Record([] { MButton(10, 10, 60, 20, 0, ButtonLED, 0, -1, 0, u"", 0, 1, 0, 0); });
  EXPECT_EQ(Shapes(lines).back(), "polygon 100,100,100 255 70,70,70 255 x 10..70");  // the cover
  EXPECT_EQ(GetLineWidth(), 1);
  EXPECT_EQ(std::vector<int32_t>({g_bRed, g_bAlpha, g_bRed2, g_bAlpha2}), std::vector<int32_t>({100, 255, 70, 255}));
  // Pressed with text: green lamp, no gloss.
  const std::vector<GLColour> cols =
      Colours(Record([] { MButton(10, 10, 60, 20, 0, ButtonLED, 0, -1, 0, u"ab", 1, 0, 0, 0); }));
  EXPECT_EQ(Str(cols[0].r, cols[0].g, cols[0].b) + " " + Str(cols[1].r, cols[1].g, cols[1].b), "0,100,0 70,220,70");
  for (const GLColour& c : cols) EXPECT_FALSE(c.r == 255 && c.a == 20);

  // Round: hovered alone lights it, draws no hover frame, ends a dimming.
  ResetMGraphicsUnit();
  lines = Record([] { MButton(10, 10, 60, 30, 0, ButtonRound + StyleDim, 0, -1, 0, u"R", 0, 0, 1, 0); });
  EXPECT_FALSE(Has(lines, "line"));
  EXPECT_TRUE(Has(lines, "color 0 0 0 127"));  // the black body at the halved multiplier
  EXPECT_FLOAT_EQ(g_fAlpha, 1);
  EXPECT_FLOAT_EQ(GetAlpha(), 1);
  lines = Record([] { MButton(10, 10, 60, 30, 0, ButtonRound, 0, -1, 0, u"R", 0, 0, 0, 0); });
  for (const std::string& l : lines) EXPECT_EQ(l.substr(0, 4), "text");
}

TEST_F(ButtonTest, IconLooksKeepTheImageCache) {
  // A missing icon turns the cache into ImageMissing; a later call keeps it.
  for (int32_t style : {ButtonLEDIcon, ButtonKeyIcon, ButtonSegmentIcon}) {
    SCOPED_TRACE(style);
    EXPECT_EQ(MButton(0, 0, 80, 40, 0, style, 0, ImageUnknown, 0, u"Xynosuchicon", 0, 0, 0, 0), ImageMissing);
    EXPECT_EQ(MButton(0, 0, 80, 40, 0, style, 0, ImageMissing, 0, u"Xynosuchicon", 0, 0, 0, 0), ImageMissing);
    // Found: the icon's slot, drawn square (with its dark copy).
    const int32_t slot = MButton(0, 0, 80, 40, 0, style, 0, ImageUnknown, 0, u"Xyergo", 0, 0, 0, 0);
    EXPECT_GE(slot, 0);
    EXPECT_EQ(Images->strFile[slot].substr(Images->strFile[slot].size() - 8), u"ergo.png");
  }
  // Other looks hand the cache back unchanged.
  EXPECT_EQ(MButton(0, 0, 80, 40, 0, ButtonFlat, 0, 5, 0, u"ergo", 0, 0, 0, 0), 5);
  EXPECT_EQ(IconName(u"a"), u"");
  EXPECT_EQ(IconName(u"abcd"), u"cd");
  EXPECT_EQ(IconNarrow(0, u"  x"), 1);
  EXPECT_EQ(IconNarrow(TextPrefix, u"abc"), 1);
  EXPECT_EQ(IconNarrow(0, u" x"), 0);
}


// ---- where the LED, key-icon and segment-image looks put their content ------------

// The "text" lines of a recording.
Lines TextLines(const Lines& lines) {
  Lines out;
  for (const std::string& l : lines)
    if (l.rfind("text ", 0) == 0) out.push_back(l);
  return out;
}

// Both LED looks draw their text with the stacked prefix, whatever the
// caller's text style: the first two characters one above the other in light
// grey at x + 9 (x - 3 + 9 for the icon look), the rest centred 11 pixels
// right, at the bottom of the box shortened by 3 for the icon look.
TEST_F(ButtonTest, LEDTextHasItsStackedPrefix) {
  struct Row {
    int32_t style, x, y, w, h;
    Lines texts;
  } rows[] = {
      // MText(10, 10, 100, 24): X = 21; "B" at (19, 10 + 24 - 16 - 3), "A" at (19, 10 + 24 - 32 - 1);
      // "cd" at 21 + (100 - 16) / 2, 10 + (24 - 16) / 2.
      {ButtonLED, 10, 10, 100, 24,
       {"text 19 15 \"B\" @220,220,220 a1 s1,1", "text 19 1 \"A\" @220,220,220 a1 s1,1",
        "text 63 14 \"cd\" @255,255,255 a1 s1,1"}},
      // MText(7, 10, 100, 37): X = 18; "cd" at the bottom, 10 + 37 - 16.
      {ButtonLEDIcon, 10, 10, 100, 40,
       {"text 16 28 \"B\" @220,220,220 a1 s1,1", "text 16 14 \"A\" @220,220,220 a1 s1,1",
        "text 60 31 \"cd\" @255,255,255 a1 s1,1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.style);
    for (int32_t pressed : {0, 1}) {
      const Lines lines = Record([&] {
        MButton(row.x, row.y, row.w, row.h, 0, row.style, AlignRight, ImageMissing, TextShadow | TextPrefix,
                u"ABcd", pressed, 0, 0, 0);
      });
      EXPECT_EQ(TextLines(lines), row.texts);
    }
  }
}

// The key-icon look's two texts stand at the bottom of the box moved 3 left
// and shortened by 3, centred across it: the white copy one lower at quarter
// alpha, then the dark text; the caller's text style (its prefix here) is
// kept. A pressed key places them from its shifted rectangle.
TEST_F(ButtonTest, KeyIconTextAtTheBottomOfItsBox) {
  struct Row {
    int32_t pressed, textStyle;
    Lines texts;
  } rows[] = {
      // MText(7, 11 and 10, 80, 37): "Xyergo" 48 wide at 7 + 16, 10 + 37 - 16.
      {0, 0, {"text 23 32 \"Xyergo\" @255,255,255 a0.25 s1,1", "text 23 31 \"Xyergo\" @30,30,30 a1 s1,1"}},
      // Pressed: from (11, 11, 80, 39), MText(8, 12 and 11, 80, 36).
      {1, 0, {"text 24 32 \"Xyergo\" @255,255,255 a0.25 s1,1", "text 24 31 \"Xyergo\" @30,30,30 a1 s1,1"}},
      // TextPrefix: "Xy" embossed at (7 + 6, y + 2 and y + 1), "ergo" at 7 + (80 - 32) / 2.
      {0, TextPrefix,
       {"text 13 13 \"Xy\" @50,50,50 a0.25 s1,1", "text 13 12 \"Xy\" @220,220,220 a0.25 s1,1",
        "text 31 32 \"ergo\" @255,255,255 a0.25 s1,1", "text 13 12 \"Xy\" @50,50,50 a1 s1,1",
        "text 13 11 \"Xy\" @220,220,220 a1 s1,1", "text 31 31 \"ergo\" @30,30,30 a1 s1,1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.pressed) + " " + std::to_string(row.textStyle));
    ResetMGraphicsUnit();
    const Lines lines = Record([&] {
      MButton(10, 10, 80, 40, 0, ButtonKeyIcon, AlignRight, ImageUnknown, row.textStyle, u"Xyergo", row.pressed, 0,
              0, 0);
    });
    EXPECT_EQ(TextLines(lines), row.texts);
  }
}

// The segment-image look stretches the whole image to the middle half of the
// face in each direction, each value truncated toward zero, at g * 0.75 in
// 250, 250, 250.
TEST_F(ButtonTest, SegmentImageFillsTheMiddleHalfOfTheFace) {
  MGetImage(u"fxrouting.png", 117);
  struct Row {
    int32_t x, y, w, style, align;
    std::string image;
  } rows[] = {
      // Face (11, 12, 58, 19): 11 + 14.5, 12 + 4.75, 29, 9.5.
      {10, 10, 60, ButtonSegmentImage, 0, "subimage 25 16 29 9 0 0 1170 117 0 0 @250,250,250 a0.75"},
      // Face (-39, -28, 58, 19): -24.5 and -23.25 truncate up.
      {-40, -30, 60, ButtonSegmentImage, 0, "subimage -24 -23 29 9 0 0 1170 117 0 0 @250,250,250 a0.75"},
      // Joined both sides with ext 4: face (97, 12, 89, 19); dimmed: g 0.5.
      {100, 10, 80, ButtonSegmentImage + StyleDim, JoinLeft | JoinRight,
       "subimage 119 16 44 9 0 0 1170 117 0 0 @250,250,250 a0.375"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.image);
    ResetMGraphicsUnit();
    Lines images;
    for (const std::string& l :
         Record([&] { MButton(row.x, row.y, row.w, 24, 4, row.style, row.align, -1, 0, u"fxrouting", 0, 0, 0, 0); }))
      if (l.rfind("image", 0) == 0 || l.rfind("subimage", 0) == 0) images.push_back(l);
    EXPECT_EQ(images, Lines({row.image}));
  }
}

// ---- arguments at the ends of the integer range ----------------------------------

constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
const int32_t kEdges[] = {kMin, kMin + 1, kMin + 7, -100000, -1, 0, 1, 100000, kMax - 7, kMax - 1, kMax};

// Every style number, coded, dimmed and withheld values, and values outside
// the style range.
const int32_t kEveryLook[] = {ButtonFlat,         ButtonFlat3D,       ButtonLED,
                              ButtonLEDIcon,      ButtonKey,          ButtonKeyIcon,
                              ButtonNone,         ButtonRound,        ButtonPedal,
                              ButtonFXRouting,    ButtonPill,         ButtonText,
                              ButtonSegmentText,  ButtonSegmentIcon,  ButtonSegmentImage,
                              ButtonSegmentFrame, ButtonPill + 13 * 2048, ButtonSegmentText + 2 * 2048,
                              ButtonKey + StyleDim, ButtonPill + StyleColorWhenPressed + 5 * 2048,
                              kMax, kMin, -1};

// The integer arguments of a call, apart from the style and the flags.
struct ArgRow {
  int32_t x, y, w, h, ext, frame, cache, textStyle;
};

// Each argument in turn at every edge value, the others ordinary (the icon
// cache holding a found image, so icons are placed); the icon cache also as
// not looked up and as a failed lookup; then the rectangle with every corner
// of the range at once.
std::vector<ArgRow> ExtremeRows(int32_t found) {
  const ArgRow base{10, 10, 120, 80, 4, 3, found, 0};
  std::vector<ArgRow> rows;
  for (int32_t cache : {ImageUnknown, ImageMissing}) {
    ArgRow r = base;
    r.cache = cache;
    rows.push_back(r);
  }
  int32_t ArgRow::*const fields[] = {&ArgRow::x,     &ArgRow::y,     &ArgRow::w,     &ArgRow::h,
                                     &ArgRow::ext,   &ArgRow::frame, &ArgRow::cache, &ArgRow::textStyle};
  for (int32_t ArgRow::*f : fields)
    for (int32_t e : kEdges) {
      ArgRow r = base;
      r.*f = e;
      rows.push_back(r);
    }
  for (int corner = 0; corner < 16; ++corner) {
    ArgRow r = base;
    r.x = corner & 1 ? kMax : kMin;
    r.y = corner & 2 ? kMax : kMin;
    r.w = corner & 4 ? kMax : kMin;
    r.h = corner & 8 ? kMax : kMin;
    r.ext = corner & 1 ? kMin : kMax;
    rows.push_back(r);
  }
  return rows;
}

// Every look, the check box (style 0 through MCheckButton) and the hover
// highlight with integer arguments at and near the ends of their range:
// nothing overflows (the sanitizer build stops on signed overflow), the cache
// comes back as the look keeps it, and the line width is left at 1.
TEST_F(ButtonTest, ExtremeArgumentsDrawEveryLookWithoutOverflow) {
  const int32_t found = MGetImage(u"fxrouting.png", 117);  // found strips draw as well
  ASSERT_GE(found, 0);
  // Blank and lettered looks, both pedal forms, an image that is found.
  const String texts[] = {u"", u"1", u"12345", u"fxrouting"};
  const int32_t aligns[] = {0, AlignCenter | AlignMiddle | JoinLeft, AlignRight | AlignBottom | JoinRight,
                            JoinLeft | JoinRight};
  Draw2DRecord(true);
  for (const ArgRow& r : ExtremeRows(found)) {
    SCOPED_TRACE(std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
                 std::to_string(r.h) + " ext " + std::to_string(r.ext) + " frame " + std::to_string(r.frame) +
                 " cache " + std::to_string(r.cache) + " text style " + std::to_string(r.textStyle));
    for (int check = 0; check < 2; ++check)
      for (int32_t style : kEveryLook) {
        if (check && style != ButtonFlat) continue;
        MAlpha(1);  // StyleDim halves it on every call
        for (size_t t = 0; t < std::size(texts); ++t)
          for (int state = 0; state < 8; ++state) {
            const String& text = texts[t];
            const int32_t pressed = state & 1, highlight = (state >> 1) & 1, over = state >> 2;
            AppControlFlash = t & 1;  // both hover looks
            const int32_t align = aligns[state % 4];
            const int32_t got =
                check ? MCheckButton(r.x, r.y, r.w, r.h, r.ext, 0, align, r.cache, r.textStyle, text, pressed,
                                     highlight, over, r.frame)
                      : MButton(r.x, r.y, r.w, r.h, r.ext, style, align, r.cache, r.textStyle, text, pressed,
                                highlight, over, r.frame);
            EXPECT_TRUE(got == r.cache || got == ImageMissing || (r.cache == ImageUnknown && got >= 0))
                << "style " << style << " cache " << got;
            EXPECT_EQ(GetLineWidth(), 1) << "style " << style;
            ClearDraw2DLog();
          }
      }
    for (int32_t flash : {0, 1, 2, 3, -1}) {
      AppControlFlash = flash;
      EXPECT_EQ(MCheckOver(r.x, r.y, r.w, r.h, 1), 0);
      ClearDraw2DLog();
    }
  }
  Draw2DRecord(false);
  for (int32_t c : kEdges)
    for (int32_t r : kEdges) {
      EXPECT_EQ(MCheckCircHit(c, c, r, c, c), r > 0 ? 1 : 0);
      const bool inside = r > 0 && int64_t{kMax} > int64_t{c} - r && int64_t{kMax} < int64_t{c} + r;
      EXPECT_EQ(MCheckCircHit(c, 0, r, kMax, 0), inside ? 1 : 0);
    }
}

// A rectangle at an end of the range is drawn at that end: every point the
// looks, the check box and the hover highlight send (vertices, line ends, the
// corners of rectangles, text and image positions), the viewport they leave
// and the flash centre lie on the side of the range where the rectangle is,
// whatever offsets and insets a look adds.
TEST_F(ButtonTest, ExtremeRectanglesDrawAtTheirEndOfTheRange) {
  MGetImage(u"fxrouting.png", 117);
  constexpr double kFar = 2e9;  // beyond any offset a look adds
  struct Row {
    int32_t x, y, w, h, ext, align;
    double lo, hi;  // where every x and y must lie
  } rows[] = {
      {kMax - 5, kMax - 5, 100, 100, 4, JoinLeft, kFar, 1e10},
      {kMin + 5, kMin + 5, -100, -100, 4, JoinRight, -1e10, -kFar},
      {0, 0, kMax, kMax, 4, JoinLeft | JoinRight, -100, 1e10},
      {0, 0, kMin, kMin, 4, JoinRight, -1e10, 100},
      {kMax - 5, kMax - 50, 100, 10, 4, JoinLeft, kFar, 1e10},          // the check box square past the top
      {0, 0, kMin, 100, 4, AlignCenter | JoinRight, -1e10, 200},       // its text's width past the bottom
      {0, 0, 120, 80, kMax, JoinRight, -100, 1e10},                    // the widening saturates
      {0, 0, 120, 80, kMin, JoinLeft, -100, 1e10},                     // x - ext past the top
  };
  const String texts[] = {u"", u"A", u"12345", u"3", u"12fxrouting"};  // the last names a found icon
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + " " + std::to_string(row.w) + " ext " + std::to_string(row.ext));
    auto inside = [&](double v) { return v >= row.lo && v <= row.hi; };
    for (int check = 0; check < 2; ++check)
      for (int32_t style : kEveryLook) {
        if (check && style != ButtonFlat) continue;
        for (const String& text : texts)
          for (int state = 0; state < 16; ++state) {
            SCOPED_TRACE("style " + std::to_string(style) + (check ? " check box" : "") + " text \"" +
                         Utf8(text) + "\" state " + std::to_string(state));
            MAlpha(1);
            AppControlFlash = state >> 3;
            AppFlashX = AppFlashY = -1;
            SetViewport(1, 1, 1, 1);
            Draw2DRecord(true);
            ClearDraw2DLog();
            const int32_t pressed = state & 1, highlight = (state >> 1) & 1, over = (state >> 2) & 1;
            if (check)
              MCheckButton(row.x, row.y, row.w, row.h, row.ext, 0, row.align, ImageUnknown, 0, text, pressed,
                           highlight, over, 0);
            else
              MButton(row.x, row.y, row.w, row.h, row.ext, style, row.align, ImageUnknown, 0, text, pressed,
                      highlight, over, 3);
            Draw2DRecord(false);
            std::string outside;  // the first point off its end, and what else is
            for (const Draw2DOp& op : Draw2DLog()) {
              const std::vector<float>& a = op.args;
              std::vector<std::pair<double, double>> points;
              switch (op.kind) {
                case Draw2DKind::GLVertex2i:
                case Draw2DKind::GLVertex2f:
                case Draw2DKind::Plot:
                case Draw2DKind::Text:
                case Draw2DKind::Image: points = {{a[0], a[1]}}; break;
                case Draw2DKind::Line: points = {{a[0], a[1]}, {a[2], a[3]}}; break;
                case Draw2DKind::Rect:
                case Draw2DKind::ImageRect:
                case Draw2DKind::SubImageRect:
                  points = {{a[0], a[1]}, {double{a[0]} + a[2], double{a[1]} + a[3]}};
                  break;
                default: break;
              }
              for (const auto& p : points)
                if (outside.empty() && !(inside(p.first) && inside(p.second))) outside = draw2dlog::Line(op);
            }
            const std::vector<int32_t> v = Viewport();
            const double right = static_cast<double>(v[0]) + v[2], bottom = static_cast<double>(v[1]) + v[3];
            if (v != std::vector<int32_t>({1, 1, 1, 1}) &&
                !(inside(v[0]) && inside(v[1]) && inside(right) && inside(bottom)))
              outside += " viewport " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                         std::to_string(v[2]) + " " + std::to_string(v[3]);
            if ((AppFlashX != -1 || AppFlashY != -1) && !(inside(AppFlashX) && inside(AppFlashY)))
              outside += " flash " + std::to_string(AppFlashX) + " " + std::to_string(AppFlashY);
            EXPECT_EQ(outside, "");
          }
      }
  }
}

}  // namespace

// ---- pixels ------------------------------------------------------------------------------

class ButtonPixels : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    InitMGraphicsUnit();
    ResetMGraphicsUnit();
    Begin2D(kWidth, kHeight);
    glClearColor(0.25f, 0.25f, 0.25f, 1);  // grey 64
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    ResetMGraphicsUnit();
    GLTest::TearDown();
  }
  // Pixel (x, y) from the top-left corner.
  Pixel At(int x, int y) { return ReadPixel(x, kHeight - 1 - y); }
  void Whole() { SetViewport(0, 0, kWidth, kHeight); }
};

std::ostream& operator<<(std::ostream& os, const GLTest::Pixel& p) { return os << p.r << "," << p.g << "," << p.b; }

constexpr int kBg = 64;

TEST_F(ButtonPixels, CheckBoxOutlineAndFill) {
  MCheckButton(20, 20, 100, 20, 0, 0, 0, -1, 0, u"", 1, 0, 0, 0);  // square (100, 20, 20, 20)
  MCheckButton(20, 60, 100, 20, 0, 0, 0, -1, 0, u"", 0, 0, 0, 0);
  for (auto [x, y] : {std::pair{100, 25}, {119, 25}, {110, 20}, {110, 39}, {100, 65}, {119, 79}})
    EXPECT_TRUE(Near(At(x, y), 255, 255, 255)) << x << "," << y << ": " << At(x, y);
  // The fill 3 pixels in: (103, 23) to (116, 36).
  for (auto [x, y] : {std::pair{103, 23}, {116, 36}, {110, 30}})
    EXPECT_TRUE(Near(At(x, y), 255, 255, 255)) << x << "," << y << ": " << At(x, y);
  for (auto [x, y] : {std::pair{102, 30}, {117, 30}, {110, 22}, {110, 37}, {110, 70}, {99, 30}, {60, 30}})
    EXPECT_TRUE(Near(At(x, y), kBg, kBg, kBg)) << x << "," << y << ": " << At(x, y);
}

TEST_F(ButtonPixels, CheckOverBothLooksAtFullAlpha) {
  // Frame look: only the outer frame passes the alpha test (0.5; 0.45 and 0.3 do not).
  MCheckOver(20, 20, 60, 30, 1);
  EXPECT_TRUE(Near(At(20, 35), 13, 121, 111)) << At(20, 35);
  EXPECT_TRUE(Near(At(79, 35), 13, 121, 111));
  EXPECT_TRUE(Near(At(50, 20), 13, 121, 111));
  EXPECT_TRUE(Near(At(21, 35), kBg, kBg, kBg)) << At(21, 35);
  EXPECT_TRUE(Near(At(22, 35), kBg, kBg, kBg));
  EXPECT_TRUE(Near(At(50, 35), kBg, kBg, kBg));
  // Flash look: the filled rectangle, the wide frame clipped to the control.
  Whole();
  AppControlFlash = 1;
  MCheckOver(120, 20, 60, 30, 1);
  for (auto [x, y] : {std::pair{120, 20}, {150, 35}, {179, 49}, {124, 35}})
    EXPECT_TRUE(Near(At(x, y), 13, 121, 111)) << x << "," << y << ": " << At(x, y);
  for (auto [x, y] : {std::pair{119, 35}, {180, 35}, {150, 19}, {150, 50}})
    EXPECT_TRUE(Near(At(x, y), kBg, kBg, kBg)) << x << "," << y << ": " << At(x, y);
  EXPECT_EQ(AppFlashX, 150);
  EXPECT_EQ(AppFlashY, 35);
}

TEST_F(ButtonPixels, PressedKeyShiftedFace) {
  MButton(10, 10, 40, 30, 0, ButtonKey, 0, -1, 0, u"", 0, 0, 0, 0);
  // Unpressed: the face (12, 12, 36, 26) in lightgrey inside the black frame.
  EXPECT_TRUE(Near(At(12, 12), 148, 148, 148)) << At(12, 12);
  EXPECT_TRUE(Near(At(11, 20), 0, 0, 0)) << At(11, 20);
  Whole();
  glClear(GL_COLOR_BUFFER_BIT);
  MButton(10, 10, 40, 30, 0, ButtonKey, 0, -1, 0, u"", 1, 0, 0, 0);
  // Pressed: drawn from (11, 11, 40, 29): frame (12, 12, 38, 27), face
  // (13, 13, 36, 25) lightened by 50, dark lines at the bottom and right.
  EXPECT_TRUE(Near(At(12, 12), 0, 0, 0)) << At(12, 12);
  EXPECT_TRUE(Near(At(11, 20), kBg, kBg, kBg)) << At(11, 20);
  for (auto [x, y] : {std::pair{13, 13}, {48, 37}, {30, 25}})
    EXPECT_TRUE(Near(At(x, y), 198, 198, 198)) << x << "," << y << ": " << At(x, y);
  EXPECT_TRUE(Near(At(49, 25), 0, 0, 0)) << At(49, 25);  // frame's right edge
  EXPECT_TRUE(Near(At(50, 25), 0, 0, 0)) << At(50, 25);  // dark right line at x + w - 1
  EXPECT_TRUE(Near(At(30, 39), 0, 0, 0)) << At(30, 39);  // dark bottom line at y + h - 1
  EXPECT_TRUE(Near(At(30, 41), kBg, kBg, kBg));          // no drop shadow below
}

TEST_F(ButtonPixels, LEDAndPillColours) {
  // Lit lamp: green from 0, 100, 0 at the top to 70, 220, 70 at the bottom.
  MButton(20, 20, 100, 40, 0, ButtonLED, 0, -1, 0, u"  ", 1, 0, 0, 0);
  const Pixel top = At(80, 24), mid = At(80, 40), low = At(80, 56);
  EXPECT_LT(top.r, mid.r);
  EXPECT_LT(mid.r, low.r);
  EXPECT_TRUE(Near(mid, 35, 160, 35, 8)) << mid;
  EXPECT_TRUE(Near(At(30, 40), 0, 0, 0)) << At(30, 40);  // the dark left strip
  // Unlit: grey 150 to 70.
  Whole();
  MButton(20, 70, 100, 40, 0, ButtonLED, 0, -1, 0, u"  ", 0, 0, 0, 0);
  EXPECT_TRUE(Near(At(80, 90), 110, 110, 110, 8)) << At(80, 90);
  // Pills: the code's colour, grey 190 while the code is held back.
  Whole();
  MButton(140, 20, 100, 24, 0, ButtonPill + 13 * 2048, 0, -1, 0, u"", 0, 0, 0, 0);
  Whole();
  MButton(140, 60, 100, 24, 0, ButtonPill + StyleColorWhenPressed + 13 * 2048, 0, -1, 0, u"", 0, 0, 0, 0);
  Whole();
  MButton(140, 100, 100, 24, 0, ButtonPill + StyleColorWhenPressed + 13 * 2048, 0, -1, 0, u"", 1, 0, 0, 0);
  EXPECT_TRUE(Near(At(190, 32), 70, 250, 70)) << At(190, 32);
  EXPECT_TRUE(Near(At(190, 72), 190, 190, 190)) << At(190, 72);
  EXPECT_TRUE(Near(At(191, 113), 70, 250, 70)) << At(191, 113);
  EXPECT_TRUE(Near(At(142, 112), kBg, kBg, kBg)) << At(142, 112);  // shifted right by one
}

TEST_F(ButtonPixels, SegmentWidenedRectangleAndJoins) {
  const int32_t style = ButtonSegmentText + 12 * 2048;  // lightgreen darkened by 75: 0, 135, 0
  auto body = [&](int x, int y) { return Near(At(x, y), 0, 135, 0); };
  // Joined left at (100, 10, 80, 24), ext 4: face (97, 12, 82, 19), square left corners.
  MButton(100, 10, 80, 24, 4, style, JoinLeft, -1, 0, u"", 0, 0, 0, 0);
  Whole();
  // Not joined: face (101, 52, 78, 19), round corners.
  MButton(100, 50, 80, 24, 4, style, 0, -1, 0, u"", 0, 0, 0, 0);
  Whole();
  // Joined on both sides: face (97, 92, 89, 19), square right corners.
  MButton(100, 90, 80, 24, 4, style, JoinLeft | JoinRight, -1, 0, u"", 0, 0, 0, 0);
  EXPECT_TRUE(body(97, 20)) << At(97, 20);
  EXPECT_TRUE(body(97, 12)) << At(97, 12);
  EXPECT_TRUE(body(178, 20)) << At(178, 20);
  EXPECT_FALSE(body(178, 12)) << At(178, 12);
  EXPECT_TRUE(Near(At(96, 20), kBg, kBg, kBg)) << At(96, 20);
  EXPECT_FALSE(body(179, 20));

  EXPECT_TRUE(body(101, 60)) << At(101, 60);
  EXPECT_FALSE(body(100, 60));
  EXPECT_FALSE(body(101, 52)) << At(101, 52);
  EXPECT_TRUE(body(178, 60));

  EXPECT_TRUE(body(97, 92)) << At(97, 92);
  EXPECT_TRUE(body(185, 100)) << At(185, 100);
  EXPECT_TRUE(body(185, 92)) << At(185, 92);
  EXPECT_FALSE(body(186, 100)) << At(186, 100);
}

#ifndef KIT_SANITIZED
TEST_F(ButtonPixels, SecondFrameAllocatesNothing) {
  FXName[0] = u"Fuzz";
  FXDecal[0] = 1;
  struct Control {
    int32_t style;
    const char16_t* text;
    int32_t cache;
  };
  std::vector<Control> controls = {
      {ButtonFlat, u"Flat", -1},       {ButtonFlat3D + StyleDim, u"3D", -1}, {ButtonLED, u"A1Lamp", -1},
      {ButtonLEDIcon, u"B2ergo", -1},  {ButtonKey + 5 * 2048, u"K", -1},     {ButtonKeyIcon, u"  ergo", -1},
      {ButtonNone, u"", -1},           {ButtonRound, u"Go", -1},             {ButtonPedal, u"1", -1},
      {ButtonPedal, u"x1502", -1},     {ButtonFXRouting, u"3", -1},          {ButtonPill + 13 * 2048, u"P", -1},
      {ButtonText, u"T", -1},          {ButtonSegmentText, u"Tab", -1},      {ButtonSegmentIcon, u"  ergo", -1},
      {ButtonSegmentImage, u"ergo", -1}, {ButtonSegmentFrame, u"ergo", -1},
  };
  std::vector<String> texts;
  for (const Control& c : controls) texts.emplace_back(c.text);
  auto frame = [&] {
    for (size_t i = 0; i < controls.size(); ++i) {
      const int32_t y = static_cast<int32_t>(i % 8) * 30, x = static_cast<int32_t>(i / 8) * 100;
      controls[i].cache = MButton(x, y, 90, 28, 2, controls[i].style, JoinLeft, controls[i].cache, 0, texts[i],
                                  static_cast<int32_t>(i % 2), static_cast<int32_t>(i % 3 == 0), 1, 1);
      MCheckButton(x, y, 90, 20, 0, 0, 0, -1, 0, texts[i], 1, 0, 1, 0);
      MSetAlpha(1);
    }
  };
  frame();  // looks the images up and makes their textures
  g_newCount = 0;
  g_countNew = true;
  frame();
  g_countNew = false;
  EXPECT_EQ(g_newCount, 0);
}
#endif

// ---- the sheet ------------------------------------------------------------------------

// Every look in four states, in labelled cells, written for a person to look at.
class ButtonSheet : public ButtonPixels {
 protected:
  static constexpr int kW = 1260, kH = 780;
  void SetUp() override {
    GLTest::SetUp();
    Reopen(kW, kH);
    InitMGraphicsUnit();
    ResetMGraphicsUnit();
    Begin2D(kW, kH);
    glClearColor(51 / 255.0f, 51 / 255.0f, 51 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  Pixel Px(int x, int y) { return ReadPixel(x, kH - 1 - y); }
};

TEST_F(ButtonSheet, EveryLookInEveryState) {
  FXColor[0] = 4;    // code 5, red
  FXBase[0] = 1 | (3 << 1);
  FXDecal[0] = 1;
  FXDecalColor[0] = 16;  // code 17, white
  FXName[0] = u"Fuzz";
  // A strip of four 16-pixel frames for the segment frame look, each its own
  // colour and fill.
  TempDir dir;
  {
    PixmapRef strip = CreatePixmap(64, 16, PixelFormat::RGBA8888);
    ASSERT_TRUE(strip);
    const uint8_t colours[4][3] = {{255, 80, 80}, {80, 255, 80}, {80, 160, 255}, {255, 220, 60}};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 64; ++x) {
        const int f = x / 16, u = x % 16;
        const bool on = u >= 2 && u < 14 && y >= 2 && y < 14 && (u - 2 < 3 * (f + 1) || y < 5);
        uint8_t* p = strip->At(x, y);
        for (int c = 0; c < 3; ++c) p[c] = on ? colours[f][c] : 0;
        p[3] = on ? 255 : 0;
      }
    ASSERT_TRUE(SavePixmapPNG(*strip, dir.Path(u"frames.png")));
  }
  const String frames = dir.Path(u"frames");

  struct Cell {
    const char* label;
    int32_t style, w, h;
    const char16_t* text;
    int32_t textStyle = 0, align = AlignCenter + AlignMiddle;
    int32_t kind = 0;  // 0 button, 1 check box, 2 three joined segments, 3 flash hover
    int32_t frame = 0;
  };
  constexpr int32_t C = 2048;
  const std::vector<Cell> left = {
      {"flat", ButtonFlat, 120, 28, u"Flat"},
      {"flat dim", ButtonFlat + StyleDim, 120, 28, u"Dimmed"},
      {"flat 3D", ButtonFlat3D, 120, 28, u"Flat 3D"},
      {"LED", ButtonLED, 120, 28, u"A1Lamp"},
      {"LED blank", ButtonLED, 120, 28, u""},
      {"LED icon", ButtonLEDIcon, 120, 44, u"B2ergo"},
      {"key", ButtonKey, 50, 34, u"K"},
      {"key coded", ButtonKey + 18 * C, 50, 34, u"C"},
      {"key icon", ButtonKeyIcon, 70, 50, u"  ergo"},
      {"none", ButtonNone, 120, 28, u"None"},
      {"round", ButtonRound, 120, 40, u"Go"},
      {"round coded", ButtonRound + 5 * C, 120, 40, u"Stop"},
      {"pill", ButtonPill, 120, 26, u"Pill"},
      {"pill coded", ButtonPill + 13 * C, 120, 26, u"Green"},
      {"pill on press", ButtonPill + StyleColorWhenPressed + 5 * C, 120, 26, u"Red"},
      {"text", ButtonText, 120, 26, u"Text"},
      {"check box", 0, 120, 20, u"Check", 0, AlignMiddle, 1},
      {"flash hover", ButtonFlat, 120, 28, u"Flash", 0, AlignCenter + AlignMiddle, 3},
  };
  const std::vector<Cell> right = {
      {"segment", ButtonSegmentText, 110, 26, u"Tab"},
      {"seg coded", ButtonSegmentText + 2 * C, 110, 26, u"Blue"},
      {"seg on press", ButtonSegmentText + StyleColorWhenPressed + 21 * C, 110, 26, u"Red"},
      {"seg joined", ButtonSegmentText, 36, 26, u"B", 0, 0, 2},
      {"seg icon", ButtonSegmentIcon, 110, 44, u"  ergo"},
      {"seg image", ButtonSegmentImage, 110, 44, u"ergo"},
      {"seg frame", ButtonSegmentFrame, 110, 30, frames.c_str(), 0, 0, 0, 3},
      {"routing", ButtonFXRouting, 120, 120, u"3"},
      {"pedal table", ButtonPedal, 110, 130, u"1"},
      {"pedal frames", ButtonPedal, 110, 130, u"x2501"},
  };
  const char* states[] = {"normal", "pressed", "highlight", "hover"};
  constexpr int kLabel = 112, kCol = 130, kTop = 24, kGap = 10;

  auto restore = [] {
    MSetAlpha(1);
    SetViewport(0, 0, kW, kH);
    SetLineWidth(1);
    AppControlFlash = 0;
  };
  auto label = [](const char* s, int x, int y, int r = 230, int g = 230, int b = 230) {
    SetColor(r, g, b);
    DrawText(FromUtf8(s), static_cast<float>(x), static_cast<float>(y));
  };
  auto panel = [&](const std::vector<Cell>& cells, int x0) {
    for (int s = 0; s < 4; ++s) label(states[s], x0 + kLabel + s * kCol + 4, 4, 255, 220, 120);
    int y = kTop;
    for (const Cell& c : cells) {
      const int rowH = c.h + kGap;
      label(c.label, x0 + 4, y + (c.h - 16) / 2);
      for (int s = 0; s < 4; ++s) {
        const int cx = x0 + kLabel + s * kCol + 4;
        SetColor(61, 61, 61);
        DrawRect(static_cast<float>(cx - 3), static_cast<float>(y - 3), kCol - 4, static_cast<float>(rowH - 4));
        const int32_t pressed = s == 1, highlight = s == 2, over = s == 3;
        if (c.kind == 3) AppControlFlash = 1;
        if (c.kind == 1) {
          MCheckButton(cx, y, c.w, c.h, 0, c.style, c.align, -1, c.textStyle, c.text, pressed, highlight, over, 0);
        } else if (c.kind == 2) {
          // Three joined segments; the state on the middle one.
          const int32_t ext = 2;
          MButton(cx, y, c.w, c.h, ext, c.style, JoinRight, -1, 0, u"A", 0, 0, 0, 0);
          restore();
          MButton(cx + c.w + 3, y, c.w, c.h, ext, c.style, JoinLeft | JoinRight, -1, 0, c.text, pressed, highlight,
                  over, 0);
          restore();
          MButton(cx + 2 * (c.w + 3), y, c.w, c.h, ext, c.style, JoinLeft, -1, 0, u"C", 0, 0, 0, 0);
        } else {
          MButton(cx, y, c.w, c.h, 0, c.style, c.align, -1, c.textStyle, c.text, pressed, highlight, over, c.frame);
        }
        restore();
      }
      y += rowH;
    }
  };
  panel(left, 0);
  panel(right, kW / 2);

  // Read back and write the picture.
  PixmapRef map = ReadPixmap(kW, kH);
  ASSERT_TRUE(map);
  mkdir(TEST_BUILD_DIR "/pictures", 0755);
  ASSERT_TRUE(SavePixmapPNG(*map, S(TEST_BUILD_DIR "/pictures/kit-controls.png")));

  // Probes: the flat row's faces (normal 148, pressed 128), its hover frame.
  const int fx = kLabel + 4, fy = kTop;
  EXPECT_TRUE(Near(Px(fx + 10, fy + 14), 148, 148, 148)) << Px(fx + 10, fy + 14);
  EXPECT_TRUE(Near(Px(fx + kCol + 10, fy + 14), 128, 128, 128)) << Px(fx + kCol + 10, fy + 14);
  EXPECT_TRUE(Near(Px(fx + 3 * kCol, fy + 14), 13, 121, 111)) << Px(fx + 3 * kCol, fy + 14);
}
