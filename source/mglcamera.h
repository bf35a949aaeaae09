// Look-at camera, its drawing aids and surface maths, and the free debug
// drawing functions of the frame.
//
// The camera keeps an eye point and a look-at point in OpenGL coordinates,
// two angle pairs in degrees (eye side CameraXRot/CameraYRot, look-at side
// LookatXRot/LookatYRot, tied as CameraXRot = 180 - LookatXRot and
// CameraYRot = -LookatYRot) and a view type that picks the projection.
// SetView and setFromView load the projection and model-view matrices; the
// look-at operations multiply gluLookAt onto the current matrix; rotate,
// orbit, move, zoom and drag change the points only.
// Every operation returns 0. Main thread, GL context current.
#pragma once

#include <cstdint>

#include "mglfbo.h"

void InitMGLCameraUnit();

// View types.
constexpr int32_t ViewTypeIsometric = 0;
constexpr int32_t ViewTypeTelephoto = 1;
constexpr int32_t ViewTypeStandard = 2;

// Plane types of Quady, Quadx and DrawType.
constexpr int32_t QuadPlaneXY = 1;
constexpr int32_t QuadPlaneXZ = 2;
constexpr int32_t QuadPlaneYZ = 3;

// Flags of GLDrawAxis.
constexpr int32_t AxisGridLines = 1;
constexpr int32_t AxisWallLines = 2;
constexpr int32_t AxisFloor = 4;
constexpr int32_t AxisWalls = 8;

// Light glyph types of GLDrawLight and GLDrawLight2.
constexpr int32_t LightGlyphCircles = 2;
constexpr int32_t LightGlyphBeam = 10;
constexpr int32_t LightGlyphSized = 12;
constexpr int32_t LightGlyphAxes = 20;
constexpr int32_t LightGlyphPlain = 99;

class TGLCamera {
 public:
  int32_t down = 0;
  int32_t xdown = 0;  // mouse position at the start of a drag
  int32_t ydown = 0;
  float yrotdown = 0;  // LookatYRot at the start of a drag
  float Xrotdown = 0;  // LookatXRot at the start of a drag
  float yrot = 45;
  float xrot = 45;
  float EyePosX = 0, EyePosY = 0, EyePosZ = 10;
  float LookatPosX = 0, LookatPosY = 0, LookatPosZ = 0;
  float XDiff = 0, YDiff = 0, ZDiff = 0;              // eye - look-at from SetDifferences
  float StoreEyeX = 0, StoreEyeY = 0, StoreEyeZ = 0;  // drag start
  float StorePosX = 0, StorePosY = 0, StorePosZ = 0;
  float Store2EyeX = 0, Store2EyeY = 0, Store2EyeZ = 0;  // Push / Pop
  float Store2PosX = 0, Store2PosY = 0, Store2PosZ = 0;
  float CameraXRot = 45;
  float CameraYRot = 45;
  float LookatXRot = 45;
  float LookatYRot = 45;
  float aspect = 1;
  float near = 3.5f;  // planes of setFromView
  float far = 50000;
  float fieldOfView = 45;
  int32_t ViewType = ViewTypeStandard;
  float SNX = 0, SNY = 0, SNZ = 0;  // last unit surface normal
  float STX = 0, STY = 0, STZ = 0;  // last unit tangent
  float SBX = 0, SBY = 0, SBZ = 0;  // last unit binormal
  int32_t DrawType = QuadPlaneXY;

  TGLCamera() = default;
  virtual ~TGLCamera() = default;

