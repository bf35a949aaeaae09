// Panel benchmark: one frame of a control panel drawn by the panel kit into
// a hidden 800 by 640 context: a tiled background and 100 mixed controls
// (buttons with text, check boxes, pedals, segment, LED, key, pill, round,
// text and routing buttons). Prints the median milliseconds per frame.
//
//   panelbench [--frames N] [--save FILE] [--count]
//
// --count prints the calls of one frame by kind. Every frame is finished (glFinish) before its time is taken; the CPU
// time is given for all threads (the renderer's too) and for the drawing thread alone. After the
// first frame the benchmark checks that no image is loaded, no texture is
// made and nothing is allocated while a frame is drawn, and reports it.
#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "benchtime.h"
#include "draw2d.h"
#include "files.h"
#include "graphics.h"
#include "image.h"
#include "mbackground.h"
#include "mbutton.h"
#include "mgraphics.h"
#include "mimage.h"
#include "mpedal.h"

// ---- allocation count ------------------------------------------------------------

namespace {
// Incremented by every call of the replaced operator new, from any thread; main reads it before
// and after the timed frames and requires no change for a steady result.
std::atomic<int64_t> allocations{0};
}

// Replaces the global allocator for the whole program, so each new expression is counted; a
// zero-byte request asks malloc for one byte, and a failed malloc throws std::bad_alloc instead of
// returning null.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The array form goes through the counting new, and every delete form releases with std::free to
// match the malloc above; the sized forms ignore the size.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// CPU time of the whole process (every thread, the renderer's too), or of
// the drawing thread alone (the calls up to the renderer's hand-over), in ms.
double CpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec t{};
  clock_gettime(clock, &t);
  // Seconds and nanoseconds are both scaled to milliseconds, so 1 s and 500000 ns give 1000.5.
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Nearest rank on the sorted copy, with no averaging: for 500 samples q = 0.9 picks index 0.9 *
  // 499 + 0.5 = 449.6, truncated to 449; for 4 samples q = 0.5 picks index 2, the third value; an
  // empty vector gives 0.
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

constexpr int32_t kW = 800, kH = 640;
// Shifts n up by 11 bits to be added to a button style, so Code(10) = 20480; the pedal colours
// below use the same step of 2048.
constexpr int32_t Code(int32_t n) { return n << 11; }

// A 64 by 64 plate for the background.
bool WritePlate(const String& path) {
  constexpr int32_t S = 64;
  PixmapRef map = CreatePixmap(S, S, PixelFormat::RGB888);
  if (!map) return false;
  for (int32_t y = 0; y < S; ++y)
    for (int32_t x = 0; x < S; ++x) {
      // Interior shade runs from 70 to 85, since (x + y) / 8 is at most 126 / 8 = 15; the top and
      // left edges are set to 100, then the bottom and right edges to 40, so the corners at (63,
      // 0) and (0, 63) end at 40; blue is v + 6, at most 106.
      int v = 70 + (x + y) / 8;
      if (x == 0 || y == 0) v = 100;
      if (x == 63 || y == 63) v = 40;
      uint8_t* p = map->At(x, y);
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v + 2);
      p[2] = static_cast<uint8_t>(v + 6);
    }
  return SavePixmapPNG(*map, path);
}

// One control of the panel, as the panel application keeps it.
struct Control {
  enum Kind { Button, Check, Pedal } kind = Button;
  int32_t x = 0, y = 0, w = 0, h = 0;
  int32_t style = 0, align = AlignCenter + AlignMiddle, textStyle = 0;
  String text;
  int32_t pressed = 0, highlight = 0, over = 0;
  // Starts at ImageUnknown; each MButton or MCheckButton call returns a value that is stored here
  // and passed back on the next frame, and after the first frame main counts the controls left at
  // ImageMissing.
  int32_t cache = ImageUnknown;
  int32_t body = 0, overlay = 0, decal = 0, colour = 0, decalColour = 0;
};

