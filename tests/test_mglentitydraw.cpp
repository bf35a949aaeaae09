// Terrain lattice and draw passes of the scene store.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <limits>
#include <memory>
#include <vector>

#include "gltest.h"
#include "mglentity.h"
#include "modelfixture.h"

using namespace modelfixture;
using Ev = VertexStream::Event;
using V = VertexStream::Vertex;

namespace {

// Model slot the tests build their meshes in; DrawPasses and the batching test also use kTree + 1
// and kTree + 2.
constexpr int32_t kTree = 150;

// A layer whose cells tell who they are: height a * 1000 + b, colour (a, b, 0).
std::unique_ptr<TTerrain> CodedLayer(int32_t tiles) {
  // Init(3, tiles) sizes the grid, and the loops then follow the maxTiles it set. Cell (5, 6) gets
  // height 5006, red 5 and green 6, so a drawn vertex's y, r and g name the cell it was read from.
  auto t = std::make_unique<TTerrain>();
  t->Init(3, tiles);
  for (int32_t a = 0; a < t->maxTiles; ++a)
    for (int32_t b = 0; b < t->maxTiles; ++b) {
      TTerrainItem& c = t->land[a][b];
      c.height = static_cast<float>(a * 1000 + b);
      c.red = static_cast<float>(a);
      c.green = static_cast<float>(b);
    }
  return t;
}

// Flat at height h. Red steps through five values, 0.2 to 0.8, from (a * 7 + b * 3) % 5; cell (0,
// 1) gives 3 and so red 0.65. Red and green are never zero, so a pixel that is black in both is
// one that no cell covered.
std::unique_ptr<TTerrain> LevelLayer(int32_t tiles, float h) {
  auto t = std::make_unique<TTerrain>();
  t->Init(3, tiles);
  for (int32_t a = 0; a < t->maxTiles; ++a)
    for (int32_t b = 0; b < t->maxTiles; ++b) {
      TTerrainItem& c = t->land[a][b];
      c.height = h;
      c.red = 0.2f + 0.6f * static_cast<float>((a * 7 + b * 3) % 5) / 4;
      c.green = 0.3f;
      c.blue = 0.1f;
      c.red2 = 0.05f;
    }
  return t;
}

// One recorded glBegin/glEnd primitive: the mode is the Begin event's first argument, followed by
// the vertices recorded after it.
struct Prim {
  unsigned mode;
  std::vector<V> v;
};

// Splits the stream's events into primitives, in recording order. Vertices recorded before any
// Begin are dropped. Events are not cleared here, so the result covers all drawing since the last
// ClearEvents.
std::vector<Prim> Prims() {
  std::vector<Prim> out;
  for (const auto& e : VStream().Events()) {
    if (e.kind == Ev::kBegin) out.push_back({e.arg1, {}});
    if (e.kind == Ev::kVertex && !out.empty()) out.back().v.push_back(e.v);
  }
  return out;
}

// After Init, camera 0 gets the standard view; the static-model tests show that the store's
// cameraView decides how models turn.
std::unique_ptr<TGLEntity> NewStore() {
  auto s = std::make_unique<TGLEntity>();
  s->Init();
  s->cameraView[0] = ViewTypeStandard;
  return s;
}

// Puts the entities on the on-screen list in this order, at their stored
// positions.
void OnScreen(TGLEntity& s, const std::vector<int32_t>& handles) {
  // Head and tail are -1 for an empty list. Every handle must already have a record in data.
  s.OnScreenHead = handles.empty() ? -1 : handles.front();
  for (size_t i = 0; i < handles.size(); ++i) {
    TEntity& e = *s.data[handles[i]];
    // Each entity links to the next handle in the given order, and the last one links to -1.
    e.onScreenNxt = i + 1 < handles.size() ? handles[i + 1] : -1;
    e.scX = e.xPos, e.scY = e.yPos, e.scZ = e.zPos;
  }
  s.OnScreenTail = handles.empty() ? -1 : handles.back();
}

// One vertex at the model's origin: where the model was placed.
void MakeMarker(int32_t slot, int32_t col) {
  // A tiny triangle whose first vertex is the origin, so the first vertex of each drawn marker
  // records where the model transform placed it.
  MakeObject(slot, Geometry{{{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}}, {{0, 1, 2}}}, col);
}

void Lattice(TGLEntity& s, TTerrain* layer, int32_t cx, int32_t cz, int32_t left = -22, int32_t right = 22,
             int32_t nearL = -5, int32_t farL = 40, int32_t view = 2, float scale = 0) {
  // Only the layer, view, centre, window and scale vary here; the second argument is fixed at 1
  // and the six after farL are fixed at 0. With the defaults the window is 46 rows, from cx - 40
  // to cx + 5, and 23 line pairs around cz.
  s.DrawGL3DObjectTerrain(layer, 1, view, cx, cz, left, right, nearL, farL, 0, 0, 0, 0, 0, 0, scale);
}

}  // namespace

