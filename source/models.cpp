/*
 * Builds and fills the editor's model store: a table of built-in models is decoded at start-up,
 * object and group models can be built from given data, and model files are read and written as
 * chunked RIFF-style streams. TmodelData keeps the cursors (ModelPtr, VertexPos, FacePos and the
 * rest) that place each model's vertices and faces into the shared global arrays. Object models
 * are made by calling its steps in one order: ModelBegin, VertexBegin, AddVertex with IncVertex,
 * VertexEnd, FaceBegin, AddFace with IncFace, FaceEnd, ModelEnd. PendingModel wraps that sequence
 * so that a half-made model can be taken back, which the file reader uses whenever a file breaks
 * off. On saving, SaveCol and SaveColRef map palette indices to file colour numbers, and the
 * reader refills SaveColRef from each colour chunk.
 */
#include "models.h"

#include <algorithm>
#include <optional>
#include <string>

#include "files.h"
#include "modelgl.h"

// One builder for the program, made by the first InitModelsUnit and replaced by ResetModelsUnit.
std::unique_ptr<TmodelData> ModelData;

// ---- built-in model table --------------------------------------------------------

namespace {

// One table cell. Numbers are kept as double, but Float cells pass through float first so they
// equal what ReadTableFloat gives back.
struct TableValue {
  enum Kind { Int, Float, Str } kind;
  double num;
  const char* str;
};

// Every marker lies at or below kTableEnd and is exact as a float, so Init can compare them with
// values read as float; a section loop skips any cell at or below kTableEnd other than its own end
// marker.
constexpr int32_t kModelStart = -999999;
constexpr int32_t kColorsStart = -999998;
constexpr int32_t kVertsStart = -999997;
constexpr int32_t kFacesStart = -999996;
constexpr int32_t kModelEnd = -999995;
constexpr int32_t kColorsEnd = -999994;
constexpr int32_t kVertsEnd = -999993;
constexpr int32_t kFacesEnd = -999992;
constexpr int32_t kTableEnd = -999991;

#define MK(v) TableValue{TableValue::Int, static_cast<double>(v), nullptr}
#define FL(v) TableValue{TableValue::Float, static_cast<double>(static_cast<float>(v)), nullptr}
// A model begins with the start marker followed by its name cell.
#define NAME(s) MK(kModelStart), TableValue{TableValue::Str, 0, s}
#define COL(r, g, b, a) FL(r), FL(g), FL(b), FL(a)
#define VTX(x, y, z) FL(x), FL(y), FL(z)
// Three corner numbers counted from the model's first vertex, then one number into the model's own
// colour list, used for all three corners.
#define TRI(a, b, c, n) MK(a), MK(b), MK(c), MK(n)

// Each model lists colours, vertices and faces between markers. The single-axis models give every
// triangle twice with opposite winding, e.g. (0, 1, 2) and (0, 2, 1), so both sides survive
// back-face culling.
const TableValue kBuiltInModels[] = {
    NAME("axis"),
    MK(kColorsStart), COL(1, 0, 0, 1), COL(0, 1, 0, 1), COL(0, 0, 1, 1), MK(kColorsEnd),
    MK(kVertsStart),
    VTX(0.02, 0, 0), VTX(-0.02, 0, 0), VTX(0, 1, 0), VTX(0.12, 0.75, 0), VTX(-0.12, 0.75, 0),
    VTX(0, 0.02, 0), VTX(0, -0.02, 0), VTX(1, 0, 0), VTX(0.75, 0.12, 0), VTX(0.75, -0.12, 0),
    VTX(0, 0, 0.02), VTX(0, 0, -0.02), VTX(0, 1, 0), VTX(0, 0.75, 0.12), VTX(0, 0.75, -0.12),
    VTX(0, 0, 0.02), VTX(0, 0, -0.02), VTX(1, 0, 0), VTX(0.75, 0, 0.12), VTX(0.75, 0, -0.12),
    VTX(0.02, 0, 0), VTX(-0.02, 0, 0), VTX(0, 0, 1), VTX(0.12, 0, 0.75), VTX(-0.12, 0, 0.75),
    VTX(0, 0.02, 0), VTX(0, -0.02, 0), VTX(0, 0, 1), VTX(0, 0.12, 0.75), VTX(0, -0.12, 0.75),
    MK(kVertsEnd),
    MK(kFacesStart),
    TRI(0, 1, 2, 1), TRI(2, 3, 4, 1), TRI(5, 6, 7, 0), TRI(7, 8, 9, 0), TRI(10, 11, 12, 1), TRI(12, 13, 14, 1),
    TRI(15, 16, 17, 0), TRI(17, 18, 19, 0), TRI(20, 21, 22, 2), TRI(22, 23, 24, 2), TRI(25, 26, 27, 2),
    TRI(27, 28, 29, 2),
    MK(kFacesEnd), MK(kModelEnd),

    NAME("z axis"),
    MK(kColorsStart), COL(0, 0, 1, 1), MK(kColorsEnd),
    MK(kVertsStart),
    VTX(0.02, 0, 0), VTX(-0.02, 0, 0), VTX(0, 0, 1), VTX(0.12, 0, 0.75), VTX(-0.12, 0, 0.75),
    VTX(0, 0.02, 0), VTX(0, -0.02, 0), VTX(0, 0, 1), VTX(0, 0.12, 0.75), VTX(0, -0.12, 0.75),
    MK(kVertsEnd),
    MK(kFacesStart),
    TRI(0, 1, 2, 0), TRI(2, 3, 4, 0), TRI(5, 6, 7, 0), TRI(7, 8, 9, 0),
    TRI(0, 2, 1, 0), TRI(2, 4, 3, 0), TRI(5, 7, 6, 0), TRI(7, 9, 8, 0),
    MK(kFacesEnd), MK(kModelEnd),

    NAME("y axis"),
    MK(kColorsStart), COL(0, 1, 0, 1), MK(kColorsEnd),
    MK(kVertsStart),
    VTX(0.02, 0, 0), VTX(-0.02, 0, 0), VTX(0, 1, 0), VTX(0.12, 0.75, 0), VTX(-0.12, 0.75, 0),
    VTX(0, 0, 0.02), VTX(0, 0, -0.02), VTX(0, 1, 0), VTX(0, 0.75, 0.12), VTX(0, 0.75, -0.12),
    MK(kVertsEnd),
    MK(kFacesStart),
    TRI(0, 1, 2, 0), TRI(2, 3, 4, 0), TRI(5, 6, 7, 0), TRI(7, 8, 9, 0),
    TRI(0, 2, 1, 0), TRI(2, 4, 3, 0), TRI(5, 7, 6, 0), TRI(7, 9, 8, 0),
    MK(kFacesEnd), MK(kModelEnd),

    NAME("x axis"),
    MK(kColorsStart), COL(1, 0, 0, 1), MK(kColorsEnd),
    MK(kVertsStart),
    VTX(0, 0.02, 0), VTX(0, -0.02, 0), VTX(1, 0, 0), VTX(0.75, 0.12, 0), VTX(0.75, -0.12, 0),
    VTX(0, 0, 0.02), VTX(0, 0, -0.02), VTX(1, 0, 0), VTX(0.75, 0, 0.12), VTX(0.75, 0, -0.12),
    MK(kVertsEnd),
    MK(kFacesStart),
    TRI(0, 1, 2, 0), TRI(2, 3, 4, 0), TRI(5, 6, 7, 0), TRI(7, 8, 9, 0),
    TRI(0, 2, 1, 0), TRI(2, 4, 3, 0), TRI(5, 7, 6, 0), TRI(7, 9, 8, 0),
    MK(kFacesEnd), MK(kModelEnd),

    NAME("center axis"),
    MK(kColorsStart),
    COL(0.8, 0.8, 0.5, 0.75), COL(0.8, 0.4, 0.4, 0.75), COL(0.4, 0.8, 0.4, 0.75), COL(0.4, 0.4, 0.8, 0.75),
    MK(kColorsEnd),
    MK(kVertsStart),
    VTX(0.2, 0, 0), VTX(0, 0.2, 0), VTX(0, 0, 0.2), VTX(0, 0, 0), VTX(0.16, 0.02, 0), VTX(0.16, -0.02, 0),
    VTX(0.16, 0, 0.02), VTX(0.16, 0, -0.02), VTX(0, 0.16, 0.02), VTX(0, 0.16, -0.02), VTX(0.02, 0.16, 0),
    VTX(-0.02, 0.16, 0), VTX(0.02, 0, 0.16), VTX(-0.02, 0, 0.16), VTX(0, 0.02, 0.16), VTX(0, -0.02, 0.16),
    MK(kVertsEnd),
    MK(kFacesStart),
    TRI(3, 3, 0, 0), TRI(3, 3, 1, 0), TRI(3, 3, 2, 0), TRI(0, 4, 5, 1), TRI(0, 6, 7, 1), TRI(1, 8, 9, 2),
    TRI(1, 10, 11, 2), TRI(2, 12, 13, 3), TRI(2, 14, 15, 3),
    MK(kFacesEnd), MK(kModelEnd),

    NAME("tree"),
    MK(kColorsStart), COL(0.089854, 0.813333, 0.094044, 1), COL(0.389854, 0.213333, 0.194044, 1), MK(kColorsEnd),
    MK(kVertsStart),
    VTX(0, 0, 0.15), VTX(0.07, 0, 0.01), VTX(-0.08, 0, 0), VTX(0, 0.9, 0.07), VTX(-0.2, 0.4, -0.15),
    VTX(0.1, 0.4, -0.2), VTX(0, 0.501, 0),
    MK(kVertsEnd),
    MK(kFacesStart),
    TRI(2, 1, 3, 1), TRI(1, 0, 3, 1), TRI(0, 2, 3, 1), TRI(4, 5, 6, 0),
    MK(kFacesEnd), MK(kModelEnd),

    MK(kTableEnd),
};

#undef MK
#undef FL
#undef NAME
#undef COL
#undef VTX
#undef TRI

constexpr size_t kTableSize = sizeof(kBuiltInModels) / sizeof(kBuiltInModels[0]);
// Shared read cursor into the table; InitModelsUnit and ResetModelsUnit rewind it before Init.
size_t tableRead = 0;

// Reading past the end gives the table-end marker.
const TableValue& NextValue() {
  static const TableValue end{TableValue::Int, static_cast<double>(kTableEnd), nullptr};
  // Past the last cell the table-end marker is returned instead of reading outside the array.
  return tableRead < kTableSize ? kBuiltInModels[tableRead++] : end;
}
// A string cell reads as 0.
float ReadTableFloat() { return static_cast<float>(NextValue().num); }
int32_t ReadTableInt() { return static_cast<int32_t>(NextValue().num); }
String ReadTableString() {
  const TableValue& v = NextValue();
  // Any cell that is not a string gives an empty String.
  return v.kind == TableValue::Str ? S(v.str) : String();
}

// Truncates: 1.0 gives 255, 0.8 gives 204, 0.5 gives 127.
int32_t ColorByte(float c) { return static_cast<int32_t>(c * 255.0f); }

}  // namespace

