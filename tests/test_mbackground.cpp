// Panel backgrounds: every look read from the 2D layer's recording with the
// state it leaves, missing images, the bounded tiling; tiles and the
// faceplate on screen; and a picture of every look with a row of pedals.
#include "gltest.h"  // GLEW before gl.h

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <climits>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "draw2d.h"
#include "draw2dlog.h"
#include "files.h"
#include "image.h"
#include "mbackground.h"
#include "mgraphics.h"
#include "mimage.h"
#include "mpedal.h"
#include "tempdir.h"

namespace {

using Lines = std::vector<std::string>;

// This shifts a colour code into bits 11 and up, leaving the low bits for the look number.
// Code(10) is 20480, and BackgroundFill + Code(10) carries both.
constexpr int32_t Code(int32_t n) { return n << 11; }

// A w by h tile whose four quadrants have colours of their own.
struct Quadrants {
  // Index q is the quadrant: 0 top left, 1 top right, 2 bottom left, 3 bottom right. The r, g and
  // b arrays each hold one channel.
  int r[4], g[4], b[4];
};
const Quadrants kQuads = {{230, 30, 40, 240}, {40, 200, 50, 230}, {30, 40, 220, 60}};

bool WriteTile(const String& path, int32_t w, int32_t h) {
  PixmapRef map = CreatePixmap(w, h, PixelFormat::RGB888);
  if (!map) return false;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The quadrant index comes from the two halves. In a 64 by 32 tile, pixel (40, 10) gives 1 +
      // 0 = 1, the (40, 200, 50) top-right colour.
      const int q = (x >= w / 2) + 2 * (y >= h / 2);
      uint8_t* p = map->At(x, y);
      p[0] = static_cast<uint8_t>(kQuads.r[q]);
      p[1] = static_cast<uint8_t>(kQuads.g[q]);
      p[2] = static_cast<uint8_t>(kQuads.b[q]);
    }
  // This returns false when the pixmap can't be created or the PNG can't be saved, and callers
  // assert on it.
  return SavePixmapPNG(*map, path);
}

// Recorded lines with the alphas written to 3 significant digits.
Lines Record(const std::function<void()>& f) {
  // The pattern matches the first " a<number>" in a line, which is the alpha field of a recorded
  // op.
  static const std::regex alpha(" a([-0-9.e+]+)");
  Lines lines = draw2dlog::Record(f);
  for (std::string& l : lines) {
    std::smatch m;
    if (!std::regex_search(l, m, alpha)) continue;
    char buf[32];
    // The %.3g format turns float noise into the short forms the expectations use: 0.69999999
    // becomes "0.7", and 1.0 becomes "1".
    std::snprintf(buf, sizeof buf, " a%.3g", std::stod(m[1].str()));
    // Only the first alpha field of each line is rewritten; the rest of the line stays as
    // recorded.
    l = m.prefix().str() + buf + m.suffix().str();
  }
  return lines;
}

// A 20 by 22 plate for the picture: a soft grey with a bevel and a rivet.
bool WritePlate(const String& path) {
  PixmapRef map = CreatePixmap(20, 22, PixelFormat::RGB888);
  if (!map) return false;
  for (int32_t y = 0; y < 22; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      // This makes a diagonal gradient from 120 at the top left to 139 at the bottom right. The
      // top row and left column are then lit to 175, and the right column and bottom row are
      // shaded to 80.
      int v = 120 + (x + y) / 2;
      if (x == 0 || y == 0) v = 175;
      if (x == 19 || y == 21) v = 80;
      const int dx = x - 10, dy = y - 11;
      // Pixels within distance 2 of (10, 11) form the rivet, lit on its upper-left half (190) and
      // shaded elsewhere (95). Green and blue add 4 and 10, which stays below 256 because v is at
      // most 190.
      if (dx * dx + dy * dy <= 4) v = dx + dy < 0 ? 190 : 95;
      uint8_t* p = map->At(x, y);
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v + 4);
      p[2] = static_cast<uint8_t>(v + 10);
    }
  return SavePixmapPNG(*map, path);
}

