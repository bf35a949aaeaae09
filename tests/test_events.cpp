#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "events.h"
#include "fakeclock.h"
#include "graphics.h"
#include "owndisplay.h"
#include "runtime.h"
#include "xwindow.h"

namespace {

// The burst test reads every key event its window gets: no other test's
// keys or focus may reach it, so the suite runs on a display of its own.
const auto* const kOwnDisplay = ::testing::AddGlobalTestEnvironment(new OwnDisplay);

class Events : public ::testing::Test {
 protected:
  void SetUp() override { ResetEvents(); }
  void TearDown() override { ResetEvents(); }
};

TEST_F(Events, QueueKeepsOrderAndFieldsAndDropsWhenFull) {
  EXPECT_EQ(PollEvent(), 0);
  for (int32_t i = 0; i < kEventQueueSize; ++i) ASSERT_TRUE(PostEvent(KeyDownEvent, 7, i, 3, i + 1, i + 2));
  EXPECT_FALSE(PostEvent(MouseMoveEvent, 0, 999));  // full: the new event is dropped
  EXPECT_EQ(QueuedEvents(), kEventQueueSize);
  for (int32_t i = 0; i < kEventQueueSize; ++i) {
    ASSERT_EQ(PollEvent(), KeyDownEvent);
    const TEvent& e = CurrentEvent();
    EXPECT_EQ(e.source, 7);
    EXPECT_EQ(EventData(), i);
    EXPECT_EQ(EventMods(), 3);
    EXPECT_EQ(EventX(), i + 1);
    EXPECT_EQ(EventY(), i + 2);
  }
  EXPECT_EQ(PollEvent(), 0);
  EXPECT_TRUE(PostEvent(MouseMoveEvent));  // room again
}

TEST_F(Events, TimerTicksAtItsRateWithSourceAndCount) {
  FakeClock clock;
  const TTimer t = CreateTimer(60);
  ASSERT_GT(t, 0);
  clock.Advance(16);  // 16 * 60 < 1000: not due yet
  EXPECT_EQ(PollEvent(), 0);
  clock.Advance(1);
  ASSERT_EQ(PollEvent(), TimerTickEvent);
  EXPECT_EQ(EventSource(), t);
  EXPECT_EQ(EventData(), 1);
  EXPECT_EQ(PollEvent(), 0);
  // One second: 60 ticks in all, delivered as one waiting tick.
  clock.Advance(983);
  ASSERT_EQ(PollEvent(), TimerTickEvent);
  EXPECT_EQ(EventData(), 60);
  EXPECT_EQ(TimerTicks(t), 60);
  EXPECT_EQ(PollEvent(), 0);
}

TEST_F(Events, NewTickReplacesWaitingTickOfSameTimer) {
  FakeClock clock;
  const TTimer a = CreateTimer(100);
  const TTimer b = CreateTimer(100);
  PostEvent(KeyDownEvent, 0, 65);
  PostEvent(KeyDownEvent, 0, 66);
  PostEvent(KeyDownEvent, 0, 67);
  clock.Advance(10);
  ASSERT_EQ(PollEvent(), KeyDownEvent);  // ticks 1 of a and b now wait
  EXPECT_EQ(QueuedEvents(), 4);
  clock.Advance(10);
  ASSERT_EQ(PollEvent(), KeyDownEvent);  // ticks 2 replace them in place
  EXPECT_EQ(QueuedEvents(), 3);
  ASSERT_EQ(PollEvent(), KeyDownEvent);
  ASSERT_EQ(PollEvent(), TimerTickEvent);
  EXPECT_EQ(EventSource(), a);
  EXPECT_EQ(EventData(), 2);
  ASSERT_EQ(PollEvent(), TimerTickEvent);
  EXPECT_EQ(EventSource(), b);
  EXPECT_EQ(EventData(), 2);
  EXPECT_EQ(PollEvent(), 0);
}

TEST_F(Events, TickReplacesWaitingTickEvenWhenQueueIsFull) {
  FakeClock clock;
  const TTimer t = CreateTimer(100);
  for (int32_t i = 0; i < kEventQueueSize - 1; ++i) PostEvent(MouseMoveEvent);
  clock.Advance(10);
  PollEvent();  // posts tick 1 (full), takes one
  EXPECT_TRUE(PostEvent(MouseMoveEvent));
  EXPECT_FALSE(PostEvent(MouseMoveEvent));  // full
  clock.Advance(10);
  PollEvent();  // takes one, the tick is updated in place
  EXPECT_EQ(QueuedEvents(), kEventQueueSize - 1);
  PostEvent(MouseMoveEvent);  // full again
  const TTimer u = CreateTimer(100);
  clock.Advance(10);
  PollEvent();  // u's first tick finds the queue full: dropped; t's updated
  int32_t ticks = 0;
  while (int32_t id = PollEvent()) {
    if (id != TimerTickEvent) continue;
    ++ticks;
    EXPECT_EQ(EventSource(), t);
    EXPECT_EQ(EventData(), 3);
  }
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(TimerTicks(u), 1);
}

TEST_F(Events, TimerHandlesAreUniqueAndStoppedTimersStayQuiet) {
  FakeClock clock;
  EXPECT_EQ(CreateTimer(0), 0);
  EXPECT_EQ(CreateTimer(-5), 0);
  StopTimer(0);  // no timer: ignored
  const TTimer a = CreateTimer(50);
  StopTimer(a);
  const TTimer b = CreateTimer(50);
  ResetEvents();
  const TTimer c = CreateTimer(50);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
  clock.Advance(20);
  ASSERT_EQ(PollEvent(), TimerTickEvent);
  EXPECT_EQ(EventSource(), c);
  // A tick already waiting stays after its timer is stopped; no new ones come.
  clock.Advance(20);
  PostEvent(KeyDownEvent);
  ASSERT_EQ(PollEvent(), KeyDownEvent);
  StopTimer(c);
  clock.Advance(100);
  ASSERT_EQ(PollEvent(), TimerTickEvent);
  EXPECT_EQ(EventSource(), c);
  EXPECT_EQ(PollEvent(), 0);
}

TEST_F(Events, TimerSurvivesClockWrapAndFractionalRates) {
  FakeClock clock(0x7ffffff0);  // int32 wraps during the test
  const TTimer t = CreateTimer(30.5f);
  int32_t last = 0;
  for (int ms = 0; ms < 2000; ++ms) {
    clock.Advance(1);
    if (PollEvent() == TimerTickEvent) {
      EXPECT_EQ(EventSource(), t);
      EXPECT_EQ(EventData(), last + 1);
      last = EventData();
    }
  }
  EXPECT_EQ(last, 61);  // 2 s at 30.5 Hz
}

TEST_F(Events, WaitEventPollsUntilSomethingComes) {
  FakeClock clock;
  const TTimer t = CreateTimer(10);
  ASSERT_EQ(WaitEvent(), TimerTickEvent);
  EXPECT_EQ(EventSource(), t);
  EXPECT_EQ(clock.now, 1100u);
}

TEST_F(Events, PolledStateFollowsEventsWhenTaken) {
  EnablePolledInput();
  PostEvent(KeyDownEvent, 0, 65);
  PostEvent(KeyRepeatEvent, 0, 65);
  PostEvent(KeyUpEvent, 0, 65);
  PostEvent(MouseDownEvent, 0, 2, 0, 5, 6);
  PostEvent(MouseMoveEvent, 0, 0, 0, 30, 40);
  PostEvent(MouseWheelEvent, 0, 3);
  PostEvent(MouseWheelEvent, 0, -1);
  PostEvent(MouseUpEvent, 0, 2, 0, 31, 41);
  EXPECT_EQ(KeyDown(65), 0);  // posting alone changes nothing
  PollEvent();
  EXPECT_EQ(KeyDown(65), 1);
  PollEvent();
  EXPECT_EQ(KeyDown(65), 1);
  PollEvent();
  EXPECT_EQ(KeyDown(65), 0);
  PollEvent();
  EXPECT_EQ(MouseDown(2), 1);
  EXPECT_EQ(MouseDown(1), 0);
  EXPECT_EQ(MouseX(), 5);
  EXPECT_EQ(MouseY(), 6);
  PollEvent();
  EXPECT_EQ(MouseX(), 30);
  EXPECT_EQ(MouseY(), 40);
  PollEvent();
  PollEvent();
  EXPECT_EQ(MouseZ(), 2);
  PollEvent();
  EXPECT_EQ(MouseDown(2), 0);
  EXPECT_EQ(MouseX(), 31);
}

TEST_F(Events, EnablingClearsOnceAndOutOfRangeKeysAreIgnored) {
  PostEvent(KeyDownEvent, 0, 65);
  PollEvent();  // not enabled: not tracked
  EXPECT_EQ(KeyDown(65), 0);
  EXPECT_FALSE(PolledInputEnabled());
  SetKeyState(70, true);  // a test hook enables first
  EXPECT_TRUE(PolledInputEnabled());
  EnablePolledInput();  // again: nothing changes
  EXPECT_EQ(KeyDown(70), 1);
  for (int32_t key : {-1, 256, 300, INT32_MIN, INT32_MAX}) {
    PostEvent(KeyDownEvent, 0, key);
    PollEvent();
    EXPECT_EQ(KeyDown(key), 0);
    SetKeyState(key, true);
    EXPECT_EQ(KeyDown(key), 0);
  }
  for (int32_t b : {0, 4, -1}) {
    SetMouseButtonState(b, true);
    EXPECT_EQ(MouseDown(b), 0);
  }
  SetMouseButtonState(1, true);
  SetMousePosition(3, 4);
  SetMouseWheel(9);
  EXPECT_EQ(MouseDown(1), 1);
  EXPECT_EQ(MouseX(), 3);
  EXPECT_EQ(MouseY(), 4);
  EXPECT_EQ(MouseZ(), 9);
}

// A burst of window-system input far larger than the queue: every event
// reaches the queue in order as room is made, the close request among them.
TEST_F(Events, WindowInputBurstLosesNothingOnTheWayIntoTheQueue) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
  const TGraphics g = GLGraphics(64, 48, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_HIDDEN);
  ASSERT_NE(g, 0);
  constexpr int32_t kPairs = 5000, kCloseAfter = 5001;  // the close comes while the key is held
  ASSERT_TRUE(SendKeyBurst(GraphicsWindowId(g), "a", kPairs, kCloseAfter));

