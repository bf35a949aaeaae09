/*
 * Keeps one process-wide event queue fed by three sources: SDL window input converted to events,
 * timer ticks worked out from the millisecond clock, and events that callers post directly.
 * PollEvent pumps window events, then posts due ticks, then moves the front event into the current
 * slot, which the Event* accessors read. Taking an event also updates the polled key, button and
 * mouse state once polled input is enabled. The queue holds at most kEventQueueSize events, and
 * SDL events are drawn only while there is room. ResetEvents clears everything except the next
 * timer handle.
 */
#include "events.h"

#include <SDL.h>

#include <cmath>
#include <deque>
#include <vector>

#include "graphics.h"
#include "runtime.h"

namespace {

// Advanced only by PollEvent: each poll adds elapsed milliseconds times hertz to phase, and each
// whole 1000 in phase is one tick. For example, at 60 hertz, 50 ms adds 3000, which gives 3 ticks
// and leaves phase at 0.
struct Timer {
  TTimer handle = 0;
  double hertz = 0;
  uint32_t last = 0;   // clock at the last check
  double phase = 0;    // elapsed ms times hertz since the last tick
  // Running total since creation; it wraps as a uint32 and is reported as an int32.
  uint32_t ticks = 0;
};

// Built from taken events, not posted ones, and all zero until enabled; buttons are indexed 1 to
// 3, so slot 0 is unused.
struct Polled {
  bool enabled = false;
  int32_t keys[256] = {};
  int32_t buttons[4] = {};
  int32_t x = 0, y = 0, z = 0;
};

struct State {
  std::deque<TEvent> queue;
  TEvent current;
  std::vector<Timer> timers;
  // Starts at 1 so that 0 can be CreateTimer's failure value and the "no timer" handle.
  TTimer next_timer = 1;
  Polled polled;
  // Producer side of window input.
  bool app_active = true;      // no "activated" at start-up
  TGraphics focus_lost_from = 0;  // window that lost the focus, -1 unknown
  int32_t mouse_x = 0, mouse_y = 0;
};

// A function-local static, so the state is built on first use.
State& St() {
  static State state;
  return state;
}

bool ValidKey(int32_t key) { return key >= 0 && key < 256; }

// Applies a taken event to the polled state.
void TrackPolled(const TEvent& e) {
  Polled& p = St().polled;
  if (!p.enabled) return;
  switch (e.id) {
    case KeyDownEvent:
    case KeyRepeatEvent:
      // A repeat also marks the key down, so the key reads as held even if its first press came
      // before polling was enabled.
      if (ValidKey(e.data)) p.keys[e.data] = 1;
      break;
    case KeyUpEvent:
      if (ValidKey(e.data)) p.keys[e.data] = 0;
      break;
    case MouseDownEvent:
    case MouseUpEvent:
      // Only buttons 1 to 3 are tracked, but every button event updates the position.
      if (e.data >= 1 && e.data <= 3) p.buttons[e.data] = e.id == MouseDownEvent ? 1 : 0;
      p.x = e.x;
      p.y = e.y;
      break;
    case MouseMoveEvent:
      p.x = e.x;
      p.y = e.y;
      break;
    case MouseWheelEvent:
      // Summed through uint32 so an overflowing total wraps instead of being undefined.
      p.z = static_cast<int32_t>(static_cast<uint32_t>(p.z) + static_cast<uint32_t>(e.data));
      break;
    default:
      break;
  }
}

// Left gives 1, right gives 2, and every other SDL button, middle included, gives 3.
int32_t MouseButtonFor(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    default:
      return 3;
  }
}

