// Model editor: recolouring the corners of a model's faces through the
// palette, and freeing palette entries that nothing names.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "modeldefine.h"

namespace {

int32_t& CornerColor(TFaceColor& c, int corner) { return corner == 0 ? c.col1 : corner == 1 ? c.col2 : c.col3; }

int32_t CornerVertex(const TFaceVertex& f, int corner) { return corner == 0 ? f.v1 : corner == 1 ? f.v2 : f.v3; }

int32_t CornerFlag(const TFaceVertex& flags, int corner) {
  return corner == 0 ? flags.v1 : corner == 1 ? flags.v2 : flags.v3;
}

// Per-corner rule: the corner's vertex is selected or its own flag is set.
bool CornerChosen(int32_t face, int corner) {
  return Vertexes[CornerVertex(FaceVerts[face], corner)].sel != 0 || CornerFlag(FaceSelect[face], corner) != 0;
}

// A byte value from a float: NaN and below 0 give 0, above 255 gives 255,
// otherwise truncated.
int32_t ClampByte(double c) {
  if (!(c >= 0)) return 0;
  if (c > 255) return 255;
  return static_cast<int32_t>(c);
}

// Calls fn(face, corner) for every chosen corner of the model by the pick
// mode: per-corner rule, face rule (PickFace) or object rule (PickObject).
template <class Fn>
void ForChosenCorners(int32_t model, const TModel& m, Fn fn) {
  const bool perCorner = CurrentPick == PickVertex || CurrentPick == PickEdge || CurrentPick == PickElement;
  bool whole = false;
  if (CurrentPick == PickObject)
    whole = VertexSelected(model) == 1;
  else if (!perCorner && CurrentPick != PickFace)
    return;  // no corner in other modes
  if (CurrentPick == PickObject && !whole) return;
  for (int32_t f = m.FaceStart; f <= m.FaceEnd; ++f) {
    if (!FaceColorsValid(f)) continue;
    if (perCorner) {
      for (int c = 0; c < 3; ++c)
        if (CornerChosen(f, c)) fn(f, c);
    } else if (whole || IsSelectedFace(f)) {
      for (int c = 0; c < 3; ++c) fn(f, c);
    }
  }
}

}  // namespace

int32_t ColorModify(int32_t index, int32_t delta) {
  if (delta == 0 || index < 0 || index >= static_cast<int32_t>(Colors.size())) return index;
  const std::array<int32_t, 4> bytes = ColorBytes(Colors[index]);
  const double step = 2.0 * delta;  // wide: 2 x delta can leave the int range
  return AddColor(ClampByte(bytes[0] + step), ClampByte(bytes[1] + step), ClampByte(bytes[2] + step), bytes[3]);
}

int32_t VertexColorModify(int32_t model, int32_t delta) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  ForChosenCorners(model, *m, [&](int32_t f, int c) {
    int32_t& col = CornerColor(FaceCols[f], c);
    col = ColorModify(col, delta);
  });
  return 0;
}

int32_t VertexColorRandom(int32_t model, int32_t amount) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  const int64_t wide = std::llabs(static_cast<int64_t>(amount));
  const int32_t n = static_cast<int32_t>(wide > INT32_MAX ? INT32_MAX : wide);
  if (n == 0) return 0;
  const bool perCorner = CurrentPick == PickVertex || CurrentPick == PickEdge || CurrentPick == PickElement;
  if (perCorner) {
    // One step per corner of every face, chosen or not.
    for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
      if (!FaceColorsValid(f)) continue;
      for (int c = 0; c < 3; ++c) {
        const int32_t d = Rand(n, 1);
        if (CornerChosen(f, c)) {
          int32_t& col = CornerColor(FaceCols[f], c);
          col = ColorModify(col, d);
        }
      }
    }
    return 0;
  }
  if (CurrentPick != PickFace && CurrentPick != PickObject) return 0;
  if (CurrentPick == PickObject && VertexSelected(model) != 1) return 0;
  // One step per face, shared by its three corners.
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    if (!FaceColorsValid(f)) continue;
    if (CurrentPick == PickFace && !IsSelectedFace(f)) continue;
    const int32_t d = Rand(n, 1);
    for (int c = 0; c < 3; ++c) {
      int32_t& col = CornerColor(FaceCols[f], c);
      col = ColorModify(col, d);
    }
  }
  return 0;
}

int32_t VertexColorAssign(int32_t model, int32_t r, int32_t g, int32_t b, int32_t a) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  const int32_t index = AddColor(r, g, b, a);
  ForChosenCorners(model, *m, [&](int32_t f, int c) { CornerColor(FaceCols[f], c) = index; });
  return 0;
}

int32_t VertexColorTint(int32_t model, float r, float g, float b, int32_t amount) {
  const TModel* m = EditorModel(model);
  if (!m || amount <= 0) return 0;
  const float t = static_cast<float>(amount) / 255.0f;
  const float k = 1.0f - t;
  const float tr = r * t, tg = g * t, tb = b * t;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    if (!FaceColorsValid(f)) continue;
    for (int c = 0; c < 3; ++c) {
      if (!CornerChosen(f, c)) continue;
      int32_t& col = CornerColor(FaceCols[f], c);
      const std::array<int32_t, 4> old = ColorBytes(Colors[col]);
      const float nr = static_cast<float>(old[0]) * k + tr;
      const float ng = static_cast<float>(old[1]) * k + tg;
      const float nb = static_cast<float>(old[2]) * k + tb;
      col = AddColor(ClampByte(nr), ClampByte(ng), ClampByte(nb), old[3]);
    }
  }
  return 0;
}

TRGBAColor GetVertexColors(int32_t model) {
  TRGBAColor run;
  const TModel* m = EditorModel(model);
  if (!m || m->FaceEnd < m->FaceStart) return run;
  if (FaceColorsValid(m->FaceStart)) run = Colors[FaceCols[m->FaceStart].col1];
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    if (!FaceColorsValid(f)) continue;
    for (int c = 0; c < 3; ++c) {
      if (!CornerChosen(f, c)) continue;
      const TRGBAColor& e = Colors[CornerColor(FaceCols[f], c)];
      run.r = (run.r + e.r) / 2;
      run.g = (run.g + e.g) / 2;
      run.b = (run.b + e.b) / 2;
      run.a = (run.a + e.a) / 2;
    }
  }
  run.r *= 255;
  run.g *= 255;
  run.b *= 255;
  run.a *= 255;
  return run;
}

int32_t RemoveUnusedColors() {
  std::array<bool, MaxColors> named{};
  auto mark = [&](const TFaceColor& c) {
    for (int32_t i : {c.col1, c.col2, c.col3})
      if (i >= 0 && i < MaxColors) named[i] = true;
  };
  const int32_t faces = std::min<int32_t>(FaceCount, static_cast<int32_t>(FaceCols.size()));
  for (int32_t f = 0; f < faces; ++f) mark(FaceCols[f]);
  // The colour undo copy still names its entries while it has an owner.
  if (CurrentUndoColModel != NoModel)
    for (int32_t k = 0; k < UndoColCount; ++k) mark(UFaceCols[k]);
  const int32_t count = std::min<int32_t>(ColorCount, MaxColors);
  for (int32_t i = 0; i < count; ++i)
    if (ColorInUse[i] && !named[i]) FreeColor(i);
  return 0;
}