TEST(TerrainLattice, RowsAndLinePairsOfTheWindow) {
  struct Case {
    int32_t cx, cz, tiles;
    int32_t firstColumn, z0;
  };
  // An odd cz moves to the even line away from zero (3 to 4, -3 to -4, -1 to -2). The first column
  // wraps by the tile count: cx 0 gives -40 + 200 = 160 on 200 tiles and -40 + 64 = 24 on 64
  // tiles.
  const Case cases[] = {
      {0, 0, 200, 160, 0},  {0, 0, 64, 24, 0},   {3, 3, 200, 163, 4},
      {0, -3, 200, 160, -4}, {0, 4, 200, 160, 4}, {-1, -1, 200, 159, -2},
  };
  Start();
  auto s = NewStore();
  for (const Case& c : cases) {
    auto layer = CodedLayer(c.tiles);
    VStream().ClearEvents();
    VStream().ResetCounters();
    Lattice(*s, layer.get(), c.cx, c.cz);
    const auto p = Prims();
    // Each row sends its 23 strips first, then its 23 six-vertex pairs. So row r's k-th strip is
    // p[r * 46 + k] and its pair is p[r * 46 + 23 + k]. Each primitive holds two triangles, giving
    // 46 * 23 * 2 * 2 = 4232.
    ASSERT_EQ(p.size(), 2u * 46 * 23);
    EXPECT_EQ(VStream().GetCounters().triangles, 4232);
    for (int row = 0; row < 46; ++row) {
      const int32_t X = c.cx - 40 + row;
      for (int k = 0; k < 23; ++k) {
        const Prim& strip = p[row * 46 + k];
        const Prim& pair = p[row * 46 + 23 + k];
        ASSERT_EQ(strip.mode, static_cast<unsigned>(GL_TRIANGLE_STRIP));
        ASSERT_EQ(pair.mode, static_cast<unsigned>(GL_TRIANGLES));
        ASSERT_EQ(strip.v[0].x, X);
        // Lattice Z is drawn at z = -Z. Line k's base line sits at z0 - 22 + 2k and its shifted
        // line one further on.
        ASSERT_EQ(strip.v[0].z, -(c.z0 - 22 + 2 * k)) << "cz " << c.cz;  // base line
        ASSERT_EQ(pair.v[2].z, -(c.z0 - 21 + 2 * k));                     // shifted line
        ASSERT_EQ(pair.v[2].x, X + 0.5f);
      }
    }
    EXPECT_EQ(p[0].v[0].r, c.firstColumn) << "cx " << c.cx << " tiles " << c.tiles;
  }
}

