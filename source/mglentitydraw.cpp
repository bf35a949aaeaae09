// The scene store's draw passes and the terrain lattice, through the vertex
// stream. Each pass is one stream scope: its triangles are drawn in as few
// batches as the render-state changes allow, and all of them before it
// returns.
#include <GL/glew.h>

#include "mglentity.h"
#include "modeldefine.h"
#include "modelgl.h"
#include "vertexstream.h"

namespace {

// Remainder that is never negative.
inline int32_t Wrap(int64_t v, int32_t n) {
  // Folds a lattice coordinate onto the tile grid, so negative coordinates wrap too. For example,
  // Wrap(-1, 64) gives -1 % 64 = -1, and adding 64 yields 63. The 64-bit argument keeps
  // focus-minus-limit sums from overflowing.
  const int64_t r = v % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}

// Wrapping successor without a modulo; i must already be in 0..n-1. Next(63, 64) is 0, so the last
// column joins the first.
inline int32_t Next(int32_t i, int32_t n) { return i + 1 == n ? 0 : i + 1; }

inline float ToFloat(int64_t v) { return static_cast<float>(v); }
// Adds the fraction in double before narrowing, so the half and whole offsets are applied to the
// exact integer rather than to an already rounded float.
inline float ToFloat(int64_t v, double add) { return static_cast<float>(static_cast<double>(v) + add); }

struct Point {
  float x, y, z;
};

// CalculateSurfaceNormal leaves its result in the surfaceNormal globals, which are read straight
// away; the normal applies to every vertex sent after it.
inline void Normal(VertexStream& vs, const Point& a, const Point& b, const Point& c) {
  CalculateSurfaceNormal(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
  vs.Normal3f(surfaceNormalX, surfaceNormalY, surfaceNormalZ);
}

inline void Send(VertexStream& vs, const Point& p) { vs.Vertex3f(p.x, p.y, p.z); }

// View type of the store's current camera.
int32_t ViewOf(const TGLEntity& store) {
  // A current camera outside 0..MaxCameras-1 gives view type 0.
  const int32_t c = store.currentCamera;
  return c >= 0 && c < MaxCameras ? store.cameraView[c] : 0;
}

// Each channel is the sum of the two colour sets; for example, red 0.4 and red2 0.3 give 0.7.
inline void CellColour(VertexStream& vs, const TTerrainItem& c, float alpha) {
  vs.Color4f(c.red + c.red2, c.green + c.green2, c.blue + c.blue2, alpha);
}

}  // namespace

int32_t TGLEntity::DrawGL3DObjectTerrain(TTerrain* layer, float alpha, int32_t, int32_t cx, int32_t cz,
                                         int32_t leftLimit, int32_t rightLimit, int32_t nearLimit,
                                         int32_t farLimit, float, float, float, float, float, float,
                                         float scale) {
  if (!layer) return 0;
  const int32_t tiles = layer->maxTiles;
  // A tile count above the grid side would index past the land array, because a and b run up to
  // tiles-1.
  if (tiles < 1 || tiles > TTerrainGrid::kSide) return 0;
  StreamScope scope;
  VertexStream& vs = VStream();
  vs.Enable(GL_CULL_FACE);
  vs.CullFace(GL_BACK);
  vs.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  vs.TexCoord4d(0, 0, 0, scale);

  const int32_t view = ViewOf(*this);
  const TTerrainGrid& land = layer->land;
  // The static model standing on a cell, drawn at the cell's lattice point.
  auto StaticModel = [&](const TTerrainItem& cell, int64_t X, int64_t Z) {
    // The cell stores the model handle as a float. The !(handle >= 0) form also rejects NaN, and
    // the slot must be in use with a record before it is drawn.
    const float handle = cell.model;
    if (!(handle >= 0) || handle >= static_cast<float>(MaxEntities)) return;
    const int32_t m = static_cast<int32_t>(handle);
    const TEntity* e = link[m] > 0 ? data[m].get() : nullptr;
    if (!e) return;
    DrawGL3DObjectModel(e->data1, view, ToFloat(X), cell.height, ToFloat(Z), e->xRot, e->yRot, e->zRot, e->scale,
                        0, 0, 0, e->red, e->green, e->blue, 1, e->red2, e->green2, e->blue2, 1);
  };

  // Rounds an odd cz away from zero to even: 5 gives 6, -5 gives -6, and 4 stays 4. Each pass
  // steps k by 2, so first-pass rows always share leftLimit's parity and second-pass rows the
  // other parity, whatever the focus.
  const int64_t z0 = static_cast<int64_t>(cz) + cz % 2;
  // X runs from cx-farLimit to cx-nearLimit inclusive. For example, cx 100, farLimit 30 and
  // nearLimit -5 give X = 70..105.
  const int64_t xFirst = static_cast<int64_t>(cx) - farLimit;
  const int64_t xLast = static_cast<int64_t>(cx) - nearLimit;
  for (int64_t X = xFirst; X <= xLast; ++X) {
    const int32_t a = Wrap(X, tiles);
    const int32_t a1 = Next(a, tiles);
    // Rows are sheared half a unit. Rows of leftLimit's parity put their vertices at integer x,
    // and the rows between put theirs at x+0.5. This lets the two passes share edges. World Z is
    // drawn at -Z.
    const float x0 = ToFloat(X), xh = ToFloat(X, 0.5), x1 = ToFloat(X, 1), x1h = ToFloat(X, 1.5);
    for (int64_t k = leftLimit; k <= rightLimit; k += 2) {
      const int64_t Z = z0 + k;
      const int32_t b = Wrap(Z, tiles);
      const int32_t b1 = Next(b, tiles);
      const TTerrainItem& cell = land[a][b];
      StaticModel(cell, X, Z);
      const float zn = ToFloat(-Z), zn1 = ToFloat(-Z - 1);
      // In the strip p0, p1, p2, p3, the second triangle is wound p2, p1, p3, which is why the
      // second normal uses that order. Both triangles take this cell's colour.
      const Point p0{x0, cell.height, zn}, p1{x1, land[a1][b].height, zn};
      const Point p2{xh, land[a][b1].height, zn1}, p3{x1h, land[a1][b1].height, zn1};
      vs.Begin(GL_TRIANGLE_STRIP);
      Normal(vs, p0, p1, p2);
      CellColour(vs, cell, alpha);
      Send(vs, p0);
      Send(vs, p1);
      Send(vs, p2);
      Normal(vs, p2, p1, p3);
      Send(vs, p3);
      vs.End();
    }
    for (int64_t k = leftLimit; k <= rightLimit; k += 2) {
      const int64_t Z = z0 + k + 1;
      const int32_t b = Wrap(Z, tiles);
      const int32_t b1 = Next(b, tiles);
      const TTerrainItem& cell = land[a][b];
      StaticModel(cell, X, Z);
      const float zn = ToFloat(-Z), zn1 = ToFloat(-Z - 1);
      // Fills the gaps left by the first pass. q0 and q3 sit at half-unit x on row Z, and q1 and
      // q2 sit at integer x on row Z+1, matching the neighbouring first-pass rows. The colour
      // comes from the cell at b1, not from this cell.
      const Point q0{xh, cell.height, zn}, q1{x1, land[a1][b1].height, zn1};
      const Point q2{x0, land[a][b1].height, zn1}, q3{x1h, land[a1][b].height, zn};
      vs.Begin(GL_TRIANGLES);
      Normal(vs, q0, q1, q2);
      CellColour(vs, land[a][b1], alpha);
      Send(vs, q1);
      Send(vs, q2);
      Send(vs, q0);
      Normal(vs, q0, q3, q1);
      Send(vs, q0);
      Send(vs, q3);
      Send(vs, q1);
      vs.End();
    }
  }
  return 0;
}

namespace {

// Walks the on-screen list; stops at a handle without a record and never
// visits more entries than the table holds.
template <class Visit>
void ForOnScreen(const TGLEntity& store, Visit&& visit) {
  int32_t h = store.OnScreenHead;
  for (int32_t steps = 0; h != -1 && steps < MaxEntities; ++steps) {
    TEntity* e = store.Get(h);
    if (!e) return;
    visit(*e);
    h = e->onScreenNxt;
  }
}

}  // namespace

int32_t TGLEntity::DrawShadowModels(float focusX, float focusZ, float, float, int32_t leftLimit,
                                    int32_t rightLimit, int32_t nearLimit, int32_t farLimit, int32_t) {
  StreamScope scope;
  const int32_t view = ViewOf(*this);
  // The focus becomes the integer lattice centre that DrawGL3DObjectTerrain sweeps around.
  const int32_t cx = TruncToInt(focusX), cz = TruncToInt(focusZ);
  ForOnScreen(*this, [&](TEntity& e) {
    // Every terrain entity on the list draws the store's single terrain layer; the entity's own
    // fields are passed along as arguments.
    if (e.nType == EntityTerrain) {
      DrawGL3DObjectTerrain(terrain.get(), 1, view, cx, cz, leftLimit, rightLimit, nearLimit, farLimit, e.xPos,
                            e.yPos, e.zPos, e.xRot, e.yRot, e.zRot, e.scale);
    } else if (e.nType == EntityModel) {
      // Models are drawn at their draw position scX, scY, scZ with every colour argument 1.
      DrawGL3DObjectModelShadow(e.data1, view, e.scX, e.scY, e.scZ, e.xRot, e.yRot, e.zRot, e.scale, 0, 0, 0, 1,
                                1, 1, 1, 1, 1, 1, 1);
    }
  });
  return 0;
}

int32_t TGLEntity::DrawModels(float focusX, float focusZ, float, float, int32_t leftLimit, int32_t rightLimit,
                              int32_t nearLimit, int32_t farLimit, int32_t) {
  StreamScope scope;
  const int32_t view = ViewOf(*this);
  const int32_t cx = TruncToInt(focusX), cz = TruncToInt(focusZ);
  bool terrainDrawn = false;
  ForOnScreen(*this, [&](TEntity& e) {
    // The latch draws the land only once per pass, however many terrain entities are on screen.
    if (e.nType == EntityTerrain && !terrainDrawn) {
      terrainDrawn = true;
      DrawGL3DObjectTerrain(terrain.get(), 1, view, cx, cz, leftLimit, rightLimit, nearLimit, farLimit, e.xPos,
                            e.yPos, e.zPos, e.xRot, e.yRot, e.zRot, e.scale);
      // The water layers follow the land, with alpha 0.8 and 0.9, so they blend over it. Each
      // layer gets its own waterHeight.
      if (bShowWater != 0) {
        if (water1)
          DrawGL3DObjectTerrain(water1.get(), 0.8f, view, cx, cz, leftLimit, rightLimit, nearLimit, farLimit,
                                e.xPos, water1->waterHeight, e.zPos, e.xRot, e.yRot, e.zRot, e.scale);
        if (water2)
          DrawGL3DObjectTerrain(water2.get(), 0.9f, view, cx, cz, leftLimit, rightLimit, nearLimit, farLimit,
                                e.xPos, water2->waterHeight, e.zPos, e.xRot, e.yRot, e.zRot, e.scale);
      }
    } else if (e.nType == EntityModel) {
      DrawGL3DObjectModel(e.data1, view, e.scX, e.scY, e.scZ, e.xRot, e.yRot, e.zRot, e.scale, 0, 0, 0, 1, 1, 1,
                          1, 1, 1, 1, 1);
    }
  });
  return 0;
}

int32_t TGLEntity::DrawFauxLights(float, float, float, float, int32_t, int32_t, int32_t, int32_t, int32_t) {
  StreamScope scope;
  const int32_t view = ViewOf(*this);
  ForOnScreen(*this, [&](TEntity& e) {
    if (e.nType == EntityFauxLight) {
      // Faux lights take their colour and power from the entity's first colour set.
      DrawGL3DObjectModel(e.data1, view, e.scX, e.scY, e.scZ, e.xRot, e.yRot, e.zRot, e.scale, 0, 0, 1, e.red,
                          e.green, e.blue, e.power, 1, 1, 1, 1);
    }
  });
  return 0;
}
