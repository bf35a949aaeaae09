/*
 * Keeps a camera as an eye point and a look-at point with two pairs of angles, and turns them into
 * fixed-function OpenGL projection and model-view matrices. SetView records ViewType, which the
 * rotation methods later read to pin the isometric elevation at 55. The orbit, look, move and zoom
 * methods change only the stored points and angles. Lookat, SetView, MoveTo, Move, MoveEye,
 * MoveLookat, SetCamera, SetEye and SetLookat are the methods that pass the points to gluLookAt.
 * The rest of the file is debug drawing: a reference room, rays and light glyphs, and normal,
 * tangent and binormal maths whose results land in the SN, ST and SB fields.
 */
#include "mglcamera.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>

#include "events.h"
#include "gltext.h"
#include "graphics.h"

void InitMGLCameraUnit() {
  // Later calls return at once, so the FBO unit is started only by the first call.
  static bool done = false;
  if (done) return;
  done = true;
  InitMGLFBOUnit();
}

namespace {

// Elevations stay within 1..179 (not-a-number becomes 1); the isometric view
// keeps its own fixed elevation.
float Elevation(float a) {
  // The negated test also catches not-a-number, because every comparison with it is false; for
  // example 0.5 gives 1 and 200 gives 179.
  if (!(a >= 1.0f)) return 1.0f;
  if (a > 179.0f) return 179.0f;
  return a;
}

// Euclidean length, worked in double so that float inputs lose nothing while squaring.
double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Aspect of a view; a zero height counts as one pixel.
float Aspect(float width, float height) { return height != 0.0f ? width / height : width; }

// Field of view in degrees, then the near and far clip distances, as gluPerspective takes them.
struct ViewParams {
  double fov, nearPlane, farPlane;
};

// Telephoto narrows the view to 8 with near 10, isometric uses 20 with near 5, and any other type
// gets 45 with near 0.5; far is 4000 in every case.
ViewParams ParamsOf(int32_t viewType) {
  switch (viewType) {
    case ViewTypeTelephoto:
      return {8, 10, 4000};
    case ViewTypeIsometric:
      return {20, 5, 4000};
    default:
      return {45, 0.5, 4000};
  }
}

// Stores v / |v| into out; a zero vector stores zero.
void Normalised(double x, double y, double z, float& ox, float& oy, float& oz) {
  const double len = Length(x, y, z);
  // A zero vector would divide by zero and give not-a-number, so it is stored as zero instead.
  if (len == 0.0) {
    ox = oy = oz = 0.0f;
    return;
  }
  ox = static_cast<float>(x / len);
  oy = static_cast<float>(y / len);
  oz = static_cast<float>(z / len);
}

}  // namespace

// ---- view set-up ---------------------------------------------------------------

int32_t TGLCamera::setFromView(float width, float height, float ex, float ey, float ez, float lx, float ly,
                               float lz) {
  // Unlike SetView, this uses a fixed 45 field and the camera's near and far fields, and the eye
  // and target go straight to gluLookAt without being stored in EyePos or LookatPos.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, Aspect(width, height), near, far);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(ex, ey, ez, lx, ly, lz, 0, 1, 0);
  return 0;
}

int32_t TGLCamera::SetCamView(int32_t viewType, int32_t distance) {
  // Only EyePosZ is set: distance 100 gives 200 for isometric, 500 for telephoto and 100
  // otherwise. The 64-bit product cannot overflow before the conversion to float.
  const int64_t factor = viewType == ViewTypeIsometric ? 2 : viewType == ViewTypeTelephoto ? 5 : 1;
  EyePosZ = static_cast<float>(static_cast<int64_t>(distance) * factor);
  return 0;
}

int32_t TGLCamera::SetDifferences() {
  // Offsets from the look-at point to the eye.
  XDiff = EyePosX - LookatPosX;
  YDiff = EyePosY - LookatPosY;
  ZDiff = EyePosZ - LookatPosZ;
  return 0;
}