// ---- builder ----------------------------------------------------------------------

TmodelData::TmodelData() = default;

// VertexPtr, FacePtr and ColorPtr record where this model's data starts; AddFace later adds
// VertexPtr to each local corner number. Whatever model was in the slot is replaced, every
// animation channel starts engaged, and ModelPtr becomes the slot so the Begin and End calls that
// follow write into this model.
int32_t TmodelData::ModelBegin(int32_t slot, const String& name, int32_t kind) {
  ModelPtr = slot;
  VertexPtr = VertexPos;
  FacePtr = FacePos;
  ColorPtr = ColorPos;
  auto m = std::make_unique<TModel>();
  m->name = name;
  m->nType = kind;
  m->Axis = TVertex(0, 0, 0);
  for (auto& anim : m->AnimModel) anim.emplace();
  Models[slot] = std::move(m);
  return 0;
}

// ObjectCount takes ModelPos before it advances, and ModelPtr moves one past the model's slot.
int32_t TmodelData::ModelEnd() {
  ObjectCount = ModelPos;
  ++ModelPos;
  ++ModelPtr;
  return 0;
}

// Floats from 0 to 1 become bytes as ColorByte does; AddColor's result is what callers keep as the
// palette index.
int32_t TmodelData::AddColorf(float r_, float g_, float b_, float a_) {
  return AddColor(ColorByte(r_), ColorByte(g_), ColorByte(b_), ColorByte(a_));
}

