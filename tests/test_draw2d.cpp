/*
 * Checks the 2D drawing layer in a GL test context. State setters read back what was given and
 * touch no GL until a draw. Recording mode logs each draw with its resolved state instead of
 * drawing. Lines, rectangles, text, images and raw GL shapes must land on exactly the expected
 * pixels. Before each fixture test, Draw2D turns recording off, empties the log and opens a black
 * kWidth × kHeight area. ReadFrame and At read in top-left coordinates, ExpectLit compares every
 * pixel against a predicate, and MakeMap and Strip build the images drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "draw2d.h"
#include "gltest.h"
#include "gltext.h"
#include "graphics.h"

namespace {

using Pixel = GLTest::Pixel;
// Alpha −1 is no real colour; ExpectLit takes it to mean any pixel not close to black.
constexpr Pixel kAnyInk = {0, 0, 0, -1};

// Reads the whole drawing area, rows from the top.
std::vector<Pixel> ReadFrame(int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  // Alignment 1 keeps rows packed tight whatever alignment a test has left set.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  std::vector<Pixel> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // GL returns the bottom row first, so top row y is read from GL row h − 1 − y.
      const unsigned char* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
      out[static_cast<size_t>(y) * w + x] = {p[0], p[1], p[2], p[3]};
    }
  return out;
}

class Draw2D : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // Recording goes off and the log is emptied first, so a test that left recording on cannot
    // swallow this test's draws.
    Draw2DRecord(false);
    ClearDraw2DLog();
    Begin2D(kWidth, kHeight);
    Reset2DState();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Pixel (x, y) from the top-left corner.
  Pixel At(int x, int y) { return ReadPixel(x, kHeight - 1 - y); }

  // Every pixel of the frame is `ink` (any colour but black when ink is
  // kAnyInk) where lit(x, y) holds and black elsewhere.
  template <typename F>
  void ExpectLit(F lit, Pixel ink) {
    const std::vector<Pixel> f = ReadFrame(kWidth, kHeight);
    int wrong = 0, count = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool on = lit(x, y);
        count += on;
        const Pixel want = on ? ink : Pixel{0, 0, 0, 255};
        const Pixel got = f[static_cast<size_t>(y) * kWidth + x];
        // With kAnyInk, a lit pixel passes when it is more than 10 from black. Otherwise it must
        // be near the wanted colour, which is black for unlit pixels.
        const bool ok = on && ink.a < 0 ? !Near(got, 0, 0, 0, 10) : Near(got, want.r, want.g, want.b);
        // Only the first five wrong pixels are reported, so one bad draw cannot flood the output.
        if (!ok && ++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << got.r << "," << got.g << "," << got.b;
      }
    EXPECT_EQ(wrong, 0);
    // A predicate that lights nothing would pass against a black frame, so at least one pixel must
    // be lit.
    EXPECT_GT(count, 0);
  }
};

// A map of the given format filled by fn(x, y) -> {r, g, b, a}.
template <typename F>
TPixmap MakeMap(int w, int h, PixelFormat format, F fn) {
  TPixmap map;
  map.width = w;
  map.height = h;
  map.format = format;
  // Rows carry no padding: pitch is width times bytes per pixel, so a 5 × 3 I8 map holds 15 bytes.
  map.pitch = w * BytesPerPixel(format);
  map.pixels.resize(static_cast<size_t>(map.pitch) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Pixel c = fn(x, y);
      uint8_t* p = map.At(x, y);
      p[0] = static_cast<uint8_t>(c.r);
      // One-byte formats keep only the red value, three-byte formats add green and blue, and only
      // four-byte formats take alpha.
      if (BytesPerPixel(format) >= 3) {
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
      }
      if (BytesPerPixel(format) == 4) p[3] = static_cast<uint8_t>(c.a);
    }
  return map;
}

// A strip of three 8 by 8 frames: red, green, blue; each frame's right half
// is a lighter shade, so mirroring shows.
TImage2DRef Strip() {
  return CreateImage2D(MakeMap(24, 8, PixelFormat::RGBA8888, [](int x, int) {
    // x 13, for instance, is frame 1 with light 100, giving 100, 255, 100.
    const int frame = x / 8, light = (x % 8) >= 4 ? 100 : 0;
    return Pixel{frame == 0 ? 255 : light, frame == 1 ? 255 : light, frame == 2 ? 255 : light, 255};
  }));
}

// ---- state ------------------------------------------------------------------

TEST(Draw2DState, ReadsBackAsGivenAndResets) {
  // Out-of-range colours are stored as given; only drawing clamps them.
  SetColor(300, -20, 128);
  SetAlpha(0.25f);
  SetScale(2, 3);
  SetRotation(45);
  SetOrigin(5, 6);
  SetHandle(7, 8);
  SetLineWidth(2.5f);
  SetViewport(1, 2, 3, 4);
  int32_t r, g, b, x, y, w, h;
  float fx, fy;
  GetColor(r, g, b);
  EXPECT_EQ(r, 300);
  EXPECT_EQ(g, -20);
  EXPECT_EQ(b, 128);
  EXPECT_EQ(GetAlpha(), 0.25f);
  GetScale(fx, fy);
  EXPECT_EQ(fx, 2);
  EXPECT_EQ(fy, 3);
  EXPECT_EQ(GetRotation(), 45);
  GetOrigin(fx, fy);
  EXPECT_EQ(fx, 5);
  EXPECT_EQ(fy, 6);
  GetHandle(fx, fy);
  EXPECT_EQ(fx, 7);
  EXPECT_EQ(fy, 8);
  EXPECT_EQ(GetLineWidth(), 2.5f);
  GetViewport(x, y, w, h);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(h, 4);
  // Text takes 8 pixels per character and is 16 high, even for an empty string.
  EXPECT_EQ(TextWidth(S("abc")), 24);
  EXPECT_EQ(TextHeight(S("abc")), 16);
  EXPECT_EQ(TextHeight(String()), 16);

  Draw2DRecord(true);  // no context here: recording keeps GL out
  Begin2D(40, 30);
  Draw2DRecord(false);
  // Reset2DState sets the viewport back to the whole area of the last Begin2D, here 40 by 30.
  Reset2DState();
  GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255);
  EXPECT_EQ(GetAlpha(), 1);
  GetScale(fx, fy);
  EXPECT_EQ(fx * fy, 1);
  EXPECT_EQ(GetRotation(), 0);
  GetOrigin(fx, fy);
  EXPECT_EQ(fx + fy, 0);
  GetHandle(fx, fy);
  EXPECT_EQ(fx + fy, 0);
  EXPECT_EQ(GetLineWidth(), 1);
  GetViewport(x, y, w, h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  EXPECT_EQ(GetImageFont(), nullptr);
}

TEST(Draw2DImage, EmptyOrMalformedMapsMakeNoImage) {
  TPixmap empty;
  EXPECT_EQ(CreateImage2D(empty), nullptr);
  TPixmap shortRows = MakeMap(4, 4, PixelFormat::RGB888, [](int, int) { return Pixel{1, 2, 3, 4}; });
  // Four rows of 4 RGB pixels need 48 bytes; cut to 20, the map is rejected.
  shortRows.pixels.resize(20);
  EXPECT_EQ(CreateImage2D(shortRows), nullptr);
  const TImage2DRef ok = CreateImage2D(MakeMap(5, 3, PixelFormat::I8, [](int, int) { return Pixel{9, 0, 0, 0}; }));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ImageWidth(ok), 5);
  EXPECT_EQ(ImageHeight(ok), 3);
}

// ---- recording ----------------------------------------------------------------

TEST_F(Draw2D, SettersTouchNoGL) {
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  // GL colour, scissor and line width are set first, so the checks below show that the setters
  // left each one unchanged.
  glScissor(1, 2, 3, 4);
  SetColor(10, 20, 30);
  SetAlpha(0.1f);
  SetViewport(5, 6, 7, 8);
  SetLineWidth(4);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[1], 0.5f);
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[2], 3);
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1);
}

TEST_F(Draw2D, RecordingLogsResolvedStateAndDrawsNothing) {
  const TImage2DRef strip = Strip();
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  Draw2DRecord(true);
  EXPECT_TRUE(Draw2DRecording());
  // 300 and −5 are logged clamped to 255 and 0, while GetColor keeps them as given.
  SetColor(300, -5, 40);
  SetAlpha(0.6f);
  SetScale(2, 0.5f);
  SetRotation(30);
  SetOrigin(3, 4);
  SetHandle(1, 2);
  SetLineWidth(3);
  SetViewport(10, 20, 30, 40);
  DrawLine(1, 2, 3, 4, false);
  // Raw GL calls are logged in order under their own kinds, with every value, enums included,
  // turned to floats.
  rawgl::Begin(GL_POLYGON);
  rawgl::Color4ub(1, 2, 3, 4);
  rawgl::Color4b(-1, 2, 3, 127);
  rawgl::Color4f(0.5f, 0, 0, 1);
  rawgl::Vertex2i(7, 8);
  rawgl::Vertex2f(7.5f, 8.5f);
  rawgl::End();
  rawgl::Enable(GL_TEXTURE_2D);
  rawgl::Disable(GL_LINE_SMOOTH);
  rawgl::LineWidth(2);
  SetColor(1, 2, 3);
  Plot(5, 6);
  DrawRect(1, 2, 3, 4);
  DrawText(S("hi"), 9, 10);
  DrawImage(strip, 11, 12);
  DrawImageRect(strip, 1, 2, 3, 4);
  DrawSubImageRect(strip, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, false);
  Draw2DRecord(false);

  const std::vector<Draw2DOp>& log = Draw2DLog();
  using K = Draw2DKind;
  const std::vector<K> kinds = {K::Line,     K::GLBegin,  K::GLColor4ub, K::GLColor4b,  K::GLColor4f,
                                K::GLVertex2i, K::GLVertex2f, K::GLEnd,  K::GLEnable,   K::GLDisable,
                                K::GLLineWidth, K::Plot,  K::Rect,       K::Text,       K::Image,
                                K::ImageRect, K::SubImageRect};
  ASSERT_EQ(log.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(log[i].kind, kinds[i]) << i;

  const Draw2DOp& line = log[0];
  EXPECT_EQ(line.args, (std::vector<float>{1, 2, 3, 4}));
  EXPECT_FALSE(line.lastPixel);
  EXPECT_EQ(line.r, 255);
  EXPECT_EQ(line.g, 0);
  EXPECT_EQ(line.b, 40);
  EXPECT_EQ(line.alpha, 0.6f);
  EXPECT_EQ(line.scaleX, 2);
  EXPECT_EQ(line.scaleY, 0.5f);
  EXPECT_EQ(line.rotation, 30);
  EXPECT_EQ(line.originX, 3);
  EXPECT_EQ(line.originY, 4);
  EXPECT_EQ(line.handleX, 1);
  EXPECT_EQ(line.handleY, 2);
  EXPECT_EQ(line.lineWidth, 3);
  EXPECT_EQ(line.clipX, 10);
  EXPECT_EQ(line.clipY, 20);
  EXPECT_EQ(line.clipW, 30);
  EXPECT_EQ(line.clipH, 40);

  EXPECT_EQ(log[1].args, (std::vector<float>{float(GL_POLYGON)}));
  EXPECT_EQ(log[2].args, (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(log[3].args, (std::vector<float>{-1, 2, 3, 127}));
  EXPECT_EQ(log[4].args, (std::vector<float>{0.5f, 0, 0, 1}));
  EXPECT_EQ(log[5].args, (std::vector<float>{7, 8}));
  EXPECT_EQ(log[6].args, (std::vector<float>{7.5f, 8.5f}));
  EXPECT_EQ(log[8].args, (std::vector<float>{float(GL_TEXTURE_2D)}));
  EXPECT_EQ(log[10].args, (std::vector<float>{2}));
  // Each entry carries the state at its own call, so the Plot after SetColor(1, 2, 3) logs red 1.
  EXPECT_EQ(log[11].r, 1);
  EXPECT_EQ(log[11].args, (std::vector<float>{5, 6}));
  EXPECT_EQ(log[13].text, S("hi"));
  EXPECT_EQ(log[13].args, (std::vector<float>{9, 10}));
  EXPECT_EQ(log[14].image, strip);
  EXPECT_EQ(log[16].args, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The last DrawSubImageRect argument is kept as addOrigin rather than among the args.
  EXPECT_FALSE(log[16].addOrigin);

  // Nothing reached GL: no pixel, the GL colour and switches untouched.
  const std::vector<Pixel> f = ReadFrame(kWidth, kHeight);
  for (const Pixel& p : f) ASSERT_TRUE(Near(p, 0, 0, 0, 0));
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[2], 0.75f);
  // Even the logged Enable(GL_TEXTURE_2D) did not reach GL.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

  ClearDraw2DLog();
  EXPECT_TRUE(Draw2DLog().empty());
}

// ---- plain shapes ---------------------------------------------------------------

TEST_F(Draw2D, LineWithAndWithoutItsLastPixel) {
  struct Case {
    float x1, y1, x2, y2;
    bool last;
  };
  // The last case runs right to left, so its end point (70, 90) is the leftmost pixel. Without the
  // last pixel, (20, 20) and (40, 60) stay dark.
  const Case cases[] = {{10, 20, 20, 20, false}, {10, 20, 20, 20, true}, {40, 50, 40, 60, false},
                        {40, 50, 40, 60, true},  {80, 90, 70, 90, true}};
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    DrawLine(c.x1, c.y1, c.x2, c.y2, c.last);
    ExpectLit(
        [&](int x, int y) {
          const int minX = static_cast<int>(std::min(c.x1, c.x2)), maxX = static_cast<int>(std::max(c.x1, c.x2));
          const int minY = static_cast<int>(std::min(c.y1, c.y2)), maxY = static_cast<int>(std::max(c.y1, c.y2));
          if (x < minX || x > maxX || y < minY || y > maxY) return false;
          // Every pixel in the box of the two ends is lit, except (x2, y2) when the last pixel is
          // not wanted.
          return c.last || x != static_cast<int>(c.x2) || y != static_cast<int>(c.y2);
        },
        {255, 255, 255, 255});
  }
}

TEST_F(Draw2D, RectCoversExactlyItsPixels) {
  SetColor(0, 255, 0);
  DrawRect(30, 40, 5, 3);
  // Width 5 and height 3 cover exactly x 30..34 and y 40..42.
  ExpectLit([](int x, int y) { return x >= 30 && x < 35 && y >= 40 && y < 43; }, {0, 255, 0, 255});
}

TEST_F(Draw2D, ReadPixmapGivesTheTopRowFirstAndLeavesThePackStateAlone) {
  SetColor(200, 100, 50);
  DrawRect(3, 0, 2, 1);  // the top row of the drawing area
  // Odd pack state that ReadPixmap must read under and then leave as it found it.
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glPixelStorei(GL_PACK_ROW_LENGTH, 300);
  PixmapRef map = ReadPixmap(kWidth, kHeight);
  ASSERT_TRUE(map);
  GLint alignment = 0, rowLength = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
  EXPECT_EQ(alignment, 8);
  EXPECT_EQ(rowLength, 300);
  // The defaults go back, since a row length of 300 would skew later reads.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  ASSERT_EQ(map->width, kWidth);
  ASSERT_EQ(map->height, kHeight);
  for (const auto& [x, y, lit] : {std::tuple{3, 0, true}, {4, 0, true}, {5, 0, false}, {3, 1, false},
                                  {3, kHeight - 1, false}}) {
    const uint8_t* p = map->At(x, y);
    EXPECT_EQ(p[0], lit ? 200 : 0) << x << "," << y;
    EXPECT_EQ(p[1], lit ? 100 : 0) << x << "," << y;
    EXPECT_EQ(p[2], lit ? 50 : 0) << x << "," << y;
  }
}

TEST_F(Draw2D, PlotAndOriginAndHandleAndRotation) {
  SetOrigin(100, 50);
  Plot(3, 4);
  EXPECT_TRUE(Near(At(103, 54), 255, 255, 255));
  // Plot lands at (3, 4) plus the origin (100, 50), and on that one pixel only.
  EXPECT_TRUE(Near(At(102, 54), 0, 0, 0));
  // The handle lands on (x, y) + origin; rotation turns clockwise around it.
  SetHandle(0, 4);
  SetRotation(90);
  DrawRect(10, 10, 10, 4);  // unrotated: (110..120, 56..60); turned: x 110..114, y 60..70
  // The earlier plot stays lit beside the turned rectangle.
  ExpectLit(
      [](int x, int y) { return (x == 103 && y == 54) || (x >= 110 && x < 114 && y >= 60 && y < 70); },
      {255, 255, 255, 255});
}

TEST_F(Draw2D, LineExtentScalesFromItsFirstPoint) {
  SetScale(2, 1);
  DrawLine(10, 10, 15, 10, true);  // drawn from 10 to 20
  // Scale 2 doubles the extent from (10, 10), and the last pixel is drawn, so x 10..20 is lit
  // inclusive.
  ExpectLit([](int x, int y) { return y == 10 && x >= 10 && x <= 20; }, {255, 255, 255, 255});
}

TEST_F(Draw2D, AlphaHalfIsDrawnJustBelowIsNot) {
  SetAlpha(0.5f);
  DrawRect(10, 10, 4, 4);
  SetAlpha(std::nextafter(0.5f, 0.0f));
  DrawRect(20, 10, 4, 4);
  EXPECT_TRUE(Near(At(11, 11), 255, 255, 255));
  EXPECT_TRUE(Near(At(21, 11), 0, 0, 0));
  // Blending stays off: alpha works as a cut-off at 0.5, not as a mix.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(Draw2D, ColourOutOfRangeDrawsClampedReadsBackAsGiven) {
  SetColor(300, -20, 128);
  DrawRect(5, 5, 2, 2);
  const Pixel p = At(5, 5);
  // 300 and −20 draw as 255 and 0.
  EXPECT_TRUE(Near(p, 255, 0, 128, 1)) << p.r << "," << p.g << "," << p.b;
  int32_t r, g, b;
  GetColor(r, g, b);
  EXPECT_EQ(r, 300);
  EXPECT_EQ(g, -20);
  EXPECT_EQ(b, 128);
}

TEST_F(Draw2D, ClipRectangleClips) {
  SetViewport(50, 60, 20, 10);
  DrawRect(40, 40, 50, 50);
  DrawLine(0, 65, 200, 65);
  // Both the 50-square rectangle and the line across y 65 are cut to the clip box, x 50..69 and y
  // 60..69.
  ExpectLit([](int x, int y) { return x >= 50 && x < 70 && y >= 60 && y < 70; }, {255, 255, 255, 255});
}

TEST_F(Draw2D, TextGlyphBitsAtScaleOneAndTwo) {
  const String text = S("Ag");
  for (int scale : {1, 2}) {
    glClear(GL_COLOR_BUFFER_BIT);
    SetScale(static_cast<float>(scale), static_cast<float>(scale));
    SetColor(255, 255, 0);
    DrawText(text, 10, 30);
    // Width and height stay 16 at scale 2, so they ignore the scale.
    EXPECT_EQ(TextWidth(text), 16);
    EXPECT_EQ(TextHeight(text), 16);
    ExpectLit(
        [&](int x, int y) {
          // Each glyph bit becomes a scale × scale block; at scale 2, pixel x 12 is column 1 of
          // 'A', bit 6 of its row.
          const int cx = (x - 10) / scale, cy = (y - 30) / scale;
          if (x < 10 || y < 30 || cx >= 16 || cy >= 16) return false;
          return ((FontGlyph8x16(text[cx / 8]) [cy] >> (7 - cx % 8)) & 1) != 0;
        },
        {255, 255, 0, 255});
  }
}

// ---- images -----------------------------------------------------------------------

TEST_F(Draw2D, FramePickedBySourceRectangle) {
  const TImage2DRef strip = Strip();
  ASSERT_NE(strip, nullptr);
  // Source x 8 with width 8 picks the second frame, drawn at its own size with no handle.
  DrawSubImageRect(strip, 20, 30, 8, 8, 8, 0, 8, 8, 0, 0, true);  // the green frame
  ExpectLit([](int x, int y) { return x >= 20 && x < 28 && y >= 30 && y < 38; }, kAnyInk);
  EXPECT_TRUE(Near(At(20, 30), 0, 255, 0));
  // The bottom-right pixel falls in the frame's lighter half.
  EXPECT_TRUE(Near(At(27, 37), 100, 255, 100));
}

TEST_F(Draw2D, NegativeWidthMirrorsToTheLeft) {
  const TImage2DRef strip = Strip();
  // Width −8 draws leftward from x 40, with the frame turned around.
  DrawSubImageRect(strip, 40, 30, -8, 8, 0, 0, 8, 8, 0, 0, true);  // red frame, x 32..40, mirrored
  EXPECT_TRUE(Near(At(32, 31), 255, 100, 100));  // the light half now on the left
  EXPECT_TRUE(Near(At(39, 31), 255, 0, 0));
  EXPECT_TRUE(Near(At(40, 31), 0, 0, 0));
  EXPECT_TRUE(Near(At(31, 31), 0, 0, 0));
  glClear(GL_COLOR_BUFFER_BIT);
  DrawImageRect(strip, 10, 60, 24, -8);  // upside down, to the rows above 60
  // Height −8 draws upward from row 60 into rows 52..59, and row 60 itself stays black.
  EXPECT_TRUE(Near(At(10, 52), 255, 0, 0));
  EXPECT_TRUE(Near(At(10, 60), 0, 0, 0));
}

TEST_F(Draw2D, HandlePlacesThePicture) {
  const TImage2DRef strip = Strip();
  SetOrigin(100, 0);
  // The source point (4, 4) lands on (50, 50); no origin.
  DrawSubImageRect(strip, 50, 50, 16, 16, 16, 0, 8, 8, 4, 4, false);
  // Drawing the 8-square source at 16 doubles the handle (4, 4) to 8, so the picture covers 42..57
  // on both axes. The origin is ignored because the last argument is false.
  ExpectLit([](int x, int y) { return x >= 42 && x < 58 && y >= 42 && y < 58; }, kAnyInk);
  // Filtered: the outermost pixels mix with the neighbouring frame.
  EXPECT_TRUE(Near(At(43, 43), 0, 0, 255));
  EXPECT_TRUE(Near(At(56, 43), 100, 100, 255));
  // hx = sw: the picture ends at x; with the origin added.
  glClear(GL_COLOR_BUFFER_BIT);
  DrawSubImageRect(strip, 50, 100, 8, 8, 16, 0, 8, 8, 8, 0, true);
  // With the origin added, x 50 becomes 150, and the 8-wide picture occupies 142..149.
  ExpectLit([](int x, int y) { return x >= 142 && x < 150 && y >= 100 && y < 108; }, kAnyInk);
  EXPECT_TRUE(Near(At(142, 100), 0, 0, 255));
  EXPECT_TRUE(Near(At(149, 107), 100, 100, 255));
}

TEST_F(Draw2D, WholeImageTakesOriginAndTint) {
  const TImage2DRef strip = Strip();
  SetOrigin(5, 6);
  SetColor(128, 128, 128);
  DrawImage(strip, 10, 20);
  // Origin (5, 6) moves (10, 20) to (15, 26). The grey tint scales each channel by about half, so
  // full red reads 128.
  EXPECT_TRUE(Near(At(15, 26), 128, 0, 0, 3));
  // x 38 is 23 into the strip, in the light half of the blue frame: 100, 100, 255 tinted to about
  // 50, 50, 128. The image ends before x 39.
  EXPECT_TRUE(Near(At(38, 33), 50, 50, 128, 3));
  EXPECT_TRUE(Near(At(39, 26), 0, 0, 0));
  EXPECT_TRUE(Near(At(14, 26), 0, 0, 0));
}

// A filtered image copied unscaled onto whole pixels shows its texels as
// they are; drawn between pixels or stretched it is filtered.
TEST_F(Draw2D, FilteredImageExactOnWholePixelsFilteredOtherwise) {
  const TImage2DRef stripes = CreateImage2D(MakeMap(4, 4, PixelFormat::RGBA8888, [](int x, int) {
    return x % 2 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 255, 255};
  }));
  DrawImage(stripes, 10, 10);
  for (int x = 10; x < 14; ++x) {
    const int v = x % 2 ? 255 : 0;
    EXPECT_TRUE(Near(At(x, 11), v, v, 255, 0)) << x;
  }
  DrawImage(stripes, 20.5f, 10);  // pixel centres fall between texels
  // Shifted half a pixel, each pixel centre sits midway between a blue texel and a white one.
  EXPECT_TRUE(Near(At(21, 11), 128, 128, 255, 3));
  DrawImageRect(stripes, 30, 10, 8, 8);  // stretched: a quarter of the way to the white texel
  // Doubled, pixel 31's centre maps to texel coordinate 0.75, a quarter of the way from the blue
  // texel's centre to the white one's, hence 64.
  EXPECT_TRUE(Near(At(31, 11), 64, 64, 255, 3));
}

TEST_F(Draw2D, MaskedMapWithoutAlphaMakesBlackTransparent) {
  // Black left half, orange right half, over a white ground.
  const auto fn = [](int x, int) { return x < 4 ? Pixel{0, 0, 0, 0} : Pixel{255, 128, 0, 0}; };
  const TImage2DRef masked = CreateImage2D(MakeMap(8, 8, PixelFormat::RGB888, fn));
  // Made with FILTEREDIMAGE alone, the same map keeps black opaque; with the default flags, black
  // is see-through over the white ground.
  const TImage2DRef plain = CreateImage2D(MakeMap(8, 8, PixelFormat::RGB888, fn), FILTEREDIMAGE);
  DrawRect(0, 0, 100, 100);
  DrawImage(masked, 10, 10);
  DrawImage(plain, 30, 10);
  EXPECT_TRUE(Near(At(11, 11), 255, 255, 255));
  EXPECT_TRUE(Near(At(16, 11), 255, 128, 0));
  EXPECT_TRUE(Near(At(31, 11), 0, 0, 0));
  EXPECT_TRUE(Near(At(36, 11), 255, 128, 0));
}

TEST_F(Draw2D, RawPolygonAfterImageWithTexturingLeftOn) {
  const TImage2DRef strip = Strip();
  rawgl::Enable(GL_TEXTURE_2D);
  DrawImage(strip, 0, 0);
  // Drawing an image leaves GL_TEXTURE_2D as the raw call set it.
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

  // The image's texture may stay bound; the raw shape draws untextured.
  rawgl::Begin(GL_POLYGON);
  rawgl::Color4ub(255, 0, 0, 255);
  rawgl::Vertex2i(20, 20);
  rawgl::Vertex2i(60, 20);
  rawgl::Color4ub(0, 0, 255, 255);
  rawgl::Vertex2i(60, 60);
  rawgl::Vertex2i(20, 60);
  rawgl::End();
  const Pixel top = At(40, 20), bottom = At(40, 59);
  // Top and bottom keep their own vertex colours, so no texture tinted the raw polygon.
  EXPECT_GT(top.r, 240);
  EXPECT_LT(top.b, 15);
  EXPECT_LT(bottom.r, 15);
  EXPECT_GT(bottom.b, 240);

  // The layer's next draw sends its own colour, not the raw blue.
  SetColor(0, 255, 0);
  DrawRect(100, 100, 2, 2);
  EXPECT_TRUE(Near(At(100, 100), 0, 255, 0));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

  // With texturing off, text leaves it off; a raw shape drawn after the
  // switch is turned on again is still untextured, and so is a rectangle
  // after an image.
  rawgl::Disable(GL_TEXTURE_2D);
  DrawText(S("x"), 0, 100);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  rawgl::Enable(GL_TEXTURE_2D);
  rawgl::Begin(GL_POLYGON);
  rawgl::Color4ub(255, 0, 255, 255);
  rawgl::Vertex2i(120, 20);
  rawgl::Vertex2i(140, 20);
  rawgl::Vertex2i(140, 40);
  rawgl::Vertex2i(120, 40);
  rawgl::End();
  EXPECT_TRUE(Near(At(130, 30), 255, 0, 255));
  DrawImage(strip, 0, 0);
  SetColor(255, 255, 0);
  DrawRect(150, 20, 4, 4);
  EXPECT_TRUE(Near(At(151, 21), 255, 255, 0));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(Draw2D, RawShapesTakeTheLayersClipAndLineWidth) {
  SetLineWidth(3);
  SetViewport(0, 0, 50, 256);
  rawgl::Begin(GL_LINES);
  rawgl::Color4ub(255, 255, 255, 255);
  rawgl::Vertex2f(10, 20.5f);
  rawgl::Vertex2f(90, 20.5f);
  rawgl::End();
  // Line width 3 spreads the line at y 20.5 over rows 19..21, and the clip cuts it at x 50.
  ExpectLit([](int x, int y) { return x >= 10 && x < 50 && y >= 19 && y <= 21; }, {255, 255, 255, 255});
}

// Raw shapes whose colours all stay below alpha 0.5 leave no pixel and are
// not drawn; GL's current colour still ends at the shape's last colour. A
// shape with one colour that can pass, or a vertex before any colour of the
// shape's own, is drawn.
TEST_F(Draw2D, RawShapesBelowHalfAlphaLeaveOnlyTheirLastColour) {
  const auto quad = [](int x, uint8_t a1, uint8_t a2) {
    rawgl::Begin(GL_POLYGON);
    // The top two vertices take the first colour and alpha, the bottom two the second.
    rawgl::Color4ub(255, 0, 0, a1);
    rawgl::Vertex2i(x, 10);
    rawgl::Vertex2i(x + 20, 10);
    rawgl::Color4ub(0, 0, 255, a2);
    rawgl::Vertex2i(x + 20, 50);
    rawgl::Vertex2i(x, 50);
    rawgl::End();
  };
  // Alphas 100 and 126 are both below 127.5 of 255, so the shape is dropped, yet GL's colour ends
  // at the second one.
  quad(10, 100, 126);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[2], 1.0f);
  EXPECT_NEAR(colour[3], 126 / 255.0f, 1e-6);
  quad(40, 0, 255);  // the bottom half passes
  rawgl::Color4ub(0, 255, 0, 255);
  rawgl::Begin(GL_POLYGON);  // in the colour set before it
  rawgl::Vertex2i(70, 10);
  rawgl::Vertex2i(90, 10);
  rawgl::Vertex2i(90, 50);
  rawgl::Vertex2i(70, 50);
  rawgl::End();
  rawgl::Begin(GL_LINES);  // a call other than colour or vertex sends the shape first
  rawgl::Color4ub(255, 255, 255, 10);
  rawgl::Vertex2f(100, 20.5f);
  rawgl::Vertex2f(120, 20.5f);
  rawgl::End();
  // No call in the whole sequence may leave a GL error behind.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (int y = 8; y < 52; y += 2) {
    EXPECT_TRUE(Near(At(20, y), 0, 0, 0)) << y;   // the shape below half alpha
    EXPECT_TRUE(Near(At(110, y), 0, 0, 0)) << y;  // the faint line
  }
  EXPECT_TRUE(Near(At(50, 20), 0, 0, 0));
  // Alpha runs from 0 at y 10 to 255 at y 50, so at y 20 it is still below half and at y 45 above
  // it.
  EXPECT_FALSE(Near(At(50, 45), 0, 0, 0, 10));
  EXPECT_TRUE(Near(At(75, 30), 0, 255, 0));
  // With the alpha test off, the shape is drawn as given.
  glDisable(GL_ALPHA_TEST);
  quad(130, 100, 100);
  // With the cut-off gone, alpha 100 is enough to show the quad.
  EXPECT_GT(At(140, 30).r + At(140, 30).b, 100);
  glEnable(GL_ALPHA_TEST);
}

TEST_F(Draw2D, ImageDrawsInASecondContext) {
  const TImage2DRef strip = Strip();
  DrawImage(strip, 0, 0);
  EXPECT_TRUE(Near(At(8, 0), 0, 255, 0));

  // A hidden second context, 64 by 32, given its own 2D area by the Begin2D below.
  const TGraphics second =
      GLGraphics(64, 32, 0, 0, GRAPHICS_HIDDEN | GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER);
  ASSERT_NE(second, 0);
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Begin2D(64, 32);
  DrawImage(strip, 10, 5);
  DrawText(S("A"), 40, 0);
  // ReadPixel counts rows from the bottom, so top row 5 of a 32-row area is GL row 26. x 18 lies
  // in the green frame and x 33 in the light half of the blue one.
  EXPECT_TRUE(Near(ReadPixel(18, 31 - 5), 0, 255, 0));
  EXPECT_TRUE(Near(ReadPixel(33, 31 - 5), 100, 100, 255));
  int lit = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 40; x < 48; ++x) lit += ReadPixel(x, 31 - y).r > 128;
  EXPECT_GT(lit, 0);

  // Back in the first context the image still draws from its own texture.
  SetGraphics(context_);
  // Begin2D sets the 2D area again for the full-size context.
  Begin2D(kWidth, kHeight);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawImage(strip, 100, 100);
  // x 116 is 16 into the strip, the dark half of the blue frame.
  EXPECT_TRUE(Near(At(116, 100), 0, 0, 255));
  CloseGraphics(second);
}

}  // namespace
