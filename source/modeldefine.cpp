/*
 * Holds the model store as global arrays of fixed size, a palette that only AddColor fills, and
 * transforms that write each model's placed vertex positions into RVertexes. InitModelDefineUnit
 * must run before anything else here: it starts the graphics and quaternion units and then sizes
 * every array. The transforms look up a slot, check its inclusive vertex range against Vertexes,
 * and write the results to the same indices in RVertexes. Palette-full messages are batched
 * through one depth counter that nested PaletteFullReport scopes share.
 */
#include "modeldefine.h"

#include <cmath>

#include "mgraphics.h"
#include "quat.h"

std::vector<std::unique_ptr<TModel>> Models;
std::vector<TVertexSel> Vertexes;
std::vector<TVertex> TVertexes;
std::vector<TVertex> RVertexes;
std::vector<TVertex> AVertexes;
std::vector<TVertexSel> UVertexes;
std::vector<TFaceVertex> FaceVerts;
std::vector<TFaceVertex> FaceSelect;
std::vector<int32_t> FaceVisible;
std::vector<TFaceColor> FaceCols;
std::vector<TFaceColor> UFaceCols;
std::vector<TRGBAColor> Colors;
std::vector<int32_t> ColorInUse;
std::vector<int32_t> SaveCol;
std::vector<int32_t> SaveColRef;

int32_t ColorCount = 0;
int32_t FaceCount = 0;
int32_t ObjectCount = 0;

int32_t ShowVertexNumbers = 1;
int32_t CurrentPick = 0;
int32_t Show3dEdges = 0;
int32_t Show3dFade = 0;
int32_t CurrentViewType = 2;
int32_t CurrentGroupModifier = 0;
int32_t BackgroundCol = 0;
int32_t BackgroundGrid = 1;
int32_t CurrentUndoModel = -1;
int32_t CurrentUndoColModel = -1;
int32_t VertexSelect = 0;
TVertex VertexMin, VertexMax, VertexMid, RVertexMin, RVertexMax, RVertexMid, GLVertexMid;

float surfaceNormalX = 0, surfaceNormalY = 0, surfaceNormalZ = 0;
float vectorNormalX = 0, vectorNormalY = 0, vectorNormalZ = 0;