std::vector<Control> MakePanel() {
  std::vector<Control> controls;
  const char* words[] = {"Gain", "Overdrive", "Tone", "Level", "Mix", "Feedback", "Rate", "Depth", "Attack", "Release"};
  for (int32_t i = 0; i < 100; ++i) {
    Control c;
    // Ten columns 79 px apart and ten rows 63 px apart: control 99 sits at (719, 575) and ends at
    // (793, 631), inside the 800 by 640 target.
    c.x = 8 + (i % 10) * 79;
    c.y = 8 + (i / 10) * 63;
    c.w = 74;
    c.h = 56;
    // Pressed on every third control, highlighted on every seventh and hovered on every eleventh,
    // so the states fall on different kinds in different rows.
    c.pressed = i % 3 == 0;
    c.highlight = i % 7 == 0;
    c.over = i % 11 == 0;
    c.text = FromUtf8(words[i % 10]);
    // The column (i % 10) chooses the kind, and the row (i / 10) switches between variants such as
    // key or pill and left or right join.
    switch (i % 10) {
      case 0: c.style = ButtonFlat; break;
      case 1: c.style = ButtonFlat3D + Code(10); break;
      case 2: c.kind = Control::Check; c.style = 0; c.align = AlignMiddle; break;
      case 3:
        c.kind = Control::Pedal;
        // The row modulo 8 indexes the FX tables, which main fills for eight entries before the
        // panel is built; for body 2, FXColor[2] = 11 gives colour (11 + 1) * 2048 = 24576.
        c.body = c.overlay = c.decal = (i / 10) % 8;
        c.colour = (FXColor[c.body] + 1) * 2048;
        c.decalColour = (FXDecalColor[c.body] + 1) * 2048;
        c.text = FXName[c.body];
        break;
      case 4: c.style = ButtonSegmentText + Code(2); c.align |= (i / 10) % 2 ? JoinLeft : JoinRight; break;
      case 5: c.style = ButtonLED; break;
      case 6: c.style = ButtonPedal; c.text = FromUtf8(std::to_string((i / 10) % 8 + 1)); break;
      case 7: c.style = (i / 10) % 2 ? ButtonKey + Code(12) : ButtonPill + Code(5); break;
      case 8: c.style = (i / 10) % 2 ? ButtonText : ButtonRound + Code(18); c.textStyle = TextShadow; break;
      case 9: c.style = ButtonFXRouting; c.text = FromUtf8(std::to_string((i / 10) % 10)); break;
    }
    controls.push_back(c);
  }
  return controls;
}

