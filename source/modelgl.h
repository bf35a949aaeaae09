// Scene model renderer: draws one model slot of the model store at one
// placement, through the vertex stream.
//
// - The lit form sends per vertex the position with z negated, the
//   triangle's unit normal (a faux light: its centre), the corner colour
//   (palette colour times the tint) and, in the texture coordinate, the
//   material code and the entity scale. The shadow form sends positions only.
// - Animation channels are evaluated on every call against one clock
//   reading, T = MilliSecs - GlobalTime (wrapping 32-bit difference).
// - The renderer binds no program, matrix or framebuffer; it changes face
//   culling, the blend function and the current attributes, and leaves them
//   as it set them.
// - A slot outside the store, an empty slot, a model whose ranges leave the
//   arrays, and group instances naming anything but an object model draw
//   nothing; a triangle whose corner or colour indices leave the arrays is
//   skipped; a zero-area triangle gets the normal (0, 0, 0).
// Every function returns 0. Main thread; GL context current unless the
// stream records.
#pragma once

#include <cstdint>

// Start-up of the renderer's unit: runs the model store types' unit and the
// terrain unit.
void InitModelGLUnit();

// MilliSecs at the unit's start-up: the animation clock's origin.
extern int32_t GlobalTime;

// Wave codes of TAnim.wave.
constexpr int32_t WaveContinuous = 0;
constexpr int32_t WaveQuarterSteps = 1;
constexpr int32_t WaveTriangle = 2;
constexpr int32_t WaveSquare = 3;

// Send codes of TAnim.send.
constexpr int32_t SendRotateX = 0;
constexpr int32_t SendRotateY = 1;
constexpr int32_t SendRotateZ = 2;
constexpr int32_t SendPositionX = 3;
constexpr int32_t SendPositionY = 4;
constexpr int32_t SendPositionZ = 5;
constexpr int32_t SendScaleX = 6;
constexpr int32_t SendScaleY = 7;
constexpr int32_t SendScaleZ = 8;
constexpr int32_t SendScaleXZ = 9;
constexpr int32_t SendScaleAll = 10;
constexpr int32_t SendAlpha = 11;

// Lit form: an object model as one mesh, a group model as its visible
// instances (the first in colour 1, the second in colour 2, later ones white
// with alpha a1).
int32_t DrawGL3DObjectModel(int32_t model, int32_t viewType, float x, float y, float z, float rx, float ry,
                            float rz, float scale, int32_t light, int32_t glass, int32_t faux, float r1, float g1,
                            float b1, float a1, float r2, float g2, float b2, float a2);
// Depth-only form, for models that cast shadows.
int32_t DrawGL3DObjectModelShadow(int32_t model, int32_t viewType, float x, float y, float z, float rx, float ry,
                                  float rz, float scale, int32_t light, int32_t glass, int32_t faux, float r1,
                                  float g1, float b1, float a1, float r2, float g2, float b2, float a2);

// The faces of one object model from the positions already in RVertexes.
int32_t DrawGLModelPure(int32_t model, float r, float g, float b, float a, int32_t light, int32_t glass,
                        int32_t faux, int32_t reflect, int32_t shine, float cx, float cy, float cz, float scale);
int32_t DrawGLModelPureShadow(int32_t model, float r, float g, float b, float a, int32_t light, int32_t glass,
                              int32_t faux, int32_t reflect, int32_t shine, float cx, float cy, float cz,
                              float scale);

// Unit normal of the triangle (P1, P2, P3) into surfaceNormalX/Y/Z.
int32_t CalculateSurfaceNormal(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                               float z3);

// ---- the model editor's OpenGL views -------------------------------------------
// The editor's 3D viewport and its colour-id pick passes draw into the GL
// context of a GUI canvas (canvas.h), through the vertex stream.
//
// - A vertex goes to GL as (x, y, -z) of Vertexes; a placement translates by
//   (x, -y, -z); the turn about Y comes before the tilt about X.
// - Each operation sets only the GL state it needs and leaves it set, as
//   listed at each declaration.
// - Slots that are empty, out of range or hold no object model draw nothing
//   where an object model is drawn; faces whose corners (or, where colours
//   are read, colours) leave the arrays are skipped; a zoom of 0 draws none
//   of the marks and arrows whose size is divided by it.
// Every drawing operation returns 0. Main thread, canvas context current.

struct TCanvas;
struct TVertex;

// View kinds.
constexpr int32_t GLViewIsometric = 0;
constexpr int32_t GLViewFlat = 1;
constexpr int32_t GLViewPerspective = 2;