namespace {

void CreateArrays() {
  // TVertex defaults to (1, 1, 1), so the bounds are reset to that point, not to the origin.
  VertexMin = VertexMax = VertexMid = TVertex();
  RVertexMin = RVertexMax = RVertexMid = GLVertexMid = TVertex();
  // assign replaces both the contents and the size, so every entry goes back to its record's
  // defaults.
  Colors.assign(MaxColors, TRGBAColor());
  ColorInUse.assign(MaxColors, 0);
  Vertexes.assign(MaxVertexes, TVertexSel());
  FaceVerts.assign(MaxFaces, TFaceVertex());
  FaceSelect.assign(MaxFaces, TFaceVertex());
  FaceVisible.assign(MaxFaces, 0);
  FaceCols.assign(MaxFaces, TFaceColor());
  // Clearing before resizing destroys every held model and leaves MaxModels empty (null) slots.
  Models.clear();
  Models.resize(MaxModels);
  TVertexes.assign(MaxVertexes, TVertex());
  RVertexes.assign(MaxVertexes, TVertex());
  AVertexes.assign(MaxVertexes, TVertex());
  UVertexes.assign(MaxVertexes, TVertexSel());
  UFaceCols.assign(MaxFaces, TFaceColor());
  SaveCol.assign(MaxSaveColors, 0);
  SaveColRef.assign(MaxSaveColors, 0);
}

// Component * 255 in single precision, truncated; values no int can hold
// give 0 (NaN) or the nearest end of the int range.
int32_t ComponentByte(float c) {
  // For example, 0.5 gives 127.5, which truncates to 127. The checks below run first because
  // converting a NaN or out-of-range float to int is undefined in C++.
  const float v = c * 255.0f;
  if (!(v == v)) return 0;
  if (v >= 2147483647.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

bool RangeInside(int32_t start, int32_t end, int32_t capacity) {
  // Any range with end below start counts as empty and passes whatever start is; start 0 and end
  // -1 is the usual empty range.
  return end < start || (start >= 0 && end < capacity);
}

// The vertex range of a slot that the transforms may walk, or false.
bool VertexRange(int32_t model, int32_t& start, int32_t& end) {
  // Only the vertex range is checked because the transforms touch vertices alone. RVertexes is
  // sized like Vertexes, so the StoreR indices stay inside it too.
  const TModel* m = GetModel(model);
  if (!m || !RangeInside(m->VertexStart, m->VertexEnd, static_cast<int32_t>(Vertexes.size()))) return false;
  start = m->VertexStart;
  end = m->VertexEnd;
  return true;
}

void StoreR(int32_t v, double x, double y, double z) {
  RVertexes[v].x = static_cast<float>(x);
  RVertexes[v].y = static_cast<float>(y);
  RVertexes[v].z = static_cast<float>(z);
}

// The angles are remapped to the Euler vector (-b, c, -a) before conversion. RotateScaleModel and
// RotateScaleModelNormals both build their matrices here, so they share one axis mapping.
void EulerMatrix(double m[16], float a, float b, float c) {
  Quat q;
  vector3d e;
  e.x = -b;
  e.y = c;
  e.z = -a;
  EulerToQuat(q, e);
  CreateMatrixFromQuaternion(m, q);
}

}  // namespace

int32_t InitModelDefineUnit() {
  static bool done = false;
  // A repeat call leaves the arrays and their contents alone.
  if (done) return 0;
  done = true;
  InitMGraphicsUnit();
  InitQuatUnit();
  CreateArrays();
  return 0;
}

void ResetModelDefineUnit() {
  // Init runs first so the dependent units are started even when Reset is the first call. On that
  // first call the arrays are built twice.
  InitModelDefineUnit();
  CreateArrays();
  // These values match the globals' initial values at file scope.
  ColorCount = FaceCount = ObjectCount = 0;
  ShowVertexNumbers = 1;
  CurrentPick = 0;
  Show3dEdges = 0;
  Show3dFade = 0;
  CurrentViewType = 2;
  CurrentGroupModifier = 0;
  BackgroundCol = 0;
  BackgroundGrid = 1;
  CurrentUndoModel = -1;
  CurrentUndoColModel = -1;
  UndoVertexCount = 0;
  UndoColCount = 0;
  VertexSelect = 0;
  surfaceNormalX = surfaceNormalY = surfaceNormalZ = 0;
  vectorNormalX = vectorNormalY = vectorNormalZ = 0;
}

TModel* GetModel(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(Models.size())) return nullptr;
  return Models[slot].get();
}

bool ModelRangesValid(const TModel& m) {
  // Checks only vertex and face ranges, against Vertexes and FaceVerts.
  return RangeInside(m.VertexStart, m.VertexEnd, static_cast<int32_t>(Vertexes.size())) &&
         RangeInside(m.FaceStart, m.FaceEnd, static_cast<int32_t>(FaceVerts.size()));
}

std::array<int32_t, 4> ColorBytes(const TRGBAColor& c) {
  // AddColor compares colours through these bytes, so a match uses the same truncation that
  // produced the stored value.
  return {ComponentByte(c.r), ComponentByte(c.g), ComponentByte(c.b), ComponentByte(c.a)};
}

namespace {

// The palette-full line of the open PaletteFullReport scopes: the first
// colour that met the full palette, and how many did.
struct PaletteFullState {
  // depth counts the open scopes. count counts the colours that hit a full palette since the last
  // line was printed.
  int32_t depth = 0;
  int32_t count = 0;
  std::string first;
} paletteFull;

void PrintPaletteFull() {
  std::string line = "Palette full: " + paletteFull.first;
  // A count of 3 prints the first colour followed by "(and 2 more colours)".
  if (paletteFull.count > 1) line += " (and " + std::to_string(paletteFull.count - 1) + " more colours)";
  Print(line);
}

void ReportPaletteFull(int32_t r, int32_t g, int32_t b, int32_t a, int32_t entry) {
  const bool first = paletteFull.count == 0;
  ++paletteFull.count;
  // Only the first colour since the last print is described in the line.
  if (first)
    paletteFull.first = "colour " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," +
                        std::to_string(a) + " given entry " + std::to_string(entry);
  // Outside any scope the line is printed at once and the count reset, so each call gets its own
  // line.
  if (paletteFull.depth > 0) return;
  PrintPaletteFull();
  paletteFull.count = 0;
}

}  // namespace

PaletteFullReport::PaletteFullReport() { ++paletteFull.depth; }

PaletteFullReport::~PaletteFullReport() {
  // Only the outermost scope prints, and only if some colour was counted.
  if (--paletteFull.depth > 0 || paletteFull.count == 0) return;
  PrintPaletteFull();
  paletteFull.count = 0;
}

int32_t AddColor(int32_t r, int32_t g, int32_t b, int32_t a) {
  // By default the target is the next unused index, which appends. The loop below replaces it with
  // the lowest free hole below ColorCount.
  int32_t target = ColorCount;
  bool haveFree = false;
  for (int32_t i = 0; i < ColorCount; ++i) {
    if (!ColorInUse[i]) {
      target = i;
      haveFree = true;
      break;
    }
  }
  const std::array<int32_t, 4> want = {r, g, b, a};
  // An exact match among held entries wins over taking a free hole, so the same bytes are never
  // held twice.
  for (int32_t i = 0; i < ColorCount; ++i) {
    if (ColorInUse[i] && ColorBytes(Colors[i]) == want) return i;
  }
  // haveFree being false means every entry below ColorCount is held. The distance is the sum of
  // squared byte differences: held (12, 20, 30, 255) against wanted (10, 20, 30, 255) gives 4.
  if (!haveFree && ColorCount >= MaxColors) {
    // No room: the nearest colour held, lowest index on a tie.
    int32_t best = 0;
    int64_t bestDist = INT64_MAX;
    for (int32_t i = 0; i < ColorCount; ++i) {
      if (!ColorInUse[i]) continue;
      const std::array<int32_t, 4> have = ColorBytes(Colors[i]);
      int64_t dist = 0;
      for (int k = 0; k < 4; ++k) {
        const int64_t d = static_cast<int64_t>(have[k]) - want[k];
        dist += d * d;
      }
      if (dist < bestDist) {
        bestDist = dist;
        best = i;
      }
    }
    ReportPaletteFull(r, g, b, a, best);
    return best;
  }
  TRGBAColor& c = Colors[target];
  c.r = static_cast<float>(r) / 255.0f;
  c.g = static_cast<float>(g) / 255.0f;
  c.b = static_cast<float>(b) / 255.0f;
  c.a = static_cast<float>(a) / 255.0f;
  ColorInUse[target] = 1;
  // ColorCount grows only when appending; reusing a hole leaves it unchanged.
  if (!haveFree) ++ColorCount;
  return target;
}

void FreeColor(int32_t index) {
  // ColorCount is not lowered, so the freed entry becomes a hole that the next new colour reuses.
  // Faces that name this entry are not changed.
  if (index < 0 || index >= static_cast<int32_t>(Colors.size())) return;
  Colors[index] = TRGBAColor();
  ColorInUse[index] = 0;
}

// ---- transforms ---------------------------------------------------------------------

int32_t TransformRotateScaleModel(int32_t model, float tx, float ty, float tz, float ra, float rb, float rc,
                                  float sx, float sy, float sz) {
  int32_t start, end;
  if (!VertexRange(model, start, end)) return 0;
  vector3d p;
  // Each vertex is scaled per axis, rotated, then translated, with ty subtracted from y. Vertex
  // (1, 2, 3), scale 2, no rotation and t (10, 5, 0) gives (12, -1, 6).
  for (int32_t v = start; v <= end; ++v) {
    const TVertexSel& s = Vertexes[v];
    p.x = static_cast<double>(s.x) * sx;
    p.y = static_cast<double>(s.y) * sy;
    p.z = static_cast<double>(s.z) * sz;
    XYZRotate(p, p, ra, rb, rc);
    StoreR(v, p.x + tx, p.y - ty, p.z + tz);
  }
  return 0;
}

int32_t TransformRotateScaleGroup(int32_t model, float tx, float ty, float tz, float r1a, float r1b, float r1c,
                                  float s1x, float s1y, float s1z, float r2a, float r2b, float r2c, float mx,
                                  float my, float mz, float r3a, float r3b, float r3c, float s2x, float s2y,
                                  float s2z) {
  int32_t start, end;
  if (!VertexRange(model, start, end)) return 0;
  vector3d p;
  // The steps run in order: rotate by r2, scale by s2 and offset by m, rotate by r3, scale by s1,
  // rotate by r1, then add t. Unlike TransformRotateScaleModel, ty is added to y here.
  for (int32_t v = start; v <= end; ++v) {
    const TVertexSel& s = Vertexes[v];
    p.x = s.x;
    p.y = s.y;
    p.z = s.z;
    XYZRotate(p, p, r2a, r2b, r2c);
    p.x = p.x * s2x + mx;
    p.y = p.y * s2y + my;
    p.z = p.z * s2z + mz;
    XYZRotate(p, p, r3a, r3b, r3c);
    p.x *= s1x;
    p.y *= s1y;
    p.z *= s1z;
    XYZRotate(p, p, r1a, r1b, r1c);
    StoreR(v, p.x + tx, p.y + ty, p.z + tz);
  }
  return 0;
}

int32_t TransformModel(int32_t model, float px, float py, float pz, float scale, float posScale) {
  if (model < 0) return 0;
  int32_t start, end;
  if (!VertexRange(model, start, end)) return 0;
  // The result is p × posScale plus the vertex × scale, with the vertex's y subtracted. p (1, 1,
  // 1), posScale 10, vertex (2, 3, 4) and scale 0.5 give (11, 8.5, 12).
  for (int32_t v = start; v <= end; ++v) {
    const TVertexSel& s = Vertexes[v];
    StoreR(v, static_cast<double>(px) * posScale + static_cast<double>(s.x) * scale,
           static_cast<double>(py) * posScale - static_cast<double>(s.y) * scale,
           static_cast<double>(pz) * posScale + static_cast<double>(s.z) * scale);
  }
  return 0;
}

int32_t RotateScaleModel(int32_t model, float px, float py, float pz, float r1a, float r1b, float r1c, float r2a,
                         float r2b, float r2c, float sx, float sy, float sz, float zoom) {
  int32_t start, end;
  if (!VertexRange(model, start, end)) return 0;
  double m1[16], m2[16];
  // Both matrices are built once, outside the vertex loop.
  EulerMatrix(m1, r1a, r1b, r1c);
  EulerMatrix(m2, r2a, r2b, r2c);
  double w[4];
  for (int32_t v = start; v <= end; ++v) {
    const TVertexSel& s = Vertexes[v];
    w[0] = static_cast<double>(s.x) * sx;
    // y is negated before the first rotation, and w[3] is set to 0 for every vertex.
    w[1] = -static_cast<double>(s.y) * sy;
    w[2] = static_cast<double>(s.z) * sz;
    w[3] = 0;
    VectorMatrixMultiply(w, m1);
    w[0] += px;
    w[1] += py;
    w[2] += pz;
    VectorMatrixMultiply(w, m2);
    // Position is added between the two rotations, so m2 turns the offset as well; zoom scales the
    // final result.
    StoreR(v, zoom * w[0], zoom * w[1], zoom * w[2]);
  }
  return 0;
}

int32_t RotateScaleModelNormals(float px, float py, float pz, float ax, float ay, float az, float nx, float ny,
                                float nz) {
  double m[16];
  EulerMatrix(m, ax, ay, az);
  // Vertices are not touched. The vector is rotated by the same Euler mapping, offset by p, and
  // left in the vectorNormal globals.
  double w[4] = {nx, ny, nz, 0};
  VectorMatrixMultiply(w, m);
  vectorNormalX = static_cast<float>(w[0] + px);
  vectorNormalY = static_cast<float>(w[1] + py);
  vectorNormalZ = static_cast<float>(w[2] + pz);
  return 0;
}

bool IsSelectedFace(int32_t face) {
  // Checked against both face arrays so that the FaceSelect read further down stays inside.
  if (face < 0 || face >= static_cast<int32_t>(FaceVerts.size()) || face >= static_cast<int32_t>(FaceSelect.size()))
    return false;
  const TFaceVertex& f = FaceVerts[face];
  const int32_t n = static_cast<int32_t>(Vertexes.size());
  if (f.v1 < 0 || f.v1 >= n || f.v2 < 0 || f.v2 >= n || f.v3 < 0 || f.v3 >= n) return false;
  // Vertex sel values are tried first; the corner flags are only a fallback. Corners with sel 1,
  // 1, 0 but flags 1, 1, 1 still count as selected.
  if (Vertexes[f.v1].sel != 0 && Vertexes[f.v2].sel != 0 && Vertexes[f.v3].sel != 0) return true;
  const TFaceVertex& c = FaceSelect[face];
  return c.v1 != 0 && c.v2 != 0 && c.v3 != 0;
}
