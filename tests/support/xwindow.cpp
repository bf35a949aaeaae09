/*
 * Runs shell commands through popen and talks to X through libX11, opened at run time. Each X
 * helper opens its own connection to the default display, does its work and closes it again. A
 * single function-static Xlib loads the library on first use, and every helper returns false when
 * any symbol is missing. WaitViewable polls Mapped every 10 ms, while the send helpers build close
 * and key events by hand for XSendEvent.
 */
#include "xwindow.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <sys/wait.h>

// Output is read to end of file before pclose; status stays -1 when popen fails or the command
// does not exit normally, for example when it is killed by a signal.
CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

namespace {

// libX11 is loaded at run time so that tests need not link it.
struct Xlib {
  void* lib = nullptr;
  decltype(&XOpenDisplay) OpenDisplay = nullptr;
  decltype(&XCloseDisplay) CloseDisplay = nullptr;
  decltype(&XInternAtom) InternAtom = nullptr;
  decltype(&XSendEvent) SendEvent = nullptr;
  decltype(&XFlush) Flush = nullptr;
  decltype(&XGetWindowAttributes) GetWindowAttributes = nullptr;
  decltype(&XSetInputFocus) SetInputFocus = nullptr;
  decltype(&XSync) Sync = nullptr;
  decltype(&XStringToKeysym) StringToKeysym = nullptr;
  decltype(&XKeysymToKeycode) KeysymToKeycode = nullptr;
  decltype(&XDefaultRootWindow) RootOf = nullptr;
  bool ok = false;
  Xlib() {
    // RTLD_LOCAL keeps the library's symbols out of the global namespace, so they are reached only
    // through the pointers below.
    lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    OpenDisplay = reinterpret_cast<decltype(OpenDisplay)>(dlsym(lib, "XOpenDisplay"));
    CloseDisplay = reinterpret_cast<decltype(CloseDisplay)>(dlsym(lib, "XCloseDisplay"));
    InternAtom = reinterpret_cast<decltype(InternAtom)>(dlsym(lib, "XInternAtom"));
    SendEvent = reinterpret_cast<decltype(SendEvent)>(dlsym(lib, "XSendEvent"));
    Flush = reinterpret_cast<decltype(Flush)>(dlsym(lib, "XFlush"));
    GetWindowAttributes = reinterpret_cast<decltype(GetWindowAttributes)>(dlsym(lib, "XGetWindowAttributes"));
    SetInputFocus = reinterpret_cast<decltype(SetInputFocus)>(dlsym(lib, "XSetInputFocus"));
    Sync = reinterpret_cast<decltype(Sync)>(dlsym(lib, "XSync"));
    StringToKeysym = reinterpret_cast<decltype(StringToKeysym)>(dlsym(lib, "XStringToKeysym"));
    KeysymToKeycode = reinterpret_cast<decltype(KeysymToKeycode)>(dlsym(lib, "XKeysymToKeycode"));
    RootOf = reinterpret_cast<decltype(RootOf)>(dlsym(lib, "XDefaultRootWindow"));
    // ok only when all eleven symbols were found.
    ok = OpenDisplay && CloseDisplay && InternAtom && SendEvent && Flush && GetWindowAttributes && SetInputFocus &&
         Sync && StringToKeysym && KeysymToKeycode && RootOf;
  }
};

// A function-local static, so the library is loaded on the first call and never unloaded.
Xlib& X() {
  static Xlib x;
  return x;
}

// A null display name uses DISPLAY; IsViewable needs the window and all its ancestors mapped, and
// a failed attribute request also counts as not mapped.
bool Mapped(uint32_t xwindow) {
  if (!X().ok) return false;
  Display* d = X().OpenDisplay(nullptr);
  if (!d) return false;
  XWindowAttributes a{};
  const bool ok = X().GetWindowAttributes(d, xwindow, &a) && a.map_state == IsViewable;
  X().CloseDisplay(d);
  return ok;
}

}  // namespace

// With a timeout of zero or less the deadline has already passed, so false comes back without a
// single check.
bool WaitViewable(TGraphics g, int32_t timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const uint32_t w = GraphicsWindowId(g);
  while (std::chrono::steady_clock::now() < end) {
    if (Mapped(w)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

namespace {

// Builds the ClientMessage a window manager sends: type WM_PROTOCOLS, 32-bit format,
// WM_DELETE_WINDOW in the first data word and the time in the second; False lets InternAtom create
// atoms that do not exist yet.
XEvent CloseRequest(Display* d, uint32_t xwindow) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xwindow;
  e.xclient.message_type = X().InternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(X().InternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  return e;
}

}  // namespace

// An unknown keysym gives keycode 0, so nothing is sent and false is returned.
bool SendKeyBurst(uint32_t xwindow, const char* keysym, int32_t pairs, int32_t closeAfter) {
  if (!X().ok) return false;
  Display* d = X().OpenDisplay(nullptr);
  if (!d) return false;
  const KeyCode code = X().KeysymToKeycode(d, X().StringToKeysym(keysym));
  bool sent = code != 0;
  XEvent close = CloseRequest(d, xwindow);
  // Even i are presses and odd i releases; with pairs 3 and closeAfter 2 the order is press,
  // release, close, press, release, press, release. A closeAfter of -1 or of 2 * pairs or more
  // sends no close, and after the first failed send the loop stops.
  for (int32_t i = 0; sent && i < 2 * pairs; i++) {
    if (i == closeAfter) sent = X().SendEvent(d, xwindow, False, NoEventMask, &close) != 0;
    XEvent e{};
    e.xkey.type = i % 2 ? KeyRelease : KeyPress;
    e.xkey.display = d;
    e.xkey.window = xwindow;
    e.xkey.root = X().RootOf(d);
    e.xkey.subwindow = None;
    // Times 1000, 1010, 1020 and so on are strictly increasing.
    e.xkey.time = 1000 + 10 * static_cast<Time>(i);
    e.xkey.x = e.xkey.y = e.xkey.x_root = e.xkey.y_root = 1;
    e.xkey.state = 0;
    e.xkey.keycode = code;
    e.xkey.same_screen = True;
    sent = sent && X().SendEvent(d, xwindow, False, NoEventMask, &e) != 0;
  }
  // XSync with False waits until the server has handled every request without discarding queued
  // events.
  X().Sync(d, False);
  X().CloseDisplay(d);
  return sent;
}

bool SendCloseRequest(uint32_t xwindow) {
  if (!X().ok) return false;
  Display* d = X().OpenDisplay(nullptr);
  if (!d) return false;
  XEvent e = CloseRequest(d, xwindow);
  const bool sent = X().SendEvent(d, xwindow, False, NoEventMask, &e) != 0;
  X().Flush(d);
  X().CloseDisplay(d);
  return sent;
}

bool FocusNothing() {
  if (!X().ok) return false;
  Display* d = X().OpenDisplay(nullptr);
  if (!d) return false;
  // Focus None makes the server discard keyboard input; true is returned whenever the display
  // opened, whatever became of the request.
  X().SetInputFocus(d, None, RevertToNone, CurrentTime);
  X().Sync(d, False);
  X().CloseDisplay(d);
  return true;
}
