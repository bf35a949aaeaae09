#include "models.h"

#include "modelgl.h"

std::unique_ptr<TmodelData> ModelData;

// ---- built-in model table --------------------------------------------------------

namespace {

struct TableValue {
  enum Kind { Int, Float, Str } kind;
  double num;
  const char* str;
};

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
#define NAME(s) MK(kModelStart), TableValue{TableValue::Str, 0, s}
#define COL(r, g, b, a) FL(r), FL(g), FL(b), FL(a)
#define VTX(x, y, z) FL(x), FL(y), FL(z)
#define TRI(a, b, c, n) MK(a), MK(b), MK(c), MK(n)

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
size_t tableRead = 0;

// Reading past the end gives the table-end marker.
const TableValue& NextValue() {
  static const TableValue end{TableValue::Int, static_cast<double>(kTableEnd), nullptr};
  return tableRead < kTableSize ? kBuiltInModels[tableRead++] : end;
}
float ReadTableFloat() { return static_cast<float>(NextValue().num); }
int32_t ReadTableInt() { return static_cast<int32_t>(NextValue().num); }
String ReadTableString() {
  const TableValue& v = NextValue();
  return v.kind == TableValue::Str ? S(v.str) : String();
}

int32_t ColorByte(float c) { return static_cast<int32_t>(c * 255.0f); }

}  // namespace

// ---- builder ----------------------------------------------------------------------

TmodelData::TmodelData() = default;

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

int32_t TmodelData::ModelEnd() {
  ObjectCount = ModelPos;
  ++ModelPos;
  ++ModelPtr;
  return 0;
}

int32_t TmodelData::AddColorf(float r_, float g_, float b_, float a_) {
  return AddColor(ColorByte(r_), ColorByte(g_), ColorByte(b_), ColorByte(a_));
}

int32_t TmodelData::AddColori(int32_t r_, int32_t g_, int32_t b_, int32_t a_) { return AddColor(r_, g_, b_, a_); }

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
  Models[ModelPtr]->VertexStart = VertexPos;
  return 0;
}

int32_t TmodelData::VertexEnd() {
  Models[ModelPtr]->VertexEnd = VertexPos - 1;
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
  ++FaceCount;
  return 0;
}

int32_t TmodelData::FaceBegin() {
  Models[ModelPtr]->FaceStart = FacePos;
  return 0;
}

int32_t TmodelData::FaceEnd() {
  Models[ModelPtr]->FaceEnd = FacePos - 1;
  return 0;
}

int32_t TmodelData::Init() {
  for (;;) {
    data = ReadTableFloat();
    const float first = data;
    if (first == kModelStart) {
      txt = ReadTableString();
      ModelBegin(ModelPtr, txt, ModelObject);
      do {
        data = ReadTableFloat();
        if (data == kColorsStart) {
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

void ResetModelsUnit() {
  InitModelsUnit();
  ResetModelDefineUnit();
  tableRead = 0;
  ModelData = std::make_unique<TmodelData>();
  ModelData->Init();
}

// ---- reader and writer (in progress) ---------------------------------------------

int32_t TmodelData::LoadModel(const String&) { return NoModel; }
int32_t BuildObjectModel(TmodelData&, const TBuildModel&) { return NoModel; }
int32_t BuildGroupModel(TmodelData&, const String&, const std::vector<TGroup>&) { return NoModel; }
int32_t SaveModel(int32_t, const String&) { return -1; }
int32_t NullColorBuffers() { return 0; }
int32_t GetColorCount(int32_t, int32_t n) { return n; }
int32_t GetObjectCount(int32_t) { return 0; }