TEST(TerrainLattice, OneCellOfEachLine) {
  Start();
  auto s = NewStore();
  auto layer = CodedLayer(10);
  // Centre (5, 6) with every bound at 0 leaves one row, X = 5, and one line pair, Z = 6 and 7. The
  // last argument, 2.5, comes back as each vertex's q.
  Lattice(*s, layer.get(), 5, 6, 0, 0, 0, 0, 2, 2.5f);
  const auto& ev = VStream().Events();
  // The state calls come before any geometry: cull face on, then the cull side, then the blend
  // function.
  ASSERT_GE(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, Ev::kEnable);
  EXPECT_EQ(ev[0].arg1, static_cast<unsigned>(GL_CULL_FACE));
  EXPECT_EQ(ev[1].kind, Ev::kCullFace);
  EXPECT_EQ(ev[2].kind, Ev::kBlendFunc);
  const auto p = Prims();
  ASSERT_EQ(p.size(), 2u);
  struct Corner {
    float x, h, z;
  };
  // Base line Z = 6: P0, P1, P2, P3, coloured by cell (5, 6).
  const Corner strip[] = {{5, 5006, -6}, {6, 6006, -6}, {5.5f, 5007, -7}, {6.5f, 6007, -7}};
  // Shifted line Z = 7: Q1, Q2, Q0, Q0, Q3, Q1, coloured by cell (5, 8).
  const Corner pair[] = {{6, 6008, -8}, {5, 5008, -8}, {5.5f, 5007, -7},
                         {5.5f, 5007, -7}, {6.5f, 6007, -7}, {6, 6008, -8}};
  // The strip's far corners are half a column over and read cells (5, 7) and (6, 7), as their
  // heights 5007 and 6007 show.
  ASSERT_EQ(p[0].v.size(), 4u);
  ASSERT_EQ(p[1].v.size(), 6u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p[0].v[i].x, strip[i].x) << i;
    EXPECT_EQ(p[0].v[i].y, strip[i].h) << i;
    EXPECT_EQ(p[0].v[i].z, strip[i].z) << i;
    EXPECT_EQ(p[0].v[i].r, 5);
    EXPECT_EQ(p[0].v[i].g, 6);
    EXPECT_EQ(p[0].v[i].p, 0);
    EXPECT_EQ(p[0].v[i].q, 2.5f);
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(p[1].v[i].x, pair[i].x) << i;
    EXPECT_EQ(p[1].v[i].y, pair[i].h) << i;
    EXPECT_EQ(p[1].v[i].z, pair[i].z) << i;
    EXPECT_EQ(p[1].v[i].r, 5);
    EXPECT_EQ(p[1].v[i].g, 8);
  }
}

TEST(TerrainLattice, CellIndexIsNeverNegative) {
  struct Case {
    int32_t cx, cz;
    float column, row;  // cell of the first lattice point
    float nextColumn;   // cell column of its +x neighbour
  };
  // Indices wrap into 0..199 for any centre: cx -201 gives column 199 and cz -202 gives row 198.
  // cz -999999 is odd, so it moves to -1000000, which wraps to row 0.
  const Case cases[] = {
      {-1, 0, 199, 0, 0},      {-200, 0, 0, 0, 1},      {-201, 0, 199, 0, 0},   {199, 0, 199, 0, 0},
      {200, 0, 0, 0, 1},       {399, 0, 199, 0, 0},     {0, -2, 0, 198, 1},     {0, -200, 0, 0, 1},
      {0, -202, 0, 198, 1},    {0, 398, 0, 198, 1},     {-1000001, -999999, 199, 0, 0},
  };
  Start();
  auto s = NewStore();
  auto layer = CodedLayer(200);
  for (const Case& c : cases) {
    VStream().ClearEvents();
    // With all bounds at 0, one cell pair is drawn. v[1] is the strip's +x corner, so its height,
    // column * 1000 + row, shows the neighbour's column, which wraps from 199 to 0.
    Lattice(*s, layer.get(), c.cx, c.cz, 0, 0, 0, 0);
    const auto p = Prims();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].v[0].r, c.column) << c.cx << ", " << c.cz;
    EXPECT_EQ(p[0].v[0].g, c.row) << c.cx << ", " << c.cz;
    EXPECT_EQ(p[0].v[1].y, c.nextColumn * 1000 + c.row) << c.cx << ", " << c.cz;
  }
}