void PostWindowEvent(const SDL_Event& e) {
  State& s = St();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int32_t key = KeyCodeFor(e.key.keysym.scancode, e.key.keysym.sym);
      // Keys with no code are dropped, so key code 0 never appears in an event.
      if (key == 0) return;
      const int32_t id = e.type == SDL_KEYUP ? KeyUpEvent : (e.key.repeat ? KeyRepeatEvent : KeyDownEvent);
      // SDL key events carry no pointer position, so the last position seen from mouse events is
      // reported instead.
      PostEvent(id, GraphicsForWindowId(e.key.windowID), key, ModifierMaskFor(e.key.keysym.mod), s.mouse_x,
                s.mouse_y);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Stored so that later key and wheel events can report the position.
      s.mouse_x = e.button.x;
      s.mouse_y = e.button.y;
      PostEvent(e.type == SDL_MOUSEBUTTONDOWN ? MouseDownEvent : MouseUpEvent, GraphicsForWindowId(e.button.windowID),
                MouseButtonFor(e.button.button), ModifierMaskFor(SDL_GetModState()), s.mouse_x, s.mouse_y);
      return;
    case SDL_MOUSEMOTION:
      s.mouse_x = e.motion.x;
      s.mouse_y = e.motion.y;
      PostEvent(MouseMoveEvent, GraphicsForWindowId(e.motion.windowID), 0, ModifierMaskFor(SDL_GetModState()),
                s.mouse_x, s.mouse_y);
      return;
    case SDL_MOUSEWHEEL: {
      int32_t dy = e.wheel.y;
      // Flipped (natural) scrolling is negated so positive dy always means the same physical
      // direction; horizontal-only wheel events give dy 0 and are dropped.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      if (dy == 0) return;
      PostEvent(MouseWheelEvent, GraphicsForWindowId(e.wheel.windowID), dy, ModifierMaskFor(SDL_GetModState()),
                s.mouse_x, s.mouse_y);
      return;
    }
    case SDL_QUIT:
      PostEvent(AppTerminateEvent);
      return;
    case SDL_WINDOWEVENT: {
      const TGraphics g = GraphicsForWindowId(e.window.windowID);
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PostEvent(AppTerminateEvent, g);
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Decided once the pending input is read: the focus may only have
          // moved to another window of ours.
          if (s.app_active) s.focus_lost_from = g ? g : -1;
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Gaining focus cancels a pending loss; resume is posted only after a suspend, because
          // app_active starts true.
          s.focus_lost_from = 0;
          if (!s.app_active) {
            s.app_active = true;
            PostEvent(AppResumeEvent, g);
          }
          return;
        default:
          return;
      }
    }
    default:
      return;
  }
}

bool QueueHasRoom() { return static_cast<int32_t>(St().queue.size()) < kEventQueueSize; }

// Window-system events are taken only while the queue has room for them
// (each posts one event at most); the rest wait in the window system's own
// queue for the next poll, so none is lost on the way in.
void PumpWindowEvents() {
  // Without SDL video there is nothing to pump, but directly posted events and timers still work.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_PumpEvents();
  SDL_Event e;
  while (QueueHasRoom() && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) PostWindowEvent(e);
  State& s = St();
  // A focus loss is decided once all pending input is read.
  if (s.focus_lost_from != 0 && QueueHasRoom() && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) &&
      !SDL_GetKeyboardFocus()) {
    s.app_active = false;
    PostEvent(AppSuspendEvent, s.focus_lost_from > 0 ? s.focus_lost_from : 0);
    s.focus_lost_from = 0;
  }
}

// Ticks coalesce: if a tick from this timer is still queued, its count is updated to the newest
// total instead of queuing another. When the queue is full the event is dropped, but the timer's
// total keeps counting.
void PostTick(TTimer handle, int32_t count) {
  for (TEvent& e : St().queue) {
    if (e.id == TimerTickEvent && e.source == handle) {
      e.data = count;
      return;
    }
  }
  PostEvent(TimerTickEvent, handle, count);
}

void PostDueTicks() {
  State& s = St();
  if (s.timers.empty()) return;
  const uint32_t now = static_cast<uint32_t>(MilliSecs());
  for (Timer& t : s.timers) {
    // Unsigned subtraction survives clock wrap: last 0xfffffffb and now 5 give a delta of 10.
    const uint32_t delta = now - t.last;
    if (delta > 0x7fffffffu) continue;  // the clock stepped back: wait for it
    t.last = now;
    t.phase += static_cast<double>(delta) * t.hertz;
    if (t.phase < 1000.0) continue;
    const double steps = std::floor(t.phase / 1000.0);
    t.phase -= steps * 1000.0;
    // Steps are capped before the cast so that it stays in range; the addition itself wraps.
    t.ticks += steps < 4294967295.0 ? static_cast<uint32_t>(steps) : 0xffffffffu;
    PostTick(t.handle, static_cast<int32_t>(t.ticks));
  }
}

