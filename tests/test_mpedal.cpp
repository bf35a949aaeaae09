// Effects pedal: the frames it draws (read from the 2D layer's recording)
// in the frame and table forms, the selection fill, the label and the state
// it leaves; and one pedal on screen at 1:1 against the strip's own pixels.
#include "gltest.h"  // GLEW before gl.h

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "draw2d.h"
#include "draw2dlog.h"
#include "files.h"
#include "image.h"
#include "mgraphics.h"
#include "mimage.h"
#include "mpedal.h"

namespace {

std::string Rgb(int32_t r, int32_t g, int32_t b) {
  return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

std::string Col(const TMColor& c) { return Rgb(c.GetRed(), c.GetGreen(), c.GetBlue()); }

std::string DrawColour() {
  int32_t r, g, b;
  GetColor(r, g, b);
  return Rgb(r, g, b);
}

class PedalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPath();  // the strip is found through the executable's folder
    Images.reset();
    ResetMGraphicsUnit();
    InitMGraphicsUnit();
    AppCol->SetCol(1, 2, 3);
  }
  void TearDown() override {
    Draw2DRecord(false);
    ClearDraw2DLog();
    Images.reset();
    ResetMGraphicsUnit();
  }

  // The strip frames a call draws, as "frame @r,g,b", each from the pedal
  // strip with its frame width; the target box of every frame into boxes.
  std::vector<std::string> Frames(const std::function<void()>& f, std::vector<std::string>* boxes = nullptr) {
    Draw2DRecord(true);
    ClearDraw2DLog();
    f();
    Draw2DRecord(false);
    std::vector<std::string> frames;
    for (const Draw2DOp& op : Draw2DLog()) {
      if (op.kind != Draw2DKind::SubImageRect) continue;
      EXPECT_EQ(ImageWidth(op.image), 2700);
      EXPECT_EQ(op.args[6], 180);  // source width: the frame width
      EXPECT_EQ(op.args[7], 300);
      frames.push_back(draw2dlog::Num(op.args[4] / 180) + " @" + Rgb(op.r, op.g, op.b));
      if (boxes)
        boxes->push_back(draw2dlog::Num(op.args[0]) + " " + draw2dlog::Num(op.args[1]) + " " +
                         draw2dlog::Num(op.args[2]) + " " + draw2dlog::Num(op.args[3]));
    }
    ClearDraw2DLog();
    return frames;
  }
};

constexpr int32_t Code(int32_t n) { return n << 11; }

TEST_F(PedalTest, EveryFrameIsDrawnInOneBoxCentredAcross) {
  std::vector<std::string> boxes;
  Frames([] { MPedal(0, 0, 120, 100, 0, 0, 1, 3, 0, 0, -1, u""); }, &boxes);
  EXPECT_EQ(boxes, (std::vector<std::string>{"32 4 56 92", "32 4 56 92"}));
  boxes.clear();
  // fw = Int(77 / 5 * 3) = 46, half 23: x = Int(10 + 45 - 23 + 2).
  Frames([] { MPedal(10, 20, 90, 77, 0, 0, 1, 3, 0, 0, -1, u""); }, &boxes);
  EXPECT_EQ(boxes, (std::vector<std::string>{"34 24 42 69", "34 24 42 69"}));
}

struct FormCase {
  const char* what;
  std::function<void()> tables;
  int32_t body, overlay, decal, colour, decalColour;
  std::vector<std::string> frames;
  std::string appCol;  // after the call
};