TEST(TerrainLattice, ALevelLayerSendsUpNormalsOnly) {
  Start();
  auto s = NewStore();
  auto layer = LevelLayer(64, 2.5f);
  // Default window with cz 60 on a 64-tile layer, so the line indices run past the layer's edge
  // and wrap. Every vertex must still have height 2.5 and the up normal.
  Lattice(*s, layer.get(), 30, 60);
  const auto v = Vertices();
  // 46 rows of 23 pairs: 1058 strips of 4 vertices and 1058 lists of 6 vertices.
  ASSERT_EQ(v.size(), 1058u * (4 + 6));  // 2116 cells
  for (const V& x : v) {
    ASSERT_EQ(x.nx, 0);
    ASSERT_EQ(x.ny, 1);
    ASSERT_EQ(x.nz, 0);
    ASSERT_EQ(x.y, 2.5f);
  }
}

TEST(TerrainLattice, StaticModelsStandOnTheirCells) {
  Start();
  auto s = NewStore();
  auto layer = CodedLayer(10);
  MakeMarker(kTree, AddColor(255, 255, 255, 255));
  // The tree gets tint red 0.5. A second static model is then added and link[1] is set to -1, so a
  // cell pointing at 1 is expected to draw nothing.
  const int32_t tree = s->AddStaticModel(kTree, 100, 200, 300, 0, -180, 0, 1);
  s->data[tree]->red = 0.5f;
  s->AddStaticModel(kTree, 0, 0, 0, 0, 0, 0, 1);
  s->link[1] = -1;  // a freed slot
  layer->land[5][6].model = static_cast<float>(tree);    // base line cell
  layer->land[5][7].model = static_cast<float>(tree);    // shifted line cell
  layer->land[6][6].model = 1;                           // unused slot
  // Cells holding a freed handle, a handle past the table, NaN or 1e30 must draw nothing. Exactly
  // two markers are expected, both from cells that hold tree.
  layer->land[5][8].model = 2500;                        // outside the table
  layer->land[6][8].model = std::numeric_limits<float>::quiet_NaN();
  layer->land[6][7].model = 1e30f;
  Lattice(*s, layer.get(), 6, 6, 0, 2, 0, 1);
  std::vector<V> origins;
  for (const Prim& p : Prims())
    if (p.mode == GL_TRIANGLES && p.v.size() == 3) origins.push_back(p.v[0]);
  ASSERT_EQ(origins.size(), 2u);
  // At the cell's lattice coordinates and height, not at the stored position.
  EXPECT_NEAR(origins[0].x, 5, 1e-4);
  EXPECT_NEAR(origins[0].y, 5006, 1e-3);
  EXPECT_NEAR(origins[0].z, -6, 1e-4);
  EXPECT_NEAR(origins[1].x, 5, 1e-4);  // x = X, not the half-shifted point
  EXPECT_NEAR(origins[1].y, 5007, 1e-3);
  EXPECT_NEAR(origins[1].z, -7, 1e-4);
  EXPECT_EQ(origins[0].r, 0.5f);  // the entity's colour 1 as the tint
}

TEST(TerrainLattice, StaticModelsTakeTheStoresViewAndLeaveTheirState) {
  Start();
  auto s = NewStore();
  auto layer = CodedLayer(10);
  // Its vertices sit one unit above the origin, so at scale 3 with no x turn the first vertex
  // lands 3 above the cell height.
  TModel& m = MakeObject(kTree, Geometry{{{0, 1, 0}, {0.1f, 1, 0}, {0, 1.1f, 0}}, {{0, 1, 2}}},
                         AddColor(255, 255, 255, 255));
  m.isGlass = 1;
  const int32_t tree = s->AddStaticModel(kTree, 0, 0, 0, 90, -180, 0, 3);
  layer->land[5][6].model = static_cast<float>(tree);
  // Sets the store's current camera view, passes a different view as the argument, and returns the
  // model's first vertex, which is the first primitive recorded.
  auto TreeTop = [&](int32_t storeView, int32_t argView) {
    s->cameraView[s->currentCamera] = storeView;
    VStream().ClearEvents();
    Lattice(*s, layer.get(), 5, 6, 0, 0, 0, 0, argView);
    return Prims()[0].v[0];
  };
  const V turned = TreeTop(2, 0);
  const V flat = TreeTop(0, 2);
  // Store view 0 with argument 2 gives no turn. Store view 2 with argument 0 turns the top away.
  // So the model follows the store's cameraView, not the view argument.
  EXPECT_NEAR(flat.y, 5006 + 3, 1e-3);  // view 0: no x turn
  EXPECT_GT(std::fabs(turned.y - flat.y), 1);
  // The cell after the glass model keeps its state and texture coordinate.
  const auto& ev = VStream().Events();
  int begins = 0;
  for (const auto& e : ev) {
    if (e.kind == Ev::kBegin) ++begins;
    // From the second Begin on, after the glass model has drawn, no Enable call may appear.
    if (begins >= 2) {
      EXPECT_NE(e.kind, Ev::kEnable);
    }
  }
  const auto p = Prims();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].v[0].p, 2);
  EXPECT_EQ(p[1].v[0].q, 3);
  EXPECT_EQ(VStream().CullEnabled(), 0);
}