// True when `want` appears in `lines` in this order (other lines between).
::testing::AssertionResult InOrder(const Lines& lines, const Lines& want) {
  // This is a greedy subsequence match. Because i only moves forward, each wanted line must come
  // after the previous one's match, and a repeated wanted line needs its own recorded occurrence.
  size_t i = 0;
  for (const std::string& w : want) {
    while (i < lines.size() && lines[i] != w) ++i;
    if (i == lines.size()) {
      std::string all;
      for (const std::string& l : lines) all += "\n  " + l;
      // The failure message lists every recorded line to show what was drawn instead.
      return ::testing::AssertionFailure() << "missing (in order) \"" << w << "\" in:" << all;
    }
    ++i;
  }
  return ::testing::AssertionSuccess();
}

size_t CountPrefix(const Lines& lines, const std::string& prefix) {
  // Calling rfind with position 0 tries a match only at the start, so this counts the lines
  // beginning with prefix.
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Works in a temporary folder holding "tile.png" (64 by 32).
class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = CurrentDir();
    // The tile is written into the temporary folder, which becomes the current directory. The
    // tests then pass the name "tile" without an extension.
    ASSERT_TRUE(ChangeDir(dir_.Root()));
    ASSERT_TRUE(WriteTile(dir_.Path(u"tile.png"), 64, 32));
    // The image table and graphics unit are reset before init, so no image or state carries over
    // from an earlier test.
    Images.reset();
    ResetMGraphicsUnit();
    InitMGraphicsUnit();
    Draw2DRecord(true);
    Begin2D(800, 640);  // recording: sets the drawing area only
    Draw2DRecord(false);
  }
  void TearDown() override {
    // Recording is switched off before the log is cleared, in case a test left it on.
    Draw2DRecord(false);
    ClearDraw2DLog();
    Images.reset();
    ResetMGraphicsUnit();
    ChangeDir(old_dir_);
  }
  TempDir dir_;
  String old_dir_;
};

struct LookCase {
  int32_t style;
  // For the tiled looks, x2 and y2 are the tiling bounds. For BackgroundImageSized they are the
  // size: (40, 20) becomes a 40 by 20 subimage.
  int32_t x, y, w, h, x2, y2;
  Lines lines;        // in this order, among the recorded lines
  float alphaAfter;   // the drawing started at alpha 0.7
};