TEST_F(PedalTest, FrameAndTableForms) {
  const std::vector<FormCase> cases = {
      {"frame form: body in the pedal colour, overlay in white", [] {}, 1, 3, 0, 0, -1,
       {"1 @200,200,200", "3 @255,255,255"}, "1,2,3"},
      {"frame form: a decal alone", [] {}, 1, 3, 2, 0, -1, {"8 @255,255,255"}, "1,2,3"},
      {"frame form: a coloured body", [] {}, 0, 2, -4, Code(5), -1, {"0 @230,10,0", "2 @255,255,255"}, "230,10,0"},
      {"table form: FXBase 13 gives body 1 and overlay 8", [] { FXBase[3] = 13; }, 3, 3, 3, 0, Code(1),
       {"1 @200,200,200", "8 @255,255,255"}, "1,2,3"},
      {"table form: body, decal and overlay from three entries",
       [] {
         FXBase[2] = 13;
         FXBase[6] = 4;
         FXDecal[5] = 2;
       },
       2, 6, 5, Code(12), Code(4 + 1), {"1 @40,210,40", "8 @230,10,0", "4 @255,255,255"}, "230,10,0"},
      {"table form: the decal entry read is its own", [] { FXDecal[0] = 3; }, 1, 1, 1, Code(12), Code(5),
       {"0 @40,210,40", "2 @255,255,255"}, "40,210,40"},
      {"table form: a code above 48 keeps AppCol and still colours", [] { FXBase[7] = 1; }, 7, 7, 7, Code(49), Code(5),
       {"1 @1,2,3", "2 @255,255,255"}, "1,2,3"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetMGraphicsUnit();
    AppCol->SetCol(1, 2, 3);
    c.tables();
    EXPECT_EQ(Frames([&] { MPedal(0, 0, 120, 100, 1, 0, c.body, c.overlay, c.decal, c.colour, c.decalColour, u""); }),
              c.frames);
    EXPECT_EQ(Col(*AppCol), c.appCol);
  }
}

TEST_F(PedalTest, TableIndicesOutsideTheTablesDrawNoPedal) {
  for (int32_t i = 0; i < 8; ++i) {
    FXBase[i] = 5;
    FXDecal[i] = 1;
  }
  const struct {
    int32_t body, overlay, decal;
  } outside[] = {{8, 0, 0}, {0, 8, 0}, {0, 0, 8}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1},
                 {INT_MIN, 0, 0}, {0, INT_MAX, 0}, {0, 0, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN}};
  for (const auto& o : outside) {
    SCOPED_TRACE(std::to_string(o.body) + " " + std::to_string(o.overlay) + " " + std::to_string(o.decal));
    const std::vector<std::string> lines = draw2dlog::Record(
        [&] { MPedal(0, 0, 120, 100, 0, 1, o.body, o.overlay, o.decal, Code(5), Code(17), u"Fuzz"); });
    int32_t images = 0, texts = 0, shapes = 0;
    for (const std::string& l : lines) {
      images += l.rfind("subimage", 0) == 0;
      texts += l.rfind("text", 0) == 0;
      shapes += l.rfind("begin", 0) == 0;
    }
    EXPECT_EQ(images, 0);
    EXPECT_EQ(texts, 2);   // the label is still drawn
    EXPECT_EQ(shapes, 2);  // and the selection fill
    EXPECT_EQ(GetAlpha(), 1);
  }
  // The same pedal with indices inside draws its three frames.
  EXPECT_EQ(Frames([] { MPedal(0, 0, 120, 100, 0, 0, 7, 7, 7, Code(5), Code(17), u""); }).size(), 3u);
}

TEST_F(PedalTest, SelectionFillInTheHighlightColour) {
  MSetAlpha(0.5f);
  const std::vector<std::string> lines = draw2dlog::Record([] { MPedal(0, 0, 120, 100, 0, 1, 0, 2, 0, 0, -1, u""); });
  // The frame's gradient, then the fill: AppHL at alpha 100 times g_fAlpha.
  const auto at = [&](const std::string& l) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == l) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GE(at("color 0 0 0 15"), 0);
  EXPECT_GE(at("color 255 255 255 35"), 0);
  EXPECT_GT(at("color 13 121 111 50"), at("color 255 255 255 35"));
  EXPECT_EQ(lines.at(2), "begin linestrip") << "the outline comes first";
  EXPECT_EQ(g_bRed, 13);
  EXPECT_EQ(g_bGreen2, 121);
  EXPECT_EQ(g_bAlpha, 50);
  EXPECT_EQ(g_bAlpha2, 50);
  EXPECT_EQ(g_fAlpha, 0.5f) << "the multiplier is not changed";
  EXPECT_EQ(GetAlpha(), 1);
  // Not selected: no shapes at all.
  for (const std::string& l :
       draw2dlog::Record([] { MPedal(0, 0, 120, 100, 1, 0, 0, 2, 0, 0, -1, u""); }))
    EXPECT_NE(l.rfind("begin", 0), 0u) << l;
}