  std::vector<int32_t> seen;  // key downs, key ups and the close, as taken
  int32_t heldAtClose = -1, mostQueued = 0;
  for (int32_t idle = 0; idle < 20000 && seen.size() < 2 * kPairs + 1;) {
    const int32_t id = PollEvent();
    mostQueued = std::max(mostQueued, QueuedEvents() + (id != 0));
    if (id == 0) {
      ++idle;
      Delay(1);
      continue;
    }
    if (id == AppTerminateEvent) {
      heldAtClose = KeyDown(65);
      seen.push_back(id);
    } else if (id == KeyDownEvent || id == KeyUpEvent || id == KeyRepeatEvent) {
      EXPECT_EQ(EventData(), 65);
      seen.push_back(id);
    }
  }
  CloseGraphics(g);

  ASSERT_EQ(seen.size(), static_cast<size_t>(2 * kPairs + 1));
  std::vector<int32_t> want;
  for (int32_t i = 0; i < 2 * kPairs; i++) {
    if (i == kCloseAfter) want.push_back(AppTerminateEvent);
    want.push_back(i % 2 ? KeyUpEvent : KeyDownEvent);
  }
  EXPECT_TRUE(seen == want) << "events lost or out of order";
  EXPECT_EQ(heldAtClose, 1);
  EXPECT_EQ(KeyDown(65), 0) << "the last release was taken";
  EXPECT_LE(mostQueued, kEventQueueSize);
}

