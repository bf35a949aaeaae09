// Model editor: weighted vertex deformers, the reference copy they start
// from, and the one-level undo.
#include <algorithm>
#include <cmath>

#include "modeldefine.h"

// The number of UVertexes entries filled by UndoStore; Undo restores no more than this.
int32_t UndoVertexCount = 0;
// The number of UFaceCols entries filled by UndoColStore. UndoCol and RemoveUnusedColors read no
// further than this.
int32_t UndoColCount = 0;

namespace {

// Zero and NaN both give 0, so an offset coordinate of 0 is not pushed by Squash or Pinch.
double Sgn(double c) { return c > 0 ? 1.0 : c < 0 ? -1.0 : 0.0; }

// Amounts times the weight below 1, unchanged from weight 1 up.
double Clamped(double amount, double weight) { return weight < 1 ? amount * weight : amount; }

// p' = p cos a + q sin a, q' = q cos a - p sin a (degrees).
void RotatePair(double& p, double& q, double degrees) {
  // Both new values are computed before either is written, because each one needs both old values.
  // For example, p = 1, q = 0 at 90 degrees gives p = 0, q = −1.
  const double c = Cos(degrees), s = Sin(degrees);
  const double np = p * c + q * s;
  const double nq = q * c - p * s;
  p = np;
  q = nq;
}

// The horizontal and vertical axis (0 x, 1 y, 2 z) of a view code.
bool ViewPlane(int32_t view, int& h, int& v) {
  // Front uses x/y, top uses x/z and side uses z/y. Any other code returns false, and the callers'
  // rules then leave the offset as it is.
  switch (view) {
    case ViewFront: h = 0, v = 1; return true;
    case ViewTop: h = 0, v = 2; return true;
    case ViewSide: h = 2, v = 1; return true;
    default: return false;
  }
}

// The snapshot frame: each vertex with weight above 0 (NaN is no weight)
// goes back to its reference offset d from the centre, the rule changes d,
// and d + centre is stored.
template <class Rule>
int32_t Snapshot(int32_t model, float cx, float cy, float cz, Rule rule) {
  // Each vertex is rebuilt from its TVertexes reference, so repeated calls with growing amounts do
  // not compound. A rule that returns early still resets the vertex to its reference position.
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  const double c[3] = {cx, cy, cz};
  for (int32_t i = m->VertexStart; i <= m->VertexEnd; ++i) {
    TVertexSel& s = Vertexes[i];
    // Skips zero, negative and NaN weights.
    if (!(s.weight > 0)) continue;
    const TVertex& t = TVertexes[i];
    double d[3] = {t.x - c[0], t.y - c[1], t.z - c[2]};
    rule(d, static_cast<double>(s.weight), s);
    s.x = static_cast<float>(d[0] + c[0]);
    s.y = static_cast<float>(d[1] + c[1]);
    s.z = static_cast<float>(d[2] + c[2]);
  }
  return 0;
}

// Bounds of the selected vertices' current positions (all 0 when none).
struct SquashBounds {
  // Both arrays stay at 0 when no vertex has sel set.
  double low[3] = {0, 0, 0};
  double high[3] = {0, 0, 0};

  // Counts vertices by sel, not weight, and reads their current positions. The first selected
  // vertex seeds all three axes.
  explicit SquashBounds(const TModel& m) {
    bool seeded = false;
    for (int32_t i = m.VertexStart; i <= m.VertexEnd; ++i) {
      const TVertexSel& s = Vertexes[i];
      if (s.sel == 0) continue;
      const double p[3] = {s.x, s.y, s.z};
      for (int k = 0; k < 3; ++k) {
        if (!seeded) {
          low[k] = high[k] = p[k];
        } else {
          low[k] = std::min(low[k], p[k]);
          high[k] = std::max(high[k], p[k]);
        }
      }
      seeded = true;
    }
  }

  // The ramp of axis k at offset dk: 0 at the lowest bound, 1 at the highest.
  // False when the extent is 0 (or not a finite number): no ramp there.
  bool Ramp(int k, double dk, double& t) const {
    const double extent = high[k] - low[k];
    // For example, low 2 and high 6 give an extent of 4, so dk = 4 gives t = 0.5.
    if (!(extent > 0) || !std::isfinite(extent)) return false;
    t = (dk - low[k]) / extent;
    return true;
  }
};

// Left squash (reverse = false) or right squash (reverse = true).
int32_t Squash(int32_t model, float cx, float cy, float cz, float sx, float sy, float sz, int32_t view,
               bool reverse) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  // The bounds are taken before Snapshot moves any vertex.
  const SquashBounds bounds(*m);
  int h = 0, v = 0;
  const bool plane = ViewPlane(view, h, v);
  const double amounts[3] = {sx, sy, sz};
  return Snapshot(model, cx, cy, cz, [&](double* d, double w, const TVertexSel&) {
    if (!plane) return;
    // Only the two in-plane amounts are used, each scaled by weights below 1.
    const double ah = Clamped(amounts[h], w), av = Clamped(amounts[v], w);
    const double dh = d[h], dv = d[v];
    double th = 0, tv = 0;
    // Pushes the horizontal offset away from the centre by the vertical ramp. For example, ah = 2,
    // tv = 0.25 and dh = 3 give 3.5 for a left squash and 4.5 for a right squash (ramp 0.75).
    if (bounds.Ramp(v, dv, tv)) d[h] = dh + Sgn(dh) * ah * (reverse ? 1 - tv : tv);
    // Uses the saved dh, so the horizontal change just made does not feed into the vertical one.
    if (bounds.Ramp(h, dh, th)) d[v] = dv + Sgn(dv) * av * (reverse ? th : 1 - th);
  });
}

}  // namespace