int32_t TmodelData::AddColori(int32_t r_, int32_t g_, int32_t b_, int32_t a_) { return AddColor(r_, g_, b_, a_); }

// Writes at index without advancing; IncVertex moves the cursor. The three other vertex arrays are
// reset at the same index.
int32_t TmodelData::AddVertex(int32_t index, float x, float y_, float z_) {
  TVertexSel v;
  v.x = x;
  v.y = y_;
  v.z = z_;
  Vertexes[index] = v;
  TVertexes[index] = TVertex();
  RVertexes[index] = TVertex();
  AVertexes[index] = TVertex();
  return 0;
}

int32_t TmodelData::IncVertex() {
  ++VertexPos;
  return 0;
}

int32_t TmodelData::VertexBegin() {
  if (TModel* m = GetModel(ModelPtr)) m->VertexStart = VertexPos;
  return 0;
}

int32_t TmodelData::VertexEnd() {
  // VertexEnd is VertexPos - 1, so a model without vertices gets an end one below its start, an
  // empty range.
  if (TModel* m = GetModel(ModelPtr)) m->VertexEnd = VertexPos - 1;
  return 0;
}

int32_t TmodelData::AddFace(int32_t index, int32_t base, float a_, float b_, float c_, int32_t c1, int32_t c2,
                            int32_t c3) {
  FaceVerts[index] = TFaceVertex();
  FaceSelect[index] = TFaceVertex();
  FaceCols[index] = TFaceColor();
  FaceVisible[index] = 1;
  TFaceVertex& f = FaceVerts[index];
  f.v1 = static_cast<int32_t>(static_cast<float>(base) + a_);
  f.v2 = static_cast<int32_t>(static_cast<float>(base) + b_);
  f.v3 = static_cast<int32_t>(static_cast<float>(base) + c_);
  TFaceColor& fc = FaceCols[index];
  fc.col1 = c1;
  fc.col2 = c2;
  fc.col3 = c3;
  return 0;
}

int32_t TmodelData::IncFace() {
  ++FacePos;
  // FaceCount counts every face added, across all models.
  ++FaceCount;
  return 0;
}

int32_t TmodelData::FaceBegin() {
  if (TModel* m = GetModel(ModelPtr)) m->FaceStart = FacePos;
  return 0;
}

int32_t TmodelData::FaceEnd() {
  // FaceEnd is FacePos - 1, so a model without faces gets the empty range that FaceRangeInside
  // accepts.
  if (TModel* m = GetModel(ModelPtr)) m->FaceEnd = FacePos - 1;
  return 0;
}

// Each outer pass reads one cell; a start marker opens a model at ModelPtr and its sections are
// read until the model end or table end marker. ModelEnd runs once per pass, including the pass
// that reads kTableEnd, so with ModelPtr starting at p the six table models fill slots p to p+5
// and leave ModelPtr at p+7: the next free slot is ModelPtr - 1, the rule PendingModel and
// FreeSlotAvailable use.
int32_t TmodelData::Init() {
  PaletteFullReport report;
  for (;;) {
    data = ReadTableFloat();
    const float first = data;
    if (first == kModelStart) {
      txt = ReadTableString();
      ModelBegin(ModelPtr, txt, ModelObject);
      do {
        data = ReadTableFloat();
        if (data == kColorsStart) {
          // colpos maps the model's own colour numbers to palette indices; ColorPos restarts at 0
          // in each colour section.
          ColorPos = 0;
          for (float v; (v = ReadTableFloat()) != kColorsEnd;) {
            if (v <= kTableEnd) continue;
            r = v;
            g = ReadTableFloat();
            b = ReadTableFloat();
            a = ReadTableFloat();
            colpos[ColorPos] = AddColori(ColorByte(r), ColorByte(g), ColorByte(b), ColorByte(a));
            ++ColorPos;
          }
        } else if (data == kVertsStart) {
          VertexBegin();
          for (float v; (v = ReadTableFloat()) != kVertsEnd;) {
            if (v <= kTableEnd) continue;
            y = ReadTableFloat();
            z = ReadTableFloat();
            AddVertex(VertexPos, v, y, z);
            IncVertex();
          }
          VertexEnd();
        } else if (data == kFacesStart) {
          FaceBegin();
          for (float v; (v = ReadTableFloat()) != kFacesEnd;) {
            if (v <= kTableEnd) continue;
            v2 = ReadTableFloat();
            v3 = ReadTableFloat();
            col = ReadTableInt();
            // All three corners take the face's one colour.
            AddFace(FacePos, VertexPtr, v, v2, v3, colpos[col], colpos[col], colpos[col]);
            IncFace();
          }
          FaceEnd();
        }
      } while (data != kModelEnd && data != kTableEnd);
    }
    ModelEnd();
    if (first == kTableEnd) break;
  }
  return 0;
}

// The body runs once per process. The cursor is rewound on both sides of InitModelGLUnit so that
// Init starts at the first cell.
int32_t InitModelsUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  tableRead = 0;
  InitModelGLUnit();
  tableRead = 0;
  if (!ModelData) ModelData = std::make_unique<TmodelData>();
  ModelData->Init();
  return 0;
}

// Wipes the store, makes sure the one-time start-up has run, wipes again, then decodes the table
// into a new builder whose cursors are at their defaults.
void ResetModelsUnit() {
  ResetModelDefineUnit();  // the first start-up then builds into a fresh store too
  InitModelsUnit();
  ResetModelDefineUnit();
  tableRead = 0;
  ModelData = std::make_unique<TmodelData>();
  ModelData->Init();
}

// ---- models that are begun and may have to be taken back ------------------------------

