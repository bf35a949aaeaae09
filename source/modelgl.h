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