TEST_F(BackgroundTest, EveryLook) {
  // Shade, Dim and Raised leave their own alpha (0.4, 0.1 and 0.2), and TiledEdge leaves 1. The
  // values 18, 200, 512 and 1536 + BackgroundFill all record the shade's black rectangle at alpha
  // 0.4, while BackgroundFill + Code(10) + 512 still gives the orange fill. A 100 by 50 tiled area
  // with 64 by 32 tiles draws four subimages, at columns 0 and 64 and rows 0 and 32.
  const std::vector<LookCase> cases = {
      {BackgroundShade, 0, 0, 100, 100, 100, 100,
       {"rect 0 0 100 100 @0,0,0 a0.4", "color 0 0 0 50", "vi 0 0", "vi 100 0", "color 0 0 0 0", "vi 100 30",
        "color 0 0 0 0", "vi 0 71", "color 0 0 0 50", "vi 100 101"},
       0.4f},
      {BackgroundTopShadow, 0, 0, 100, 100, 100, 100, {"color 0 0 0 30", "vi 100 0", "color 0 0 0 0", "vi 100 60"},
       0.7f},
      {BackgroundPanel, 0, 0, 100, 100, 100, 100,
       {"rect 0 0 100 100 @51,51,51 a0.7", "color 0 0 0 30", "vi 0 0", "color 0 0 0 0", "vi 100 60"}, 0.7f},
      {BackgroundFaceplate + Code(10), 0, 0, 560, 300, 560, 300,
       {"rect 0 0 150 300 @60,60,60 a0.7", "rect 410 0 150 300 @60,60,60 a0.7", "rect 150 0 260 300 @100,100,100 a0.7",
        "color 250 250 250 20", "vi 0 0", "color 250 250 250 0", "vi 560 100", "color 250 250 250 0", "vi 0 198",
        "color 250 250 250 20", "vi 560 298", "line 0 0 559 0 @200,200,200 a0.7", "line 0 298 0 0 @200,200,200 a0.7",
        "line 150 0 150 298 @200,200,200 a0.7", "line 410 0 410 298 @200,200,200 a0.7",
        "line 450 0 450 298 @200,200,200 a0.7", "line 150 150 450 150 @200,200,200 a0.7",
        "line 0 299 560 299 @0,0,0 a0.7"},
       0.7f},
      {BackgroundImage, 5, 6, 100, 100, 1, 1, {"subimage 5 6 64 32 0 0 64 32 0 0 @255,255,255 a0.7"}, 0.7f},
      {BackgroundDim, 0, 0, 100, 100, 100, 100, {"rect 0 0 100 100 @0,0,0 a0.1", "color 0 0 0 50", "vi 100 30"},
       0.1f},
      {BackgroundRaised, 0, 0, 100, 100, 100, 100,
       {"disable texture", "rect 0 0 100 100 @100,100,100 a0.7", "color 0 0 0 0", "vi 0 0", "color 0 0 0 40",
        "vi 100 100", "line 0 0 0 100 @255,255,255 a0.1", "line 0 0 100 0 @255,255,255 a0.2",
        "line 99 0 99 100 @0,0,0 a0.2", "line 0 99 100 99 @0,0,0 a0.2"},
       0.2f},
      {BackgroundDarkened + Code(17), 0, 0, 100, 100, 100, 100,
       {"disable texture", "rect 0 0 100 100 @215,215,215 a0.7", "color 0 0 0 40", "vi 100 40", "color 0 0 0 0",
        "vi 40 100", "color 0 0 0 120", "vi 0 100", "color 0 0 0 120", "vi 100 100", "color 0 0 0 0", "vi 60 100"},
       0.7f},
      {BackgroundFill + Code(10), 0, 0, 100, 100, 100, 100, {"rect 0 0 100 100 @255,165,0 a0.7"}, 0.7f},
      {BackgroundFill, 0, 0, 100, 100, 100, 100, {"rect 0 0 100 100 @100,100,100 a0.7"}, 0.7f},
      {BackgroundFill + Code(10) + 512, 0, 0, 100, 100, 100, 100, {"rect 0 0 100 100 @255,165,0 a0.7"}, 0.7f},
      {BackgroundLeftShadow, 0, 0, 100, 100, 100, 100, {"color 0 0 0 0", "vi 60 100", "color 0 0 0 40", "vi 0 100"},
       0.7f},
      {BackgroundRightShadow, 0, 0, 100, 100, 100, 100,
       {"color 0 0 0 40", "vi 100 100", "color 0 0 0 0", "vi 40 100"}, 0.7f},
      {BackgroundTiled, 0, 0, 100, 50, 100, 50,
       {"enable texture", "subimage 0 0 64 32 0 0 64 32 0 0 @255,255,255 a0.7",
        "subimage 64 0 64 32 0 0 64 32 0 0 @255,255,255 a0.7", "subimage 0 32 64 32 0 0 64 32 0 0 @255,255,255 a0.7",
        "subimage 64 32 64 32 0 0 64 32 0 0 @255,255,255 a0.7"},
       0.7f},
      {BackgroundImageSized, 5, 6, 100, 100, 40, 20, {"subimage 5 6 40 20 0 0 64 32 0 0 @255,255,255 a0.7"}, 0.7f},
      {BackgroundPanelFramed, 0, 0, 100, 100, 100, 100,
       {"rect 0 0 100 100 @51,51,51 a0.7", "vi 100 60", "line 0 0 99 0 @0,0,0 a0.7", "line 0 99 0 0 @0,0,0 a0.7"},
       0.7f},
      {BackgroundTiledShadowed, 0, 0, 100, 50, 100, 50,
       {"enable texture", "subimage 64 32 64 32 0 0 64 32 0 0 @255,255,255 a0.7", "disable texture",
        "color 0 0 0 40", "vi 100 40", "color 0 0 0 120", "vi 0 50", "color 0 0 0 120", "vi 100 50", "color 0 0 0 0",
        "vi 60 50"},
       0.7f},
      {BackgroundTiledEdge, 0, 0, 100, 50, 100, 50,
       {"subimage 64 32 64 32 0 0 64 32 0 0 @255,255,255 a0.7", "disable texture", "color 0 0 0 30", "vi 100 40",
        "color 0 0 0 0", "vi 0 10", "color 0 0 0 30", "vi 100 50", "color 0 0 0 70", "vi 99 50", "color 0 0 0 0",
        "vi 59 50", "line 99 0 99 50 @255,255,255 a0.25", "line 98 0 98 50 @0,0,0 a0.25"},
       1.0f},
      {BackgroundTiledFaded, 0, 0, 100, 50, 100, 50,
       {"subimage 64 32 64 32 0 0 64 32 0 0 @255,255,255 a0.7", "disable texture", "color 0 0 0 40", "vi 100 40",
        "color 0 0 0 0", "vi 0 10", "color 0 0 0 40", "vi 100 50"},
       0.7f},
      {BackgroundTiledDark, 0, 0, 100, 50, 100, 50,
       {"subimage 64 32 64 32 0 0 64 32 0 0 @255,255,255 a0.7", "disable texture", "color 0 0 0 100", "vi 100 40",
        "color 0 0 0 0", "vi 0 10", "color 0 0 0 100", "vi 100 50", "enable texture"},
       0.7f},
      {18, 0, 0, 100, 100, 100, 100, {"rect 0 0 100 100 @0,0,0 a0.4"}, 0.4f},
      {200, 0, 0, 100, 100, 100, 100, {"rect 0 0 100 100 @0,0,0 a0.4"}, 0.4f},
      {512, 0, 0, 100, 100, 100, 100, {"rect 0 0 100 100 @0,0,0 a0.4"}, 0.4f},
      {1536 + BackgroundFill, 0, 0, 100, 100, 100, 100, {"rect 0 0 100 100 @0,0,0 a0.4"}, 0.4f},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    // Alpha and viewport are reset for every case, because some looks change them and each case
    // checks what is left behind.
    SetAlpha(0.7f);
    SetViewport(0, 0, 800, 640);
    int32_t result = -1;
    const Lines lines =
        Record([&] { result = MBackground(c.x, c.y, c.w, c.h, c.x2, c.y2, c.style, 7, 9, u"tile"); });
    // MBackground returns 0 for every case here, including the style values no named look has.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(InOrder(lines, c.lines));
    EXPECT_FLOAT_EQ(GetAlpha(), c.alphaAfter);
    int32_t vx, vy, vw, vh;
    GetViewport(vx, vy, vw, vh);
    // Only BackgroundShade leaves the viewport at its area; every other look must restore the full
    // 800 by 640.
    if (c.style == BackgroundShade)
      EXPECT_EQ(std::make_tuple(vx, vy, vw, vh), std::make_tuple(0, 0, 100, 100)) << "the viewport is left at the area";
    else
      EXPECT_EQ(std::make_tuple(vx, vy, vw, vh), std::make_tuple(0, 0, 800, 640));
  }
}

