/*
 * Holds the base application's state and runs its polling loop. ProgMain polls one event at a
 * time, calling Delay(2) when none is waiting, samples the mouse, and routes key events through
 * the key table, ExtractModifiers and the EventKey dispatchers to the key hooks. Timer ticks go
 * through EventTimer to MTimer with the slot number. Each of the four timer slots pairs a handle
 * in Timer with a rate in TimerHertz, and SetTimer, EndTimer and GetTimer keep the two arrays in
 * step. The default hooks do nothing and return 0.
 */
#include "avrel.h"

#include "appfuncs.h"

// New is called with its qualified name, so the base reset always runs here; a virtual call from a
// constructor could not reach a derived override anyway.
TAvrel::TAvrel() { TAvrel::New(); }

int32_t TAvrel::New() {
  for (int i = 0; i < 4; ++i) {
    Timer[i] = 0;
    TimerHertz[i] = 0;
  }
  AppQuit = 0;
  AppFont = S("lucidagrande.ttc");
  AppMouseDown = 0;
  AppPersistantCtrls = 0;
  App_Document.clear();
  nOldMZ = MouseZ();
  nOldMX = 0;
  nOldMY = 0;
  PrevClickTime = 0;
  ClickTime = 0;
  CatchDoubleClick = 0;
  oldKeyDown = -1;
  oldControlKeyDown = 0;
  altKeyDown = 0;
  controlKeyDown = 0;
  shiftKeyDown = 0;
  commandKeyDown = 0;
  AppFontSize = 0;
  AppFullScreen = 0;
  AppQueue = 0;
  AppActive = 1;
  for (int32_t& k : AppKeys) k = 0;
  return 0;
}

int32_t TAvrel::MKeyDown(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t TAvrel::MKeyUp(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t TAvrel::MTimer(int32_t) { return 0; }

int32_t TAvrel::Init() {
  // Only the key table is cleared; the timers and every other field keep their values.
  for (int32_t& k : AppKeys) k = 0;
  return 0;
}

int32_t TAvrel::EventKeyDown(int32_t x, int32_t y, int32_t key, int32_t alt, int32_t ctrl, int32_t cmd, int32_t shift,
                             int32_t /*extra*/) {
  MKeyDown(x, y, key, ctrl, alt, cmd, shift);
  return 0;
}

int32_t TAvrel::EventKeyUp(int32_t x, int32_t y, int32_t key, int32_t alt, int32_t ctrl, int32_t cmd, int32_t shift) {
  MKeyUp(x, y, key, alt, ctrl, cmd, shift);
  return 0;
}

int32_t TAvrel::GetTimer(int32_t n) { return n >= 0 && n <= 3 ? TimerHertz[n] : -1; }

int32_t TAvrel::SetTimer(int32_t n, int32_t hertz) {
  if (n < 0 || n > 3) return 0;
  if (hertz <= 0) {  // no such rate: the slot's timer ends
    EndTimer(n);
    return 0;
  }
  // At the same rate the running timer is kept rather than recreated, so SetTimer(1, 60) called
  // twice creates one timer.
  if (hertz == TimerHertz[n]) return 0;
  // The slot's previous timer is stopped before its handle is overwritten.
  if (Timer[n]) StopTimer(Timer[n]);
  Timer[n] = CreateTimer(static_cast<float>(hertz));
  TimerHertz[n] = hertz;
  return 0;
}

int32_t TAvrel::EndTimer(int32_t n) {
  if (n < 0 || n > 3) return 0;
  TimerHertz[n] = 0;
  StopTimer(Timer[n]);  // the stopped timer stays in its slot
  return 0;
}

int32_t TAvrel::EventTimer() {
  const int32_t source = EventSource();
  // An event without a source is ignored, and a tick whose source matches no slot reaches no hook.
  if (source == 0) return 0;
  for (int32_t n = 0; n < 4; ++n) {
    if (Timer[n] == source) {
      MTimer(n);
      break;
    }
  }
  return 0;
}

void TAvrel::ExtractModifiers() {
  const int32_t mask = EventMods();
  // Control, shift and command keep their mask bits unshifted, which gives the 2, 8 and 1 values
  // noted on the fields; alt comes from the key state instead, the left key first, then the right.
  controlKeyDown = mask & ModifierControl;
  shiftKeyDown = mask & ModifierShift;
  commandKeyDown = mask & ModifierCommand;
  altKeyDown = KeyDown(KeyCodeLeftAlt);
  if (altKeyDown == 0) altKeyDown = KeyDown(KeyCodeRightAlt);
}

int32_t TAvrel::ProgMain() {
  Print("progmain");
  EnablePolledInput();
  // AppQuit is tested only between events, so a hook that sets it ends the loop once the current
  // event has been handled.
  while (AppQuit == 0) {
    AppQueue = PollEvent();
    if (AppQueue == 0) {
      Delay(2);
      continue;
    }
    const int32_t x = MouseX();
    const int32_t y = MouseY();
    // The mouse is sampled for every event polled, including events that no case handles.
    AppMouseDown = MouseDown(1);
    switch (AppQueue) {
      case AppTerminateEvent:
      case WindowCloseEvent:
        AppQuit = 1;
        break;
      case TimerTickEvent:
        EventTimer();
        break;
      case AppSuspendEvent:
        Print("app suspend");
        AppActive = 0;
        break;
      case AppResumeEvent:
        Print("app resume");
        AppActive = 1;
        break;
      case KeyDownEvent:
      case KeyRepeatEvent: {
        const int32_t key = EventData();
        // Codes outside 0 to 255 are still dispatched but leave AppKeys unchanged; a repeat marks
        // the key down again.
        if (key >= 0 && key < 256) AppKeys[key] = 1;
        ExtractModifiers();
        EventKeyDown(x, y, key, altKeyDown, controlKeyDown, commandKeyDown, shiftKeyDown, 0);
        break;
      }
      case KeyUpEvent: {
        const int32_t key = EventData();
        if (key >= 0 && key < 256) AppKeys[key] = 0;
        ExtractModifiers();
        EventKeyUp(x, y, key, altKeyDown, controlKeyDown, commandKeyDown, shiftKeyDown);
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

int32_t InitAvrelUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  InitAppFuncsUnit();
  return 0;
}