// Draws one whole frame; the viewport and alpha are reset before every control, so each control is
// drawn with the same settings whatever the previous call left.
void DrawPanel(std::vector<Control>& controls, const String& plate) {
  Begin2D(kW, kH);
  glClear(GL_COLOR_BUFFER_BIT);
  MSetAlpha(1);
  MBackground(0, 0, kW, kH, kW, kH, BackgroundTiledEdge, 0, 0, plate);
  for (Control& c : controls) {
    SetViewport(0, 0, kW, kH);
    MSetAlpha(1);
    switch (c.kind) {
      case Control::Button:
        c.cache = MButton(c.x, c.y, c.w, c.h, 0, c.style, c.align, c.cache, c.textStyle, c.text, c.pressed,
                          c.highlight, c.over, 0);
        break;
      case Control::Check:
        c.cache = MCheckButton(c.x, c.y, c.w, c.h, 0, c.style, c.align, c.cache, c.textStyle, c.text, c.pressed,
                               c.highlight, c.over, 0);
        break;
      case Control::Pedal:
        MPedal(c.x, c.y, c.w, c.h, c.highlight, c.pressed, c.body, c.overlay, c.decal, c.colour, c.decalColour,
               c.text);
        break;
    }
  }
  // Blocks until the GL work has completed, so the wall-clock and CPU times taken around DrawPanel
  // include the renderer's part.
  glFinish();
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 500;
  const char* save = nullptr;
  bool count = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) save = argv[++i];
    else if (std::strcmp(argv[i], "--count") == 0) count = true;
  }
  AppPath();
  InitMGraphicsUnit();
  // FXColor runs 1, 6, ..., 36, FXDecalColor is (i * 7 + 16) % 48, and FXDecal is 0 for i = 3 and
  // 7; the names are "FX1" to "FX8".
  for (int32_t i = 0; i < 8; ++i) {
    FXColor[i] = i * 5 + 1;
    FXDecalColor[i] = (i * 7 + 16) % 48;
    FXDecal[i] = i % 4 == 3 ? 0 : i + 1;
    FXBase[i] = (i & 1) | ((i % 5) << 1);
    FXName[i] = FromUtf8(std::string("FX") + static_cast<char>('1' + i));
  }

  // mkdtemp replaces the six X characters in place; the plate goes in as plate.png, is handed to
  // MBackground without its extension, and is removed with the folder at the end.
  char folder[] = "/tmp/panelbench-XXXXXX";
  if (!mkdtemp(folder)) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const String plate = FromUtf8(std::string(folder) + "/plate");
  if (!WritePlate(plate + u".png")) {
    std::fprintf(stderr, "cannot write the background tile\n");
    return 1;
  }

  const TGraphics g = GLGraphics(kW, kH, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_HIDDEN);
  if (!g || !InitGLExtensions()) {
    std::fprintf(stderr, "no GL context (run under xvfb-run)\n");
    return 1;
  }
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  glClearColor(0.2f, 0.2f, 0.22f, 1);

  // The first frame is timed separately because it is the one expected to load images and make
  // textures; the counts taken after it are the baseline.
  std::vector<Control> controls = MakePanel();
  const auto first0 = Clock::now();
  DrawPanel(controls, plate);
  const double firstMs = Ms(first0, Clock::now());

  // What the first frame set up must serve every later one.
  const int32_t slots = Images ? Images->nCount + 1 : 0;
  const int64_t textures = Draw2DTexturesMade();
  int32_t missing = 0;
  for (const Control& c : controls) missing += c.cache == ImageMissing;

  // The recorded frame is drawn before allocsBefore is read, so whatever the recording allocates
  // is not counted against the timed frames.
  if (count) {
    // The calls one frame makes, by kind, from the 2D layer's recording.
    Draw2DRecord(true);
    ClearDraw2DLog();
    DrawPanel(controls, plate);
    Draw2DRecord(false);
    // Only the first 17 kinds have names, printed in the order of their enum values.
    int64_t kinds[32] = {};
    for (const Draw2DOp& op : Draw2DLog()) ++kinds[static_cast<int>(op.kind)];
    const char* names[] = {"plot", "line", "rect", "text", "image", "imagerect", "subimage", "glbegin", "glend",
                           "color", "vertex2i", "vertex2f", "enable", "disable", "linewidth", "color4b", "color4f"};
    for (int k = 0; k < 17; ++k) std::printf("%s %lld\n", names[k], static_cast<long long>(kinds[k]));
    int64_t layerDraws = 0, layerInvisible = 0, prims = 0, primsInvisible = 0;
    bool inPrim = false, seen = false;
    for (const Draw2DOp& op : Draw2DLog()) {
      // Kinds up to SubImageRect count as layer draws; a GLBegin to GLEnd span counts as below
      // alpha 0.5 unless some GLColor4ub inside it has an alpha byte of at least 127.
      if (op.kind <= Draw2DKind::SubImageRect) { ++layerDraws; layerInvisible += op.alpha < 0.5f; }
      if (op.kind == Draw2DKind::GLBegin) { inPrim = true; seen = false; ++prims; }
      if (op.kind == Draw2DKind::GLColor4ub && inPrim && op.args[3] >= 127) seen = true;
      if (op.kind == Draw2DKind::GLEnd) { inPrim = false; primsInvisible += !seen; }
    }
    std::printf("layer draws %lld (%lld below alpha 0.5), raw shapes %lld (%lld below)\n", (long long)layerDraws, (long long)layerInvisible, (long long)prims, (long long)primsInvisible);
    ClearDraw2DLog();
  }

  std::vector<double> times, cpu, own;
  times.reserve(static_cast<size_t>(frames));
  cpu.reserve(static_cast<size_t>(frames));
  own.reserve(static_cast<size_t>(frames));
  const int64_t allocsBefore = allocations.load();
  for (int f = 0; f < frames; ++f) {
    const auto t0 = Clock::now();
    // Wall clock, process CPU time and drawing-thread CPU time are read around the same DrawPanel
    // call, so the three vectors stay aligned frame by frame.
    const double c0 = CpuMs(), o0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    DrawPanel(controls, plate);
    times.push_back(Ms(t0, Clock::now()));
    cpu.push_back(CpuMs() - c0);
    own.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID) - o0);
  }
  const int64_t frameAllocs = allocations.load() - allocsBefore;

  const int32_t slotsAfter = Images ? Images->nCount + 1 : 0;
  const int64_t texturesAfter = Draw2DTexturesMade();
  if (save) {
    PixmapRef map = ReadPixmap(kW, kH);
    if (!map || !SavePixmapPNG(*map, FromUtf8(save))) std::fprintf(stderr, "cannot write %s\n", save);
  }
  CloseGraphics(g);
  unlink((std::string(folder) + "/plate.png").c_str());
  rmdir(folder);

  std::printf("panel of 100 controls and a tiled background, 800 x 640, %d frames\n", frames);
  std::printf("first frame %.3f ms (loads %d images, makes %lld textures)\n", firstMs, slots,
              static_cast<long long>(textures));
  std::printf("median %.3f ms per frame, p10 %.3f, p90 %.3f\n", Quantile(times, 0.5), Quantile(times, 0.1),
              Quantile(times, 0.9));
  std::printf("CPU time of all threads per frame: median %.3f ms, p10 %.3f\n", Quantile(cpu, 0.5), Quantile(cpu, 0.1));
  std::printf("CPU time of the drawing thread per frame: median %.3f ms, p10 %.3f\n", Quantile(own, 0.5),
              Quantile(own, 0.1));
  std::printf("after the first frame: %d images loaded, %lld textures made, %lld allocations (%.2f per frame)\n",
              slotsAfter - slots, static_cast<long long>(texturesAfter - textures),
              static_cast<long long>(frameAllocs), static_cast<double>(frameAllocs) / frames);
  if (missing) std::printf("warning: %d controls did not find their image\n", missing);
  // Exits with 0 only when the timed frames added no image slot, no texture and no allocation, and
  // with 2 otherwise; controls without an image only print a warning.
  const bool steady = slotsAfter == slots && texturesAfter == textures && frameAllocs == 0;
  return steady ? 0 : 2;
}