namespace {

// A snapshot of the builder's cursors and the global face and object counts, enough for Drop to
// put them all back.
struct Cursor {
  int32_t ModelPtr, ColorPtr, VertexPtr, FacePtr, ModelPos, ColorPos, VertexPos, FacePos;
  int32_t faceCount, objectCount;
};

Cursor SaveCursor(const TmodelData& d) {
  return {d.ModelPtr, d.ColorPtr, d.VertexPtr, d.FacePtr, d.ModelPos, d.ColorPos, d.VertexPos, d.FacePos,
          FaceCount, ObjectCount};
}

// A model being made in the next free slot. Drop() puts the store and the
// builder's cursors back as they were before Begin().
class PendingModel {
 public:
  explicit PendingModel(TmodelData& d) : d_(d) {}

  // Takes the next free slot, ModelPtr - 1; callers check FreeSlotAvailable first. The slot's old
  // model is moved out and held until Keep or Drop.
  int32_t Begin(const String& name, int32_t kind) {
    slot_ = d_.ModelPtr - 1;
    before_ = SaveCursor(d_);
    previous_ = std::move(Models[slot_]);
    open_ = true;
    d_.ModelBegin(slot_, name, kind);
    return slot_;
  }

  // The model is complete: close it the way the file reader does, so that
  // ModelPtr - 1 is again the next free slot.
  void End() {
    // ModelBegin set ModelPtr to the slot, and ModelEnd plus the extra step leave it two past:
    // slot 6 gives ModelPtr 8, so ModelPtr - 1 = 7 is the next free slot.
    d_.ModelEnd();
    ++d_.ModelPtr;
  }

  // Frees the replaced model and makes any later Drop do nothing.
  void Keep() {
    open_ = false;
    previous_.reset();
  }

  // Clears the vertices and faces written since Begin, within the array limits, puts the old model
  // back in the slot and restores every cursor and count. Does nothing when no model is open.
  void Drop() {
    if (!open_) return;
    open_ = false;
    for (int32_t v = before_.VertexPos; v < d_.VertexPos && v < MaxVertexes; ++v) {
      Vertexes[v] = TVertexSel();
      TVertexes[v] = RVertexes[v] = AVertexes[v] = TVertex();
    }
    for (int32_t f = before_.FacePos; f < d_.FacePos && f < MaxFaces; ++f) {
      FaceVerts[f] = FaceSelect[f] = TFaceVertex();
      FaceCols[f] = TFaceColor();
      FaceVisible[f] = 0;
    }
    Models[slot_] = std::move(previous_);
    d_.ModelPtr = before_.ModelPtr;
    d_.ColorPtr = before_.ColorPtr;
    d_.VertexPtr = before_.VertexPtr;
    d_.FacePtr = before_.FacePtr;
    d_.ModelPos = before_.ModelPos;
    d_.ColorPos = before_.ColorPos;
    d_.VertexPos = before_.VertexPos;
    d_.FacePos = before_.FacePos;
    FaceCount = before_.faceCount;
    ObjectCount = before_.objectCount;
  }

  bool IsOpen() const { return open_; }
  int32_t Slot() const { return slot_; }
  // Valid only while the slot holds a model, as it does from Begin until a Drop.
  TModel& Model() { return *Models[slot_]; }

 private:
  TmodelData& d_;
  Cursor before_{};
  int32_t slot_ = NoModel;
  std::unique_ptr<TModel> previous_;
  bool open_ = false;
};

// ModelPtr 0 gives slot -1, which is refused.
bool FreeSlotAvailable(const TmodelData& d) { return d.ModelPtr - 1 >= 0 && d.ModelPtr - 1 < MaxModels; }

bool IsObjectModel(int32_t slot) {
  const TModel* m = GetModel(slot);
  return m && m->nType == ModelObject;
}

// Puts the instances into a group model just made and fills empty channels.
void FillGroup(TModel& group, const std::vector<TGroup>& instances) {
  // Instance i goes to entry i; both callers keep the count within MaxGroupObjects. With no
  // instances ListOpen and GroupObjectCount stay as made.
  for (size_t i = 0; i < instances.size(); ++i) {
    auto& entry = group.GroupObjects[i];
    entry = instances[i];
    for (auto& anim : entry->AnimGroup)
      if (!anim) anim.emplace();
    group.ListOpen = 1;
    ++group.GroupObjectCount;
  }
}

}  // namespace

// Every check runs before anything is written, so NoModel leaves store and palette unchanged: room
// for the vertices and faces (summed in 64 bits), colour bytes 0 to 255, corners inside the
// model's own vertex list and colour numbers inside its colour list. Returns the new slot.
int32_t BuildObjectModel(TmodelData& d, const TBuildModel& model) {
  const int64_t nv = static_cast<int64_t>(model.vertices.size());
  const int64_t nf = static_cast<int64_t>(model.faces.size());
  const int64_t nc = static_cast<int64_t>(model.colors.size());
  if (!FreeSlotAvailable(d) || d.VertexPos < 0 || d.FacePos < 0 || d.VertexPos + nv > MaxVertexes ||
      d.FacePos + nf > MaxFaces)
    return NoModel;
  for (const TBuildColor& c : model.colors) {
    for (int32_t byte : {c.r, c.g, c.b, c.a})
      if (byte < 0 || byte > 255) return NoModel;
  }
  for (const TBuildFace& f : model.faces) {
    for (int32_t v : {f.v1, f.v2, f.v3})
      if (v < 0 || v >= nv) return NoModel;
    for (int32_t c : {f.c1, f.c2, f.c3})
      if (c < 0 || c >= nc) return NoModel;
  }
  std::vector<int32_t> palette;
  {
    PaletteFullReport report;
    // palette[k] is where colour k went; a face colour c1 of 2 is stored as palette[2].
    for (const TBuildColor& c : model.colors) palette.push_back(d.AddColori(c.r, c.g, c.b, c.a));
  }
  PendingModel pending(d);
  const int32_t slot = pending.Begin(model.name, ModelObject);
  d.VertexBegin();
  for (const TBuildVertex& v : model.vertices) {
    d.AddVertex(d.VertexPos, v.x, v.y, v.z);
    d.IncVertex();
  }
  d.VertexEnd();
  d.FaceBegin();
  for (const TBuildFace& f : model.faces) {
    d.AddFace(d.FacePos, d.VertexPtr, static_cast<float>(f.v1), static_cast<float>(f.v2), static_cast<float>(f.v3),
              palette[f.c1], palette[f.c2], palette[f.c3]);
    d.IncFace();
  }
  d.FaceEnd();
  pending.End();
  pending.Keep();
  return slot;
}