TEST_F(BackgroundTest, ColourCodeSetsAppColForEveryLook) {
  // This runs looks 0 through 18 inclusive.
  for (int32_t look = 0; look <= 18; ++look) {
    SCOPED_TRACE(look);
    AppCol->SetCol(1, 2, 3);
    // With Code(12), every look sets AppCol's red to 40 and green to 210. The picture test reads
    // the same colour back from a fill.
    Record([&] { MBackground(0, 0, 50, 50, 50, 50, look + Code(12), 0, 0, u"tile"); });
    EXPECT_EQ(AppCol->GetRed(), 40);
    EXPECT_EQ(AppCol->GetGreen(), 210);
    AppCol->SetCol(1, 2, 3);
    // This is the same call without the code bits, so AppCol must keep the (1, 2, 3) set just
    // before it.
    Record([&] { MBackground(0, 0, 50, 50, 50, 50, look, 0, 0, u"tile"); });
    EXPECT_EQ(AppCol->GetRed(), 1) << "without a code AppCol stays";
  }
}

TEST_F(BackgroundTest, OneTileWhenTheBoundsDoNotReachPastTheStart) {
  // Here x2 and y2 equal x and y, so the bounds end where the grid starts. The start tile is still
  // drawn, at its full 64 by 32 size, past the 10 by 10 area.
  const Lines lines = Record([] { MBackground(30, 40, 10, 10, 30, 40, BackgroundTiled, 0, 0, u"tile"); });
  EXPECT_EQ(CountPrefix(lines, "subimage"), 1u);
  EXPECT_TRUE(InOrder(lines, {"subimage 30 40 64 32 0 0 64 32 0 0 @255,255,255 a1"}));
}

