// Model editor: the selection drawn over a 2D view, and the bounds and mid
// points of the marked points.
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "draw2d.h"
#include "modeldefine.h"

namespace {

// Plots the vertex at its AVertexes screen position, passed through ScreenWhole, with a PlotVertex
// size argument of 2, in whatever colour the caller last set.
void Mark(int32_t v) { PlotVertex(ScreenWhole(AVertexes[v].x), ScreenWhole(AVertexes[v].y), 2); }

// The a side of the bounds comes from RVertexes and the b side from the Vertexes position, so
// VertexMin and VertexMax follow RVertexes here.
void Gather(int32_t v) {
  const TVertex& r = RVertexes[v];
  const TVertexSel& s = Vertexes[v];
  SetVertexMinMax(r.x, r.y, r.z, s.x, s.y, s.z);
}

// Black through red to yellow; the ramp ends at weight 1.
void RampColour(float weight) {
  // Weights above 1 draw as 1. For example, 0.25 gives red 127 (511 × 0.25 = 127.75, truncated);
  // 0.75 gives red 255 with green 127; 1 gives green 255 (255.5 truncated).
  const float w = weight > 1 ? 1.0f : weight;
  if (w <= 0.5f)
    SetColor(static_cast<int32_t>(511.0f * w), 0, 0);
  else
    SetColor(255, static_cast<int32_t>(511.0f * (w - 0.5f)), 0);
}

// Connects the AVertexes screen positions of the two vertices; the final argument to DrawLine is
// true.
void Line(int32_t va, int32_t vb) {
  DrawLine(AVertexes[va].x, AVertexes[va].y, AVertexes[vb].x, AVertexes[vb].y, true);
}

// Draws the three edges of the face, closing back from v3 to v1.
void Outline(const TFaceVertex& fv) {
  Line(fv.v1, fv.v2);
  Line(fv.v2, fv.v3);
  Line(fv.v3, fv.v1);
}

// Only a decides whether a bound moves; b is carried along and is not compared. The r bounds
// therefore hold the b value of the vertex that set each a extreme. For example, if a = 5 exceeds
// vmax = 3, then vmax becomes 5 and rmax takes that vertex's b, even if another vertex has a
// larger b.
void MinMaxAxis(float a, float b, float& vmin, float& vmax, float& rmin, float& rmax) {
  if (a < vmin) {
    vmin = a;
    rmin = b;
  }
  if (a > vmax) {
    vmax = a;
    rmax = b;
  }
}

}  // namespace

// While VertexSelect is 0, the first point seeds both bounds. Setting VertexSelect to 1 makes
// later calls widen them instead. The function always returns 0.
int32_t SetVertexMinMax(float ax, float ay, float az, float bx, float by, float bz) {
  if (VertexSelect == 0) {
    VertexMin = VertexMax = TVertex(ax, ay, az);
    RVertexMin = RVertexMax = TVertex(bx, by, bz);
  } else {
    MinMaxAxis(ax, bx, VertexMin.x, VertexMax.x, RVertexMin.x, RVertexMax.x);
    MinMaxAxis(ay, by, VertexMin.y, VertexMax.y, RVertexMin.y, RVertexMax.y);
    MinMaxAxis(az, bz, VertexMin.z, VertexMax.z, RVertexMin.z, RVertexMax.z);
  }
  VertexSelect = 1;
  return 0;
}

// Half the extent plus the minimum gives the midpoint. For example, min 2 and max 10 give 4 + 2 =
// 6.
int32_t SetVertexMid() {
  VertexMid.x = (VertexMax.x - VertexMin.x) / 2 + VertexMin.x;
  VertexMid.y = (VertexMax.y - VertexMin.y) / 2 + VertexMin.y;
  VertexMid.z = (VertexMax.z - VertexMin.z) / 2 + VertexMin.z;
  RVertexMid.x = (RVertexMax.x - RVertexMin.x) / 2 + RVertexMin.x;
  RVertexMid.y = (RVertexMax.y - RVertexMin.y) / 2 + RVertexMin.y;
  RVertexMid.z = (RVertexMax.z - RVertexMin.z) / 2 + RVertexMin.z;
  return 0;
}

