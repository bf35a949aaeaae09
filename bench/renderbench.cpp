// Hot functions of the renderer in a small hidden window: the terrain
// lattice of one layer, one model draw, and the model store's own transform
// for comparison. Argument 0 batches through the stream, 1 sends every call
// in immediate mode. Each iteration is finished with glFinish.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "graphics.h"
#include "mglentity.h"
#include "modeldefine.h"
#include "modelgl.h"
#include "models.h"
#include "vertexstream.h"

namespace {

constexpr int32_t kSlot = 150;

struct World {
  std::unique_ptr<TGLEntity> store;
  std::unique_ptr<TTerrain> layer;
  World() {
    InitModelsUnit();
    GLGraphics(64, 64, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER | GRAPHICS_HIDDEN);
    InitGLExtensions();
    store = std::make_unique<TGLEntity>();
    store->Init();
    layer = std::make_unique<TTerrain>();
    layer->Init(3, 200);
    for (int32_t a = 0; a < 200; ++a)
      for (int32_t b = 0; b < 200; ++b) {
        TTerrainItem& c = layer->land[a][b];
        c.height = static_cast<float>(std::sin(a * 0.1) * 3 + std::cos(b * 0.13) * 2);
        c.red = c.green = c.blue = 0.5f;
      }
    // A ball of 20 x 20 quads, the size of a detailed ship.
    Models[kSlot] = std::make_unique<TModel>();
    TModel& m = *Models[kSlot];
    for (auto& an : m.AnimModel) an = TAnim();
    const int32_t col = AddColor(200, 100, 50, 255);
    const int n = 20;
    m.VertexStart = 15000;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        TVertexSel& v = Vertexes[m.VertexStart + i * (n + 1) + j];
        const double th = 3.14159265 * i / n, ph = 6.2831853 * j / n;
        v.x = static_cast<float>(std::sin(th) * std::cos(ph));
        v.y = static_cast<float>(std::cos(th));
        v.z = static_cast<float>(std::sin(th) * std::sin(ph));
      }
    m.VertexEnd = m.VertexStart + (n + 1) * (n + 1) - 1;
    m.FaceStart = 8000;
    int32_t f = m.FaceStart;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const int32_t v0 = m.VertexStart + i * (n + 1) + j;
        FaceVerts[f] = TFaceVertex{v0, v0 + 1, v0 + n + 1, 0, 0, 0};
        FaceCols[f++] = TFaceColor{col, col, col};
        FaceVerts[f] = TFaceVertex{v0 + 1, v0 + n + 2, v0 + n + 1, 0, 0, 0};
        FaceCols[f++] = TFaceColor{col, col, col};
      }
    m.FaceEnd = f - 1;
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void SetMode(const benchmark::State& state) {
  VStream().SetMode(state.range(0) ? VertexStream::kImmediate : VertexStream::kBatch);
}

void BM_Lattice(benchmark::State& state) {
  World& w = TheWorld();
  SetMode(state);
  for (auto _ : state) {
    w.store->DrawGL3DObjectTerrain(w.layer.get(), 1, 2, 100, 100, -22, 22, -5, 40, 0, 0, 0, 0, 0, 0, 0);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * 4232);
}
BENCHMARK(BM_Lattice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ModelDraw(benchmark::State& state) {
  TheWorld();
  SetMode(state);
  for (auto _ : state) {
    DrawGL3DObjectModel(kSlot, 2, 1, 2, 3, 10, 20, 30, 1.5f, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * 800);
}
BENCHMARK(BM_ModelDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The model store's transform of the same model, trigonometry per vertex.
void BM_StoreTransform(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    TransformRotateScaleModel(kSlot, 1, 2, 3, 10, 110, 30, 1.5f, 1.5f, 1.5f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StoreTransform)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
