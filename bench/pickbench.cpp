// Pick benchmark: the model editor's colour-id pick (DrawGL3dPick) and its
// viewport frame (DrawGL3d) on a model of 9,900 faces in an 800 by 600
// canvas. Prints the median milliseconds of each.
//
//   pickbench [--runs N] [--save FILE]
//
// --save writes the last viewport frame to FILE as a PNG.
// The model is a rippled sheet of 90 by 55 quads, two faces each, that
// fills most of the perspective view; every pick reads one pixel on it, so
// every pick waits for its image to be finished. A viewport frame is
// finished (glFinish) before its time is taken.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "benchtime.h"
#include "canvas.h"
#include "image.h"
#include "modeldefine.h"
#include "modelgl.h"
#include "models.h"

namespace {

constexpr int kColumns = 90, kRows = 55;  // 9,900 faces

int32_t BuildSheet() {
  TBuildModel m;
  m.name = S("sheet");
  for (int i = 0; i < 8; ++i) m.colors.push_back({60 + 24 * i, 200 - 16 * i, 120, 255});
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kColumns; ++c) {
      const float x = -4.5f + 9.0f * c / kColumns, z = -2.75f + 5.5f * r / kRows;
      m.vertices.push_back({x, 0.3f * std::sin(x * 2) * std::cos(z * 3), z});
    }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int32_t v = r * (kColumns + 1) + c, up = v + kColumns + 1;
      const int32_t col = (r + c) % 8;
      // Counter-clockwise seen from above, where the view looks from.
      m.faces.push_back({v, v + 1, up, col, col, col});
      m.faces.push_back({v + 1, up + 1, up, col, col, col});
    }
  return BuildObjectModel(*ModelData, m);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 200;
  const char* save = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) save = argv[++i];
  }
  InitModelGLUnit();
  InitModelsUnit();
  TCanvas* canvas = CreateCanvas(0, 0, 800, 600, 0, GRAPHICS_HIDDEN);
  const int32_t model = BuildSheet();
  if (model < 0) {
    std::fprintf(stderr, "the model does not fit the store\n");
    return 1;
  }
  Models[model]->Visible = 1;
  const int32_t faces = Models[model]->FaceEnd - Models[model]->FaceStart + 1;
  const TVertex none(0, 0, 0), axes(2, 0, 0), pivot(0, 0, 0);
  const float rx = 30, ry = 20, zoom = 1.0f;

  // A frame first, so that the pick starts from the state a frame leaves.
  DrawGL3d(model, canvas, 1, 1, GLViewPerspective, 0, 0, rx, ry, zoom, axes, 1, pivot, 0);
  glFinish();

  std::vector<double> picks, frames;
  int hits = 0, strays = 0;
  for (int i = 0; i < runs; ++i) {
    // Mouse positions over the middle of the sheet.
    const int mx = 200 + (i * 37) % 400, my = 420 + (i * 53) % 120;
    const auto a = Clock::now();
    const int32_t id = DrawGL3dPick(mx, my, model, canvas, GLViewPerspective, 0, 0, rx, ry, zoom, none, 1, pivot);
    const auto b = Clock::now();
    picks.push_back(Ms(a, b));
    hits += id >= PickIdFaceBase;
    // Every id names the background, an arrow or a face of the model.
    const bool known = id == PickIdBackground || (id >= PickIdAxisX && id <= PickIdAxisZ) ||
                       (id >= PickIdFaceBase && id < PickIdFaceBase + faces);
    strays += known ? 0 : 1;
  }
  for (int i = 0; i < runs; ++i) {
    const auto a = Clock::now();
    DrawGL3d(model, canvas, 1, 1, GLViewPerspective, 0, 0, rx, ry, zoom, axes, 1, pivot, 0);
    glFinish();
    const auto b = Clock::now();
    frames.push_back(Ms(a, b));
  }
  if (save) {
    PixmapRef map = ReadPixmap(800, 600);
    if (!map || !SavePixmapPNG(*map, FromUtf8(save))) std::fprintf(stderr, "cannot write %s\n", save);
  }
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("pick benchmark: %d faces, 800 x 600 canvas, %d runs, LP_NUM_THREADS=%s, renderer %s\n", faces, runs,
              threads ? threads : "(unset)", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("  %-14s %8.3f ms (%d of %d on a face, %d ids that name nothing)\n", "DrawGL3dPick", Median(picks),
              hits, runs, strays);
  std::printf("  %-14s %8.3f ms (finished)\n", "DrawGL3d", Median(frames));
  FreeCanvas(canvas);
  return 0;
}
