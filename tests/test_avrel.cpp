/*
 * Tests TAvrel, an application base whose ProgMain loop takes events from a global queue and hands
 * them to overridable hooks (MKeyDown, MKeyUp, MTimer, EventTimer). Along the way it keeps a
 * 256-entry key table AppKeys, modifier flags, four timer slots, and the AppQuit, AppQueue and
 * AppActive state. The first fixture posts events before calling ProgMain and drives timers with a
 * FakeClock. Recorder logs each hook call as a string, so whole runs are compared as string lists.
 * The AvrelWindow tests run the same loop in a real X window, pressing keys and moving the focus
 * with xdotool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "avrel.h"
#include "events.h"
#include "fakeclock.h"
#include "graphics.h"
#include "owndisplay.h"
#include "tempdir.h"
#include "xwindow.h"

namespace {

// Builds the name followed by each value after a space, so Join("up", {1, 2}) gives "up 1 2".
std::string Join(const char* name, std::initializer_list<int32_t> values) {
  std::string s = name;
  for (int32_t v : values) s += " " + std::to_string(v);
  return s;
}

// Records every hook call with its arguments in the order received.
class Recorder : public TAvrel {
 public:
  // One string per hook call, in call order.
  std::vector<std::string> calls;
  int32_t MKeyDown(int32_t x, int32_t y, int32_t key, int32_t a4, int32_t a5, int32_t a6, int32_t a7) override {
    // KeyRepeatEvent also reaches MKeyDown and is told apart only by EventID. The last field reads
    // the table during the call, so a down shows 1 because the entry is already set.
    calls.push_back(Join(EventID() == KeyRepeatEvent ? "repeat" : "down", {x, y, key, a4, a5, a6, a7, InTable(key)}));
    return 0;
  }
  int32_t MKeyUp(int32_t x, int32_t y, int32_t key, int32_t a4, int32_t a5, int32_t a6, int32_t a7) override {
    calls.push_back(Join("up", {x, y, key, a4, a5, a6, a7, InTable(key)}));
    return 0;
  }
  int32_t MTimer(int32_t n) override {
    // Logs the slot number, not the timer handle, with the mouse and activity state as they stand
    // at the tick.
    calls.push_back(Join("timer", {n, AppMouseDown, AppActive}));
    return 0;
  }

 private:
  // Only 0..255 index AppKeys; any other code gives -1, so out-of-range keys can be logged without
  // reading past the table.
  int32_t InTable(int32_t key) const { return key >= 0 && key < 256 ? AppKeys[key] : -1; }
};

class Avrel : public ::testing::Test {
 protected:
  // Each test starts from an empty queue with polled input on.
  void SetUp() override {
    ResetEvents();
    EnablePolledInput();
  }
  // Events a test leaves queued are dropped here so they cannot reach the next test.
  void TearDown() override { ResetEvents(); }
  // clock.now and clock.delays show how long ProgMain ran and how long each idle pass slept.
  FakeClock clock;
};

TEST_F(Avrel, NewGivesTheInitialValues) {
  // The wheel value set before construction turns up in nOldMZ.
  SetMouseWheel(7);
  InitAvrelUnit();
  InitAvrelUnit();
  TAvrel app;
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(app.Timer[n], 0);
    EXPECT_EQ(app.TimerHertz[n], 0);
  }
  EXPECT_EQ(app.AppQuit, 0);
  EXPECT_EQ(app.AppFont, S("lucidagrande.ttc"));
  EXPECT_TRUE(app.App_Document.empty());
  EXPECT_EQ(app.nOldMZ, 7);
  EXPECT_EQ(app.oldKeyDown, -1);
  EXPECT_EQ(app.AppActive, 1);
  EXPECT_EQ(app.AppQueue, 0);
  for (int32_t k : app.AppKeys) EXPECT_EQ(k, 0);
  app.AppKeys[10] = 1;
  // Init returns 0 and clears the entry set just before.
  EXPECT_EQ(app.Init(), 0);
  EXPECT_EQ(app.AppKeys[10], 0);
}

TEST_F(Avrel, KeyEventsSetTheTableAndTheModifierFlags) {
  // Every later key hook receives this position, 30 and 40, as its x and y.
  PostEvent(MouseMoveEvent, 0, 0, 0, 30, 40);
  PostEvent(KeyDownEvent, 0, KeyCodeLeftControl, ModifierControl);
  PostEvent(KeyUpEvent, 0, KeyCodeLeftControl, 0);
  PostEvent(KeyDownEvent, 0, KeyCodeRightAlt, ModifierOption);
  PostEvent(KeyDownEvent, 0, 65, ModifierOption | ModifierControl);
  PostEvent(KeyRepeatEvent, 0, 65, ModifierOption | ModifierControl);
  PostEvent(KeyUpEvent, 0, 65, ModifierOption | ModifierControl);
  PostEvent(KeyUpEvent, 0, KeyCodeRightAlt, 0);
  PostEvent(KeyDownEvent, 0, 66, ModifierOption);  // the option bit alone is not Alt
  PostEvent(KeyDownEvent, 0, KeyCodeLeftShift, ModifierShift);
  PostEvent(KeyDownEvent, 0, KeyCodeLeftCommand, ModifierShift | ModifierCommand);
  PostEvent(AppTerminateEvent);
  Recorder app;
  app.ProgMain();
  // down: x y key ctrl alt cmd shift; up: x y key alt ctrl cmd shift; then the table entry.
  const std::vector<std::string> expected = {
      "down 30 40 162 2 0 0 0 1", "up 30 40 162 0 0 0 0 0", "down 30 40 165 0 1 0 0 1",
      "down 30 40 65 2 1 0 0 1",  "repeat 30 40 65 2 1 0 0 1", "up 30 40 65 1 2 0 0 0",
      "up 30 40 165 0 0 0 0 0",   "down 30 40 66 0 0 0 0 1",  "down 30 40 160 0 0 0 1 1",
      "down 30 40 91 0 0 8 1 1",
  };
  // The flags come through as ctrl 2, alt 1, cmd 8, shift 1. Alt follows the Alt keys in the
  // table, not the option bit, which is why key 66 logs alt 0.
  EXPECT_EQ(app.calls, expected);
  // After the run, Control and right Alt are up, while Shift and Command have no up event, so
  // their flags stay set.
  EXPECT_EQ(app.controlKeyDown, 0);
  EXPECT_EQ(app.shiftKeyDown, 1);
  EXPECT_EQ(app.commandKeyDown, 8);
  EXPECT_EQ(app.altKeyDown, 0);
  EXPECT_EQ(app.AppKeys[65], 0);
  // Key 66 got no up event, so its entry stays 1; 65 went back to 0.
  EXPECT_EQ(app.AppKeys[66], 1);
  EXPECT_EQ(app.AppKeys[160], 1);
}

TEST_F(Avrel, LeftAltIsReadFirstAndEitherAltCounts) {
  PostEvent(KeyDownEvent, 0, KeyCodeLeftAlt, ModifierOption);
  PostEvent(KeyDownEvent, 0, KeyCodeRightAlt, ModifierOption);
  PostEvent(KeyUpEvent, 0, KeyCodeLeftAlt, ModifierOption);
  PostEvent(KeyUpEvent, 0, KeyCodeRightAlt, 0);
  PostEvent(AppTerminateEvent);
  Recorder app;
  app.ProgMain();
  // With no mouse event posted, x and y are 0. The alt flag stays 1 while either Alt key is held.
  ASSERT_EQ(app.calls.size(), 4u);
  EXPECT_EQ(app.calls[0], "down 0 0 164 0 1 0 0 1");
  EXPECT_EQ(app.calls[1], "down 0 0 165 0 1 0 0 1");
  EXPECT_EQ(app.calls[2], "up 0 0 164 1 0 0 0 0");  // right Alt still down
  EXPECT_EQ(app.calls[3], "up 0 0 165 0 0 0 0 0");
}

TEST_F(Avrel, KeyCodesOutsideTheTableNeverWriteOutsideIt) {
  auto app = std::make_unique<Recorder>();  // on the heap: a stray write shows under ASan
  for (int32_t key : {256, 300, -1, INT32_MIN, INT32_MAX}) {
    // Each code gives one down and one up: 5 codes, 10 hook calls.
    PostEvent(KeyDownEvent, 0, key, 0);
    PostEvent(KeyUpEvent, 0, key, 0);
  }
  PostEvent(AppTerminateEvent);
  app->ProgMain();
  EXPECT_EQ(app->calls.size(), 10u);  // the hooks still hear of them
  for (int32_t k : app->AppKeys) EXPECT_EQ(k, 0);
  // The hook receives 256 unchanged, while InTable reports it as outside the table.
  EXPECT_EQ(app->calls[0], "down 0 0 256 0 0 0 0 -1");
}

TEST_F(Avrel, TimerTicksDispatchBySourceAndReadTheMouse) {
  Recorder app;
  // SetTimer stores a nonzero handle in Timer; ticks name that handle as their source, and the
  // loop maps it back to the slot.
  app.SetTimer(0, 60);
  app.SetTimer(2, 30);
  ASSERT_NE(app.Timer[0], 0);
  ASSERT_NE(app.Timer[2], 0);
  // The button held before the run makes AppMouseDown 1 for the first ticks; the MouseUpEvent
  // clears it, so the last tick logs 0.
  SetMouseButtonState(1, true);
  PostEvent(TimerTickEvent, app.Timer[2], 1);
  PostEvent(TimerTickEvent, app.Timer[0], 1);
  PostEvent(TimerTickEvent, 12345, 1);  // no slot holds it
  PostEvent(MouseUpEvent, 0, 1);
  PostEvent(TimerTickEvent, app.Timer[0], 2);
  PostEvent(AppTerminateEvent);
  app.ProgMain();
  const std::vector<std::string> expected = {"timer 2 1 1", "timer 0 1 1", "timer 0 0 1"};
  EXPECT_EQ(app.calls, expected);
}

TEST_F(Avrel, RunningTimerDrivesTheLoopWhileItPolls) {
  class Ticker : public TAvrel {
   public:
    std::vector<int32_t> ticks;
    int32_t MTimer(int32_t n) override {
      // Tick n of slot 1 logs as 1000 + n.
      ticks.push_back(n * 1000 + EventData());
      if (ticks.size() == 3) AppQuit = 1;
      return 0;
    }
  } app;
  const uint32_t start = clock.now;
  app.SetTimer(1, 100);
  app.ProgMain();
  EXPECT_EQ(app.ticks, (std::vector<int32_t>{1001, 1002, 1003}));
  // Three ticks at 100 Hz come 10 ms apart, 30 ms in all.
  EXPECT_EQ(clock.now - start, 30u);
  for (int32_t d : clock.delays) EXPECT_EQ(d, 2);  // idle passes sleep 2 ms
}

TEST_F(Avrel, SetTimerStartsRestartsAndIgnores) {
  TAvrel app;
  app.SetTimer(0, 60);
  const TTimer first = app.Timer[0];
  // Asking again for the rate already set keeps the handle.
  app.SetTimer(0, 60);  // same rate: same timer, same phase
  EXPECT_EQ(app.Timer[0], first);
  app.SetTimer(0, 30);
  // A new rate replaces the handle, and GetTimer reports the new rate.
  EXPECT_NE(app.Timer[0], first);
  EXPECT_EQ(app.GetTimer(0), 30);
  clock.Advance(1000);
  int32_t fromFirst = 0, fromSecond = 0;
  while (PollEvent()) {
    if (EventSource() == first) ++fromFirst;
    // The last tick from the new timer carries 30, which is the number of ticks in 1000 ms at 30
    // Hz.
    if (EventSource() == app.Timer[0]) fromSecond = EventData();
  }
  EXPECT_EQ(fromFirst, 0);  // the first timer was stopped
  EXPECT_EQ(fromSecond, 30);

  // Slots outside 0..3 are ignored: both calls return 0 and GetTimer gives -1.
  for (int32_t n : {4, -1}) {
    EXPECT_EQ(app.SetTimer(n, 60), 0);
    EXPECT_EQ(app.EndTimer(n), 0);
    EXPECT_EQ(app.GetTimer(n), -1);
  }
  // An unused slot has rate 0 and handle 0.
  EXPECT_EQ(app.GetTimer(1), 0);
  EXPECT_EQ(app.Timer[1], 0);
  app.EndTimer(1);  // empty slot: the platform ignores the missing timer
  EXPECT_EQ(app.Timer[1], 0);
}

TEST_F(Avrel, SetTimerWithNoPositiveRateEndsTheSlot) {
  for (int32_t rate : {0, -10}) {
    TAvrel app;
    app.SetTimer(3, 50);
    const TTimer t = app.Timer[3];
    // A rate of 0 or below ends the timer and returns 0, like EndTimer.
    EXPECT_EQ(app.SetTimer(3, rate), 0);
    EXPECT_EQ(app.GetTimer(3), 0);
    EXPECT_EQ(app.Timer[3], t);  // ended: the stopped timer stays
    clock.Advance(500);
    EXPECT_EQ(PollEvent(), 0);
    // Restarting after an end gives a new handle.
    app.SetTimer(3, 50);  // starts again
    EXPECT_NE(app.Timer[3], t);
    EXPECT_EQ(app.GetTimer(3), 50);
    app.EndTimer(3);
  }
}

TEST_F(Avrel, StaleTickAfterEndTimerStillReachesTheHook) {
  Recorder app;
  app.SetTimer(0, 60);
  // The tick is queued before EndTimer. Timer[0] still holds the ended handle, so the tick still
  // maps to slot 0.
  PostEvent(TimerTickEvent, app.Timer[0], 1);
  app.EndTimer(0);
  EXPECT_EQ(app.GetTimer(0), 0);
  PostEvent(AppTerminateEvent);
  app.ProgMain();
  EXPECT_EQ(app.calls, (std::vector<std::string>{"timer 0 0 1"}));
}

TEST_F(Avrel, QuitAndCloseEndTheLoopLeavingLaterEventsQueued) {
  for (int32_t id : {AppTerminateEvent, WindowCloseEvent}) {
    // SetUp ran once for both passes, so each pass clears the queue and turns polling on again
    // itself.
    ResetEvents();
    EnablePolledInput();
    PostEvent(KeyDownEvent, 0, 65);
    PostEvent(id);
    PostEvent(KeyDownEvent, 0, 66);
    PostEvent(KeyUpEvent, 0, 65);
    Recorder app;
    EXPECT_EQ(app.ProgMain(), 0);
    EXPECT_EQ(app.AppQuit, 1);
    // AppQueue records which event ended the loop. The two events after it stay queued, and 66
    // never reaches the table.
    EXPECT_EQ(app.AppQueue, id);
    EXPECT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.AppKeys[65], 1);
    EXPECT_EQ(app.AppKeys[66], 0);
    EXPECT_EQ(QueuedEvents(), 2);
  }
}

TEST_F(Avrel, HookSettingAppQuitEndsTheLoopAfterThatEvent) {
  class Quitter : public Recorder {
   public:
    int32_t MKeyDown(int32_t x, int32_t y, int32_t key, int32_t c, int32_t a, int32_t m, int32_t s) override {
      // Logs through Recorder, then asks the loop to stop; the loop checks AppQuit after each
      // event, so the second key stays queued.
      Recorder::MKeyDown(x, y, key, c, a, m, s);
      AppQuit = 1;
      return 0;
    }
  } app;
  PostEvent(KeyDownEvent, 0, 65);
  PostEvent(KeyDownEvent, 0, 66);
  app.ProgMain();
  EXPECT_EQ(app.calls.size(), 1u);
  EXPECT_EQ(QueuedEvents(), 1);
}

TEST_F(Avrel, ConsoleLinesAndActivity) {
  CapturePrint out;
  PostEvent(AppSuspendEvent);
  // Source 99 is in no slot, so MTimer is not called. EventTimer still runs for it, and it arrives
  // between suspend and resume, so it sees AppActive 0.
  PostEvent(TimerTickEvent, 99);
  PostEvent(AppResumeEvent);
  PostEvent(MouseDownEvent, 0, 2);
  PostEvent(MouseWheelEvent, 0, 1);
  PostEvent(MenuActionEvent, 0, 1);
  PostEvent(AppTerminateEvent);
  class Watcher : public Recorder {
   public:
    std::vector<int32_t> active;
    // Overrides the per-tick entry point to record activity, with no call to the base.
    int32_t EventTimer() override {
      active.push_back(AppActive);
      return 0;
    }
  } app;
  app.ProgMain();
  EXPECT_EQ(out.lines, (std::vector<std::string>{"progmain", "app suspend", "app resume"}));
  EXPECT_EQ(app.active, (std::vector<int32_t>{0}));  // an override is reached through the loop
  EXPECT_EQ(app.AppActive, 1);
  EXPECT_TRUE(app.calls.empty());
}

TEST_F(Avrel, ProgMainWithAppQuitSetReturnsWithoutPolling) {
  // Unlike the passes in QuitAndCloseEndTheLoopLeavingLaterEventsQueued, this reset has no
  // EnablePolledInput after it. The last check expects polled input to be on once ProgMain
  // returns.
  ResetEvents();
  CapturePrint out;
  PostEvent(KeyDownEvent, 0, 65);
  TAvrel app;
  app.AppQuit = 1;
  EXPECT_EQ(app.ProgMain(), 0);
  // Only the start line is printed; the queued key is never taken.
  EXPECT_EQ(out.lines, (std::vector<std::string>{"progmain"}));
  EXPECT_EQ(QueuedEvents(), 1);
  EXPECT_TRUE(PolledInputEnabled());
}

// ---- in a real window under X -------------------------------------------------

// These tests type and take the keyboard focus: on a display of their own.
const auto* const kOwnDisplay = ::testing::AddGlobalTestEnvironment(new OwnDisplay);

class AvrelWindow : public ::testing::Test {
 protected:
  // Opens a 320x240 window and waits until X shows it; xid_ is the X window id that xdotool
  // targets.
  void SetUp() override {
    ResetEvents();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
    g_ = GLGraphics(320, 240, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER);
    ASSERT_NE(g_, 0);
    ASSERT_TRUE(WaitViewable(g_));
    xid_ = GraphicsWindowId(g_);
    ASSERT_NE(xid_, 0u);
  }
  void TearDown() override {
    // g_ stays 0 when SetUp failed before creating the window.
    if (g_) CloseGraphics(g_);
    // Closing the window loses the focus: that event is taken here, so that
    // it does not reach a later test of this process.
    while (PollEvent() != 0) {
    }
    ResetEvents();
  }
  TGraphics g_ = 0;
  uint32_t xid_ = 0;
};

// Presses and releases keys with xdotool one step at a time, each step once
// the table shows the previous one.
class KeyDriver : public Recorder {
 public:
  // One xdotool command, the key code it should move in AppKeys, and the entry expected once it
  // has.
  struct Step {
    const char* command;
    int32_t key;
    int32_t down;
  };
  std::vector<Step> steps;
  std::string focus;  // xdotool command that gives the window the keyboard first
  // next is the index of the current step; waiting is true from sending its command until the
  // table matches.
  size_t next = 0;
  bool waiting = false;
  // Time in MilliSecs after which the driver stops.
  int32_t deadline = 0;
  // Per step, the hook call that brought the key there, without x and y:
  // key, then ctrl alt (down) or alt ctrl (up), cmd, shift, table entry.
  std::vector<std::string> seen;
  // Runs once per tick: one tick sends a step's command, and later ticks poll the table until it
  // matches, then go on to the next step.
  int32_t MTimer(int32_t) override {
    if (MilliSecs() - deadline > 0) {
      AppQuit = 1;  // give up; the test reports what is missing
      return 0;
    }
    if (next == steps.size()) {
      AppQuit = 1;
      return 0;
    }
    const Step& s = steps[next];
    if (!waiting) {
      EXPECT_EQ(RunCommand("xdotool " + focus + " " + s.command).status, 0) << s.command;
      waiting = true;
    } else if (AppKeys[s.key] == s.down) {
      const std::string kind = s.down ? "down " : "up ";
      for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        // Keeps only calls of the same kind; "repeat" entries never match.
        if (it->rfind(kind, 0) != 0) continue;
        // Drops kind, x and y: "down 0 0 162 2 0 0 0 1" gives "162 2 0 0 0 1".
        const std::string rest = it->substr(it->find(' ', it->find(' ', kind.size()) + 1) + 1);
        // The trailing space keeps a key such as 16 from matching 162.
        if (rest.rfind(std::to_string(s.key) + " ", 0) == 0) {
          seen.push_back(rest);
          break;
        }
      }
      waiting = false;
      ++next;
    }
    return 0;
  }
};

TEST_F(AvrelWindow, XdotoolKeysReachAppKeysAndBack) {
  CapturePrint out;
  KeyDriver app;
  app.focus = "windowfocus --sync " + std::to_string(xid_);
  app.steps = {{"keydown Control_L", KeyCodeLeftControl, 1},
               {"keydown a", 65, 1},
               {"keyup a", 65, 0},
               {"keyup Control_L", KeyCodeLeftControl, 0},
               {"keydown Alt_L", KeyCodeLeftAlt, 1},
               {"keydown Left", KeyCodeLeft, 1},
               {"keyup Left", KeyCodeLeft, 0},
               {"keyup Alt_L", KeyCodeLeftAlt, 0},
               {"keydown KP_5", 101, 1},  // NumLock on
               {"keyup KP_5", 101, 0},
               {"keydown KP_Home", 103, 1},  // NumLock off
               {"keyup KP_Home", 103, 0}};
  // One minute for every step; timeouts end with next short of the count, which the first check
  // reports.
  app.deadline = MilliSecs() + 60000;
  app.SetTimer(0, 100);
  app.ProgMain();
  EXPECT_EQ(app.next, app.steps.size()) << "stuck at step " << app.next;
  const std::vector<std::string> expected = {"162 2 0 0 0 1", "65 2 0 0 0 1", "65 0 2 0 0 0", "162 0 0 0 0 0",
                                             "164 0 1 0 0 1", "37 0 1 0 0 1", "37 1 0 0 0 0", "164 0 0 0 0 0",
                                             "101 0 0 0 0 1", "101 0 0 0 0 0", "103 0 0 0 0 1", "103 0 0 0 0 0"};
  EXPECT_EQ(app.seen, expected);
  // No "activated" at start-up: focus changes, if any, start with a loss.
  for (const std::string& l : out.lines) {
    if (l == "app suspend") break;
    EXPECT_NE(l, "app resume");
  }
}

TEST_F(AvrelWindow, WindowManagerCloseRequestEndsProgMain) {
  class Closer : public TAvrel {
   public:
    uint32_t xid = 0;
    int32_t ticks = 0;
    int32_t MTimer(int32_t) override {
      // Sends the close request only on the first tick.
      if (++ticks == 1) {
        EXPECT_TRUE(SendCloseRequest(xid));
      }
      // The timeout value 2 keeps a timeout apart from the 1 that the close request sets.
      if (ticks > 2000) AppQuit = 2;  // 20 s without the request arriving
      return 0;
    }
  } app;
  app.xid = xid_;
  app.SetTimer(0, 100);
  app.ProgMain();
  // The close request ends the loop the way AppTerminateEvent does.
  EXPECT_EQ(app.AppQuit, 1);
  EXPECT_EQ(app.AppQueue, AppTerminateEvent);
}

TEST_F(AvrelWindow, FocusLossAndRegainSuspendAndResume) {
  class Watcher : public TAvrel {
   public:
    uint32_t xid = 0;
    int32_t ticks = 0, phase = 0;
    std::vector<int32_t> active;
    // Steps through phases: give the window focus at tick 2, focus nothing at tick 20, wait for
    // AppActive 0, give the focus back, then wait for AppActive 1.
    int32_t MTimer(int32_t) override {
      ++ticks;
      if (phase == 0 && ticks == 2) {
        EXPECT_EQ(RunCommand("xdotool windowfocus --sync " + std::to_string(xid)).status, 0);
        phase = 1;
      } else if (phase == 1 && ticks == 20) {
        EXPECT_TRUE(FocusNothing());
        phase = 2;
      } else if (phase == 2 && AppActive == 0) {
        active.push_back(0);
        EXPECT_EQ(RunCommand("xdotool windowfocus --sync " + std::to_string(xid)).status, 0);
        phase = 3;
      } else if (phase == 3 && AppActive == 1) {
        active.push_back(1);
        AppQuit = 1;
      }
      // 2000 ticks at 100 Hz is 20 s; past that the loop stops, and the check on active fails.
      if (ticks > 2000) AppQuit = 1;
      return 0;
    }
  } app;
  CapturePrint out;
  app.xid = xid_;
  app.SetTimer(0, 100);
  app.ProgMain();
  EXPECT_EQ(app.active, (std::vector<int32_t>{0, 1}));
  std::vector<std::string> focusLines;
  for (const std::string& l : out.lines)
    if (l != "progmain") focusLines.push_back(l);
  // Windows of other tests on the display may move the focus too: the lines
  // alternate, starting with a loss.
  ASSERT_GE(focusLines.size(), 2u);
  // Even indexes must be losses and odd ones gains.
  for (size_t i = 0; i < focusLines.size(); ++i) EXPECT_EQ(focusLines[i], i % 2 ? "app resume" : "app suspend");
}

}  // namespace