// Each instance must name an existing object model; the group gets no vertex or face sections.
int32_t BuildGroupModel(TmodelData& d, const String& name, const std::vector<TGroup>& instances) {
  if (!FreeSlotAvailable(d) || instances.size() > static_cast<size_t>(MaxGroupObjects)) return NoModel;
  for (const TGroup& g : instances)
    if (!IsObjectModel(g.Model)) return NoModel;
  PendingModel pending(d);
  const int32_t slot = pending.Begin(name, ModelGroup);
  pending.End();
  FillGroup(pending.Model(), instances);
  pending.Keep();
  return slot;
}

// ---- reader -----------------------------------------------------------------------------

namespace {

// These ids carry model data; any other chunk id is passed over by its size.
const char* const kDataChunks[] = {"cols", "name", "anim", "mat1", "mat2", "vert",
                                   "face", "grup", "grp2", "grp3", "grp4"};

bool IsDataChunk(const std::string& id) {
  for (const char* c : kDataChunks)
    if (id == c) return true;
  return false;
}

// Group chunk versions: 1 "grup", 2 "grp2", 3 "grp3", 4 "grp4"; 0 for others.
int GroupVersion(const std::string& id) {
  if (id == "grup") return 1;
  if (id == "grp2") return 2;
  if (id == "grp3") return 3;
  if (id == "grp4") return 4;
  return 0;
}

// Bytes per group record: version 1 is index, visibility and four three-float vectors, 4 + 4 + 48
// = 56; version 2 adds six flags for 80; version 3 adds 100 bytes of animation for 180; version 4
// adds alpha, material, data1 and data2 for 196. Entry 0 is never asked for by Group.
int32_t GroupRecordLength(int version) {
  static const int32_t lengths[] = {0, 56, 80, 180, 196};
  return lengths[version];
}

void ReadAnim(TStream& s, TAnim& a) {
  a.speed = s.ReadInt();
  a.fSpeed = s.ReadFloat();
  a.wave = s.ReadInt();
  a.reverse = s.ReadInt();
  a.send = s.ReadInt();
}

void ReadVector(TStream& s, TVertex& v) {
  v.x = s.ReadFloat();
  v.y = s.ReadFloat();
  v.z = s.ReadFloat();
}

// Six ints, 24 bytes; WriteFlags writes these and then the four fields of a "mat2" chunk.
void ReadFlags(TStream& s, TSurfaceFields& m) {
  m.isLight = s.ReadInt();
  m.isFauxLight = s.ReadInt();
  m.isGlass = s.ReadInt();
  m.castShadow = s.ReadInt();
  m.reflect = s.ReadInt();
  m.shine = s.ReadInt();
}

// Reads one instance record; returns its object index.
int32_t ReadGroupRecord(TStream& s, int version, TGroup& g) {
  // Later versions insert their fields before the four vectors, and the animation channels must be
  // engaged before a version 3 or 4 read. The returned index is checked by the caller.
  const int32_t index = s.ReadInt();
  g.Visible = s.ReadInt();
  if (version >= 3)
    for (auto& anim : g.AnimGroup) ReadAnim(s, *anim);
  if (version >= 2) ReadFlags(s, g);
  if (version >= 4) {
    g.alpha = s.ReadFloat();
    g.material = s.ReadInt();
    g.data1 = s.ReadInt();
    g.data2 = s.ReadInt();
  }
  ReadVector(s, g.Scale);
  ReadVector(s, g.Rotate);
  ReadVector(s, g.BRotate);
  ReadVector(s, g.Move);
  return index;
}

// One call of the reader.
class ModelFileReader {
 public:
  ModelFileReader(TmodelData& d, TStream& s, const String& path) : d_(d), s_(s), path_(path), open_(d) {}

  // True when the file ended inside a field: the models completed before
  // it are kept, but the file did not read to its end.
  bool EndedInsideAField() const { return streamError_; }

  // After "RIFF" and its size, which is read but not used, the stream is a run of chunks, each a
  // four-byte id and a size. The first chunk's size is not used either: reading goes on at the
  // next header, as the writer's "PLYM" header with size -1 needs. An end of file inside an id
  // ends reading normally; a StreamError from a short read drops any open model and returns the
  // last completed one.
  int32_t Run() {
    try {
      const String tag = s_.ReadString(4);
      s_.ReadInt();
      if (tag != u"RIFF") return NoModel;
      fileSize_ = s_.Size();
      int32_t units = 0;
      while (s_.Pos() < fileSize_) {
        std::string id;
        for (int i = 0; i < 4; ++i) {
          if (s_.Eof()) return Finish();
          id += static_cast<char>(s_.ReadByte());
        }
        const int32_t size = s_.ReadInt();
        if (!Act(id, size, units == 0)) break;
        ++units;
      }
    } catch (const StreamError& e) {
      open_.Drop();
      Print(std::string(e.what()) + ": " + Utf8(path_));
      streamError_ = true;
      return result_;
    }
    return Finish();
  }

 private:
  // A model the file leaves open is not kept.
  int32_t Finish() {
    open_.Drop();
    return result_;
  }

  // Bytes between the stream position and the end of the file.
  int64_t Left() const { return fileSize_ - s_.Pos(); }

  // One line about the file; the open model, if any, is not kept.
  void DropOpen(const std::string& why) {
    Print("Model file " + Utf8(path_) + ": " + why);
    open_.Drop();
  }

  // Ends reading at this chunk.
  bool Refuse(const std::string& why) {
    DropOpen(why);
    return false;
  }

  // Payload of `size` bytes passed over; a payload past the end of the file
  // is a short file.
  bool Skip(int32_t size) {
    if (size < 0) return Refuse("chunk size " + std::to_string(size) + " is negative");
    // A payload reaching past the end throws StreamError, which Run treats as a short file.
    if (size > Left()) throw StreamError();
    s_.Seek(s_.Pos() + size);
    return true;
  }