class DrawPasses : public ::testing::Test {
 protected:
  void SetUp() override {
    Start();
    s = NewStore();
    // Terrain cells carry their coordinates. The water layers are flat at 1 and 2, and water1's
    // waterHeight of 50 is different, so a pass that used it would show the difference.
    s->terrain = CodedLayer(10);
    s->water1 = LevelLayer(64, 1);
    s->water1->waterHeight = 50;
    s->water2 = LevelLayer(64, 2);
    const int32_t col = AddColor(255, 255, 255, 255);
    MakeMarker(kTree, col);
    MakeMarker(kTree + 1, col);
    MakeMarker(kTree + 2, col);
    land = s->Add(EntityTerrain);
    s->data[land]->scale = 7;
    ship = s->AddModel(kTree, 1, 2, 3, 0, -180, 0, 1);
    s->SetColor(0.1f, 0.2f, 0.3f, 0.4f);  // not used by the passes
    light = s->AddFauxLight(kTree + 1, 4, 5, 6, 1, 0.5f, 0.6f, 0.7f, 0.8f);
    s->Add(EntityLight);
    land2 = s->Add(EntityTerrain);
    hidden = s->AddModel(kTree + 2, 9, 9, 9, 0, 0, 0, 1);  // not on the list
    // On-screen order is land, ship, light, handle 3, land2. hidden is left off the list and must
    // never be drawn.
    OnScreen(*s, {land, ship, light, 3, land2});
  }

  // (lattice primitives, model triangles) of the recording.
  std::pair<int, int> Count() {
    int lattice = 0, models = 0;
    for (const Prim& p : Prims()) {
      // A lattice primitive is a strip or a six-vertex list; a model marker is a three-vertex
      // triangle list.
      if (p.mode == GL_TRIANGLE_STRIP || p.v.size() == 6) ++lattice;
      if (p.mode == GL_TRIANGLES && p.v.size() == 3) ++models;
    }
    return {lattice, models};
  }

  void Run(int pass) {
    VStream().ClearEvents();
    const float fx = -3.7f, fz = 4.9f;  // the lattice takes -3 and 4
    // Every window bound is 0, so each terrain lattice drawn is one strip and one six-vertex pair.
    if (pass == 0) s->DrawShadowModels(fx, fz, 0, 0, 0, 0, 0, 0, 200);
    if (pass == 1) s->DrawModels(fx, fz, 0, 0, 0, 0, 0, 0, 200);
    if (pass == 2) s->DrawFauxLights(fx, fz, 0, 0, 0, 0, 0, 0, 200);
  }

  std::unique_ptr<TGLEntity> s;
  int32_t land = 0, ship = 0, light = 0, land2 = 0, hidden = 0;
};

TEST_F(DrawPasses, ShadowPassDrawsEveryTerrainAndTheModelsInDepthForm) {
  Run(0);
  EXPECT_EQ(Count(), std::make_pair(4, 1));  // two lattices of one cell pair each, the ship
  const auto p = Prims();
  EXPECT_EQ(p[0].v[0].x, -3);
  EXPECT_EQ(p[0].v[0].z, -4);
  EXPECT_EQ(p[0].v[0].q, 7);  // the terrain entity's scale
  EXPECT_NEAR(p[2].v[0].x, 1, 1e-4);
  // Vertex order follows the list: land's pair (4 + 6), the ship's marker (3), then land2's pair.
  // The light and handle 3 add no vertices in this pass.
  EXPECT_EQ(CountEvents(Ev::kVertex), 4 + 6 + 3 + 4 + 6);
}

