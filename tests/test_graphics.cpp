#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "events.h"
#include "fakeclock.h"
#include "graphics.h"
#include "xwindow.h"

namespace {

constexpr int32_t kHidden = GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER | GRAPHICS_HIDDEN;

class Window : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)"; }
  void TearDown() override {
    for (TGraphics g : opened) CloseGraphics(g);
  }
  TGraphics Open(int32_t hertz, int32_t flags = kHidden) {
    const TGraphics g = GLGraphics(64, 48, 0, hertz, flags);
    opened.push_back(g);
    return g;
  }
  std::vector<TGraphics> opened;
};

TEST_F(Window, FlipPacesSixtyHertzIn16And17MsSteps) {
  ASSERT_NE(Open(60), 0);
  FakeClock clock(5000);
  for (int i = 0; i < 6; ++i) Flip(-1);
  EXPECT_EQ(clock.delays, (std::vector<int32_t>{16, 17, 17, 16, 17, 17}));
  EXPECT_EQ(clock.now, 5100u);
}

TEST_F(Window, FlipWaitsOnlyTheRestOfTheStep) {
  ASSERT_NE(Open(60), 0);
  FakeClock clock(5000);
  Flip(-1);  // due at 5016
  clock.Advance(10);
  Flip(-1);  // frame took 10 ms of its 17
  EXPECT_EQ(clock.delays, (std::vector<int32_t>{16, 7}));
  EXPECT_EQ(clock.now, 5033u);
}

TEST_F(Window, LateFrameResetsTheScheduleToThePresent) {
  ASSERT_NE(Open(60), 0);
  FakeClock clock(5000);
  Flip(-1);  // waits 16: 5016
  clock.Advance(40);
  Flip(-1);  // due 5033, now 5056: late, no wait
  EXPECT_EQ(clock.delays, (std::vector<int32_t>{16}));
  Flip(-1);  // the next step counts from 5056
  EXPECT_EQ(clock.delays, (std::vector<int32_t>{16, 17}));
  EXPECT_EQ(clock.now, 5073u);
  clock.Advance(16);
  Flip(-1);  // exactly on time: no wait
  EXPECT_EQ(clock.delays.size(), 2u);
  Flip(-1);
  EXPECT_EQ(clock.delays.back(), 17);
}

TEST_F(Window, FlipPacingCrossesTheClockWrap) {
  // MilliSecs turns negative on the way, then wraps through 0.
  for (int32_t start : {0x7ffffff0, -10}) {
    ASSERT_NE(Open(60), 0);
    FakeClock clock(start);
    for (int i = 0; i < 3; ++i) Flip(-1);
    EXPECT_EQ(clock.delays, (std::vector<int32_t>{16, 17, 17})) << start;
  }
}

TEST_F(Window, FlipWithoutHertzNeverWaits) {
  ASSERT_NE(Open(0), 0);
  FakeClock clock;
  for (int i = 0; i < 3; ++i) Flip(-1);
  EXPECT_TRUE(clock.delays.empty());
}

TEST_F(Window, FlagsContextsAndPolledInput) {
  ResetEvents();
  const TGraphics a = Open(60);
  ASSERT_NE(a, 0);
  EXPECT_TRUE(PolledInputEnabled());  // opening a window enables it
  EXPECT_EQ(GraphicsFlags(), 10);
  EXPECT_EQ(GraphicsWidth(), 64);
  EXPECT_EQ(GraphicsHeight(), 48);
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(depthBits, 24);
  GLint doubleBuffer = 0;
  glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffer);
  EXPECT_TRUE(doubleBuffer);
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_FALSE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  const TGraphics b = Open(0, GRAPHICS_BACKBUFFER | GRAPHICS_HIDDEN);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(CurrentGraphics(), b);
  EXPECT_EQ(GraphicsFlags(), 2);
  EXPECT_EQ(LastGraphics(), b);
  SetGraphics(a);
  EXPECT_EQ(CurrentGraphics(), a);
  EXPECT_EQ(GraphicsFlags(), 10);
  SetGraphics(999);  // unknown: nothing changes
  EXPECT_EQ(CurrentGraphics(), a);
  CloseGraphics(b);
  opened.pop_back();
  EXPECT_EQ(LastGraphics(), a);
}

TEST_F(Window, TitleShowsTheLowByteOfEachCodeUnit) {
  const TGraphics g = Open(0);
  ASSERT_NE(g, 0);
  String title = S("Caf\u00e9 ");
  title += u'\u0141';  // low byte 0x41
  SetGraphicsTitle(g, title);
  EXPECT_EQ(GraphicsTitle(g), S("Caf\u00e9 A"));
  SetWindowTitle(S("plain"));
  EXPECT_EQ(GraphicsTitle(g), S("plain"));
  const CommandResult r = RunCommand("xdotool getwindowname " + std::to_string(GraphicsWindowId(g)));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "plain\n");
}

// Without a display SDL would fall back to an off-screen driver: that is no
// window either. Each case lets SDL choose its driver as a user's run does,
// or names one that never shows a window.
TEST(WindowDeathTest, WithoutADisplayOneLineAndExitStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    bool display;
    const char* driver;  // SDL_VIDEODRIVER, nullptr: unset
  } cases[] = {{false, nullptr}, {true, "offscreen"}, {true, "dummy"}, {false, "offscreen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver ? c.driver : "(SDL's choice)");
    EXPECT_EXIT(
        {
          SetPrintHook([](const std::string& l) { std::fprintf(stderr, "[%s]\n", l.c_str()); });
          if (!c.display) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("XDG_RUNTIME_DIR");
          }
          if (c.driver) setenv("SDL_VIDEODRIVER", c.driver, 1);
          else unsetenv("SDL_VIDEODRIVER");
          GLGraphics(64, 48, 0, 60, 10);
        },
        ::testing::ExitedWithCode(1), "\\[Unable to open a window: there is no display\\]\n$");
  }
}

}  // namespace