  void NeedBytes(int64_t n) {
    // Called before a chunk's loop, so a short file throws before any of its records are added.
    if (n > Left()) throw StreamError();
  }

  // Returns false when reading ends at this chunk.
  bool Act(const std::string& id, int32_t size, bool first) {
    // The first chunk must be neither "form" nor data, a later "PLYM" ends reading, data before a
    // "form" of version 1 or more ends reading, and model-field chunks with no open model are
    // skipped. "anim" and the "mat" chunks read fixed fields rather than their size.
    if (first) return !(id == "form" || IsDataChunk(id));
    if (id == "PLYM") return false;
    if (id == "form") {
      // The form payload is eight shorts, the 16 bytes WriteForm writes; only the first, the
      // version, is kept.
      version_ = s_.ReadShort();
      for (int i = 0; i < 7; ++i) s_.ReadShort();
      return true;
    }
    if (!IsDataChunk(id)) return Skip(size);
    if (version_ < 1) return false;
    if (id == "cols") return Cols();
    if (id == "name") return Name(size);
    if (const int version = GroupVersion(id)) return Group(version);
    if (!open_.IsOpen()) return Skip(size);
    TModel& m = open_.Model();
    if (id == "anim") {
      for (auto& anim : m.AnimModel) ReadAnim(s_, *anim);
    } else if (id == "mat1" || id == "mat2") {
      ReadFlags(s_, m);
      if (id == "mat2") {
        m.alpha = s_.ReadFloat();
        m.material = s_.ReadInt();
        m.data1 = s_.ReadInt();
        m.data2 = s_.ReadInt();
      }
    } else if (id == "vert") {
      return Vert(size);
    } else if (id == "face") {
      return Face(size);
    }
    return true;
  }

  // File colour k is added to the palette and its index kept in SaveColRef[k]; colors_ then bounds
  // face colour numbers. n = 3 needs 12 bytes after the count.
  bool Cols() {
    const int32_t n = s_.ReadInt();
    if (n < 0 || n > MaxSaveColors) return Refuse("colour count " + std::to_string(n) + " is out of range");
    NeedBytes(4 * static_cast<int64_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      const int32_t r = s_.ReadByte(), g = s_.ReadByte(), b = s_.ReadByte(), a = s_.ReadByte();
      SaveColRef[k] = d_.AddColori(r, g, b, a);
    }
    colors_ = n;
    return true;
  }

  // A name starts a new object model; one still open from an earlier name without faces is dropped
  // first.
  bool Name(int32_t size) {
    if (size < 0) return Refuse("name length " + std::to_string(size) + " is out of range");
    NeedBytes(size);
    const String name = s_.ReadString(size);
    open_.Drop();
    if (objects_ >= MaxFileObjects) return Refuse("more than 40 object models");
    if (!FreeSlotAvailable(d_)) return Refuse("no free model slot");
    open_.Begin(name, ModelObject);
    haveVerts_ = false;
    return true;
  }

  // size / 12 vertices are read and the leftover bytes passed over: size 100 gives 8 vertices and
  // skips 4. VertexBegin and VertexEnd write into the open model, since ModelPtr is its slot.
  bool Vert(int32_t size) {
    if (size < 0) return Refuse("vertex chunk size " + std::to_string(size) + " is negative");
    const int32_t count = size / 12;
    if (static_cast<int64_t>(d_.VertexPos) + count > MaxVertexes) return Refuse("too many vertices for the store");
    NeedBytes(size);
    d_.VertexBegin();
    for (int32_t i = 0; i < count; ++i) {
      const float x = s_.ReadFloat(), y = s_.ReadFloat(), z = s_.ReadFloat();
      d_.AddVertex(d_.VertexPos, x, y, z);
      d_.IncVertex();
    }
    d_.VertexEnd();
    s_.Seek(s_.Pos() + (size - 12 * count));
    haveVerts_ = true;
    return true;
  }

  // size / 24 faces: size 50 gives 2 and skips 2 bytes. A model with no "vert" chunk gets an empty
  // vertex range, so every corner is refused. This chunk completes the model: it is kept and its
  // slot becomes the next file object number.
  bool Face(int32_t size) {
    if (size < 0) return Refuse("triangle chunk size " + std::to_string(size) + " is negative");
    const int32_t count = size / 24;
    if (static_cast<int64_t>(d_.FacePos) + count > MaxFaces) return Refuse("too many triangles for the store");
    NeedBytes(size);
    if (!haveVerts_) {
      d_.VertexBegin();
      d_.VertexEnd();
    }
    const TModel& m = open_.Model();
    d_.FaceBegin();
    for (int32_t i = 0; i < count; ++i) {
      int32_t v[3], c[3];
      for (int32_t& x : v) x = s_.ReadInt();
      for (int32_t& x : c) x = s_.ReadInt();
      for (int32_t x : v) {
        // Corners are local to the model: with VertexPtr 100 and vertices 100 to 107, corner 7 is
        // vertex 107 and corner 8 is refused.
        const int64_t global = static_cast<int64_t>(d_.VertexPtr) + x;
        if (x < 0 || global < m.VertexStart || global > m.VertexEnd)
          return Refuse("corner " + std::to_string(x) + " names no vertex of its model");
      }
      for (int32_t x : c)
        if (x < 0 || x >= colors_) return Refuse("colour number " + std::to_string(x) + " is not in the colour list");
      d_.AddFace(d_.FacePos, d_.VertexPtr, static_cast<float>(v[0]), static_cast<float>(v[1]),
                 static_cast<float>(v[2]), SaveColRef[c[0]], SaveColRef[c[1]], SaveColRef[c[2]]);
      d_.IncFace();
    }
    d_.FaceEnd();
    s_.Seek(s_.Pos() + (size - 24 * count));
    const int32_t slot = open_.Slot();
    open_.End();
    open_.Keep();
    objectTable_[objects_++] = slot;
    result_ = slot;
    return true;
  }

