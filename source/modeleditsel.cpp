// Model editor: the guard of every editor operation, selection by pick mode
// and rectangle, face hiding and showing.
#include "modeldefine.h"

#include <utility>

namespace {

// The vertex index must lie within Vertexes.
bool VertexInside(int32_t v) { return v >= 0 && v < static_cast<int32_t>(Vertexes.size()); }

bool ColorInside(int32_t c) { return c >= 0 && c < static_cast<int32_t>(Colors.size()); }

// Toggle, set or clear by the modifiers: remove wins over add.
int32_t Apply(int32_t value, int32_t add, int32_t remove) {
  // For example, remove set gives 0 whatever add is; add alone gives 1; neither toggles 0 to 1 and
  // 1 to 0.
  if (remove != 0) return 0;
  if (add != 0) return 1;
  return value == 0 ? 1 : 0;
}

int32_t& CornerFlag(TFaceVertex& flags, int corner) {
  return corner == 0 ? flags.v1 : corner == 1 ? flags.v2 : flags.v3;
}

int32_t CornerVertex(const TFaceVertex& f, int corner) { return corner == 0 ? f.v1 : corner == 1 ? f.v2 : f.v3; }

// A sel2 of 1 or 2 counts as marked.
bool AllMarked(const TFaceVertex& f) {
  return Vertexes[f.v1].sel2 > 0 && Vertexes[f.v2].sel2 > 0 && Vertexes[f.v3].sel2 > 0;
}

void MarkCorners(const TFaceVertex& f, int32_t mark) {
  Vertexes[f.v1].sel2 = mark;
  Vertexes[f.v2].sel2 = mark;
  Vertexes[f.v3].sel2 = mark;
}

// The connected-element fill: six forward-and-backward sweeps spread the
// marks over faces that share a vertex; faces marked whole are selected.
void FillElement(const TModel& m) {
  // A face with any marked corner marks all three of its corners.
  auto spread = [](int32_t f) {
    if (!FaceCornersValid(f)) return;
    const TFaceVertex& fv = FaceVerts[f];
    if (Vertexes[fv.v1].sel2 > 0 || Vertexes[fv.v2].sel2 > 0 || Vertexes[fv.v3].sel2 > 0) MarkCorners(fv, 1);
  };
  // The fill stops after these twelve sweeps, whether or not marks are still spreading.
  for (int pass = 0; pass < 6; ++pass) {
    for (int32_t f = m.FaceStart; f <= m.FaceEnd; ++f) spread(f);
    for (int32_t f = m.FaceEnd; f >= m.FaceStart; --f) spread(f);
  }
  // Only faces marked on all three corners select their vertices. This step only adds; add and
  // remove play no part in it.
  for (int32_t f = m.FaceStart; f <= m.FaceEnd; ++f) {
    if (!FaceCornersValid(f)) continue;
    const TFaceVertex& fv = FaceVerts[f];
    if (AllMarked(fv)) {
      Vertexes[fv.v1].sel = 1;
      Vertexes[fv.v2].sel = 1;
      Vertexes[fv.v3].sel = 1;
    }
  }
}

// Which coordinate of a vertex a rectangle pick compares.
enum class Axis { X, Y, Z };

float Coordinate(const TVertexSel& v, Axis a) { return a == Axis::X ? v.x : a == Axis::Y ? v.y : v.z; }

// The rectangle is divided by 10 and normalised before being compared with the vertex coordinates,
// bounds included. For example, x1 = 40 and x2 = 10 become the range 1 to 4.
int32_t RectanglePick(int32_t model, Axis a1, Axis a2, float x1, float y1, float x2, float y2, int32_t add,
                      int32_t remove) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  x1 /= 10.0f;
  y1 /= 10.0f;
  x2 /= 10.0f;
  y2 /= 10.0f;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  bool hit = false;
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v) {
    TVertexSel& s = Vertexes[v];
    // Every vertex of the model is reset, and sel2 = 2 marks those inside the rectangle for
    // UpdateVertexes.
    s.sel2 = 0;
    const float c1 = Coordinate(s, a1);
    const float c2 = Coordinate(s, a2);
    if (x1 <= c1 && c1 <= x2 && y1 <= c2 && c2 <= y2) {
      s.sel2 = 2;
      hit = true;
    }
  }
  // An empty pick clears the model's vertex selection and corner flags rather than applying the
  // modifiers.
  if (hit)
    UpdateVertexes(model, add, remove);
  else
    VertexSelectOff(model, 0);
  return 0;
}

}  // namespace

TModel* EditorModel(int32_t slot) {
  TModel* m = GetModel(slot);
  // Only objects and figures with valid ranges pass. Any editor operation that gets null returns
  // 0.
  if (!m || (m->nType != ModelObject && m->nType != ModelFigure) || !ModelRangesValid(*m)) return nullptr;
  return m;
}

// The face index must lie within FaceVerts, and its three vertex indices within Vertexes.
bool FaceCornersValid(int32_t face) {
  if (face < 0 || face >= static_cast<int32_t>(FaceVerts.size())) return false;
  const TFaceVertex& f = FaceVerts[face];
  return VertexInside(f.v1) && VertexInside(f.v2) && VertexInside(f.v3);
}

