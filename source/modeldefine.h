// Model store: record types, the global fixed-capacity arrays, the palette
// and the vertex transforms that place a model's vertices into RVertexes.
//
// Contract:
// - The arrays exist from InitModelDefineUnit on and never change size.
//   Vertex, triangle and palette arrays hold values; an entry that was never
//   made holds its record's initial values. Models holds nullable records:
//   an empty slot is a valid state, GetModel gives nullptr for it.
// - A model owns the inclusive ranges VertexStart..VertexEnd and
//   FaceStart..FaceEnd; triangles hold global vertex indices.
// - AddColor is the only way a colour enters the palette. ColorInUse[i] is
//   the explicit "held" state of entry i, so (0, 0, 0, 0) can be held; an
//   entry below ColorCount that is not in use is free and reused lowest
//   first. FreeColor zeroes an entry and makes it free. With all 250
//   entries held a new colour gets the nearest held entry and a console
//   line says the palette is full: one line per AddColor call, or one line
//   for a whole PaletteFullReport scope (a file load, a model build).
// - The transforms test nothing but the slot: an empty or out-of-range slot,
//   or a vertex range outside the arrays, changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime.h"

// ---- constants -------------------------------------------------------------
constexpr int32_t NoModel = -1;
constexpr int32_t ModelObject = 0;
constexpr int32_t ModelGroup = 1;
constexpr int32_t ModelFigure = 2;

constexpr int32_t SlotAxis = 0;
constexpr int32_t SlotAxisZ = 1;
constexpr int32_t SlotAxisY = 2;
constexpr int32_t SlotAxisX = 3;
constexpr int32_t SlotCenterAxis = 4;
constexpr int32_t SlotTree = 5;
constexpr int32_t FirstUserModel = 5;

constexpr int32_t MaxModels = 200;
constexpr int32_t MaxVertexes = 20000;
constexpr int32_t MaxFaces = 10000;
constexpr int32_t MaxColors = 250;
constexpr int32_t MaxSaveColors = 2049;
constexpr int32_t MaxGroupObjects = 41;
constexpr int32_t MaxAnims = 5;