int32_t TGLCamera::SetView(float width, float height, int32_t viewType) {
  // Stored first, because the rotation and look methods check it for the isometric case.
  ViewType = viewType;
  const ViewParams p = ParamsOf(viewType);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(p.fov, Aspect(width, height), p.nearPlane, p.farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // gluLookAt multiplies the current matrix, so it must follow the identity load on the model-view
  // matrix.
  Lookat();
  return 0;
}

int32_t TGLCamera::Lookat() {
  // The up vector is always +y.
  gluLookAt(EyePosX, EyePosY, EyePosZ, LookatPosX, LookatPosY, LookatPosZ, 0, 1, 0);
  return 0;
}

// ---- angles ----------------------------------------------------------------------

int32_t TGLCamera::GetAngles() {
  // Derives all four angles from the current eye and look-at positions. ATan2 takes the z and x
  // offsets for the heading and the y and z offsets for the elevation.
  const float dx = EyePosX - LookatPosX;
  const float dy = EyePosY - LookatPosY;
  const float dz = EyePosZ - LookatPosZ;
  LookatYRot = static_cast<float>(ATan2(dz, dx));
  LookatXRot = static_cast<float>(ATan2(dy, dz));
  // The camera angles mirror the look-at angles: elevation is 180 minus the look-at elevation and
  // heading is its negation.
  CameraXRot = 180.0f - LookatXRot;
  CameraYRot = 0.0f - LookatYRot;
  // Isometric pins only the camera elevation; LookatXRot keeps its derived value.
  if (ViewType == ViewTypeIsometric) CameraXRot = 55.0f;
  return 0;
}

int32_t TGLCamera::ResetRot() {
  CameraXRot = 0;
  CameraYRot = 0;
  // GetAngles rewrites both camera angles, so the result depends only on the positions.
  return GetAngles();
}

// Keeps the look-at point fixed and puts the eye on a sphere at its current distance d, with
// elevation a measured from the +y axis and heading b about y.
int32_t TGLCamera::LookatXYRotate(float elevation, float heading) {
  const float dx = EyePosX - LookatPosX;
  const float dy = EyePosY - LookatPosY;
  const float dz = EyePosZ - LookatPosZ;
  const double d = Length(dx, dy, dz);
  // Clamping keeps the eye off the y axis, where the view direction would be parallel to the +y up
  // vector given to gluLookAt.
  const float a = ViewType == ViewTypeIsometric ? 55.0f : Elevation(elevation);
  const float b = heading;
  LookatXRot = a;
  LookatYRot = b;
  CameraXRot = 180.0f - a;
  CameraYRot = 0.0f - b;
  // With angles in degrees, d = 10, a = 90 and b = 0 put the eye 10 units along +z from the
  // look-at point, level with it.
  EyePosY = static_cast<float>(LookatPosY + d * Cos(a));
  EyePosX = static_cast<float>(LookatPosX + d * Sin(a) * Sin(b));
  EyePosZ = static_cast<float>(LookatPosZ + d * Sin(a) * Cos(b));
  return 0;
}

// The inverse of LookatXYRotate: the eye stays fixed and the look-at point moves on a sphere
// around it at the same distance.
int32_t TGLCamera::CameraXYRotate(float elevation, float heading) {
  const float dx = LookatPosX - EyePosX;
  const float dy = LookatPosY - EyePosY;
  const float dz = LookatPosZ - EyePosZ;
  const double d = Length(dx, dy, dz);
  CameraXRot = ViewType == ViewTypeIsometric ? 55.0f : Elevation(elevation);
  CameraYRot = heading;
  // The look-at angles are the mirrored camera angles, and the positions below are built from
  // them, so both sets stay consistent.
  LookatXRot = 180.0f - CameraXRot;
  LookatYRot = 0.0f - CameraYRot;
  LookatPosY = static_cast<float>(EyePosY - d * Cos(LookatXRot));
  LookatPosX = static_cast<float>(EyePosX - d * Sin(LookatXRot) * Sin(LookatYRot));
  LookatPosZ = static_cast<float>(EyePosZ - d * Sin(LookatXRot) * Cos(LookatYRot));
  return 0;
}

// The new elevation is clamped, or pinned in isometric, inside CameraXYRotate.
int32_t TGLCamera::LookUp(float angle) { return CameraXRotate(CameraXRot + angle); }
int32_t TGLCamera::LookDown(float angle) { return CameraXRotate(CameraXRot - angle); }

int32_t TGLCamera::LookLeft(float angle) {
  // Isometric views keep a fixed heading, so turning is ignored.
  if (ViewType == ViewTypeIsometric) return 0;
  return CameraYRotate(CameraYRot + angle);
}

int32_t TGLCamera::LookRight(float angle) {
  if (ViewType == ViewTypeIsometric) return 0;
  return CameraYRotate(CameraYRot - angle);
}

int32_t TGLCamera::CameraXRotate(float elevation) { return CameraXYRotate(elevation, CameraYRot); }
int32_t TGLCamera::CameraYRotate(float heading) { return CameraXYRotate(CameraXRot, heading); }
// Elevation 90 makes the view direction level while keeping the heading.
int32_t TGLCamera::CameraCenter() { return CameraXYRotate(90.0f, CameraYRot); }
int32_t TGLCamera::OrbitLeft(float angle) { return LookatXYRotate(LookatXRot, LookatYRot + angle); }
int32_t TGLCamera::OrbitRight(float angle) { return LookatXYRotate(LookatXRot, LookatYRot - angle); }
// Raising LookatXRot moves the eye away from the +y pole, so the eye's height above the look-at
// point drops.
int32_t TGLCamera::OrbitUp(float angle) { return LookatXYRotate(LookatXRot + angle, LookatYRot); }
int32_t TGLCamera::OrbitDown(float angle) { return LookatXYRotate(LookatXRot - angle, LookatYRot); }
int32_t TGLCamera::LookatXRotate(float elevation) { return LookatXYRotate(elevation, LookatYRot); }
int32_t TGLCamera::LookatYRotate(float heading) { return LookatXYRotate(LookatXRot, heading); }

// ---- moving ----------------------------------------------------------------------

int32_t TGLCamera::MoveForward(float distance) {
  // Moves the eye and look-at point together along the unit view direction. For example, eye
  // (0,0,10), look-at (0,0,0) and distance 2 shift both by (0,0,-2).
  const double vx = LookatPosX - EyePosX;
  const double vy = LookatPosY - EyePosY;
  const double vz = LookatPosZ - EyePosZ;
  const double len = Length(vx, vy, vz);
  // When the eye sits on the look-at point there is no direction, so nothing moves.
  if (len == 0.0) return 0;
  const float mx = static_cast<float>(vx / len * distance);
  const float my = static_cast<float>(vy / len * distance);
  const float mz = static_cast<float>(vz / len * distance);
  LookatPosX += mx;
  LookatPosY += my;
  LookatPosZ += mz;
  EyePosX += mx;
  EyePosY += my;
  EyePosZ += mz;
  return 0;
}

int32_t TGLCamera::MoveBackward(float distance) { return MoveForward(-distance); }

// Scales the eye's offset from the fixed look-at point; factor 0.9 on a distance of 10 leaves 9.
int32_t TGLCamera::Zoom(float factor) {
  const float vx = EyePosX - LookatPosX;
  const float vy = EyePosY - LookatPosY;
  const float vz = EyePosZ - LookatPosZ;
  // A zero factor or a zero offset would collapse the eye onto the look-at point, so the call then
  // does nothing.
  if (Length(vx, vy, vz) * factor == 0.0) return 0;
  EyePosX = LookatPosX + vx * factor;
  EyePosY = LookatPosY + vy * factor;
  EyePosZ = LookatPosZ + vz * factor;
  return 0;
}

int32_t TGLCamera::MoveTo(float x, float y, float z) {
  // The look-at point shifts by the same amount as the eye, so the view direction is kept.
  LookatPosX += x - EyePosX;
  LookatPosY += y - EyePosY;
  LookatPosZ += z - EyePosZ;
  EyePosX = x;
  EyePosY = y;
  EyePosZ = z;
  return Lookat();
}

// Snapshot taken when a mouse drag starts; UserInput measures the pan or orbit against these
// values. It uses fields separate from Push and Pop.
int32_t TGLCamera::StoreCamera() {
  StoreEyeX = EyePosX;
  StoreEyeY = EyePosY;
  StoreEyeZ = EyePosZ;
  StorePosX = LookatPosX;
  StorePosY = LookatPosY;
  StorePosZ = LookatPosZ;
  xdown = MouseX();
  ydown = MouseY();
  yrotdown = LookatYRot;
  Xrotdown = LookatXRot;
  return 0;
}

int32_t TGLCamera::Push() {
  Store2EyeX = EyePosX;
  Store2EyeY = EyePosY;
  Store2EyeZ = EyePosZ;
  Store2PosX = LookatPosX;
  Store2PosY = LookatPosY;
  Store2PosZ = LookatPosZ;
  return 0;
}

// Restores only the positions; the angles and the GL matrices keep their current values.
int32_t TGLCamera::Pop() {
  EyePosX = Store2EyeX;
  EyePosY = Store2EyeY;
  EyePosZ = Store2EyeZ;
  LookatPosX = Store2PosX;
  LookatPosY = Store2PosY;
  LookatPosZ = Store2PosZ;
  return 0;
}

int32_t TGLCamera::Move(float dx, float dy, float dz) {
  EyePosX += dx;
  EyePosY += dy;
  EyePosZ += dz;
  LookatPosX += dx;
  LookatPosY += dy;
  LookatPosZ += dz;
  return Lookat();
}

// Only the eye moves, so the view direction changes, but the stored angles are not recomputed.
int32_t TGLCamera::MoveEye(float dx, float dy, float dz) {
  EyePosX += dx;
  EyePosY += dy;
  EyePosZ += dz;
  return Lookat();
}

int32_t TGLCamera::MoveLookat(float dx, float dy, float dz) {
  LookatPosX += dx;
  LookatPosY += dy;
  LookatPosZ += dz;
  return Lookat();
}

int32_t TGLCamera::SetCamera(float ex, float ey, float ez, float lx, float ly, float lz) {
  EyePosX = ex;
  EyePosY = ey;
  EyePosZ = ez;
  LookatPosX = lx;
  LookatPosY = ly;
  LookatPosZ = lz;
  // gluLookAt runs before the angles are rebuilt, and ResetRot does not touch the matrices.
  Lookat();
  return ResetRot();
}

int32_t TGLCamera::SetEye(float x, float y, float z) {
  EyePosX = x;
  EyePosY = y;
  EyePosZ = z;
  Lookat();
  return ResetRot();
}

int32_t TGLCamera::SetLookat(float x, float y, float z) {
  LookatPosX = x;
  LookatPosY = y;
  LookatPosZ = z;
  Lookat();
  return ResetRot();
}

// ---- input -------------------------------------------------------------------------

int32_t TGLCamera::UserInput(int32_t mouseFlag, int32_t keyFlag) {
  // Handles at most one event per call.
  const int32_t id = PollEvent();
  const TEvent& event = CurrentEvent();
  const int32_t mx = MouseX();
  const int32_t my = MouseY();
  const bool button1 = MouseDown(1) != 0;
  const bool command = (event.mods & ModifierCommand) != 0;

  switch (id) {
    case KeyDownEvent:
      if (keyFlag == 0) break;
      switch (event.data) {
        // Keypad 1 moves the eye 10% closer and keypad 2 moves it 10% farther away.
        case 97:  // keypad 1
          Zoom(0.9f);
          break;
        case 98:  // keypad 2
          Zoom(1.1f);
          break;
        // Each arrow key calls the opposite-named Look method, 2 per press.
        case KeyCodeLeft:
          LookRight(2);
          break;
        case KeyCodeRight:
          LookLeft(2);
          break;
        case KeyCodePageUp:
          LookDown(2);
          break;
        case KeyCodePageDown:
          LookUp(2);
          break;
        default:
          break;
      }
      break;
    case MouseDownEvent:
      if (mouseFlag != 0) StoreCamera();
      break;
    case MouseMoveEvent: {
      if (mouseFlag == 0) break;
      // Hovering keeps refreshing the snapshot, so a drag is measured from the last position
      // before button 1 was held.
      if (!button1) {
        StoreCamera();
        break;
      }
      // Pixel offsets from the snapshot; the 64-bit subtraction avoids int32 overflow.
      const float dx = static_cast<float>(static_cast<int64_t>(xdown) - mx);
      const float dy = static_cast<float>(static_cast<int64_t>(ydown) - my);
      // With the command modifier the drag pans 0.01 units per pixel; isometric views pan only
      // along x, and z is reset to the snapshot.
      if (command) {
        EyePosX = StoreEyeX + dx * 0.01f;
        LookatPosX = StorePosX + dx * 0.01f;
        if (ViewType != ViewTypeIsometric) {
          EyePosY = StoreEyeY - dy * 0.01f;
          LookatPosY = StorePosY - dy * 0.01f;
        }
        EyePosZ = StoreEyeZ;
        LookatPosZ = StorePosZ;
      } else {
        // Without the modifier the drag orbits 0.2 per pixel from the snapshot angles; a 50-pixel
        // move left adds 10 to the heading.
        const float a = Xrotdown + dy * 0.2f;
        const float b = yrotdown + dx * 0.2f;
        // The call is skipped when the angles are unchanged, so still moves do not rebuild the
        // eye.
        if (a != LookatXRot || b != LookatYRot) LookatXYRotate(a, b);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// ---- drawing aids and surface maths ------------------------------------------------

int32_t TGLCamera::DrawDebug() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  glColor4f(1, 1, 1, 1);
  // "%#.9g" gives nine significant digits and always keeps the decimal point.
  auto num = [](float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%#.9g", static_cast<double>(v));
    return S(buf);
  };
  // Four text lines, 20 pixels apart from y 10.
  GLDrawText(S("Eye x=") + num(EyePosX) + S(" y=") + num(EyePosY) + S(" z=") + num(EyePosZ), 10, 10);
  GLDrawText(S("Lookat x=") + num(LookatPosX) + S(" y=") + num(LookatPosY) + S(" z=") + num(LookatPosZ), 10,
             30);
  GLDrawText(S("Eye rotate x=") + num(CameraXRot) + S(" y=") + num(CameraYRot), 10, 50);
  GLDrawText(S("Lookat rotate x=") + num(LookatXRot) + S(" y=") + num(LookatYRot), 10, 70);
  return 0;
}

// The normal is (p2 - p1) x (p3 - p1), normalised into SNX..SNZ. Points (0,0,0), (1,0,0), (0,1,0)
// give (0,0,1); collinear points give zero.
int32_t TGLCamera::CalculateSurfaceNormal(float x1, float y1, float z1, float x2, float y2, float z2,
                                          float x3, float y3, float z3) {
  const float ux = x2 - x1, uy = y2 - y1, uz = z2 - z1;
  const float vx = x3 - x1, vy = y3 - y1, vz = z3 - z1;
  Normalised(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx, SNX, SNY, SNZ);
  return 0;
}

int32_t TGLCamera::CalculateTangent(float nx, float ny, float nz) {
  // n x (0, 0, 1) and n x (0, 1, 0); the longer one wins, a tie takes the second.
  const float t1x = ny, t1y = -nx, t1z = 0;
  // For n = (0,0,1) the first candidate is zero, so the second wins and the tangent is (-1,0,0).
  const float t2x = -nz, t2y = 0, t2z = nx;
  if (Length(t1x, t1y, t1z) > Length(t2x, t2y, t2z)) {
    Normalised(t1x, t1y, t1z, STX, STY, STZ);
  } else {
    Normalised(t2x, t2y, t2z, STX, STY, STZ);
  }
  return 0;
}

int32_t TGLCamera::CalculateTangentBinormal(float nx, float ny, float nz) {
  // The binormal is SN x ST, so it reads the stored surface normal, not the arguments; SN must
  // already hold the normal passed here.
  CalculateTangent(nx, ny, nz);
  Normalised(SNY * STZ - SNZ * STY, SNZ * STX - SNX * STZ, SNX * STY - SNY * STX, SBX, SBY, SBZ);
  return 0;
}

namespace {

struct Corner {
  float u, v;
};

void Triangle(TGLCamera& cam, int32_t fill, const float p[9], const Corner tex[3]) {
  // The line from the second vertex along the unit normal is drawn even when fill is 0, so
  // unfilled triangles still show their normal.
  cam.CalculateSurfaceNormal(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
  glBegin(GL_LINES);
  glVertex3f(p[3], p[4], p[5]);
  glVertex3f(p[3] + cam.SNX, p[4] + cam.SNY, p[5] + cam.SNZ);
  glEnd();
  if (fill == 0) return;
  // Flat shading: one normal for all three corners.
  glBegin(GL_TRIANGLES);
  glNormal3f(cam.SNX, cam.SNY, cam.SNZ);
  for (int i = 0; i < 3; i++) {
    glTexCoord2f(tex[i].u, tex[i].v);
    glVertex3f(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
  }
  glEnd();
}

// Two triangles of the square of half-size s in a plane through the origin.
void PlaneSquare(TGLCamera& cam, int32_t fill, int32_t type, float s) {
  // A type other than the three planes draws nothing.
  switch (type) {
    case QuadPlaneXY:
      cam.AddTriangle(fill, -s, -s, 0, -s, s, 0, s, s, 0);
      cam.AddTriangle2(fill, s, s, 0, s, -s, 0, -s, -s, 0);
      break;
    case QuadPlaneXZ:
      cam.AddTriangle(fill, -s, 0, -s, -s, 0, s, s, 0, s);
      cam.AddTriangle2(fill, s, 0, s, s, 0, -s, -s, 0, -s);
      break;
    case QuadPlaneYZ:
      cam.AddTriangle(fill, 0, -s, -s, 0, -s, s, 0, s, s);
      cam.AddTriangle2(fill, 0, s, s, 0, s, -s, 0, -s, -s);
      break;
    default:
      break;
  }
}

// Identity, then translate and turn about y, x and z, in that order.
void Place(float x, float y, float z, float rx, float ry, float rz) {
  glLoadIdentity();
  glTranslatef(x, y, z);
  glRotatef(ry, 0, 1, 0);
  glRotatef(rx, 1, 0, 0);
  glRotatef(rz, 0, 0, 1);
}

}  // namespace

int32_t TGLCamera::AddTriangle(int32_t fill, float x1, float y1, float z1, float x2, float y2, float z2,
                               float x3, float y3, float z3, float, float, float, float, float, float) {
  // The trailing six floats are not read. These corners and AddTriangle2's opposite ones together
  // map the whole texture onto a square split along its diagonal.
  static const Corner tex[3] = {{0, 0}, {0, 1}, {1, 1}};
  const float p[9] = {x1, y1, z1, x2, y2, z2, x3, y3, z3};
  Triangle(*this, fill, p, tex);
  return 0;
}

int32_t TGLCamera::AddTriangle2(int32_t fill, float x1, float y1, float z1, float x2, float y2, float z2,
                                float x3, float y3, float z3, float, float, float, float, float, float) {
  static const Corner tex[3] = {{1, 1}, {1, 0}, {0, 0}};
  const float p[9] = {x1, y1, z1, x2, y2, z2, x3, y3, z3};
  Triangle(*this, fill, p, tex);
  return 0;
}

// Position and rotation arguments are not read; the square is drawn at the origin of the current
// matrix, reset to identity.
int32_t TGLCamera::Quady(int32_t fill, int32_t type, float, float, float, float, float, float, float size) {
  glLoadIdentity();
  PlaneSquare(*this, fill, type, size);
  return 0;
}

int32_t TGLCamera::Quadx(int32_t fill, int32_t type, float x, float y, float z, float rx, float ry, float rz,
                         float size) {
  // Place loads the identity, so the camera's look-at matrix is replaced, not combined.
  Place(x, y, z, rx, ry, rz);
  PlaneSquare(*this, fill, type, size);
  return 0;
}

int32_t TGLCamera::DrawSingleQuad(float x, float y, float z) {
  glColor4f(0.8f, 0.8f, 0.8f, 1);
  // Filled, half-size 1, in the plane chosen by DrawType.
  return Quadx(1, DrawType, x, y, z, 0, 0, 0, 1);
}

int32_t TGLCamera::DrawParticleDebug(float x, float y, float z, float w, float h, float, float rx, float ry,
                                     float rz) {
  glColor4f(0, 1, 1, 1);
  Place(x, y, z, rx, ry, rz);
  // Outline of a 2w by 2h rectangle in the local xy plane, as four line pairs.
  glBegin(GL_LINES);
  glVertex3f(-w, h, 0);
  glVertex3f(w, h, 0);
  glVertex3f(w, h, 0);
  glVertex3f(w, -h, 0);
  glVertex3f(w, -h, 0);
  glVertex3f(-w, -h, 0);
  glVertex3f(-w, -h, 0);
  glVertex3f(-w, h, 0);
  glEnd();
  return 0;
}

int32_t TGLCamera::DrawParticle(float x, float y, float z, float w, float h, float, float rx, float ry,
                                float rz) {
  glColor4f(0, 0.3f, 1, 0.3f);
  // These set current per-vertex attributes on texture units 6 and 7 and a secondary colour, which
  // every vertex of the quad below carries.
  glMultiTexCoord3f(GL_TEXTURE6, 31, 21, 0.1f);
  glMultiTexCoord3f(GL_TEXTURE7, 1.6f, 15, 0.8f);
  glSecondaryColor3f(0.9f, 0.7f, 0.7f);
  Place(x, y, z, rx, ry, rz);
  glBegin(GL_QUADS);
  glTexCoord2f(1, 0);
  glVertex3f(-w, h, 0);
  glTexCoord2f(1, 1);
  glVertex3f(w, h, 0);
  glTexCoord2f(0, 1);
  glVertex3f(w, -h, 0);
  glTexCoord2f(0, 0);
  glVertex3f(-w, -h, 0);
  glEnd();
  return 0;
}

// ---- debug drawing -----------------------------------------------------------------

int32_t DebugInitText() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  glDisable(GL_TEXTURE_2D);
  return 0;
}

// With both matrices set to identity the quad is in clip space: s = 1 covers the viewport, and s =
// 0.5 covers the middle half of each axis.
int32_t RenderScreenQuad(float s) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glTexCoord2f(0, 0);
  glVertex3f(-s, -s, 0);
  glTexCoord2f(1, 0);
  glVertex3f(s, -s, 0);
  glTexCoord2f(1, 1);
  glVertex3f(s, s, 0);
  glTexCoord2f(0, 1);
  glVertex3f(-s, s, 0);
  glEnd();
  // Both matrices are restored, and the model-view matrix is left current.
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return 0;
}

int32_t InitDebugFlatRendering() {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);
  // Binds framebuffer 0, so the clear and later drawing go to the window rather than an FBO.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  return 0;
}

int32_t DebugModes() {
  static const struct {
    const char* label;
    int32_t bit;
  } lines[5] = {{"backbuffer=", 2},
                {"depthbuffer=", 8},
                {"alphabuffer=", 4},
                {"stencilbuffer=", 16},
                {"accumbuffer=", 32}};
  // The masked value is printed, so a set flag shows its bit value, such as "depthbuffer=8", not
  // 1.
  for (const auto& line : lines) Print(S(line.label) + IntToString(GraphicsFlags() & line.bit));
  return 0;
}

int32_t DebugGLVersion() {
  const struct {
    bool supported;
    const char* name;
  } versions[] = {{GLEW_VERSION_3_0 != 0, "GL_VERSION_3_0"}, {GLEW_VERSION_2_1 != 0, "GL_VERSION_2_1"},
                  {GLEW_VERSION_2_0 != 0, "GL_VERSION_2_0"}, {GLEW_VERSION_1_5 != 0, "GL_VERSION_1_5"},
                  {GLEW_VERSION_1_4 != 0, "GL_VERSION_1_4"}, {GLEW_VERSION_1_3 != 0, "GL_VERSION_1_3"},
                  {GLEW_VERSION_1_2 != 0, "GL_VERSION_1_2"}, {GLEW_VERSION_1_1 != 0, "GL_VERSION_1_1"}};
  // Versions are checked from newest to oldest, so only the highest supported one is printed; none
  // prints an empty line.
  for (const auto& v : versions) {
    if (v.supported) {
      Print(v.name);
      return 0;
    }
  }
  Print("");
  return 0;
}

int32_t showDebugBuffer(int32_t width, int32_t height, int32_t row, int32_t id, TFBOSingle& target) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);
  // The orthographic projection maps one unit to one pixel with the origin at the centre.
  const int32_t halfW = width / 2, quarterW = width / 4;
  const int32_t halfH = height / 2, quarterH = height / 4;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-halfW, halfW, -halfH, halfH, 1, 20);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  // An id of -1 or less shows the first texture of target.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id > -1 ? id : target.texture_ids[0]));
  glEnable(GL_TEXTURE_2D);
  glTranslated(0, 0, -1);
  glBegin(GL_QUADS);
  glColor4f(1, 1, 1, 1);
  // The quad fills the column from a quarter to half the width, in height quarter number row from
  // the bottom. For width 800, height 600 and row 1 that is x 200..400 and y -150..0; other rows
  // draw nothing.
  if (row >= 0 && row <= 3) {
    const int32_t bands[5] = {-halfH, -quarterH, 0, quarterH, halfH};
    const float l = static_cast<float>(quarterW), r = static_cast<float>(halfW);
    const float b = static_cast<float>(bands[row]), t = static_cast<float>(bands[row + 1]);
    glTexCoord2f(0, 0);
    glVertex3f(l, b, 0);
    glTexCoord2f(1, 0);
    glVertex3f(r, b, 0);
    glTexCoord2f(1, 1);
    glVertex3f(r, t, 0);
    glTexCoord2f(0, 1);
    glVertex3f(l, t, 0);
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
  return 0;
}

namespace {

// Emits two vertices, so it must be called between glBegin(GL_LINES) and glEnd.
void Line(float x1, float y1, float z1, float x2, float y2, float z2) {
  glVertex3f(x1, y1, z1);
  glVertex3f(x2, y2, z2);
}

// Rectangles of the reference room, corners counter-clockwise seen from
// inside the room.
void FloorQuad(float x0, float x1, float z0, float z1) {
  // The floor sits just below y 0, and the walls below just beyond x 10 and z -10, where
  // GLDrawAxis draws its grid lines, so the lines are not buried in the surfaces.
  const float y = -0.01f;
  glVertex3f(x0, y, z1);
  glVertex3f(x1, y, z1);
  glVertex3f(x1, y, z0);
  glVertex3f(x0, y, z0);
}

void SideWallQuad(float y0, float y1, float z0, float z1) {
  const float x = 10.01f;
  glVertex3f(x, y1, z0);
  glVertex3f(x, y0, z0);
  glVertex3f(x, y0, z1);
  glVertex3f(x, y1, z1);
}

void BackWallQuad(float x0, float x1, float y0, float y1) {
  const float z = -10.01f;
  glVertex3f(x0, y1, z);
  glVertex3f(x0, y0, z);
  glVertex3f(x1, y0, z);
  glVertex3f(x1, y1, z);
}

// Four 8 by 8 panels in the two bands of each axis.
template <typename F>
void Panels(F quad, const float a[2][2], const float b[2][2]) {
  // Bands -9..-1 and 1..9 give four 8 by 8 panels; the 1-unit strips between and around them are
  // drawn separately in another colour.
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++) quad(a[i][0], a[i][1], b[j][0], b[j][1]);
}

void Star(float x, float y, float z) {
  // The four diagonals of a cube with half-size 0.2.
  const float s = 0.2f;
  Line(x - s, y + s, z - s, x + s, y - s, z + s);
  Line(x - s, y + s, z + s, x + s, y - s, z - s);
  Line(x - s, y - s, z - s, x + s, y + s, z + s);
  Line(x - s, y - s, z + s, x + s, y + s, z - s);
}

void AxisLines(float x, float y, float z, float h) {
  Line(x - h, y, z, x + h, y, z);
  Line(x, y + h, z, x, y - h, z);
  Line(x, y, z + h, x, y, z - h);
}

// Unit shifts along +x, -x, +y, -y, +z and -z, used for the six extra rays of the beam glyph.
const float kBeamOffsets[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

}  // namespace

// The room spans x and z from -10 to 10, with walls at x = 10 and z = -10 up to y = 20. Bits of
// flags choose the floor, walls, grid and wall lines.
int32_t GLDrawAxis(TGLCamera& camera, int32_t flags) {
  if (flags == 0) return 0;
  static const float lowBands[2][2] = {{-9, -1}, {1, 9}};
  static const float highBands[2][2] = {{1, 9}, {11, 19}};
  glBegin(GL_QUADS);
  if (flags & AxisFloor) {
    glColor4f(0.58f, 0.59f, 0.56f, 1);
    // Only the plane matters: these points give normal (0,1,0), facing up.
    camera.CalculateSurfaceNormal(-9, 2, -9, -9, 2, -1, -1, 2, -1);
    glNormal3f(camera.SNX, camera.SNY, camera.SNZ);
    Panels(FloorQuad, lowBands, lowBands);
    glColor4f(0.56f, 0.58f, 0.6f, 1);
    FloorQuad(-10, 10, -10, -9);
    FloorQuad(-10, 10, 9, 10);
    FloorQuad(-10, -9, -9, 9);
    FloorQuad(-1, 1, -9, 9);
    FloorQuad(9, 10, -9, 9);
    FloorQuad(-9, 9, -1, 1);
  }
  if (flags & AxisWalls) {
    glColor4f(0.58f, 0.54f, 0.44f, 1);
    // These points give (-1,0,0), facing into the room from the x = 10 wall.
    camera.CalculateSurfaceNormal(10, 19, -9, 10, 11, -9, 10, 11, -1);
    glNormal3f(camera.SNX, camera.SNY, camera.SNZ);
    Panels(SideWallQuad, highBands, lowBands);
    glColor4f(0.54f, 0.54f, 0.46f, 1);
    SideWallQuad(19, 20, -10, 10);
    SideWallQuad(0, 1, -10, 10);
    SideWallQuad(9, 11, -9, 9);
    SideWallQuad(1, 19, -10, -9);
    SideWallQuad(1, 19, -1, 1);
    SideWallQuad(1, 19, 9, 10);

    glColor4f(0.51f, 0.5f, 0.45f, 1);
    // These points give (0,0,1), facing into the room from the z = -10 wall.
    camera.CalculateSurfaceNormal(-9, 9, -10, -9, 1, -10, -1, 1, -10);
    glNormal3f(camera.SNX, camera.SNY, camera.SNZ);
    Panels(BackWallQuad, lowBands, highBands);
    glColor4f(0.46f, 0.49f, 0.47f, 1);
    BackWallQuad(-10, 10, 19, 20);
    BackWallQuad(-10, 10, 0, 1);
    BackWallQuad(-9, 9, 9, 11);
    BackWallQuad(-10, -9, 1, 19);
    BackWallQuad(-1, 1, 1, 19);
    BackWallQuad(9, 10, 1, 19);
  }
  glEnd();
  // Grid lines are drawn only with AxisGridLines; AxisWallLines alone adds nothing.
  if (!(flags & AxisGridLines)) return 0;

  glBegin(GL_LINES);
  glColor4f(0.4f, 0.4f, 0.4f, 0.5f);
  for (int32_t n = -10; n <= 10; n++) {
    const float i = static_cast<float>(n);
    // The n = 0 floor lines are skipped because the coloured axes below are drawn there.
    if (n != 0) {
      Line(i, 0, -10, i, 0, 10);
      Line(-10, 0, i, 10, 0, i);
    }
    if (flags & AxisWallLines) {
      Line(-10, i + 10, -10, 10, i + 10, -10);
      Line(i, 20, -10, i, 0, -10);
      Line(10, i + 10, -10, 10, i + 10, 10);
      Line(10, 20, i, 10, 0, i);
    }
  }
  // Blue z, green y and red x axes, each with a short tick near its +1 end.
  glColor4f(0, 0, 1, 1);
  Line(0, 0, -10, 0, 0, 10);
  Line(0, 0, 1, 0, 0.3f, 0.7f);
  glColor4f(0, 1, 0, 1);
  Line(0, -10, 0, 0, 10, 0);
  Line(0, 1, 0, 0.3f, 0.7f, 0);
  glColor4f(1, 0, 0, 1);
  Line(-10, 0, 0, 10, 0, 0);
  Line(1, 0, 0, 0.7f, 0, 0.3f);
  glEnd();
  return 0;
}

int32_t GLDrawRay(float sx, float sy, float sz, float ex, float ey, float ez, float red, float green,
                  float blue) {
  const float h = 0.1f;
  const float sign[4][2] = {{-h, -h}, {-h, h}, {h, -h}, {h, h}};
  glBegin(GL_LINES);
  glColor4f(red, green, blue, 1);
  // Marks the end point with the twelve edges of a cube of side 0.2, then draws the ray from the
  // start.
  for (const auto& s : sign) Line(ex - h, ey + s[0], ez + s[1], ex + h, ey + s[0], ez + s[1]);
  for (const auto& s : sign) Line(ex + s[0], ey + s[1], ez - h, ex + s[0], ey + s[1], ez + h);
  for (const auto& s : sign) Line(ex + s[0], ey - h, ez + s[1], ex + s[0], ey + h, ez + s[1]);
  Line(sx, sy, sz, ex, ey, ez);
  glEnd();
  return 0;
}

int32_t GLDrawLight(int32_t type, float px, float py, float pz, float lx, float ly, float lz, float red,
                    float green, float blue, float power, float size) {
  // A ray from the light position to its target, then a star at the position.
  GLDrawRay(px, py, pz, lx, ly, lz, red, green, blue);
  glBegin(GL_LINES);
  glColor4f(red, green, blue, 1);
  Star(px, py, pz);
  if (type == LightGlyphAxes) AxisLines(px, py, pz, 0.6f);
  glEnd();
  // The beam glyph adds six plain copies shifted one unit along each axis. Plain copies do not
  // recurse, so there are seven rays in all.
  if (type == LightGlyphBeam) {
    for (const auto& e : kBeamOffsets) {
      GLDrawLight(LightGlyphPlain, px + e[0], py + e[1], pz + e[2], lx + e[0], ly + e[1], lz + e[2], red,
                  green, blue, power, size);
    }
  }
  return 0;
}

// Unlike GLDrawLight, the ray is an offset from the position: plain and beam draw it at length
// |d|, axes five times longer, and sized scaled by size.
int32_t GLDrawLight2(int32_t type, float px, float py, float pz, float dx, float dy, float dz, float red,
                     float green, float blue, float power, float size) {
  glBegin(GL_LINES);
  glColor4f(red, green, blue, 1);
  Star(px, py, pz);
  switch (type) {
    case LightGlyphPlain:
    case LightGlyphBeam:
      Line(px, py, pz, px + dx, py + dy, pz + dz);
      break;
    case LightGlyphAxes:
      AxisLines(px, py, pz, 0.4f);
      Line(px, py, pz, px + 5 * dx, py + 5 * dy, pz + 5 * dz);
      break;
    case LightGlyphSized:
      Line(px, py, pz, px + size * dx, py + size * dy, pz + size * dz);
      break;
    case LightGlyphCircles: {
      Line(px + size, py, pz, px - size, py, pz);
      Line(px, py + size, pz, px, py - size, pz);
      Line(px, py, pz + size, px, py, pz - size);
      // r*cos - r*sin and r*sin + r*cos turn the circle by 45 and scale it by about 1.41, so each
      // circle's radius is about 0.99 * size.
      const double r = static_cast<double>(size) * 0.7;
      float pc = 0, pk = 0;
      for (int32_t i = -10; i <= 360; i += 10) {
        const float c = static_cast<float>(r * Cos(i) - r * Sin(i));
        const float k = static_cast<float>(r * Sin(i) + r * Cos(i));
        // The step at -10 only seeds the previous point; segments start at 0 and close at 360, in
        // the xy, yz and zx planes.
        if (i >= 0) {
          Line(px + pc, py + pk, pz, px + c, py + k, pz);
          Line(px, py + pc, pz + pk, px, py + c, pz + k);
          Line(px + pk, py, pz + pc, px + k, py, pz + c);
        }
        pc = c;
        pk = k;
      }
      break;
    }
    default:
      break;
  }
  glEnd();
  if (type == LightGlyphBeam) {
    for (const auto& e : kBeamOffsets) {
      GLDrawLight2(LightGlyphPlain, px + e[0], py + e[1], pz + e[2], dx, dy, dz, red, green, blue, power,
                   size);
    }
  }
  return 0;
}