TEST_F(DrawPasses, GeometryPassDrawsOneTerrainItsWaterAndTheModels) {
  s->bShowWater = 1;
  Run(1);
  // One terrain plus both water layers gives three strip-and-pair lattices, where the shadow pass
  // drew both terrains.
  EXPECT_EQ(Count(), std::make_pair(6, 1));
  const auto p = Prims();
  // Alpha tells the layers apart: 1 for the terrain, 0.8 for water1 and 0.9 for water2.
  EXPECT_EQ(p[0].v[0].a, 1);
  EXPECT_EQ(p[2].v[0].a, 0.8f);
  EXPECT_EQ(p[2].v[0].y, 1);  // heights from the cells, not from waterHeight
  EXPECT_EQ(p[4].v[0].a, 0.9f);
  const V& shipCorner = p[6].v[0];
  EXPECT_EQ(shipCorner.r, 1);  // colour 1 all ones, whatever the entity holds
  EXPECT_EQ(shipCorner.a, 1);
  EXPECT_NEAR(shipCorner.z, -3, 1e-4);

  s->bShowWater = 0;
  Run(1);
  // Without water, only the one terrain lattice remains.
  EXPECT_EQ(Count(), std::make_pair(2, 1));
}

TEST_F(DrawPasses, LightPassDrawsOnlyTheFauxLights) {
  Run(2);
  // Only the faux light's marker is drawn: no lattice, and the ship is skipped.
  EXPECT_EQ(Count(), std::make_pair(0, 1));
  const V v = Prims()[0].v[0];
  EXPECT_EQ(v.r, 0.5f);
  EXPECT_EQ(v.a, 0.8f);
  // Its vertex carries the light's position 4, 5, 6 in p and in the normal, with z negated. Its
  // colour arguments 0.5 and 0.8 show up in r and a.
  EXPECT_EQ(v.p, 4);
  EXPECT_EQ(v.nx, 4);
  EXPECT_EQ(v.ny, 5);
  EXPECT_EQ(v.nz, -6);
}

TEST_F(DrawPasses, ABrokenListOrNoTerrainDrawsWhatIsThere) {
  s->terrain.reset();
  s->data[light]->onScreenNxt = 1999;  // a handle without a record ends the walk
  Run(0);
  // With no terrain layer there is no lattice, but the walk still reaches the ship before the dead
  // link.
  EXPECT_EQ(Count(), std::make_pair(0, 1));
  s->data[ship]->onScreenNxt = ship;  // a loop ends too
  Run(1);
  // With the ship linking to itself, the walk is cut after MaxEntities steps. land used one step,
  // so the ship is drawn MaxEntities - 1 times.
  EXPECT_EQ(Count().second, MaxEntities - 1);  // the terrain took one step
}

class LatticePixels : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    Start();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-35, 0, -15, 15, -100, 100);  // x across, lattice z up the screen
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 1, 0, 0);  // looking down on the lattice from above
  }

  std::vector<unsigned char> Frame() {
    std::vector<unsigned char> px(kWidth * kHeight * 4);
    // Pack alignment 1 keeps the read rows tightly packed at kWidth * 4 bytes, matching the
    // buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }
};

TEST_F(LatticePixels, ALevelLatticeSeenFromAboveHasNoHoles) {
  VStream().SetMode(VertexStream::kBatch);
  auto s = NewStore();
  auto layer = LevelLayer(200, 0);
  // Default window at centre (0, 0): rows -40 to 5 span the view's x range of -35..0, and the
  // lines around 0 span its other axis.
  Lattice(*s, layer.get(), 0, 0);
  const auto px = Frame();
  int holes = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) holes += px[i * 4] == 0 && px[i * 4 + 1] == 0;
  EXPECT_EQ(holes, 0);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));  // the upper side is the front
}