bool FaceColorsValid(int32_t face) {
  if (!FaceCornersValid(face)) return false;
  const TFaceColor& c = FaceCols[face];
  return ColorInside(c.col1) && ColorInside(c.col2) && ColorInside(c.col3);
}

int32_t SelectFrontVertex(int32_t model, float x1, float y1, float x2, float y2, int32_t add, int32_t remove) {
  return RectanglePick(model, Axis::X, Axis::Y, x1, y1, x2, y2, add, remove);
}

int32_t SelectSideVertex(int32_t model, float x1, float y1, float x2, float y2, int32_t add, int32_t remove) {
  return RectanglePick(model, Axis::Z, Axis::Y, x1, y1, x2, y2, add, remove);
}

int32_t SelectTopVertex(int32_t model, float x1, float y1, float x2, float y2, int32_t add, int32_t remove) {
  return RectanglePick(model, Axis::X, Axis::Z, x1, y1, x2, y2, add, remove);
}

int32_t UpdateVertexes(int32_t model, int32_t add, int32_t remove) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  // Add and remove are ignored, and CheckSelect is not run.
  if (m->nType == ModelFigure) {
    // A figure is always picked whole.
    for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
      if (!FaceCornersValid(f)) continue;
      const TFaceVertex& fv = FaceVerts[f];
      Vertexes[fv.v1].sel = 1;
      Vertexes[fv.v2].sel = 1;
      Vertexes[fv.v3].sel = 1;
    }
    return 0;
  }
  if (CurrentPick == PickElement) {
    FillElement(*m);
    return 0;
  }
  if (CurrentPick == PickFace) {
    for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
      // Applies the modifiers to the corner flags of faces whose three vertices are all marked.
      if (!FaceCornersValid(f) || !AllMarked(FaceVerts[f])) continue;
      TFaceVertex& flags = FaceSelect[f];
      for (int c = 0; c < 3; ++c) CornerFlag(flags, c) = Apply(CornerFlag(flags, c), add, remove);
    }
    return 0;
  }
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    if (!FaceCornersValid(f)) continue;
    const TFaceVertex& fv = FaceVerts[f];
    TFaceVertex& flags = FaceSelect[f];
    for (int c = 0; c < 3; ++c) {
      TVertexSel& s = Vertexes[CornerVertex(fv, c)];
      // A sel2 of 2 means the vertex was picked and not yet changed. Setting it to 1 stops later
      // faces sharing the vertex from toggling it again, while those faces still clear their
      // corner flag if it was deselected.
      if (s.sel2 == 2) {
        s.sel = Apply(s.sel, add, remove);
        s.sel2 = 1;  // a shared vertex changes once per pick
        if (s.sel == 0) CornerFlag(flags, c) = 0;
      } else if (s.sel2 == 1 && s.sel == 0) {
        CornerFlag(flags, c) = 0;
      }
    }
  }
  CheckSelect(model);
  return 0;
}

int32_t CheckSelect(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  // In object mode, any selected vertex selects every face corner.
  if (CurrentPick == PickObject && VertexSelected(model) == 1) {
    for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
      if (!FaceCornersValid(f)) continue;
      const TFaceVertex& fv = FaceVerts[f];
      Vertexes[fv.v1].sel = 1;
      Vertexes[fv.v2].sel = 1;
      Vertexes[fv.v3].sel = 1;
      FaceSelect[f].v1 = FaceSelect[f].v2 = FaceSelect[f].v3 = 1;
    }
  }
  // Only vertices on a visible face stay selected.
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v) Vertexes[v].sel2 = 0;
  // Marks the corners of visible faces; the next loop deselects every unmarked vertex.
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f)
    if (FaceCornersValid(f) && FaceVisible[f] != 0) MarkCorners(FaceVerts[f], 1);
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v)
    if (Vertexes[v].sel2 == 0) Vertexes[v].sel = 0;
  return 0;
}

int32_t VertexSelectOff(int32_t model, int32_t value) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  // The value sets every vertex's sel, so 1 selects them all, while face corner flags are always
  // cleared.
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v) Vertexes[v].sel = value;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) FaceSelect[f].v1 = FaceSelect[f].v2 = FaceSelect[f].v3 = 0;
  return 0;
}

int32_t HideFaces(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v) Vertexes[v].sel2 = 0;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    // The corners of a hidden face are deselected, even when they are shared with a face that
    // stays visible.
    if (!IsSelectedFace(f)) continue;
    MarkCorners(FaceVerts[f], 1);
    FaceVisible[f] = 0;
  }
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v)
    if (Vertexes[v].sel2 != 0) Vertexes[v].sel = 0;
  return 0;
}

int32_t ShowFaces(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f)
    if (IsSelectedFace(f)) FaceVisible[f] = 1;
  return 0;
}

int32_t ShowAllFaces(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) FaceVisible[f] = 1;
  return 0;
}

int32_t VertexSelected(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  int32_t result = 0;
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v) {
    if (Vertexes[v].sel != 0) {
      result = 1;
      break;
    }
  }
  // Face mode always leaves VertexSelect at 0, so the next SetVertexMinMax reseeds the bounds.
  VertexSelect = CurrentPick == PickFace ? 0 : result;
  return result;
}

int32_t FaceSelected(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f)
    if (IsSelectedFace(f)) return 1;
  return 0;
}
