#include "graphics.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "events.h"
#include "graphicswindow.h"

namespace {

struct Context {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  int32_t width = 0, height = 0, hertz = 0, flags = 0;
  // Frame pacing: next due time in ms, with the fractional remainder carried.
  bool scheduled = false;
  uint32_t next_due = 0;
  int32_t remainder = 0;
  uint64_t order = 0;  // opening order: the last window opened has the highest
};

// Never destroyed: GL objects held by globals are released at exit, after
// static destructors have run, and still ask which contexts are open.
std::map<TGraphics, Context>& Contexts() {
  static auto* contexts = new std::map<TGraphics, Context>;
  return *contexts;
}
TGraphics current = 0;
TGraphics next_handle = 1;
uint64_t next_order = 1;

// Video drivers whose windows appear on a display.
bool ShowsWindows(const char* driver) {
  if (!driver) return false;
  const std::string name = driver;
  return name == "x11" || name == "wayland";
}

bool InitVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A close request is the window's own event, not a second quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return false;
  // Without a display SDL falls back to drivers that draw off screen; a
  // window nobody can see is no window.
  if (!ShowsWindows(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Input arrives as key events only: text events would just fill SDL's
  // queue while ours is full.
  SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
  SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
  return true;
}

// The executable's file name: the title until the program sets one.
std::string ProgramName() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  const std::string path(buf, static_cast<size_t>(n));
  return path.substr(path.rfind('/') + 1);
}

// No window, no program: say why and end.
[[noreturn]] void Fail(const std::string& line) {
  Print(line);
  std::exit(1);
}

}  // namespace

TGraphics GLGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags) {
  if (!InitVideo()) Fail("Unable to open a window: there is no display");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (flags & GRAPHICS_BACKBUFFER) ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, (flags & GRAPHICS_DEPTHBUFFER) ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, (flags & GRAPHICS_STENCILBUFFER) ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, (flags & GRAPHICS_ALPHABUFFER) ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);

  Uint32 wflags = SDL_WINDOW_OPENGL;
  wflags |= (flags & GRAPHICS_HIDDEN) ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (depth != 0) wflags |= SDL_WINDOW_FULLSCREEN;
  SDL_Window* window = SDL_CreateWindow(ProgramName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, wflags);
  if (!window) {
    Fail(std::string("Unable to open a window: ") + SDL_GetError());
  }
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (!gl) {
    const std::string why = std::string("Unable to create an OpenGL context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    Fail(why);
  }
  SDL_GL_SetSwapInterval(0);  // pacing is ours, never vertical sync
  Context c;
  c.window = window;
  c.gl = gl;
  c.width = width;
  c.height = height;
  c.hertz = hertz;
  c.flags = flags & ~GRAPHICS_HIDDEN;
  c.order = next_order++;
  const TGraphics handle = next_handle++;
  Contexts()[handle] = c;
  current = handle;
  EnablePolledInput();
  return handle;
}

bool InitGLExtensions() {
  glewExperimental = GL_TRUE;
  const GLenum err = glewInit();
  // GLEW may report an error about a missing GLX/EGL entry on some stacks even
  // though the GL entry points loaded; the entry points are what matter.
  if (err != GLEW_OK && !glCreateShader) {
    Print(std::string("Unable to initialise the GL entry points: ") +
          reinterpret_cast<const char*>(glewGetErrorString(err)));
    return false;
  }
  glGetError();
  return true;
}

