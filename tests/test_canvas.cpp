// GUI canvas: its own context beside a window or alone, client size, layout
// through a parent's resize, exact-colour pixel format.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "canvas.h"
#include "graphics.h"

namespace {

// Parent windows stay hidden but still get back and depth buffers.
constexpr int32_t kHiddenWindow = GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER | GRAPHICS_HIDDEN;

class Canvas : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)"; }
  // Every canvas is freed before any window is closed, so a canvas made inside a window goes
  // first.
  void TearDown() override {
    for (TCanvas* c : canvases) FreeCanvas(c);
    for (TGraphics g : windows) CloseGraphics(g);
  }
  // Both helpers record what they create so TearDown can free it, even when a test fails partway.
  TGraphics Window(int32_t w, int32_t h) {
    const TGraphics g = GLGraphics(w, h, 0, 0, kHiddenWindow);
    windows.push_back(g);
    return g;
  }
  // A parent of 0 makes a canvas that stands alone.
  TCanvas* Make(int32_t x, int32_t y, int32_t w, int32_t h, TGraphics parent) {
    TCanvas* c = CreateCanvas(x, y, w, h, parent, GRAPHICS_HIDDEN);
    canvases.push_back(c);
    return c;
  }
  std::vector<TCanvas*> canvases;
  std::vector<TGraphics> windows;
};

// Reads one pixel of the current context, counted from the bottom left as in GL, into four bytes
// and keeps the first three.
std::vector<unsigned char> ReadRgb(int x, int y) {
  std::vector<unsigned char> px(4, 0);
  glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  px.resize(3);
  return px;
}

TEST_F(Canvas, AloneHasItsOwnCurrentContextAndClientSize) {
  // Creating the canvas makes its context current, with the viewport set to the client size.
  TCanvas* c = Make(0, 0, 320, 200, 0);
  ASSERT_NE(c, nullptr);
  const TGraphics g = CanvasGraphics(c);
  EXPECT_NE(g, 0);
  EXPECT_EQ(CurrentGraphics(), g);
  EXPECT_EQ(ClientWidth(c), 320);
  EXPECT_EQ(ClientHeight(c), 200);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 320);
  EXPECT_EQ(vp[3], 200);
}

TEST_F(Canvas, ColourDepthIsCheckedOnTheContext) {
  Make(0, 0, 64, 64, 0);
  // Reads the format of the current context, which is the canvas just made.
  const TCanvasFormat f = CurrentCanvasFormat();
  EXPECT_EQ(f.red, 8);
  EXPECT_EQ(f.green, 8);
  EXPECT_EQ(f.blue, 8);
  EXPECT_GE(f.depth, 16);
  EXPECT_EQ(f.samples, 0);
  EXPECT_FALSE(f.srgb);
  EXPECT_EQ(CanvasFormatProblem(f), "");
  // Exact bytes survive a write and a read back.
  glClearColor(47 / 255.0f, 39 / 255.0f, 1 / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(ReadRgb(10, 10), (std::vector<unsigned char>{47, 39, 1}));
}

TEST(CanvasFormat, FormatsThatCannotCarryExactColoursAreNamed) {
  struct Case {
    TCanvasFormat format;
    const char* problem;
  };
  // Fields run red, green, blue, depth, samples, sRGB; each case breaks one rule, and the first
  // passes all of them.
  const Case cases[] = {
      {{8, 8, 8, 24, 0, false}, ""},
      {{5, 6, 5, 24, 0, false}, "colour channels of 5, 6 and 5 bits, not 8"},
      {{10, 10, 10, 24, 0, false}, "colour channels of 10, 10 and 10 bits, not 8"},
      {{8, 8, 8, 0, 0, false}, "no depth buffer"},
      {{8, 8, 8, 24, 4, false}, "multisampling is on"},
      {{8, 8, 8, 24, 0, true}, "sRGB writes are on"},
  };
  for (const Case& c : cases) EXPECT_EQ(CanvasFormatProblem(c.format), c.problem);
}

TEST(CanvasFormatDeathTest, AFormatThatDoesNotServeEndsTheProgramWithOneLine) {
  TCanvasFormat f{8, 8, 8, 24, 4, false};
  // The console line goes to standard output; the child sends it to the
  // error stream that the death test reads.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        RequireCanvasFormat(f);
      },
      ::testing::ExitedWithCode(1), "Unable to open a canvas with exact colours: multisampling is on\r?\n");
  // A format that passes prints nothing and does not exit.
  testing::internal::CaptureStdout();
  // A format that serves returns.
  RequireCanvasFormat(TCanvasFormat{8, 8, 8, 24, 0, false});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(CanvasDisplayDeathTest, WithoutADisplayOneLineAndExitStatusOne) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XDG_RUNTIME_DIR");
        dup2(STDERR_FILENO, STDOUT_FILENO);
        CreateCanvas(0, 0, 64, 64, 0, GRAPHICS_HIDDEN);
      },
      ::testing::ExitedWithCode(1), "Unable to open a window: there is no display\r?\n");
}