// Viewport set to the canvas's client area, projection and model-view of the
// view kind loaded; model-view selected (projection selected, model-view
// untouched, for another kind). A client height of 0 counts as 1 in the
// aspect ratio.
int32_t SetupGLView(TCanvas* canvas, int32_t viewKind);
// Multiplies the current matrix by a model placement; rz is not used.
int32_t SetupGLModel(float x, float y, float z, float rx, float ry, float rz, float sx, float sy, float sz);
// Both matrices identity (model-view selected), the gradient of BackgroundCol.
// Leaves depth test off, lighting off, alpha test on, blend function source
// alpha / one minus source alpha.
int32_t DrawGLFadeBG(int32_t model, TCanvas* canvas);
// The yellow frame at alpha 0, 0.5 (selected) or 1 (active). Leaves depth
// test, lighting and alpha test off, blending on, line width 2, both matrices
// identity.
int32_t DrawGLSelect(int32_t model, int32_t selected, int32_t active);
// The floor grid in the plane y = 0. Leaves depth test on, blending off.
int32_t DrawGLGrid(float scale);

// One frame of the main viewport. Leaves depth test, lighting and alpha test
// off, blending on, line width 2, GL_NORMALIZE on, both matrices identity
// with model-view selected, viewport the whole client area.
int32_t DrawGL3d(int32_t currentModel, TCanvas* canvas, int32_t selected, int32_t active, int32_t viewKind,
                 float x, float y, float rx, float ry, float scale, const TVertex& axisState, int32_t showGizmo,
                 const TVertex& pivot, int32_t pickMode);
// One thumbnail frame. Leaves depth test on, blending off, the grid's
// placement on the model-view matrix.
int32_t DrawGL3dThumb(int32_t currentModel, TCanvas* canvas, int32_t viewKind, float x, float y, float rx,
                      float ry, float scale, int32_t pickMode);
// One model at the view placement (canvas not used).
int32_t DrawGL3dModel(int32_t model, TCanvas* canvas, int32_t viewKind, float x, float y, float rx, float ry,
                      float scale, int32_t showSelection, int32_t pickMode, int32_t faded);
// Faces as coloured triangles, selected faces tinted; blending enabled
// before (source alpha / one minus source alpha) and disabled after.
int32_t DrawGLModel(int32_t model, float alpha);
int32_t DrawGLModelEdge(int32_t model);               // face edges in grey
int32_t DrawGLModelWire(int32_t model, float alpha);  // face edges in corner colours
int32_t DrawGLModelWire2(int32_t model);              // face edges in yellow
// Vertex marks, selected edges or selected face outlines by CurrentPick.
int32_t DrawGLModelSelect(int32_t model, float scale, int32_t pickMode);

// Pick ids of DrawGL3dPick.
constexpr int32_t PickIdBackground = 0;
constexpr int32_t PickIdAxisX = 10;
constexpr int32_t PickIdAxisY = 11;
constexpr int32_t PickIdAxisZ = 12;
constexpr int32_t PickIdFaceBase = 32;  // face FaceStart + (id - 32)

// Results of DrawGLGroupPick.
constexpr int32_t GroupPickNone = 0;
constexpr int32_t GroupPickX = 1;
constexpr int32_t GroupPickY = 2;
constexpr int32_t GroupPickZ = 4;

// The id under the mouse (client pixels from the top-left corner) of the
// model's face range (whatever its kind) and, with showAxes, the gizmo's arrows at the pivot; 0 for
// the background and for a position outside the client area. Makes the
// canvas's context current and leaves it so; leaves the id image in the back
// buffer, the depth test on and the gizmo's placement on the model-view
// matrix.
int32_t DrawGL3dPick(int32_t mouseX, int32_t mouseY, int32_t model, TCanvas* canvas, int32_t viewKind, float x,
                     float y, float rx, float ry, float scale, const TVertex& ignored, int32_t showAxes,
                     const TVertex& pivot);
// Which arrow (x 1, y 2, z 4, none 0) of the members of the shown group
// models lies under the mouse. Makes the canvas's context current; leaves
// the clear colour black.
int32_t DrawGLGroupPick(int32_t mouseX, int32_t mouseY, int32_t currentModel, TCanvas* canvas, int32_t viewKind,
                        float x, float y, float rx, float ry, float scale);
// The model's own face range, whatever its kind, in id colours: from base
// up with a positive base, every face in (-base mod 256, 0, 0) otherwise.
int32_t DrawGLColModel(int32_t model, int32_t base);
// Solid arrows at every visible member of a group model, depth test off.
int32_t DrawGLPickAxis(int32_t model, TCanvas* canvas, int32_t viewKind, float x, float y, float rx, float ry,
                       float scale);