TEST_F(LatticePixels, BatchedPassLooksLikeImmediateMode) {
  auto s = NewStore();
  s->terrain = LevelLayer(200, 0);
  // An opaque diamond of two triangles; the next mesh is a translucent glass triangle.
  MakeObject(kTree, Geometry{{{-0.4f, 0, 0}, {0.4f, 0, 0}, {0, 0, -0.8f}, {0, 0, 0.8f}}, {{0, 1, 2}, {1, 0, 3}}},
             AddColor(200, 40, 40, 200));
  MakeObject(kTree + 1, Geometry{{{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.9f}}, {{0, 1, 2}}},
             AddColor(40, 200, 200, 120))
      .isGlass = 1;
  for (int i = 0; i < 40; ++i) {
    // Every third model (i % 3 == 0) uses the glass mesh. Each model gets a different turn of i *
    // 17 in its second angle, and scale 1.5.
    const int32_t h = s->AddStaticModel(kTree + (i % 3 == 0), 0, 0, 0, 0, static_cast<float>(i * 17), 0, 1.5f);
    s->terrain->land[(200 - 30 + i * 7 % 30) % 200][(i * 13) % 30].model = static_cast<float>(h);
  }
  const int32_t land = s->Add(EntityTerrain);
  OnScreen(*s, {land});
  std::vector<unsigned char> frames[2];
  for (int m = 0; m < 2; ++m) {
    // The first frame is drawn in immediate mode and the second batched. Cull face is switched off
    // before each, so both start from the same state.
    VStream().SetMode(m == 0 ? VertexStream::kImmediate : VertexStream::kBatch);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    s->DrawModels(0, 0, 0, 0, -22, 22, -5, 40, 200);
    frames[m] = Frame();
  }
  // The two frames must match byte for byte.
  EXPECT_TRUE(frames[0] == frames[1]);
}

// Counts the program's own allocations (the driver allocates with malloc).
// AddressSanitizer brings its own allocator, so its builds leave this out.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RENDER_TEST_OWN_ALLOCATOR 0
#endif
#endif
#if !defined(RENDER_TEST_OWN_ALLOCATOR) && !defined(__SANITIZE_ADDRESS__)
#define RENDER_TEST_OWN_ALLOCATOR 1
#elif !defined(RENDER_TEST_OWN_ALLOCATOR)
#define RENDER_TEST_OWN_ALLOCATOR 0
#endif

#if RENDER_TEST_OWN_ALLOCATOR
namespace {
// Raised by every operator new below; deletes don't lower it, so the difference between two reads
// is the number of allocations made in between.
int64_t allocations = 0;
}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  ++allocations;
  // A zero-size request asks malloc for 1 byte so that a non-null pointer comes back; a failure
  // throws, as operator new must.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both deletes pair new's malloc with free, sized or not.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST_F(LatticePixels, APassAllocatesNothing) {
  VStream().SetMode(VertexStream::kBatch);
  auto s = NewStore();
  s->terrain = LevelLayer(200, 0);
  s->water1 = LevelLayer(64, 0.1f);
  s->water2 = LevelLayer(64, 0.2f);
  s->bShowWater = 1;
  MakeMarker(kTree, AddColor(255, 255, 255, 255));
  for (int i = 0; i < 30; ++i)
    s->terrain->land[170 + i][i].model = static_cast<float>(s->AddStaticModel(kTree, 0, 0, 0, 0, 0, 0, 1));
  OnScreen(*s, {s->Add(EntityTerrain), s->AddModel(kTree, 1, 2, 3, 0, 0, 0, 1)});
  s->DrawModels(0, 0, 0, 0, -22, 22, -5, 40, 200);  // the driver's first use
  s->DrawShadowModels(0, 0, 0, 0, -22, 22, -5, 40, 200);
  glFinish();
  // Counting starts after the warm-up passes and a glFinish, so only the repeated passes are
  // measured; during is read before the second glFinish.
  const int64_t before = allocations;
  s->DrawModels(0, 0, 0, 0, -22, 22, -5, 40, 200);
  s->DrawShadowModels(0, 0, 0, 0, -22, 22, -5, 40, 200);
  const int64_t during = allocations - before;
  glFinish();
  EXPECT_EQ(during, 0);
}
#endif
