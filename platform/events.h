// Event queue, periodic timers and polled keyboard and mouse state.
//
// Contract:
// - One queue of at most 256 events (kEventQueueSize); PostEvent drops an
//   event that finds the queue full and returns false.
// - An event carries id, source, data, modifier mask and a position in pixels
//   of the drawing area from its top-left corner.
// - PollEvent never waits: it first moves the window system's pending input
//   into the queue (when a window is open) for as long as the queue has
//   room, leaving the rest waiting in the window system for later polls (so
//   no input is lost), then posts the ticks of the timers that fell due,
//   then takes the oldest event, makes it current and returns its id (0 when
//   none waits). WaitEvent polls until an event comes.
// - Key codes are Windows virtual-key codes below 256; the modifier mask is
//   the sum of 1 shift, 2 control, 4 option, 8 command; mouse buttons are
//   1 left, 2 right, 3 other.
// - Timers: CreateTimer(hertz) gives a handle (> 0, unique, never reused)
//   or 0 for a rate of 0 or below. Its ticks are posted by the polling call
//   on the main thread with the timer as source and its tick count as data;
//   a tick replaces a tick of the same timer that still waits in the queue.
//   StopTimer ends a timer; ticks already queued stay. The clock is
//   MilliSecs(), so tests drive timers with SetClockHook.
// - Polled input: once EnablePolledInput has run, KeyDown, MouseDown, MouseX,
//   MouseY and MouseZ follow the key, button, move and wheel events as they
//   are taken from the queue (so the state already reflects an event when a
//   loop takes it). Enabling it the first time clears the state; enabling it
//   again does nothing. Opening a graphics window enables it.
// - Test hooks: PostEvent, SetKeyState, SetMouseButtonState, SetMousePosition,
//   SetMouseWheel (each enables polled input first), ResetEvents.
#pragma once

#include <cstdint>

// Event ids.
constexpr int32_t AppSuspendEvent = 0x101;
constexpr int32_t AppResumeEvent = 0x102;
constexpr int32_t AppTerminateEvent = 0x103;
constexpr int32_t KeyDownEvent = 0x201;
constexpr int32_t KeyUpEvent = 0x202;
constexpr int32_t KeyRepeatEvent = 0x204;
constexpr int32_t MouseDownEvent = 0x401;
constexpr int32_t MouseUpEvent = 0x402;
constexpr int32_t MouseMoveEvent = 0x403;
constexpr int32_t MouseWheelEvent = 0x404;
constexpr int32_t TimerTickEvent = 0x801;
constexpr int32_t WindowCloseEvent = 0x4003;
constexpr int32_t MenuActionEvent = 0x8001;

// Modifier mask bits.
constexpr int32_t ModifierShift = 1;
constexpr int32_t ModifierControl = 2;
constexpr int32_t ModifierOption = 4;
constexpr int32_t ModifierCommand = 8;

// Key codes (Windows virtual-key numbering) used by name.
constexpr int32_t KeyCodeBackspace = 8;
constexpr int32_t KeyCodeTab = 9;
constexpr int32_t KeyCodeEnter = 13;
constexpr int32_t KeyCodeEscape = 27;
constexpr int32_t KeyCodeSpace = 32;
constexpr int32_t KeyCodePageUp = 33;
constexpr int32_t KeyCodePageDown = 34;
constexpr int32_t KeyCodeEnd = 35;
constexpr int32_t KeyCodeHome = 36;
constexpr int32_t KeyCodeLeft = 37;
constexpr int32_t KeyCodeUp = 38;
constexpr int32_t KeyCodeRight = 39;
constexpr int32_t KeyCodeDown = 40;
constexpr int32_t KeyCodeInsert = 45;
constexpr int32_t KeyCodeDelete = 46;
constexpr int32_t KeyCodeLeftCommand = 91;
constexpr int32_t KeyCodeRightCommand = 92;
constexpr int32_t KeyCodeNumPad0 = 96;  // to 105 for keypad 9
constexpr int32_t KeyCodeF1 = 112;      // to 123 for F12
constexpr int32_t KeyCodeLeftShift = 160;
constexpr int32_t KeyCodeRightShift = 161;
constexpr int32_t KeyCodeLeftControl = 162;
constexpr int32_t KeyCodeRightControl = 163;
constexpr int32_t KeyCodeLeftAlt = 164;
constexpr int32_t KeyCodeRightAlt = 165;

constexpr int32_t kEventQueueSize = 256;

using TTimer = int32_t;  // timer handle, 0 = none

struct TEvent {
  int32_t id = 0;
  int32_t source = 0;  // timer handle for ticks, graphics context for window input
  int32_t data = 0;    // key code, mouse button, wheel delta, tick count
  int32_t mods = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// ---- queue -----------------------------------------------------------------
bool PostEvent(const TEvent& event);
bool PostEvent(int32_t id, int32_t source = 0, int32_t data = 0, int32_t mods = 0, int32_t x = 0, int32_t y = 0);
int32_t PollEvent();
int32_t WaitEvent();
int32_t QueuedEvents();
// The event taken last by PollEvent or WaitEvent.
const TEvent& CurrentEvent();
int32_t EventID();
int32_t EventSource();
int32_t EventData();
int32_t EventMods();
int32_t EventX();
int32_t EventY();

// ---- timers ----------------------------------------------------------------
TTimer CreateTimer(float hertz);
void StopTimer(TTimer timer);
// Ticks counted so far; 0 for an unknown timer.
int32_t TimerTicks(TTimer timer);

// ---- polled input ----------------------------------------------------------
void EnablePolledInput();
bool PolledInputEnabled();
int32_t KeyDown(int32_t key);
int32_t MouseDown(int32_t button);
int32_t MouseX();
int32_t MouseY();
int32_t MouseZ();

// ---- test hooks ------------------------------------------------------------
void SetKeyState(int32_t key, bool down);
void SetMouseButtonState(int32_t button, bool down);
void SetMousePosition(int32_t x, int32_t y);
void SetMouseWheel(int32_t z);
// Empties the queue, forgets the timers and the current event, and turns
// polled input off with its state cleared.
void ResetEvents();

// ---- window system input -----------------------------------------------------
// Key code for an SDL scancode and keycode (0 when the key has none).
int32_t KeyCodeFor(int32_t sdlScancode, int32_t sdlKeycode);
// Modifier mask for SDL's modifier state.
int32_t ModifierMaskFor(int32_t sdlMods);