TEST_F(Canvas, BesideAWindowItStandsAtItsPlaceInTheParent) {
  const TGraphics main = Window(640, 480);
  TCanvas* c = Make(100, 40, 300, 200, main);
  // Position is given within the parent; the canvas still has a context of its own.
  EXPECT_EQ(GadgetX(c), 100);
  EXPECT_EQ(GadgetY(c), 40);
  EXPECT_EQ(ClientWidth(c), 300);
  EXPECT_EQ(ClientHeight(c), 200);
  EXPECT_NE(CanvasGraphics(c), main);
  EXPECT_EQ(GraphicsClientWidth(main), 640);
}

TEST_F(Canvas, SwitchingContextsLeavesTheOthersBackBufferIntact) {
  const TGraphics main = Window(128, 96);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  TCanvas* c = Make(8, 8, 100, 80, main);
  SetGraphics(CanvasGraphics(c));
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SetGraphics(main);
  EXPECT_EQ(CurrentGraphics(), main);
  // The red clear of the window survives the green clear on the canvas, so each context keeps its
  // own back buffer.
  EXPECT_EQ(ReadRgb(5, 5), (std::vector<unsigned char>{255, 0, 0}));
  SetGraphics(CanvasGraphics(c));
  EXPECT_EQ(ReadRgb(5, 5), (std::vector<unsigned char>{0, 255, 0}));
}

TEST_F(Canvas, LayoutFollowsTheParentThroughAResize) {
  const TGraphics main = Window(640, 480);
  // Margins: left 20, top 30, right 640 - 420 = 220, bottom 480 - 330 = 150.
  TCanvas* all = Make(20, 30, 400, 300, main);
  SetGadgetLayout(all, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED);
  TCanvas* corner = Make(500, 400, 100, 50, main);
  // Free left and top edges with aligned right and bottom keep the right margin of 40 and bottom
  // margin of 30, and the size: 800 - 40 - 100 = 660, 600 - 30 - 50 = 520.
  SetGadgetLayout(corner, EDGE_FREE, EDGE_ALIGNED, EDGE_FREE, EDGE_ALIGNED);
  TCanvas* fixed = Make(10, 10, 50, 40, main);  // default: left and top

  SetGraphicsClientSize(main, 800, 600);
  EXPECT_EQ(GraphicsClientWidth(main), 800);
  EXPECT_EQ(GraphicsClientHeight(main), 600);
  EXPECT_EQ(GadgetX(all), 20);
  EXPECT_EQ(GadgetY(all), 30);
  // Aligned on all four edges, it keeps its margins: 800 - 20 - 220 = 560 and 600 - 30 - 150 =
  // 420.
  EXPECT_EQ(ClientWidth(all), 560);
  EXPECT_EQ(ClientHeight(all), 420);
  EXPECT_EQ(GadgetX(corner), 660);
  EXPECT_EQ(GadgetY(corner), 520);
  EXPECT_EQ(ClientWidth(corner), 100);
  EXPECT_EQ(ClientHeight(corner), 50);
  EXPECT_EQ(GadgetX(fixed), 10);
  EXPECT_EQ(ClientWidth(fixed), 50);

  // The context's drawing area follows: a clear reaches the new corner.
  SetGraphics(CanvasGraphics(all));
  // The viewport is set again after the resize; (559, 419) is the far corner of the 560x420 area.
  glViewport(0, 0, ClientWidth(all), ClientHeight(all));
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(ReadRgb(559, 419), (std::vector<unsigned char>{0, 0, 255}));

  // Shrunk below the margins, the aligned canvas has no client area left.
  SetGraphicsClientSize(main, 200, 150);
  // 200 - 20 - 220 is negative, and the size stops at 0.
  EXPECT_EQ(ClientWidth(all), 0);
  EXPECT_EQ(ClientHeight(all), 0);
  SetGraphicsClientSize(main, 640, 480);
  // The size comes back from the margins, not from the shrunk size.
  EXPECT_EQ(ClientWidth(all), 400);
  EXPECT_EQ(ClientHeight(all), 300);
}

TEST_F(Canvas, ANullCanvasHasNoClientArea) {
  // Size queries return 0 for a null canvas; layout and free accept null and return.
  EXPECT_EQ(ClientWidth(nullptr), 0);
  EXPECT_EQ(ClientHeight(nullptr), 0);
  EXPECT_EQ(CanvasGraphics(nullptr), 0);
  SetGadgetLayout(nullptr, 1, 1, 1, 1);
  FreeCanvas(nullptr);
}

}  // namespace