// ---- snapshot deformers ----------------------------------------------------------------

int32_t VertexNoise(int32_t model, float cx, float cy, float cz, float nx, float ny, float nz) {
  const double n[3] = {nx, ny, nz};
  return Snapshot(model, cx, cy, cz, [&](double* d, double w, const TVertexSel& s) {
    // Each axis with a nonzero amount moves by amount × xtra × weight; the other axes keep their
    // reference offsets.
    for (int k = 0; k < 3; ++k)
      if (n[k] != 0) d[k] += n[k] * s.xtra * w;
  });
}

int32_t VertexBend(int32_t model, float cx, float cy, float cz, float bx, float by, float bz) {
  return Snapshot(model, cx, cy, cz, [&](double* d, double w, const TVertexSel&) {
    // Only the first nonzero amount, checked in the order z, x, y, bends. The angle is the amount
    // times an offset coordinate taken before the rotation. For example, bz = 10, weight 0.5 and
    // d[1] = 2 give 10 degrees.
    if (bz != 0)
      RotatePair(d[0], d[1], Clamped(bz, w) * d[1]);
    else if (bx != 0)
      RotatePair(d[1], d[2], Clamped(bx, w) * d[1]);
    else if (by != 0)
      RotatePair(d[0], d[2], Clamped(by, w) * d[2]);
  });
}

int32_t VertexTwist(int32_t model, float cx, float cy, float cz, float tx, float ty, float tz) {
  return Snapshot(model, cx, cy, cz, [&](double* d, double w, const TVertexSel&) {
    // Only the first nonzero amount, checked in the order z, y, x, applies. The angle is the
    // amount times one offset coordinate: d[2] for z, d[1] for y, d[0] for x.
    if (tz != 0)
      RotatePair(d[0], d[1], Clamped(tz, w) * d[2]);
    else if (ty != 0)
      RotatePair(d[0], d[2], Clamped(ty, w) * d[1]);
    else if (tx != 0)
      RotatePair(d[1], d[2], Clamped(tx, w) * d[0]);
  });
}

int32_t VertexRotate(int32_t model, float cx, float cy, float cz, float ax, float ay, float az) {
  return Snapshot(model, cx, cy, cz, [&](double* d, double w, const TVertexSel&) {
    // The angle is the amount times the weight without Clamped, so a weight of 2 doubles the
    // angle, unlike the other deformers.
    if (az != 0)
      RotatePair(d[0], d[1], az * w);
    else if (ay != 0)
      RotatePair(d[0], d[2], ay * w);
    else if (ax != 0)
      RotatePair(d[1], d[2], ax * w);
  });
}

int32_t VertexPinch(int32_t model, float cx, float cy, float cz, float px, float py, float pz, int32_t view) {
  int h = 0, v = 0;
  const bool plane = ViewPlane(view, h, v);
  const double amounts[3] = {px, py, pz};
  return Snapshot(model, cx, cy, cz, [&](double* d, double w, const TVertexSel&) {
    if (!plane) return;
    const double dh = d[h], dv = d[v];
    // Each in-plane offset moves toward the centre by its amount times the other saved offset.
    d[h] = dh - Sgn(dh) * Clamped(amounts[h], w) * dv;
    d[v] = dv - Sgn(dv) * Clamped(amounts[v], w) * dh;
  });
}

int32_t VertexSheer(int32_t model, float cx, float cy, float cz, float sx, float sy, float sz, int32_t view) {
  int h = 0, v = 0;
  const bool plane = ViewPlane(view, h, v);
  const double amounts[3] = {sx, sy, sz};
  return Snapshot(model, cx, cy, cz, [&](double* d, double w, const TVertexSel&) {
    if (!plane) return;
    const double dh = d[h], dv = d[v];
    // Unlike Pinch, no sign is applied, so the shear leans the same way on both sides of the
    // centre.
    d[h] = dh + Clamped(amounts[h], w) * dv;
    d[v] = dv + Clamped(amounts[v], w) * dh;
  });
}

int32_t VertexLSquash(int32_t model, float cx, float cy, float cz, float sx, float sy, float sz, int32_t view) {
  return Squash(model, cx, cy, cz, sx, sy, sz, view, false);
}