// ---- records ---------------------------------------------------------------
struct TVertex {
  float x = 1, y = 1, z = 1;
  TVertex() = default;
  TVertex(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct TVertexSel {
  float x = 0, y = 0, z = 0;
  int32_t sel = 0;
  int32_t sel2 = 0;
  float weight = 0;
  float xtra = 0;
};

struct TFaceVertex {
  int32_t v1 = 0, v2 = 0, v3 = 0;
  float v1nx = 0, v1ny = 0, v1nz = 0;
};

struct TFaceColor {
  int32_t col1 = 0, col2 = 0, col3 = 0;
};

struct TRGBAColor {
  float r = 0, g = 0, b = 0, a = 0;
};

struct TAnim {
  int32_t speed = 0;
  float fSpeed = 0;
  int32_t wave = 0;
  int32_t reverse = 0;
  int32_t send = 0;
};

// Nullable channel entries: empty until someone puts a TAnim there.
using TAnimSet = std::array<std::optional<TAnim>, MaxAnims>;

// Light, shadow and material fields that models and group instances share.
struct TSurfaceFields {
  int32_t isLight = 0;
  int32_t isFauxLight = 0;
  int32_t isGlass = 0;
  int32_t castShadow = 1;
  float alpha = 1.0f;
  int32_t material = 0;
  int32_t data1 = 0;
  int32_t data2 = 0;
  int32_t reflect = 0;
  int32_t shine = 0;
  int32_t surface = 0;
};

struct TGroup : TSurfaceFields {
  int32_t Model = 0;
  TAnimSet AnimGroup;
  TVertex Scale;
  TVertex Rotate;
  TVertex BRotate;
  TVertex Move;
  int32_t Visible = 1;
  int32_t Deleted = 0;
};

struct TModel : TSurfaceFields {
  String name;
  int32_t nType = ModelObject;
  TAnimSet AnimModel;
  TVertex Axis;
  int32_t FaceStart = 0;
  int32_t FaceEnd = 0;
  int32_t VertexStart = 0;
  int32_t VertexEnd = 0;
  std::array<std::optional<TGroup>, MaxGroupObjects> GroupObjects;
  int32_t GroupObjectCount = -1;
  int32_t GroupObjectSelect = -1;
  int32_t Visible = 0;
  int32_t ListOpen = 0;
  int32_t Deleted = 0;
  int32_t Saved = 0;
};

// ---- the store ---------------------------------------------------------------
extern std::vector<std::unique_ptr<TModel>> Models;  // MaxModels slots
extern std::vector<TVertexSel> Vertexes;             // MaxVertexes
extern std::vector<TVertex> TVertexes;               // reference copy
extern std::vector<TVertex> RVertexes;               // transformed positions
extern std::vector<TVertex> AVertexes;               // editor screen positions
extern std::vector<TVertexSel> UVertexes;            // editor undo copy
extern std::vector<TFaceVertex> FaceVerts;           // MaxFaces
extern std::vector<TFaceVertex> FaceSelect;          // corner selected flags
extern std::vector<int32_t> FaceVisible;             // 1 shown, 0 hidden
extern std::vector<TFaceColor> FaceCols;             // corner palette indices
extern std::vector<TFaceColor> UFaceCols;            // editor undo copy
extern std::vector<TRGBAColor> Colors;               // MaxColors
extern std::vector<int32_t> ColorInUse;              // 1 while entry i is held
extern std::vector<int32_t> SaveCol;                 // MaxSaveColors
extern std::vector<int32_t> SaveColRef;              // MaxSaveColors

extern int32_t ColorCount;
extern int32_t FaceCount;
extern int32_t ObjectCount;

// Editor state.
extern int32_t ShowVertexNumbers;
extern int32_t CurrentPick;
extern int32_t Show3dEdges;
extern int32_t Show3dFade;
extern int32_t CurrentViewType;
extern int32_t CurrentGroupModifier;
extern int32_t BackgroundCol;
extern int32_t BackgroundGrid;
extern int32_t CurrentUndoModel;
extern int32_t CurrentUndoColModel;
extern int32_t VertexSelect;
extern TVertex VertexMin, VertexMax, VertexMid, RVertexMin, RVertexMax, RVertexMid, GLVertexMid;

// Last unit normal computed by the 3D engine; result of RotateScaleModelNormals.
extern float surfaceNormalX, surfaceNormalY, surfaceNormalZ;
extern float vectorNormalX, vectorNormalY, vectorNormalZ;

// One-time start-up: panel kit, quaternion unit, then the arrays.
int32_t InitModelDefineUnit();
// Recreate the arrays and zero the counters and editor globals (tests).
void ResetModelDefineUnit();

// The record in a slot, or nullptr for an empty or out-of-range slot.
TModel* GetModel(int32_t slot);
// True when the model's vertex and triangle ranges lie inside the arrays
// (an empty range counts as inside).
bool ModelRangesValid(const TModel& m);

// ---- editor ------------------------------------------------------------------
// Editor operations take a model slot and walk the model's inclusive vertex
// and face ranges in index order. Every one of them but AxisMove, which
// walks no range, first asks EditorModel: a slot outside the store, an empty
// slot, a group model (which owns no ranges of its own) or a model whose
// ranges lie outside the arrays changes nothing and the operation returns 0. A face whose corners lie outside
// Vertexes is skipped by every face loop (and, in the colour operations, a
// face whose palette numbers lie outside Colors).

// The object or figure model in a slot that editor operations may walk, or
// nullptr.
TModel* EditorModel(int32_t slot);
// True when the face index and its three corners lie inside the arrays.
bool FaceCornersValid(int32_t face);
// True when FaceCornersValid and its three palette numbers lie inside Colors.
bool FaceColorsValid(int32_t face);

// A face counts as selected when all three corner vertices have a nonzero
// sel, or all three corner flags of FaceSelect are set. False for a face
// index outside the arrays or a corner outside Vertexes.
bool IsSelectedFace(int32_t face);

// ---- editor: selection and face visibility (CurrentPick) -----------------------
// Any other pick value acts as PickVertex.
constexpr int32_t PickVertex = 0;
constexpr int32_t PickEdge = 1;
constexpr int32_t PickFace = 2;
constexpr int32_t PickObject = 3;
constexpr int32_t PickElement = 4;

// Rectangle picks in tenths of model units, compared with the positions in
// Vertexes: front x/y, side z/y, top x/z. remove wins over add; both 0
// toggles. A rectangle that holds no vertex clears the model's selection.
int32_t SelectFrontVertex(int32_t model, float x1, float y1, float x2, float y2, int32_t add, int32_t remove);
int32_t SelectSideVertex(int32_t model, float x1, float y1, float x2, float y2, int32_t add, int32_t remove);
int32_t SelectTopVertex(int32_t model, float x1, float y1, float x2, float y2, int32_t add, int32_t remove);
// Applies the vertices marked sel2 = 2 by the pick mode.
int32_t UpdateVertexes(int32_t model, int32_t add, int32_t remove);
// Whole-object step (PickObject) and the visibility step.
int32_t CheckSelect(int32_t model);
// sel = value for every vertex; every corner flag cleared.
int32_t VertexSelectOff(int32_t model, int32_t value);
int32_t HideFaces(int32_t model);
int32_t ShowFaces(int32_t model);
int32_t ShowAllFaces(int32_t model);
// 1 when some vertex has a nonzero sel; sets VertexSelect (0 in PickFace).
int32_t VertexSelected(int32_t model);
// 1 when some face of the model counts as selected.
int32_t FaceSelected(int32_t model);

// ---- editor: weighted deformers -----------------------------------------------------
// View planes of the pinch, squash and sheer deformers (horizontal, vertical).
constexpr int32_t ViewFront = 101;  // x, y
constexpr int32_t ViewTop = 102;    // x, z
constexpr int32_t ViewSide = 103;   // z, y

// Snapshot deformers: every vertex with weight above 0 is computed anew from
// its reference position in TVertexes about the centre (cx, cy, cz).
int32_t VertexNoise(int32_t model, float cx, float cy, float cz, float nx, float ny, float nz);
int32_t VertexBend(int32_t model, float cx, float cy, float cz, float bx, float by, float bz);
int32_t VertexTwist(int32_t model, float cx, float cy, float cz, float tx, float ty, float tz);
int32_t VertexPinch(int32_t model, float cx, float cy, float cz, float px, float py, float pz, int32_t view);
// The squash ramps run over the bounds of the selected vertices' current
// positions; along an axis whose extent is 0 there is no ramp and the
// changes that ride on it are not made.
int32_t VertexLSquash(int32_t model, float cx, float cy, float cz, float sx, float sy, float sz, int32_t view);
int32_t VertexRSquash(int32_t model, float cx, float cy, float cz, float sx, float sy, float sz, int32_t view);
int32_t VertexSheer(int32_t model, float cx, float cy, float cz, float sx, float sy, float sz, int32_t view);
int32_t VertexRotate(int32_t model, float cx, float cy, float cz, float ax, float ay, float az);
// Incremental: one step on the current positions.
int32_t VertexScale(int32_t model, float cx, float cy, float cz, float sx, float sy, float sz);
int32_t VertexMove(int32_t model, float dx, float dy, float dz);
// Moves the axis point of the model in any filled slot, a group model's
// too; the vertices stay. An empty or out-of-range slot changes nothing.
int32_t AxisMove(int32_t model, float dx, float dy, float dz);

// ---- editor: one-level undo and reference copy ------------------------------------
// One undo step: either the vertex copy (owner CurrentUndoModel) or the colour
// copy (owner CurrentUndoColModel). Each copy keeps how many entries its store
// wrote; a restore puts back no more than that.
extern int32_t UndoVertexCount;
extern int32_t UndoColCount;
int32_t UndoStore(int32_t model);
int32_t Undo(int32_t model);
int32_t UndoColStore(int32_t model);
int32_t UndoCol(int32_t model);
// TVertexes = the model's current positions.
int32_t VertexStoreTemp(int32_t model);

// ---- editor: colour editing ----------------------------------------------------------
// Red, green and blue of entry index moved by 2 x delta (clamped 0..255), as
// a palette index; the entry itself is not changed.
int32_t ColorModify(int32_t index, int32_t delta);
int32_t VertexColorModify(int32_t model, int32_t delta);
// Brightens by a random even step from 2 to 2 x |amount| per corner or face.
int32_t VertexColorRandom(int32_t model, int32_t amount);
int32_t VertexColorAssign(int32_t model, int32_t r, int32_t g, int32_t b, int32_t a);
// Moves the chosen corners toward (r, g, b) by amount / 255; results clamped.
int32_t VertexColorTint(int32_t model, float r, float g, float b, int32_t amount);
// Running mean of the chosen corners' colours on the 0..255 scale (all zeros
// for a model without faces).
TRGBAColor GetVertexColors(int32_t model);
// Frees the palette entries no face names (nor, while it has an owner, the
// colour undo copy).
int32_t RemoveUnusedColors();

// ---- palette -----------------------------------------------------------------
int32_t AddColor(int32_t r, int32_t g, int32_t b, int32_t a);
// Frees a palette entry: zeroes it and clears its held state.
void FreeColor(int32_t index);
// While one is alive, colours that meet the full palette are counted and one
// line for all of them is printed when the outermost scope ends.
class PaletteFullReport {
 public:
  PaletteFullReport();
  ~PaletteFullReport();
  PaletteFullReport(const PaletteFullReport&) = delete;
  PaletteFullReport& operator=(const PaletteFullReport&) = delete;
};
// The four bytes (component * 255, truncated) of a palette entry.
std::array<int32_t, 4> ColorBytes(const TRGBAColor& c);

// ---- vertex transforms -----------------------------------------------------------
int32_t TransformRotateScaleModel(int32_t model, float tx, float ty, float tz, float ra, float rb, float rc,
                                  float sx, float sy, float sz);
int32_t TransformRotateScaleGroup(int32_t model, float tx, float ty, float tz,     // t
                                  float r1a, float r1b, float r1c,                 // r1
                                  float s1x, float s1y, float s1z,                 // s1
                                  float r2a, float r2b, float r2c,                 // r2
                                  float mx, float my, float mz,                    // m
                                  float r3a, float r3b, float r3c,                 // r3
                                  float s2x, float s2y, float s2z);                // s2
int32_t TransformModel(int32_t model, float px, float py, float pz, float scale, float posScale);
int32_t RotateScaleModel(int32_t model, float px, float py, float pz, float r1a, float r1b, float r1c, float r2a,
                         float r2b, float r2c, float sx, float sy, float sz, float zoom);
int32_t RotateScaleModelNormals(float px, float py, float pz, float ax, float ay, float az, float nx, float ny,
                                float nz);

// ---- editor: 2D model views ------------------------------------------------------------
// Front, side and top panes and a small 3D pane drawn with the 2D layer. Each
// view projects RVertexes (pixels relative to the pane's origin (ox, oy))
// into AVertexes (x, y in pixels of the drawing area; z is not written) and
// draws the model's visible faces. A group model is drawn member by member,
// each placed by RotateScaleModel with the view's zoom; a member naming an
// empty slot, a group or a model whose ranges lie outside the arrays draws
// nothing. A figure model is drawn as the reference figure "ergo.png" placed
// by the corners of its first two faces; without those faces or the image it
// draws no image. Faces whose corners lie outside Vertexes, or (where colours
// are drawn) whose palette numbers lie outside Colors, are skipped. The views
// leave the 2D layer's colour and alpha as their last step set them.

// Draw styles of DrawModel; any other value draws no faces.
constexpr int32_t DrawStyleMarked = 0;  // edges at alpha 0.4, corner marks at alpha 1
constexpr int32_t DrawStyleWire = 1;    // edges at the current alpha
constexpr int32_t DrawStyleFill = 2;    // filled triangles, corner alphas halved

// Projections of the 3D pane (CurrentViewType); any other value projects
// nothing and leaves AVertexes as they were.
constexpr int32_t ViewOblique = 0;
constexpr int32_t ViewOrtho = 1;
constexpr int32_t ViewPerspective = 2;

// The reference figure: two parts side by side in one image.
constexpr float ErgoFrontX = 0, ErgoFrontW = 1035, ErgoSideX = 1036, ErgoSideW = 421, ErgoHeight = 1552;

int32_t DrawModelFront(int32_t model, int32_t ox, int32_t oy, int32_t showNumbers, int32_t style, float zoom);
int32_t DrawModelLeft(int32_t model, int32_t ox, int32_t oy, int32_t showNumbers, int32_t style, float zoom);
// Object and group models only.
int32_t DrawModelTop(int32_t model, int32_t ox, int32_t oy, int32_t showNumbers, int32_t style, float zoom);
// In ViewOblique the z of each RVertexes entry becomes minus the vertex's z.
int32_t DrawModel3d(int32_t model, int32_t ox, int32_t oy);
// Visible faces in a draw style; grey dots at every vertex when
// ShowVertexNumbers and showPoints are nonzero.
int32_t DrawModel(int32_t model, int32_t showPoints, int32_t style);
// Filled faces at full palette alpha with darker edges.
int32_t DrawModelfilled(int32_t model);
// Yellow wire frame.
int32_t DrawModelLine(int32_t model);
// Square outline of half-size s around (x, y).
int32_t PlotVertex(int32_t x, int32_t y, int32_t s);

// A screen position truncated to a whole number; values beyond the int range
// stop at +-INT32_MAX (symmetric, so negating stays inside), NaN gives 0.
int32_t ScreenWhole(float v);

// ---- editor: selection display and bounds ---------------------------------------------
// ShowSelection marks the selection over the last 2D view of the model and
// gathers the bounds: VertexMin/VertexMax from the points' RVertexes
// positions, RVertexMin/RVertexMax from the Vertexes positions of the points
// that set them (ties keep the earlier point), mid points by SetVertexMid.
// ShowSelection, SelectVertex and ResetMinMax on a slot that EditorModel
// refuses, or on a model without vertices, change nothing and draw nothing.
// Weights above 1 are marked as weight 1.

int32_t ShowSelection(int32_t model);
// Marks flagged corners and selected or weighted vertices and gathers them
// (weighted vertices only above 0.9); 1 when it gathered a point, else 0.
int32_t SelectVertex(int32_t model);
// Bounds = the model's first vertex (Vertexes into the Vertex bounds,
// RVertexes into the RVertex bounds), VertexSelect = 0.
int32_t ResetMinMax(int32_t model);
int32_t SetVertexMinMax(float ax, float ay, float az, float bx, float by, float bz);
int32_t SetVertexMid();