TEST_F(PedalTest, LabelIsDrawnTwiceCentredInTheBox) {
  SetAlpha(0.3f);
  std::vector<std::string> texts;
  for (const std::string& l :
       draw2dlog::Record([] { MPedal(0, 0, 120, 100, 0, 0, 0, 2, 0, Code(10), -1, u"Fuz"); }))
    if (l.rfind("text", 0) == 0) texts.push_back(l);
  EXPECT_EQ(texts, (std::vector<std::string>{"text 48 43 \"Fuz\" @30,30,30 a1 s1,1",
                                             "text 48 42 \"Fuz\" @200,200,200 a1 s1,1"}));
  // The label's colour codes are the last to set AppCol and the drawing colour.
  EXPECT_EQ(Col(*AppCol), "200,200,200");
  EXPECT_EQ(DrawColour(), "200,200,200");
  // An empty label draws no text; the pedal's colour stays in AppCol.
  for (const std::string& l : draw2dlog::Record([] { MPedal(0, 0, 120, 100, 0, 0, 0, 2, 0, Code(10), -1, u""); }))
    EXPECT_NE(l.rfind("text", 0), 0u) << l;
  EXPECT_EQ(Col(*AppCol), "255,165,0");
  EXPECT_EQ(DrawColour(), "255,255,255") << "the overlay's white";
}

TEST_F(PedalTest, LeavesAlphaOneAndTheMultiplier) {
  MSetAlpha(0.4f);
  draw2dlog::Record([] { MPedal(0, 0, 120, 100, 0, 0, 0, 2, 0, 0, -1, u""); });
  EXPECT_EQ(GetAlpha(), 1);
  EXPECT_EQ(g_fAlpha, 0.4f);
}

// ---- on screen -------------------------------------------------------------------

class PedalPixels : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    AppPath();
    Images.reset();
    ResetMGraphicsUnit();
    InitMGraphicsUnit();
    Begin2D(kWidth, kHeight);
  }
  void TearDown() override {
    Images.reset();
    ResetMGraphicsUnit();
    GLTest::TearDown();
  }
  Pixel At(int32_t x, int32_t y) { return ReadPixel(x, height_ - 1 - y); }
  int32_t height_ = kHeight;
};

// A pedal whose frames land at 1:1 (a box 308 high gives frames of 180 by
// 300): every probed pixel is the strip's own, composed as the pedal draws
// it: the body tinted, the decal tinted over it, the overlay in white on top.
TEST_F(PedalPixels, TintedBodyWhiteOverlayTintedDecalAtOneToOne) {
  Reopen(200, 330);
  height_ = 330;
  Begin2D(200, 330);
  glClearColor(0, 0, 0.2f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  FXBase[0] = 1 | (1 << 1);  // body 1, overlay 3
  FXDecal[0] = 3;            // decal frame 9
  MPedal(10, 10, 184, 308, 0, 0, 0, 0, 0, Code(5), Code(18), u"");

  const PixmapRef strip = LoadPixmap(FromUtf8(TEST_BUILD_DIR "/Resources/pedal.png"));
  ASSERT_TRUE(strip);
  ASSERT_EQ(strip->format, PixelFormat::RGBA8888);
  struct Layer {
    int32_t frame, r, g, b;
  };
  const Layer layers[] = {{1, 230, 10, 0}, {9, 65, 208, 255}, {3, 255, 255, 255}};
  int32_t probes = 0, bodies = 0, decals = 0, overlays = 0, bad = 0;
  for (int32_t py = 0; py < 300; py += 3)
    for (int32_t px = 0; px < 180; px += 3) {
      int r = 0, g = 0, b = 51, which = -1;
      for (int32_t i = 0; i < 3; ++i) {
        const uint8_t* p = strip->At(layers[i].frame * 180 + px, py);
        if (p[3] < 128) continue;
        r = p[0] * layers[i].r / 255;
        g = p[1] * layers[i].g / 255;
        b = p[2] * layers[i].b / 255;
        which = i;
      }
      bodies += which == 0;
      decals += which == 1;
      overlays += which == 2;
      ++probes;
      const Pixel got = At(12 + px, 14 + py);
      if (!Near(got, r, g, b, 3) && ++bad <= 5)
        ADD_FAILURE() << "at " << px << "," << py << ": " << got.r << "," << got.g << "," << got.b << " not " << r
                      << "," << g << "," << b;
    }
  EXPECT_EQ(bad, 0) << "of " << probes;
  // Each layer shows somewhere.
  EXPECT_GT(bodies, 100);
  EXPECT_GT(decals, 20);
  EXPECT_GT(overlays, 20);
  // Outside the frames' box the background stays.
  EXPECT_TRUE(Near(At(11, 160), 0, 0, 51));
  EXPECT_TRUE(Near(At(193, 160), 0, 0, 51));
}

}  // namespace