int32_t Take() {
  State& s = St();
  // Returns 0 on an empty queue and leaves the current event as it was.
  if (s.queue.empty()) return 0;
  s.current = s.queue.front();
  s.queue.pop_front();
  TrackPolled(s.current);
  return s.current.id;
}

}  // namespace

bool PostEvent(const TEvent& event) {
  State& s = St();
  // Returns false and drops the event when the queue is full.
  if (static_cast<int32_t>(s.queue.size()) >= kEventQueueSize) return false;
  s.queue.push_back(event);
  return true;
}

bool PostEvent(int32_t id, int32_t source, int32_t data, int32_t mods, int32_t x, int32_t y) {
  TEvent e;
  e.id = id;
  e.source = source;
  e.data = data;
  e.mods = mods;
  e.x = x;
  e.y = y;
  return PostEvent(e);
}

int32_t PollEvent() {
  PumpWindowEvents();
  PostDueTicks();
  return Take();
}

// Polls about once a millisecond and never returns 0.
int32_t WaitEvent() {
  for (;;) {
    const int32_t id = PollEvent();
    if (id != 0) return id;
    Delay(1);
  }
}

int32_t QueuedEvents() { return static_cast<int32_t>(St().queue.size()); }
const TEvent& CurrentEvent() { return St().current; }
int32_t EventID() { return St().current.id; }
int32_t EventSource() { return St().current.source; }
int32_t EventData() { return St().current.data; }
int32_t EventMods() { return St().current.mods; }
int32_t EventX() { return St().current.x; }
int32_t EventY() { return St().current.y; }

TTimer CreateTimer(float hertz) {
  // Rejects zero, negative, NaN and infinite rates by returning 0.
  if (!(hertz > 0.0f) || !std::isfinite(hertz)) return 0;
  State& s = St();
  Timer t;
  t.handle = s.next_timer++;
  t.hertz = hertz;
  t.last = static_cast<uint32_t>(MilliSecs());
  s.timers.push_back(t);
  return t.handle;
}

// An unknown handle is ignored; any tick already queued for the timer stays queued.
void StopTimer(TTimer timer) {
  auto& timers = St().timers;
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->handle == timer) {
      timers.erase(it);
      return;
    }
  }
}

int32_t TimerTicks(TTimer timer) {
  for (const Timer& t : St().timers)
    if (t.handle == timer) return static_cast<int32_t>(t.ticks);
  return 0;
}

void EnablePolledInput() {
  Polled& p = St().polled;
  // A repeat call keeps the current state; the first call starts from cleared state.
  if (p.enabled) return;
  p = Polled();
  p.enabled = true;
}

bool PolledInputEnabled() { return St().polled.enabled; }

int32_t KeyDown(int32_t key) { return ValidKey(key) ? St().polled.keys[key] : 0; }
int32_t MouseDown(int32_t button) { return button >= 1 && button <= 3 ? St().polled.buttons[button] : 0; }
int32_t MouseX() { return St().polled.x; }
int32_t MouseY() { return St().polled.y; }
int32_t MouseZ() { return St().polled.z; }

void SetKeyState(int32_t key, bool down) {
  // Each setter enables polled input first, so state can be injected without calling
  // EnablePolledInput beforehand.
  EnablePolledInput();
  if (ValidKey(key)) St().polled.keys[key] = down ? 1 : 0;
}

void SetMouseButtonState(int32_t button, bool down) {
  EnablePolledInput();
  if (button >= 1 && button <= 3) St().polled.buttons[button] = down ? 1 : 0;
}