  // Drawing aids and surface maths.
  virtual int32_t DrawDebug();
  virtual int32_t DrawSingleQuad(float x, float y, float z);
  virtual int32_t DrawParticleDebug(float x, float y, float z, float w, float h, float unused, float rx,
                                    float ry, float rz);
  virtual int32_t DrawParticle(float x, float y, float z, float w, float h, float unused, float rx, float ry,
                               float rz);
  virtual int32_t CalculateSurfaceNormal(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                                         float y3, float z3);
  virtual int32_t CalculateTangent(float nx, float ny, float nz);
  virtual int32_t CalculateTangentBinormal(float nx, float ny, float nz);
  virtual int32_t AddTriangle(int32_t fill, float x1, float y1, float z1, float x2, float y2, float z2,
                              float x3, float y3, float z3, float u1 = 0, float u2 = 0, float u3 = 0,
                              float u4 = 0, float u5 = 0, float u6 = 0);
  virtual int32_t AddTriangle2(int32_t fill, float x1, float y1, float z1, float x2, float y2, float z2,
                               float x3, float y3, float z3, float u1 = 0, float u2 = 0, float u3 = 0,
                               float u4 = 0, float u5 = 0, float u6 = 0);
  virtual int32_t Quady(int32_t fill, int32_t type, float x, float y, float z, float rx, float ry, float rz,
                        float size);
  virtual int32_t Quadx(int32_t fill, int32_t type, float x, float y, float z, float rx, float ry, float rz,
                        float size);

  // Takes one event from the platform's queue and applies it.
  virtual int32_t UserInput(int32_t mouseFlag, int32_t keyFlag);
  virtual int32_t setFromView(float width, float height, float ex, float ey, float ez, float lx, float ly,
                              float lz);
  virtual int32_t SetCamView(int32_t viewType, int32_t distance);
  virtual int32_t SetDifferences();
  virtual int32_t SetView(float width, float height, int32_t viewType);
  virtual int32_t GetAngles();
  virtual int32_t ResetRot();
  virtual int32_t MoveForward(float distance);
  virtual int32_t Zoom(float factor);
  virtual int32_t MoveBackward(float distance);
  virtual int32_t LookUp(float angle);
  virtual int32_t LookDown(float angle);
  virtual int32_t LookLeft(float angle);
  virtual int32_t LookRight(float angle);
  virtual int32_t CameraXRotate(float elevation);
  virtual int32_t CameraYRotate(float heading);
  virtual int32_t CameraCenter();
  virtual int32_t CameraXYRotate(float elevation, float heading);
  virtual int32_t OrbitLeft(float angle);
  virtual int32_t OrbitRight(float angle);
  virtual int32_t OrbitUp(float angle);
  virtual int32_t OrbitDown(float angle);
  virtual int32_t LookatXYRotate(float elevation, float heading);
  virtual int32_t LookatXRotate(float elevation);
  virtual int32_t LookatYRotate(float heading);
  virtual int32_t Lookat();
  virtual int32_t MoveTo(float x, float y, float z);
  // Remembers the drag start: points, polled mouse position, look-at angles.
  virtual int32_t StoreCamera();
  virtual int32_t Push();
  virtual int32_t Pop();
  virtual int32_t Move(float dx, float dy, float dz);
  virtual int32_t MoveEye(float dx, float dy, float dz);
  virtual int32_t MoveLookat(float dx, float dy, float dz);
  virtual int32_t SetCamera(float ex, float ey, float ez, float lx, float ly, float lz);
  virtual int32_t SetEye(float x, float y, float z);
  virtual int32_t SetLookat(float x, float y, float z);
};

// ---- debug drawing -----------------------------------------------------------

// Text state over the finished frame: blending on, unit 0, no 2D texturing.
int32_t DebugInitText();
// One white quad from (-s, -s) to (s, s) under identity matrices; both
// matrices restored, model-view selected.
int32_t RenderScreenQuad(float s);
// Back to the window's framebuffer, cleared, depth test on.
int32_t InitDebugFlatRendering();
// Five console lines with the masked graphics flags.
int32_t DebugModes();
// One console line with the highest supported OpenGL version.
int32_t DebugGLVersion();
// Texture id (or the target's colour texture when id < 0) in quad row 0..3
// of the right-hand quarter.
int32_t showDebugBuffer(int32_t width, int32_t height, int32_t row, int32_t id, TFBOSingle& target);
int32_t GLDrawAxis(TGLCamera& camera, int32_t flags);
int32_t GLDrawRay(float sx, float sy, float sz, float ex, float ey, float ez, float red, float green,
                  float blue);
int32_t GLDrawLight(int32_t type, float px, float py, float pz, float lx, float ly, float lz, float red,
                    float green, float blue, float power, float size);
int32_t GLDrawLight2(int32_t type, float px, float py, float pz, float dx, float dy, float dz, float red,
                     float green, float blue, float power, float size);
