// Frame benchmark: the flight demo's scene and frame pipeline, rendered for a
// fixed number of frames without pacing, each frame finished before the
// next. Prints the median milliseconds of every pass and of the whole
// frame, and the triangles and vertices sent per frame.
//
//   framebench [--frames N] [--immediate] [--shaders DIR] [--save FILE] [--save-light FILE]
//
// --immediate sends every vertex call straight to GL instead of batching;
// --shaders takes the six shader sources from DIR instead of the demo's;
// --save writes the last frame to FILE as a PNG, for comparing pictures;
// --save-light writes the light pass's target of that frame.
// The clock is held still, so the scene (whose detail layers and trees are
// seeded from the clock) and its animation are the same on every run.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchtime.h"
#include "files.h"
#include "flightdemo.h"
#include "gltext.h"
#include "graphics.h"
#include "image.h"
#include "mglcamera.h"
#include "vertexstream.h"

namespace {

constexpr float kShipX = 10, kShipY = 10, kShipZ = 0;  // where the demo starts
constexpr int32_t kFixedClock = 1000000;

// The tick's ship control with the ship put back at its fixed place first,
// so every frame sees the same scene.
void Tick() {
  ResetShipState();
  Entity->SetCurrent(myShipObject);
  Entity->SetPos(kShipX, kShipY, kShipZ);
  Entity->SetRot(0, 0, 0);
  ProcessInput();
  Entity->SetCurrent(myShipObject);
  Entity->SetPos(kShipX, kShipY, kShipZ);
}

void Help() {
  DebugInitText();
  GLDrawText(S("alt = vertical power"), 10, 10);
  GLDrawText(S("left/right = direction"), 10, 26);
  GLDrawText(S("up/down = forward"), 10, 42);
  GLDrawText(S("ctrl = fire"), 10, 74);
}

enum Pass { kUpdate, kShadow, kGeometry, kLight, kCompose, kText, kFlip, kPasses };
const char* const kPassNames[kPasses] = {"update", "shadow", "geometry", "light", "composition", "help text",
                                         "flip"};

// The back buffer as it stands, top row first.
bool SaveFrame(const std::string& path) {
  glReadBuffer(GL_BACK);
  PixmapRef map = ReadPixmap(ScreenWidth, ScreenHeight);
  return map && SavePixmapPNG(*map, FromUtf8(path));
}

// The light target's texture, top row first.
bool SaveLightTarget(const std::string& path) {
  PixmapRef map = CreatePixmap(ScreenWidth, ScreenHeight, PixelFormat::RGB888);
  if (!map) return false;
  std::vector<uint8_t> rows(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(fboSingle->texture_ids[0]));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  const size_t rowBytes = static_cast<size_t>(ScreenWidth) * 3;
  for (int32_t y = 0; y < ScreenHeight; ++y)
    std::memcpy(map->Row(y), rows.data() + rowBytes * static_cast<size_t>(ScreenHeight - 1 - y), rowBytes);
  return SavePixmapPNG(*map, FromUtf8(path));
}

int Bench(int frames, bool immediate, const std::string& shaderDir, const std::string& savePath,
          const std::string& lightPath) {
  SetClockHook([] { return kFixedClock; });
  if (!StartDemo(0, FromUtf8(shaderDir))) return 1;
  VStream().SetMode(immediate ? VertexStream::kImmediate : VertexStream::kBatch);

  const float x = kShipX, z = kShipZ;
  const float mx = WrapOntoMap(kShipX), mz = WrapOntoMap(kShipZ);
  const int32_t l = DrawLeftLimit, r = DrawRightLimit, n = DrawNearLimit, f = DrawFarLimit;

  // Per pass, each finished before the next starts.
  std::vector<double> times[kPasses];
  std::vector<double> calls[kPasses];  // until the pass returns, before it is finished
  std::vector<double> whole, wholePipelined;
  VertexStream::Counters sent;
  const int warmup = 10;
  for (int i = 0; i < warmup + frames; ++i) {
    Tick();
    VStream().ResetCounters();
    Clock::time_point t[kPasses + 1];
    t[0] = Clock::now();
    Entity->Update(x, z, mx, mz, l, r, n, f, mapSize);
    t[1] = Clock::now();
    shadows(x, z, mx, mz, l, r, n, f, mapSize);
    const auto s1 = Clock::now();
    glFinish();
    t[2] = Clock::now();
    FillBuffers(x, z, mx, mz, l, r, n, f, mapSize);
    const auto s2 = Clock::now();
    glFinish();
    t[3] = Clock::now();
    FauxLighting(x, z, mx, mz, l, r, n, f, mapSize);
    const auto s3 = Clock::now();
    glFinish();
    t[4] = Clock::now();
    ReturnAndCompose();
    glFinish();
    t[5] = Clock::now();
    Help();
    glFinish();
    t[6] = Clock::now();
    Flip(-1);
    t[7] = Clock::now();
    sent = VStream().GetCounters();
    if (i < warmup) continue;
    for (int p = 0; p < kPasses; ++p) times[p].push_back(Ms(t[p], t[p + 1]));
    calls[kShadow].push_back(Ms(t[1], s1));
    calls[kGeometry].push_back(Ms(t[2], s2));
    calls[kLight].push_back(Ms(t[3], s3));
    whole.push_back(Ms(t[0], t[kPasses]));
  }
  // The whole frame as the demo runs it: finished only at its end.
  for (int i = 0; i < warmup + frames; ++i) {
    Tick();
    const auto t0 = Clock::now();
    DisplayFBO();
    Help();
    glFinish();
    const auto t1 = Clock::now();
    if (!savePath.empty() && i + 1 == warmup + frames && !SaveFrame(savePath))
      std::fprintf(stderr, "cannot write %s\n", savePath.c_str());
    if (!lightPath.empty() && i + 1 == warmup + frames && !SaveLightTarget(lightPath))
      std::fprintf(stderr, "cannot write %s\n", lightPath.c_str());
    const auto t2 = Clock::now();
    Flip(-1);
    const auto t3 = Clock::now();
    if (i >= warmup) wholePipelined.push_back(Ms(t0, t1) + Ms(t2, t3));
  }

  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("frame benchmark: %d frames of 800 x 640, %s, LP_NUM_THREADS=%s, renderer %s\n", frames,
              immediate ? "immediate mode" : "batched stream", threads ? threads : "(default)",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  for (int p = 0; p < kPasses; ++p) {
    std::printf("  %-12s %8.3f ms", kPassNames[p], Median(times[p]));
    if (!calls[p].empty()) std::printf("  (returns after %.3f ms)", Median(calls[p]));
    std::printf("\n");
  }
  std::printf("  %-12s %8.3f ms (each pass finished)\n", "frame", Median(whole));
  std::printf("  %-12s %8.3f ms (finished once, as the demo runs)\n", "frame", Median(wholePipelined));
  std::printf("  sent per frame: %lld triangles, %lld vertices, %lld draws\n",
              static_cast<long long>(sent.triangles), static_cast<long long>(sent.vertices),
              static_cast<long long>(sent.draws));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 100;
  bool immediate = false;
  std::string shaderDir, savePath, lightPath;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--immediate") == 0) {
      immediate = true;
    } else if (std::strcmp(argv[i], "--shaders") == 0 && i + 1 < argc) {
      shaderDir = argv[++i];
      if (shaderDir.back() != '/') shaderDir += '/';
    } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
      savePath = argv[++i];
    } else if (std::strcmp(argv[i], "--save-light") == 0 && i + 1 < argc) {
      lightPath = argv[++i];
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--frames N] [--immediate] [--shaders DIR] [--save FILE] [--save-light FILE]\n",
                   argv[0]);
      return 2;
    }
  }
  InitAppPaths(argv[0]);
  return Bench(frames, immediate, shaderDir, savePath, lightPath);
}