void SetMousePosition(int32_t x, int32_t y) {
  EnablePolledInput();
  St().polled.x = x;
  St().polled.y = y;
}

void SetMouseWheel(int32_t z) {
  EnablePolledInput();
  St().polled.z = z;
}

void ResetEvents() {
  // Keeps the counter so that handles issued before the reset are never reused.
  const TTimer next = St().next_timer;  // handles stay unique
  St() = State();
  St().next_timer = next;
}

int32_t ModifierMaskFor(int32_t sdlMods) {
  int32_t mask = 0;
  if (sdlMods & KMOD_SHIFT) mask |= ModifierShift;
  if (sdlMods & KMOD_CTRL) mask |= ModifierControl;
  // KMOD_MODE (AltGr) counts as Option, matching SDL_SCANCODE_MODE mapping to the right Alt key.
  if (sdlMods & (KMOD_ALT | KMOD_MODE)) mask |= ModifierOption;
  if (sdlMods & KMOD_GUI) mask |= ModifierCommand;
  return mask;
}

int32_t KeyCodeFor(int32_t sdlScancode, int32_t sdlKeycode) {
  // Letters and digits follow the layout's character where it has one.
  if (sdlKeycode >= 'a' && sdlKeycode <= 'z') return sdlKeycode - 'a' + 'A';
  // Keypad scancodes are excluded so that keypad digits with NumLock on still get the keypad codes
  // below; SDL orders KP_1 to KP_9 before KP_0, so this range covers all ten.
  if (sdlKeycode >= '0' && sdlKeycode <= '9' && !(sdlScancode >= SDL_SCANCODE_KP_1 && sdlScancode <= SDL_SCANCODE_KP_0))
    return sdlKeycode;
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) return 'A' + (sdlScancode - SDL_SCANCODE_A);
  if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9) return '1' + (sdlScancode - SDL_SCANCODE_1);
  // F1 gives 112 and F12 gives 123; F13 to F24 continue from 124.
  if (sdlScancode >= SDL_SCANCODE_F1 && sdlScancode <= SDL_SCANCODE_F12) return 112 + (sdlScancode - SDL_SCANCODE_F1);
  if (sdlScancode >= SDL_SCANCODE_F13 && sdlScancode <= SDL_SCANCODE_F24) return 124 + (sdlScancode - SDL_SCANCODE_F13);
  // Keypad digits whether NumLock is on or off.
  if (sdlScancode >= SDL_SCANCODE_KP_1 && sdlScancode <= SDL_SCANCODE_KP_9) return 97 + (sdlScancode - SDL_SCANCODE_KP_1);
  switch (sdlScancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_RETURN: return 13;
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_NONUSHASH: return 220;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_RIGHT: return 39;
    case SDL_SCANCODE_LEFT: return 37;
    case SDL_SCANCODE_DOWN: return 40;
    case SDL_SCANCODE_UP: return 38;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_CLEAR: return 12;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_COMMA: return 108;
    case SDL_SCANCODE_KP_EQUALS: return 187;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_MENU: return 93;
    case SDL_SCANCODE_HELP: return 47;
    case SDL_SCANCODE_SELECT: return 41;
    case SDL_SCANCODE_EXECUTE: return 43;
    case SDL_SCANCODE_MUTE: return 173;
    case SDL_SCANCODE_VOLUMEDOWN: return 174;
    case SDL_SCANCODE_VOLUMEUP: return 175;
    case SDL_SCANCODE_LCTRL: return KeyCodeLeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCodeRightControl;
    case SDL_SCANCODE_LSHIFT: return KeyCodeLeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCodeRightShift;
    case SDL_SCANCODE_LALT: return KeyCodeLeftAlt;
    case SDL_SCANCODE_RALT: return KeyCodeRightAlt;
    case SDL_SCANCODE_MODE: return KeyCodeRightAlt;
    case SDL_SCANCODE_LGUI: return KeyCodeLeftCommand;
    case SDL_SCANCODE_RGUI: return KeyCodeRightCommand;
    // Unmapped keys give 0, which PostWindowEvent drops.
    default: return 0;
  }
}