TEST_F(BackgroundTest, MissingImageDrawsNoImageAndTheOverlaysStill) {
  // These are the looks that load the named image. The overlays some of them draw on top must
  // still be recorded when the image is missing.
  for (int32_t look : {BackgroundImage, BackgroundImageSized, BackgroundTiled, BackgroundTiledShadowed,
                       BackgroundTiledEdge, BackgroundTiledFaded, BackgroundTiledDark}) {
    SCOPED_TRACE(look);
    int32_t result = -1;
    const Lines lines =
        Record([&] { result = MBackground(0, 0, 100, 100, 100, 100, look, 0, 0, u"no-such-image"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CountPrefix(lines, "image"), 0u);
    // Shapes are counted by their "begin" lines: three for the shadowed and edge looks, two for
    // the faded and dark ones, and none for the plain image looks.
    const size_t shapes = CountPrefix(lines, "begin");
    if (look == BackgroundTiledShadowed || look == BackgroundTiledEdge)
      EXPECT_EQ(shapes, 3u);
    else if (look == BackgroundTiledFaded || look == BackgroundTiledDark)
      EXPECT_EQ(shapes, 2u);
    else
      EXPECT_EQ(shapes, 0u);
  }
  EXPECT_EQ(Images->nCount, -1) << "no slot taken";
}

// The tiles of a tiled look that can show in the 800 by 640 area at the
// layer's origin and scale (no rotation; the layer's handle moves no tile):
// every such tile is drawn, every drawn tile lies on the look's grid, and
// the work stays bounded.
TEST_F(BackgroundTest, TilesWhollyOutsideTheDrawingAreaAreSkipped) {
  // The cases cover the identity transform, a shifted origin, an uneven scale with a handle, a
  // mirrored x scale, the full integer range, and a grid lying wholly past the area. Fields x, y
  // are the grid start and x2, y2 the bounds; ox, oy, sx, sy and hx, hy are the layer's origin,
  // scale and handle.
  struct Case {
    int32_t x, y, x2, y2;
    float ox, oy, sx, sy, hx, hy;
  } cases[] = {{-10000, -5000, 10000, 5000, 0, 0, 1, 1, 0, 0},
               {-10000, -5000, 10000, 5000, -3000, 200, 1, 1, 0, 0},
               {-10000, -5000, 10000, 5000, 0, 0, 0.5f, 2, 30, -20},
               {-10000, -5000, 10000, 5000, 0, 0, -1, 1, 0, 0},
               {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 1, 1, 0, 0},
               {5000, 5000, 6000, 6000, 0, 0, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " origin " + std::to_string(c.ox) + " scale " + std::to_string(c.sx));
    // Layer state is reset per case so that one case's origin, scale and handle don't leak into
    // the next.
    ResetMGraphicsUnit();
    SetOrigin(c.ox, c.oy);
    SetScale(c.sx, c.sy);
    SetHandle(c.hx, c.hy);
    Draw2DRecord(true);
    ClearDraw2DLog();
    MBackground(c.x, c.y, 10, 10, c.x2, c.y2, BackgroundTiled, 0, 0, u"tile");
    Draw2DRecord(false);
    std::set<std::pair<int64_t, int64_t>> drawn;
    for (const Draw2DOp& op : Draw2DLog()) {
      if (op.kind != Draw2DKind::SubImageRect) continue;
      // Positions are widened to 64 bits so that differences taken against the INT_MIN and INT_MAX
      // bounds can't overflow.
      const int64_t tx = static_cast<int64_t>(op.args[0]), ty = static_cast<int64_t>(op.args[1]);
      // Every drawn tile must start a whole number of tile widths and heights from the grid start.
      EXPECT_EQ((tx - c.x) % 64, 0);
      EXPECT_EQ((ty - c.y) % 32, 0);
      // A drawn tile may start at most one tile size past the bounds.
      EXPECT_LT(tx - 64, int64_t{c.x2});
      EXPECT_LT(ty - 32, int64_t{c.y2});
      drawn.insert({tx, ty});
    }
    ClearDraw2DLog();
    // The draw must stay under 900 tiles, even though the first case's grid alone spans about 313
    // by 313 tiles.
    EXPECT_LT(drawn.size(), 30u * 30u) << "bounded";
    // Every tile that reaches into the area: the whole grid walked, or for
    // the full integer range the tiles from (0, 0), where the grid passes.
    const auto span = [](double anchor, double s, double size) {
      const double a = anchor, b = anchor + s * size;
      return std::make_pair(std::min(a, b), std::max(a, b));
    };
    size_t visible = 0;
    // INT_MIN is -2^31, a multiple of both 64 and 32, so that grid passes through (0, 0). The area
    // then needs tiles at x 0 to 768 and y 0 to 608: 13 columns by 20 rows.
    if (c.x == INT_MIN) {
      for (int64_t ty = 0; ty < 640; ty += 32)
        for (int64_t tx = 0; tx < 800; tx += 64) {
          ++visible;
          EXPECT_TRUE(drawn.count({tx, ty})) << "tile at " << tx << "," << ty << " is missing";
        }
    } else {
      // The "|| ty == c.y" clause keeps the start row when the bounds don't reach past it, the
      // same rule as the one-tile test above.
      for (int64_t ty = c.y; ty < int64_t{c.y2} || ty == c.y; ty += 32) {
        const auto ys = span(static_cast<double>(ty) + c.oy, c.sy, 32);
        // Tiles whose screen span ends at or before 0, or starts at or after 640, are off the area
        // and not required.
        if (ys.second <= 0 || ys.first >= 640) continue;
        for (int64_t tx = c.x; tx < int64_t{c.x2} || tx == c.x; tx += 64) {
          const auto xs = span(static_cast<double>(tx) + c.ox, c.sx, 64);
          if (xs.second <= 0 || xs.first >= 800) continue;
          ++visible;
          EXPECT_TRUE(drawn.count({tx, ty})) << "tile at " << tx << "," << ty << " is missing";
        }
      }
    }
    // In the identity case, columns run from -16 to 768 and rows from -8 to 632, giving 13 by 21 =
    // 273 visible tiles. The 5000 case has none, since its tiles start past 800 by 640.
    if (c.x == 5000)
      EXPECT_EQ(visible, 0u);
    else
      EXPECT_GT(visible, 50u);
  }
}

// ---- on screen ------------------------------------------------------------------------

class BackgroundPixels : public GLTest {
 protected:
  void Open(int32_t w, int32_t h) {
    // Reopen sizes the window, and w_ and h_ are kept for the y flip in At and for ReadBack.
    Reopen(w, h);
    w_ = w;
    h_ = h;
    old_dir_ = CurrentDir();
    ASSERT_TRUE(ChangeDir(dir_.Root()));
    // The tile here is 16 by 8, so several whole tiles fit in a small window.
    ASSERT_TRUE(WriteTile(dir_.Path(u"tile.png"), 16, 8));
    Images.reset();
    ResetMGraphicsUnit();
    InitMGraphicsUnit();
    Begin2D(w, h);
    // The window is cleared to (0, 0, 0.2), which reads back as (0, 0, 51), the colour the tests
    // expect for untouched pixels.
    glClearColor(0, 0, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    Images.reset();
    ResetMGraphicsUnit();
    // old_dir_ is empty when Open never ran, so the directory is restored only after Open changed
    // it.
    if (!old_dir_.empty()) ChangeDir(old_dir_);
    GLTest::TearDown();
  }
  // The flip makes y count from the top, like the 2D layer's coordinates: y 0 reads row h_ - 1.
  Pixel At(int32_t x, int32_t y) { return ReadPixel(x, h_ - 1 - y); }
  // Each channel must lie within 3 of quadrant q's colour.
  bool Quad(int32_t x, int32_t y, int q) { return Near(At(x, y), kQuads.r[q], kQuads.g[q], kQuads.b[q], 3); }
  PixmapRef ReadBack() { return ReadPixmap(w_, h_); }
  TempDir dir_;
  String old_dir_;
  int32_t w_ = 0, h_ = 0;
};

TEST_F(BackgroundPixels, TilesCoverTheAreaAndOverhangItsBounds) {
  Open(128, 64);
  // 16 by 8 tiles from (10, 10) while below 60 and 30: columns at 10, 26, 42,
  // 58 and rows at 10, 18, 26, the last ones overhanging to 74 and 34.
  MBackground(10, 10, 50, 20, 60, 30, BackgroundTiled, 0, 0, u"tile");
  for (int32_t tx : {10, 26, 42, 58})
    for (int32_t ty : {10, 18, 26}) {
      SCOPED_TRACE(std::to_string(tx) + "," + std::to_string(ty));
      // Each probe sits inside one quadrant of a 16 by 8 tile: (2, 1) top left, (13, 2) top right,
      // (3, 6) bottom left and (14, 6) bottom right.
      EXPECT_TRUE(Quad(tx + 2, ty + 1, 0));
      EXPECT_TRUE(Quad(tx + 13, ty + 2, 1));
      EXPECT_TRUE(Quad(tx + 3, ty + 6, 2));
      EXPECT_TRUE(Quad(tx + 14, ty + 6, 3));
    }
  EXPECT_TRUE(Near(At(75, 20), 0, 0, 51)) << "no fifth column";
  EXPECT_TRUE(Near(At(30, 35), 0, 0, 51)) << "no fourth row";
  // x 9 lies just left of the first column, which starts at 10.
  EXPECT_TRUE(Near(At(9, 20), 0, 0, 51));
}

TEST_F(BackgroundPixels, FaceplateColumnsAndDividers) {
  Open(600, 320);
  // The faceplate is passed an empty image name and loads no image.
  MBackground(0, 0, 560, 300, 560, 300, BackgroundFaceplate, 0, 0, u"");
  EXPECT_TRUE(Near(At(75, 50), 60, 60, 60)) << "left column";
  EXPECT_TRUE(Near(At(480, 50), 60, 60, 60)) << "right column";
  EXPECT_TRUE(Near(At(300, 50), 100, 100, 100)) << "centre panel";
  for (int32_t x : {150, 410, 450}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(Near(At(x, 100), 200, 200, 200)) << "divider";
    EXPECT_TRUE(Near(At(x, 298), 200, 200, 200)) << "down to y2 - 2";
  }
  // x 151 already shows the centre panel, so each divider is one pixel wide.
  EXPECT_TRUE(Near(At(151, 100), 100, 100, 100));
  EXPECT_TRUE(Near(At(300, 150), 200, 200, 200)) << "middle line";
  EXPECT_TRUE(Near(At(300, 151), 100, 100, 100));
  // x 500 lies past the middle line's end at 450, inside the right column.
  EXPECT_TRUE(Near(At(500, 150), 60, 60, 60)) << "the middle line ends at x + mid";
  EXPECT_TRUE(Near(At(300, 0), 200, 200, 200)) << "frame";
  EXPECT_TRUE(Near(At(559, 100), 200, 200, 200)) << "frame";
  // Row 299, the last of the 300-high area, holds the black bottom line; the light frame runs
  // along row 0.
  EXPECT_TRUE(Near(At(300, 299), 0, 0, 0)) << "the black bottom line";
  // x 580 is past the 560-wide area, so it still shows the clear colour.
  EXPECT_TRUE(Near(At(580, 100), 0, 0, 51)) << "outside";
}

// Every look in a cell of its own, and a row of pedals (the selected third
// one's fill is below the alpha test too), for a person to look at. The looks' soft shadows and veils are below the alpha test and leave
// no pixels; the cells are laid on a mid grey so that the fills stand out.
TEST_F(BackgroundPixels, PictureOfEveryLookAndARowOfPedals) {
  Open(960, 760);
  // The image looks in this picture load this plate by the name "plate".
  ASSERT_TRUE(WritePlate(dir_.Path(u"plate.png")));
  glClearColor(0.16f, 0.16f, 0.18f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const char* names[] = {"0 Shade",       "1 TopShadow",     "2 Panel",         "3 Faceplate",      "4 Image",
                         "5 Dim",         "6 Raised",        "7 Darkened",      "8 Fill",           "9 LeftShadow",
                         "10 RightShadow", "11 Tiled",       "12 ImageSized",   "13 PanelFramed",   "14 TiledShadowed",
                         "15 TiledEdge",  "16 TiledFaded",   "17 TiledDark",    "18 veil",          "8 + code 10"};
  // Styles match the names by index. Cells 6, 7 and 8 carry colour codes 2, 17 and 12, and the
  // last cell is the fill with code 10.
  const int32_t styles[] = {0, 1, 2, 3, 4, 5, 6 + Code(2), 7 + Code(17), 8 + Code(12), 9, 10, 11, 12, 13, 14, 15,
                            16, 17, 18, 8 + Code(10)};
  for (int32_t i = 0; i < 20; ++i) {
    // Cells sit five to a row, 190 apart, in four rows 140 apart, so cell 19 is at (770, 430).
    const int32_t x = 10 + (i % 5) * 190, y = 10 + (i / 5) * 140, w = 180, h = 110;
    SetViewport(0, 0, 960, 760);
    SetAlpha(1);
    SetColor(128, 128, 128);
    // This draws the mid-grey 180 by 110 cell under each look.
    DrawRect(static_cast<float>(x), static_cast<float>(y), w, h);
    // The image looks fit the cell: tiles of 20 by 22, the sized image in it.
    const bool sized = styles[i] == BackgroundImageSized;
    // BackgroundImageSized takes w and h as its size; every other look gets the cell's right and
    // bottom edges as bounds.
    MBackground(x, y, w, h, sized ? w : x + w, sized ? h : y + h, styles[i], 0, 0, u"plate");
    // Viewport and alpha are set back before the label, since a look may leave them changed, as
    // the shade does with the viewport.
    SetViewport(0, 0, 960, 760);
    SetAlpha(1);
    SetColor(255, 255, 255);
    DrawText(FromUtf8(names[i]), static_cast<float>(x), static_cast<float>(y + h + 4));
  }
  // Pedals: table forms for the eight effects, then frame forms.
  for (int32_t i = 0; i < 8; ++i) {
    // Colour indices run 1, 6, 11 and so on up to 36. Decal index 0, meaning none, falls to
    // effects 3 and 7.
    FXColor[i] = i * 5 + 1;
    FXDecalColor[i] = (i * 7 + 16) % 48;
    FXDecal[i] = i % 4 == 3 ? 0 : i + 1;
    FXBase[i] = (i & 1) | ((i % 5) << 1);
    FXName[i] = FromUtf8(std::string("FX") + static_cast<char>('1' + i));
  }
  // The colour arguments are the table entries as codes, (n + 1) * 2048 being Code(n + 1). Pedals
  // without a decal get Code(1).
  for (int32_t i = 0; i < 8; ++i)
    MPedal(10 + i * 80, 580, 76, 160, 0, i == 2, i, i, i, (FXColor[i] + 1) * 2048,
           FXDecal[i] > 0 ? (FXDecalColor[i] + 1) * 2048 : 2048, FXName[i]);
  MPedal(660, 580, 76, 160, 0, 0, 1, 5, 0, Code(21), -1, u"frm");
  MPedal(740, 580, 76, 160, 0, 0, 0, 2, 3, Code(2), -1, u"dcl");
  MPedal(820, 580, 76, 160, 0, 0, 9, 9, 9, Code(5), Code(5), u"out");  // outside the tables: the label alone

  const PixmapRef picture = ReadBack();
  // CreateDir's result is not checked; a failure shows up in the save assertion below.
  CreateDir(FromUtf8(TEST_BUILD_DIR "/pictures"));
  ASSERT_TRUE(SavePixmapPNG(*picture, FromUtf8(TEST_BUILD_DIR "/pictures/kit-backgrounds.png")));
  // The fills in their colours; the panel in AppBGCol3.
  EXPECT_TRUE(Near(At(10 + 2 * 190 + 90, 10 + 80), 51, 51, 51)) << "panel";
  EXPECT_TRUE(Near(At(10 + 3 * 190 + 90, 150 + 60), 40, 210, 40)) << "fill with code 12";
  EXPECT_TRUE(Near(At(10 + 4 * 190 + 90, 430 + 60), 255, 165, 0)) << "fill with code 10";
}

}  // namespace