void Flip(int32_t /*sync*/) {
  auto it = Contexts().find(current);
  if (it == Contexts().end()) return;
  Context& c = it->second;
  SDL_GL_SwapWindow(c.window);
  if (c.hertz <= 0) return;
  // Clock arithmetic wraps with the 32-bit millisecond clock.
  const uint32_t now = static_cast<uint32_t>(MilliSecs());
  if (!c.scheduled) {
    c.next_due = now;
    c.scheduled = true;
  }
  // Advance the schedule by one step of whole ms, carrying the remainder.
  c.remainder += 1000;
  const int32_t step = c.remainder / c.hertz;
  c.remainder -= step * c.hertz;
  c.next_due += static_cast<uint32_t>(step);
  const uint32_t ahead = c.next_due - now;
  if (ahead != 0 && ahead < 0x80000000u) {
    Delay(static_cast<int32_t>(ahead));
  } else {
    c.next_due = now;  // late: the schedule starts again from the present
  }
}

int32_t GraphicsFlags() {
  auto it = Contexts().find(current);
  return it == Contexts().end() ? 0 : it->second.flags;
}

void SetGraphics(TGraphics g) {
  auto it = Contexts().find(g);
  if (it == Contexts().end()) return;
  SDL_GL_MakeCurrent(it->second.window, it->second.gl);
  current = g;
}

TGraphics CurrentGraphics() { return current; }

bool GraphicsOpen(TGraphics g) { return Contexts().count(g) != 0; }

bool WithGraphics(TGraphics g, const std::function<void()>& fn) {
  if (!GraphicsOpen(g)) return false;
  const TGraphics before = current;
  if (before != g) SetGraphics(g);
  fn();
  if (before == g) return true;
  if (GraphicsOpen(before)) {
    SetGraphics(before);
  } else {
    SDL_GL_MakeCurrent(nullptr, nullptr);
    current = 0;
  }
  return true;
}

void CloseGraphics(TGraphics g) {
  auto it = Contexts().find(g);
  if (it == Contexts().end()) return;
  SDL_GL_DeleteContext(it->second.gl);
  SDL_DestroyWindow(it->second.window);
  Contexts().erase(it);
  if (current == g) current = 0;
}

int32_t GraphicsWidth() {
  auto it = Contexts().find(current);
  return it == Contexts().end() ? 0 : it->second.width;
}

int32_t GraphicsHeight() {
  auto it = Contexts().find(current);
  return it == Contexts().end() ? 0 : it->second.height;
}

void SetGraphicsTitle(TGraphics g, const String& title) {
  auto it = Contexts().find(g);
  if (it == Contexts().end()) return;
  // The low byte of each code unit is the character (Latin-1), shown as UTF-8.
  SDL_SetWindowTitle(it->second.window, Utf8(FromLatin1(Latin1(title))).c_str());
}

void SetWindowTitle(const String& title) { SetGraphicsTitle(current, title); }

String GraphicsTitle(TGraphics g) {
  auto it = Contexts().find(g);
  if (it == Contexts().end()) return String();
  return FromUtf8(SDL_GetWindowTitle(it->second.window));
}

TGraphics LastGraphics() {
  TGraphics last = 0;
  uint64_t order = 0;
  for (const auto& [handle, c] : Contexts()) {
    if (c.order > order) {
      order = c.order;
      last = handle;
    }
  }
  return last;
}

TGraphics GraphicsForWindowId(uint32_t sdlWindowId) {
  for (const auto& [handle, c] : Contexts())
    if (SDL_GetWindowID(c.window) == sdlWindowId) return handle;
  return 0;
}

uint32_t GraphicsWindowId(TGraphics g) {
  auto it = Contexts().find(g);
  if (it == Contexts().end()) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(it->second.window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<uint32_t>(info.info.x11.window);
}

SDL_Window* GraphicsSDLWindow(TGraphics g) {
  auto it = Contexts().find(g);
  return it == Contexts().end() ? nullptr : it->second.window;
}

PixmapRef ReadPixmap(int32_t width, int32_t height) {
  PixmapRef map = CreatePixmap(width, height, PixelFormat::RGB888);
  if (!map) return nullptr;
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(height));
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  glPopClientAttrib();
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(map->Row(y), rows.data() + rowBytes * static_cast<size_t>(height - 1 - y), rowBytes);
  return map;
}