  // All records are read and checked before the group is begun, so a refused record leaves no
  // group behind. Each record's object index must name a completed object model of this same file.
  bool Group(int version) {
    const int32_t length = s_.ReadInt();
    if (length < 0) return Refuse("group name length " + std::to_string(length) + " is out of range");
    NeedBytes(length);
    const String name = s_.ReadString(length);
    const int32_t count = s_.ReadInt();
    Print(std::string(version == 4 ? "Group4" : version == 3 ? "Group3" : version == 2 ? "Group2" : "Group1") +
          " objects=" + std::to_string(count));
    open_.Drop();
    if (count < 0 || count > MaxGroupObjects) return Refuse("group count " + std::to_string(count) + " is out of range");
    if (!FreeSlotAvailable(d_)) return Refuse("no free model slot");
    NeedBytes(static_cast<int64_t>(count) * GroupRecordLength(version));
    std::vector<TGroup> instances(static_cast<size_t>(count));
    for (TGroup& g : instances) {
      for (auto& anim : g.AnimGroup) anim.emplace();
      const int32_t index = ReadGroupRecord(s_, version, g);
      if (index < 0 || index >= objects_)
        return Refuse("group record names object " + std::to_string(index) + " of " + std::to_string(objects_));
      g.Model = objectTable_[index];
      g.Deleted = 0;
    }
    const int32_t slot = open_.Begin(name, ModelGroup);
    open_.End();
    FillGroup(open_.Model(), instances);
    open_.Keep();
    result_ = slot;
    return true;
  }

  TmodelData& d_;
  TStream& s_;
  String path_;
  PendingModel open_;
  int64_t fileSize_ = 0;
  // Stays -1 until a "form" chunk sets it.
  int32_t version_ = -1;
  int32_t result_ = NoModel;
  int32_t colors_ = 0;  // n of the latest "cols" chunk
  // File object number to slot, in the order the face chunks completed the models.
  std::array<int32_t, MaxFileObjects> objectTable_{};
  int32_t objects_ = 0;
  // Whether the open model has had a "vert" chunk.
  bool haveVerts_ = false;
  bool streamError_ = false;
};

}  // namespace

// NoModel when the file cannot be opened or no model completed; otherwise the slot of the last
// completed model. Models completed before a short read stay in the store, but "OK" is printed
// only when the file read through without one.
int32_t TmodelData::LoadModel(const String& path) {
  TStream s;
  if (!s.OpenRead(path)) return NoModel;
  int32_t result;
  bool failed;
  {
    PaletteFullReport report;
    ModelFileReader reader(*this, s, path);
    result = reader.Run();
    failed = reader.EndedInsideAField();
  }
  s.Close();
  if (result != NoModel && !failed) Print("OK");
  return result;
}

// ---- writer -----------------------------------------------------------------------------