TEST(KeyCodes, MapThePcKeyboardToVirtualKeys) {
  struct Case {
    SDL_Scancode sc;
    SDL_Keycode sym;
    int32_t vk;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, SDLK_a, 65},
      {SDL_SCANCODE_Z, SDLK_z, 90},
      {SDL_SCANCODE_Q, SDLK_a, 65},  // layout with A where US has Q
      {SDL_SCANCODE_Q, SDLK_UNKNOWN, 81},
      {SDL_SCANCODE_1, SDLK_1, 49},
      {SDL_SCANCODE_0, SDLK_0, 48},
      {SDL_SCANCODE_1, SDLK_AMPERSAND, 49},  // digit row of a layout with symbols there
      {SDL_SCANCODE_F1, SDLK_F1, 112},
      {SDL_SCANCODE_F12, SDLK_F12, 123},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 33},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 34},
      {SDL_SCANCODE_END, SDLK_END, 35},
      {SDL_SCANCODE_HOME, SDLK_HOME, 36},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
      {SDL_SCANCODE_UP, SDLK_UP, 38},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, 45},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 46},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
      {SDL_SCANCODE_TAB, SDLK_TAB, 9},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, 101},
      {SDL_SCANCODE_KP_9, SDLK_KP_9, 105},
      {SDL_SCANCODE_KP_8, SDLK_UP, 104},  // NumLock off
      {SDL_SCANCODE_KP_1, SDLK_END, 97},
      {SDL_SCANCODE_KP_0, SDLK_INSERT, 96},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 160},
      {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 161},
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 162},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 163},
      {SDL_SCANCODE_LALT, SDLK_LALT, 164},
      {SDL_SCANCODE_RALT, SDLK_RALT, 165},
      {SDL_SCANCODE_LGUI, SDLK_LGUI, 91},
      {SDL_SCANCODE_RGUI, SDLK_RGUI, 92},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeFor(c.sc, c.sym), c.vk) << SDL_GetScancodeName(c.sc);
  // Whatever SDL reports, the code stays below 256.
  for (int32_t sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const int32_t vk = KeyCodeFor(sc, SDL_SCANCODE_TO_KEYCODE(sc));
    EXPECT_TRUE(vk >= 0 && vk < 256) << sc;
  }
}

TEST(KeyCodes, ModifierMask) {
  EXPECT_EQ(ModifierMaskFor(KMOD_NONE), 0);
  EXPECT_EQ(ModifierMaskFor(KMOD_LSHIFT), 1);
  EXPECT_EQ(ModifierMaskFor(KMOD_RSHIFT), 1);
  EXPECT_EQ(ModifierMaskFor(KMOD_RCTRL), 2);
  EXPECT_EQ(ModifierMaskFor(KMOD_LALT), 4);
  EXPECT_EQ(ModifierMaskFor(KMOD_RGUI), 8);
  EXPECT_EQ(ModifierMaskFor(KMOD_LSHIFT | KMOD_LCTRL | KMOD_RALT | KMOD_LGUI | KMOD_NUM | KMOD_CAPS), 15);
}

}  // namespace