// Seeds the bounds and mid points from the model's first vertex and clears VertexSelect, so the
// next Gather reseeds them. A negative slot, a rejected model or an empty vertex range returns
// before any bound is changed.
int32_t ResetMinMax(int32_t model) {
  if (model < 0) return 0;
  const TModel* m = EditorModel(model);
  if (!m || m->VertexEnd < m->VertexStart) return 0;
  const TVertexSel& s = Vertexes[m->VertexStart];
  VertexMin = VertexMax = VertexMid = TVertex(s.x, s.y, s.z);
  RVertexMin = RVertexMax = RVertexMid = RVertexes[m->VertexStart];
  VertexSelect = 0;
  return 0;
}

// Gathers in two passes: first every corner flagged in FaceSelect, then each vertex by weight or
// sel. Returns 1 when any vertex was gathered. A vertex shared by several flagged faces is
// gathered each time, which leaves min and max unchanged.
int32_t SelectVertex(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m || m->VertexEnd < m->VertexStart) return 0;
  int32_t gathered = 0;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    if (!FaceCornersValid(f)) continue;
    const TFaceVertex& fv = FaceVerts[f];
    const TFaceVertex& flags = FaceSelect[f];
    for (const auto& [flag, v] : {std::pair{flags.v1, fv.v1}, std::pair{flags.v2, fv.v2}, std::pair{flags.v3, fv.v3}}) {
      if (flag == 0) continue;
      Mark(v);
      Gather(v);
      gathered = 1;
    }
  }
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v) {
    const TVertexSel& s = Vertexes[v];
    // A positive weight takes precedence over sel. The vertex is drawn as a 5 × 5 square in its
    // ramp colour.
    if (s.weight > 0) {
      RampColour(s.weight);
      DrawRect(AVertexes[v].x - 2, AVertexes[v].y - 2, 5, 5);
      // Only weights above 0.9 count toward the bounds; lighter weights are drawn but not
      // gathered.
      if (s.weight > 0.9f) {
        Gather(v);
        gathered = 1;
      }
    } else if (s.sel != 0) {
      // Plain selected vertices are drawn in yellow.
      SetColor(255, 255, 0);
      Mark(v);
      Gather(v);
      gathered = 1;
    }
  }
  return gathered;
}

int32_t ShowSelection(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m || m->VertexEnd < m->VertexStart) return 0;
  // Restarts the bounds, so only what this call gathers counts toward the mid point.
  ResetMinMax(model);
  SetAlpha(1);
  SetColor(255, 255, 0);
  switch (CurrentPick) {
    case PickVertex:
    case PickElement:
      SelectVertex(model);
      break;
    case PickEdge:
      // Points are drawn at half alpha; the edges that follow are drawn at full alpha.
      SetAlpha(0.5f);
      SelectVertex(model);
      SetAlpha(1);
      for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
        if (!FaceCornersValid(f)) continue;
        const TFaceVertex& fv = FaceVerts[f];
        const TFaceVertex& flags = FaceSelect[f];
        auto edge = [](int32_t va, int32_t vb, int32_t fa, int32_t fb) {
          // An edge is drawn when both end vertices are selected, or when both of its corner flags
          // on this face are set.
          if ((Vertexes[va].sel != 0 && Vertexes[vb].sel != 0) || (fa != 0 && fb != 0)) Line(va, vb);
        };
        edge(fv.v1, fv.v2, flags.v1, flags.v2);
        edge(fv.v2, fv.v3, flags.v2, flags.v3);
        edge(fv.v3, fv.v1, flags.v3, flags.v1);
      }
      break;
    case PickFace:
      for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f)
        if (FaceCornersValid(f) && IsSelectedFace(f)) Outline(FaceVerts[f]);
      // Nothing is gathered in this mode, so VertexMid still holds the first vertex's position
      // from ResetMinMax.
      GLVertexMid = VertexMid;
      break;
    case PickObject:
      SetAlpha(0.5f);
      // Every valid face of the model is outlined, but only when SelectVertex gathered something.
      if (SelectVertex(model) != 0) {
        SetAlpha(1);
        for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f)
          if (FaceCornersValid(f)) Outline(FaceVerts[f]);
      }
      break;
    default:
      break;
  }
  // Recomputes the mid points from whatever this call gathered; when nothing was gathered, min and
  // max are equal and the mid point stays at the seed.
  SetVertexMid();
  return 0;
}