int32_t VertexRSquash(int32_t model, float cx, float cy, float cz, float sx, float sy, float sz, int32_t view) {
  return Squash(model, cx, cy, cz, sx, sy, sz, view, true);
}

// ---- incremental deformers ---------------------------------------------------------------

int32_t VertexScale(int32_t model, float cx, float cy, float cz, float sx, float sy, float sz) {
  // Works from the current positions, so repeated calls compound. The factor is 1 + (1 − s) ×
  // weight: s = 0.5 at weight 1 gives 1.5, and s = 1 leaves the offset unchanged.
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  for (int32_t i = m->VertexStart; i <= m->VertexEnd; ++i) {
    TVertexSel& s = Vertexes[i];
    if (!(s.weight > 0)) continue;
    const double w = s.weight;
    s.x = static_cast<float>(cx + (static_cast<double>(s.x) - cx) * (1 + (1 - static_cast<double>(sx)) * w));
    s.y = static_cast<float>(cy + (static_cast<double>(s.y) - cy) * (1 + (1 - static_cast<double>(sy)) * w));
    s.z = static_cast<float>(cz + (static_cast<double>(s.z) - cz) * (1 + (1 - static_cast<double>(sz)) * w));
  }
  return 0;
}

// Each weighted vertex moves by the delta times its weight, starting from its current position.
int32_t VertexMove(int32_t model, float dx, float dy, float dz) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  for (int32_t i = m->VertexStart; i <= m->VertexEnd; ++i) {
    TVertexSel& s = Vertexes[i];
    if (!(s.weight > 0)) continue;
    const double w = s.weight;
    s.x = static_cast<float>(s.x + dx * w);
    s.y = static_cast<float>(s.y + dy * w);
    s.z = static_cast<float>(s.z + dz * w);
  }
  return 0;
}

// The axis is a field of the model record: any model has one, a group too,
// and no vertex range is walked.
int32_t AxisMove(int32_t model, float dx, float dy, float dz) {
  // Uses GetModel rather than EditorModel, so no type or range check applies.
  TModel* m = GetModel(model);
  if (!m) return 0;
  m->Axis.x += dx;
  m->Axis.y += dy;
  m->Axis.z += dz;
  return 0;
}

// ---- undo and reference copy ----------------------------------------------------------

int32_t UndoStore(int32_t model) {
  // Claiming the vertex undo clears the colour undo owner, so only one kind of undo is held at a
  // time. Clearing it also lets RemoveUnusedColors free colour entries named only by the colour
  // copy. Position, sel, sel2 and weight are copied, up to the size of UVertexes.
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  CurrentUndoModel = model;
  CurrentUndoColModel = NoModel;
  int32_t k = 0;
  for (int32_t v = m->VertexStart; v <= m->VertexEnd && k < static_cast<int32_t>(UVertexes.size()); ++v, ++k) {
    const TVertexSel& s = Vertexes[v];
    TVertexSel& u = UVertexes[k];
    u.x = s.x, u.y = s.y, u.z = s.z;
    u.sel = s.sel, u.sel2 = s.sel2, u.weight = s.weight;
  }
  UndoVertexCount = k;
  return 0;
}

int32_t Undo(int32_t model) {
  // Restores only for the model that stored the copy.
  if (CurrentUndoModel == NoModel || CurrentUndoModel != model) return 0;
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  CurrentUndoModel = NoModel;  // a copy is restored once
  int32_t k = 0;
  for (int32_t v = m->VertexStart; v <= m->VertexEnd && k < UndoVertexCount; ++v, ++k) {
    const TVertexSel& u = UVertexes[k];
    TVertexSel& s = Vertexes[v];
    s.x = u.x, s.y = u.y, s.z = u.z;
    s.sel = u.sel, s.sel2 = u.sel2, s.weight = u.weight;
  }
  return 0;
}

// Mirrors UndoStore for face colours and likewise clears the vertex undo owner.
int32_t UndoColStore(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  CurrentUndoColModel = model;
  CurrentUndoModel = NoModel;
  int32_t k = 0;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd && k < static_cast<int32_t>(UFaceCols.size()); ++f, ++k)
    UFaceCols[k] = FaceCols[f];
  UndoColCount = k;
  return 0;
}

int32_t UndoCol(int32_t model) {
  if (CurrentUndoColModel == NoModel || CurrentUndoColModel != model) return 0;
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  CurrentUndoColModel = NoModel;
  int32_t k = 0;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd && k < UndoColCount; ++f, ++k) FaceCols[f] = UFaceCols[k];
  return 0;
}

// The snapshot deformers start from these TVertexes positions, so they act on what the latest call
// here stored. Only x, y and z are copied.
int32_t VertexStoreTemp(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v) {
    TVertexes[v].x = Vertexes[v].x;
    TVertexes[v].y = Vertexes[v].y;
    TVertexes[v].z = Vertexes[v].z;
  }
  return 0;
}