namespace {

bool WritableObject(int32_t slot) {
  const TModel* m = GetModel(slot);
  // Only user slots holding object models with valid ranges are written.
  return slot >= FirstUserModel && m && m->nType == ModelObject && ModelRangesValid(*m);
}

void WriteChunkHeader(TStream& s, const char* id, int64_t size) {
  s.WriteString(S(id));
  // The size is stored in 32 bits.
  s.WriteInt(static_cast<int32_t>(size));
}

// The payload is eight shorts: version 1, the file kind, the model count, then five zeros.
void WriteForm(TStream& s, int32_t kind, int32_t count) {
  WriteChunkHeader(s, "form", 16);
  s.WriteShort(1);
  s.WriteShort(static_cast<uint16_t>(kind));
  s.WriteShort(static_cast<uint16_t>(count));
  for (int i = 0; i < 5; ++i) s.WriteShort(0);
}

// The payload is the count plus four bytes per colour, 4 + 4n; SaveCol[0] to SaveCol[n-1] must
// already be filled by GetColorCount.
void WriteColorList(TStream& s, int32_t n) {
  WriteChunkHeader(s, "cols", 4 + 4 * static_cast<int64_t>(n));
  s.WriteInt(n);
  for (int32_t k = 0; k < n; ++k) {
    for (int32_t byte : ColorBytes(Colors[SaveCol[k]])) s.WriteByte(static_cast<uint8_t>(byte & 255));
  }
}

void WriteAnim(TStream& s, const std::optional<TAnim>& anim) {
  // An empty channel is written as a default TAnim, so every channel takes its full 20 bytes.
  const TAnim a = anim.value_or(TAnim());
  s.WriteInt(a.speed);
  s.WriteFloat(a.fSpeed);
  s.WriteInt(a.wave);
  s.WriteInt(a.reverse);
  s.WriteInt(a.send);
}

void WriteVector(TStream& s, const TVertex& v) {
  s.WriteFloat(v.x);
  s.WriteFloat(v.y);
  s.WriteFloat(v.z);
}

// 40 bytes, the layout Act reads for "mat2" and ReadGroupRecord for a version 4 record.
void WriteFlags(TStream& s, const TSurfaceFields& m) {
  s.WriteInt(m.isLight);
  s.WriteInt(m.isFauxLight);
  s.WriteInt(m.isGlass);
  s.WriteInt(m.castShadow);
  s.WriteInt(m.reflect);
  s.WriteInt(m.shine);
  s.WriteFloat(m.alpha);
  s.WriteInt(m.material);
  s.WriteInt(m.data1);
  s.WriteInt(m.data2);
}

// A palette index out of range or without a file number is written as colour 0.
int32_t FileColorNumber(int32_t p) { return p >= 0 && p < MaxSaveColors && SaveColRef[p] >= 0 ? SaveColRef[p] : 0; }

int32_t Relative(int32_t v, int32_t start) {
  // Unsigned subtraction wraps instead of overflowing; vertex 105 of a model starting at 100 is
  // written as 5, which the reader adds back to its VertexPtr.
  return static_cast<int32_t>(static_cast<uint32_t>(v) - static_cast<uint32_t>(start));
}

void WriteName(TStream& s, const TModel& m) {
  WriteChunkHeader(s, "name", static_cast<int64_t>(m.name.size()));
  s.WriteString(m.name);
}

void WriteGeometry(TStream& s, const TModel& m) {
  // An empty range gives 0 records; 12 bytes per vertex and 24 per face, matching Vert and Face.
  const int64_t nv = std::max<int64_t>(0, static_cast<int64_t>(m.VertexEnd) - m.VertexStart + 1);
  WriteChunkHeader(s, "vert", 12 * nv);
  for (int64_t i = 0; i < nv; ++i) {
    const TVertexSel& v = Vertexes[m.VertexStart + i];
    s.WriteFloat(v.x);
    s.WriteFloat(v.y);
    s.WriteFloat(v.z);
  }
  const int64_t nf = std::max<int64_t>(0, static_cast<int64_t>(m.FaceEnd) - m.FaceStart + 1);
  WriteChunkHeader(s, "face", 24 * nf);
  for (int64_t i = 0; i < nf; ++i) {
    const TFaceVertex& f = FaceVerts[m.FaceStart + i];
    const TFaceColor& c = FaceCols[m.FaceStart + i];
    s.WriteInt(Relative(f.v1, m.VertexStart));
    s.WriteInt(Relative(f.v2, m.VertexStart));
    s.WriteInt(Relative(f.v3, m.VertexStart));
    s.WriteInt(FileColorNumber(c.col1));
    s.WriteInt(FileColorNumber(c.col2));
    s.WriteInt(FileColorNumber(c.col3));
  }
}

// The chunk order is what the reader needs: colours before faces, and the name opening the model
// before anim, mat2, vert and face. The form counts one model.
void WriteObjectFile(TStream& s, int32_t model, const TModel& m) {
  WriteForm(s, ModelFileObject, 1);
  WriteColorList(s, GetColorCount(model, 0));
  WriteName(s, m);
  WriteChunkHeader(s, "anim", 100);
  for (const auto& anim : m.AnimModel) WriteAnim(s, anim);
  WriteChunkHeader(s, "mat2", 40);
  WriteFlags(s, m);
  WriteGeometry(s, m);
}

// The instances a group file holds: present, not deleted, and naming an
// object model the file can carry.
std::vector<const TGroup*> WrittenInstances(const TModel& group) {
  std::vector<const TGroup*> out;
  for (const auto& g : group.GroupObjects)
    if (g && g->Deleted == 0 && WritableObject(g->Model)) out.push_back(&*g);
  return out;
}

// The colour list is the union over all written instances' models. Every user model's Saved is set
// to -1, then each distinct model's name and geometry is written once, numbered in write order,
// the order the reader numbers objects. Instances naming models A, B, A write objects 0 and 1 and
// records naming 0, 1, 0.
void WriteGroupFile(TStream& s, const TModel& group) {
  const std::vector<const TGroup*> instances = WrittenInstances(group);
  const int32_t count = static_cast<int32_t>(instances.size());
  WriteForm(s, ModelFileGroup, count);
  int32_t n = 0;
  for (const TGroup* g : instances) n = GetColorCount(g->Model, n);
  WriteColorList(s, n);
  for (int32_t slot = FirstUserModel; slot < MaxModels; ++slot)
    if (TModel* m = GetModel(slot)) m->Saved = -1;
  int32_t k = 0;
  for (const TGroup* g : instances) {
    TModel& m = *Models[g->Model];
    if (m.Saved != -1) continue;
    WriteName(s, m);
    WriteGeometry(s, m);
    m.Saved = k++;
  }
  // 4 for the name length, the name, 4 for the count, then 196 bytes per record.
  WriteChunkHeader(s, "grp4", 8 + static_cast<int64_t>(group.name.size()) + 196 * static_cast<int64_t>(count));
  s.WriteInt(static_cast<int32_t>(group.name.size()));
  s.WriteString(group.name);
  s.WriteInt(count);
  for (const TGroup* g : instances) {
    s.WriteInt(Models[g->Model]->Saved);
    s.WriteInt(g->Visible);
    for (const auto& anim : g->AnimGroup) WriteAnim(s, anim);
    WriteFlags(s, *g);
    WriteVector(s, g->Scale);
    WriteVector(s, g->Rotate);
    WriteVector(s, g->BRotate);
    WriteVector(s, g->Move);
  }
}

}  // namespace

int32_t NullColorBuffers() {
  // -1 marks an unmapped entry; GetColorCount maps only palette entries still at -1.
  std::fill(SaveCol.begin(), SaveCol.end(), -1);
  std::fill(SaveColRef.begin(), SaveColRef.end(), -1);
  return 0;
}

// Appends each palette index used by the model's faces and not yet mapped, from file number n on,
// and returns the new count; nothing is added past MaxSaveColors. Faces using palette 7, 7 and 3
// from n = 0 give SaveCol {7, 3} and return 2.
int32_t GetColorCount(int32_t model, int32_t n) {
  const TModel* m = GetModel(model);
  if (!m || !ModelRangesValid(*m)) return n;
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    const TFaceColor& c = FaceCols[f];
    for (int32_t p : {c.col1, c.col2, c.col3}) {
      if (p < 0 || p >= MaxColors || SaveColRef[p] != -1 || n >= MaxSaveColors) continue;
      SaveCol[n] = p;
      SaveColRef[p] = n;
      ++n;
    }
  }
  return n;
}

int32_t GetObjectCount(int32_t model) {
  // Counts the non-deleted members of a group; 0 for any other kind or an empty slot.
  const TModel* m = GetModel(model);
  if (!m || m->nType != ModelGroup) return 0;
  int32_t count = 0;
  for (const auto& g : m->GroupObjects)
    if (g && g->Deleted == 0) ++count;
  return count;
}

// 0 on success; -1 when an object model's ranges are invalid, the file cannot be opened, a write
// throws or closing fails. The RIFF and PLYM sizes are written as -1, which the reader does not
// use. A slot holding neither an object nor a group gives a file of the header alone.
int32_t SaveModel(int32_t model, const String& path) {
  const TModel* m = GetModel(model);
  if (m && m->nType == ModelObject && !ModelRangesValid(*m)) return -1;
  TStream s;
  if (!s.OpenWrite(path)) return -1;
  NullColorBuffers();
  try {
    s.WriteString(u"RIFF");
    s.WriteInt(-1);
    s.WriteString(u"PLYM");
    s.WriteInt(-1);
    if (m && m->nType == ModelObject) WriteObjectFile(s, model, *m);
    if (m && m->nType == ModelGroup) WriteGroupFile(s, *m);
  } catch (const StreamError&) {
    s.Close();
    return -1;
  }
  return s.Close() ? 0 : -1;
}
