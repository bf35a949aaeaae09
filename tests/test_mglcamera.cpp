/*
 * Tests TGLCamera, which holds an eye point, a look-at point and two angle pairs, together with
 * the drawing helpers beside it. Maths tests build a fresh camera per case and compare its points
 * with closed-form sin/cos formulas or with locally rebuilt perspective and look-at matrices. GL
 * tests run under the GLTest fixture and check results one of three ways: matrices read back,
 * pixels read back, or primitives caught in feedback mode by Capture. Input tests post events into
 * the polled queue and pass them to UserInput, whose first flag enables mouse handling and whose
 * second enables keys.
 */
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "events.h"
#include "glmatrix.h"
#include "gltest.h"
#include "mglcamera.h"
#include "tempdir.h"

namespace {

using glmatrix::Integer;
using glmatrix::Mat;
using glmatrix::Multiply;
using glmatrix::Read;
struct V3 {
  double x, y, z;
};

const double kPi = 3.14159265358979323846;

// Rebuilds a gluPerspective matrix in column-major order. c is the cotangent of half the field of
// view, fov * pi / 360 being that half angle in radians: for fov 90, c is 1. Element 11 holds the
// -1 that carries -z into w.
Mat Perspective(double fov, double aspect, double n, double f) {
  const double c = 1.0 / std::tan(fov * kPi / 360.0);
  return {c / aspect, 0, 0, 0, 0, c, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0, 2 * f * n / (n - f), 0};
}

V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Unit(V3 a) {
  const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return {a.x / l, a.y / l, a.z / l};
}
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Rebuilds a gluLookAt matrix with up fixed at +y. f points from eye to target, s = f x up is the
// right axis and u = s x f the true up; the last column-major row is the translation, minus eye
// dotted with each axis.
Mat LookAt(V3 eye, V3 at) {
  const V3 f = Unit({at.x - eye.x, at.y - eye.y, at.z - eye.z});
  const V3 s = Unit(Cross(f, {0, 1, 0}));
  const V3 u = Cross(s, f);
  return {s.x, u.x, -f.x, 0, s.y,          u.y,          -f.y,        0,
          s.z, u.z, -f.z, 0, -Dot(s, eye), -Dot(u, eye), Dot(f, eye), 1};
}

void ExpectMatrix(const Mat& actual, const Mat& expected) {
  // The tolerance grows with the expected value, so larger terms such as translations, and depth
  // terms near -1 like 2fn/(n - f) for 0.5 and 4000, pass float-precision rounding.
  for (int i = 0; i < 16; i++) EXPECT_NEAR(actual[i], expected[i], 2e-6 * (1 + std::abs(expected[i]))) << i;
}

struct Point {
  float x, y, z;
};
Point EyeOf(const TGLCamera& c) { return {c.EyePosX, c.EyePosY, c.EyePosZ}; }
Point LookatOf(const TGLCamera& c) { return {c.LookatPosX, c.LookatPosY, c.LookatPosZ}; }

// A tolerance of 0, which many tests pass, demands exact equality.
void ExpectPoint(Point p, double x, double y, double z, double tol = 1e-4) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

void ExpectAngles(const TGLCamera& c, double cx, double cy, double lx, double ly) {
  EXPECT_NEAR(c.CameraXRot, cx, 1e-4);
  EXPECT_NEAR(c.CameraYRot, cy, 1e-4);
  EXPECT_NEAR(c.LookatXRot, lx, 1e-4);
  EXPECT_NEAR(c.LookatYRot, ly, 1e-4);
}

double Distance(const TGLCamera& c) {
  // Eye-to-look-at distance; the orbit, turn and drag tests expect it to stay at 10.
  const double dx = c.EyePosX - c.LookatPosX, dy = c.EyePosY - c.LookatPosY, dz = c.EyePosZ - c.LookatPosZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// ---- feedback capture --------------------------------------------------------

struct Segment {
  float x1, y1, z1, x2, y2, z2;
};

struct Captured {
  // Lines and polygons hold window-space vertices; others counts every other feedback token.
  std::vector<Segment> lines;
  std::vector<std::vector<std::array<float, 3>>> polygons;
  int others = 0;
};

// Window coordinates of what draw() sends, through GL's feedback mode.
Captured Capture(const std::function<void()>& draw) {
  // 2^18 floats of feedback space. GL_3D records window x, y and depth for each vertex.
  std::vector<GLfloat> buf(1 << 18);
  glFeedbackBuffer(static_cast<GLsizei>(buf.size()), GL_3D, buf.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  // Back in render mode, GL returns the count of values written, or a negative count on overflow,
  // which the next line reports.
  const GLint n = glRenderMode(GL_RENDER);
  Captured c;
  EXPECT_GE(n, 0) << "feedback buffer overflow";
  for (GLint i = 0; i < n;) {
    // Tokens are stored as floats, each followed by a fixed layout. A line carries two vertices (6
    // values). A polygon carries its vertex count and then three values per vertex. A pass-through
    // carries one value. Any other token is counted and skipped as one three-value vertex.
    const GLint token = static_cast<GLint>(buf[i++]);
    if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      c.lines.push_back({buf[i], buf[i + 1], buf[i + 2], buf[i + 3], buf[i + 4], buf[i + 5]});
      i += 6;
    } else if (token == GL_POLYGON_TOKEN) {
      const int count = static_cast<int>(buf[i++]);
      std::vector<std::array<float, 3>> poly;
      for (int k = 0; k < count; k++, i += 3) poly.push_back({buf[i], buf[i + 1], buf[i + 2]});
      c.polygons.push_back(poly);
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 1;
    } else {
      c.others++;
      i += 3;
    }
  }
  return c;
}

// Quads sent, whether feedback reports each as one polygon or two triangles.
double Quads(const std::vector<std::vector<std::array<float, 3>>>& polygons) {
  double triangles = 0;
  // A polygon of k vertices is k - 2 triangles, and a quad is two. One quad reported as a 4-vertex
  // polygon gives 2 / 2 = 1; reported as two triangles it gives (1 + 1) / 2 = 1 as well.
  for (const auto& p : polygons) triangles += static_cast<double>(p.size()) - 2;
  return triangles / 2;
}

double SignedArea(const std::vector<std::array<float, 3>>& poly) {
  double a = 0;
  // Shoelace formula over window x and y. Window y grows upward, so a positive area means
  // counter-clockwise on screen.
  for (size_t i = 0; i < poly.size(); i++) {
    const auto& p = poly[i];
    const auto& q = poly[(i + 1) % poly.size()];
    a += static_cast<double>(p[0]) * q[1] - static_cast<double>(q[0]) * p[1];
  }
  return a / 2;
}

class CameraGLTest : public GLTest {
 protected:
  // An orthographic view of +-8 on every axis: window x = (x + 8) * 16.
  void FlatView() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-8, 8, -8, 8, -8, 8);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // Inverts the mapping above: window 96 gives 96 / 16 - 8 = -2.
  static double World(float window) { return window / 16.0 - 8.0; }
};

class CameraInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEvents();
    EnablePolledInput();
    // Puts the fixture camera's eye at (9.85, 1.74, 0), with camera angles (100, -90).
    cam.LookatXYRotate(80, 90);
  }
  void TearDown() override { ResetEvents(); }
  TGLCamera cam;
};

}  // namespace

// ---- the camera ----------------------------------------------------------------

TEST(Camera, NewCameraDefaults) {
  TGLCamera c;
  // The constructor sets all four angles to 45 without deriving them from the points; GetAngles on
  // the same points gives (180, -90, 0, 90).
  ExpectPoint(EyeOf(c), 0, 0, 10, 0);
  ExpectPoint(LookatOf(c), 0, 0, 0, 0);
  ExpectAngles(c, 45, 45, 45, 45);
  EXPECT_EQ(c.ViewType, ViewTypeStandard);
  EXPECT_EQ(c.near, 3.5f);
  EXPECT_EQ(c.far, 50000.0f);
  EXPECT_EQ(c.fieldOfView, 45.0f);
  EXPECT_EQ(c.aspect, 1.0f);
  EXPECT_EQ(c.DrawType, QuadPlaneXY);
  EXPECT_EQ(c.xrot, 45.0f);
  EXPECT_EQ(c.yrot, 45.0f);
  // The normal, tangent and binormal fields start at zero.
  EXPECT_EQ(c.SNX + c.SNY + c.SNZ + c.STX + c.STY + c.STZ + c.SBX + c.SBY + c.SBZ, 0.0f);
}

TEST(Camera, OrbitAroundTheLookatPoint) {
  struct Case {
    int32_t viewType;
    float a, b;
    double usedA;
    V3 eye;
  } cases[] = {
      {ViewTypeStandard, 80, 90, 80, {9.84807753, 1.73648178, 0}},
      {ViewTypeStandard, 90, 0, 90, {0, 0, 10}},
      {ViewTypeStandard, 0, 0, 1, {0, 9.99847695, 0.17452406}},
      {ViewTypeStandard, 200, 0, 179, {0, -9.99847695, 0.17452406}},
      {ViewTypeStandard, NAN, 0, 1, {0, 9.99847695, 0.17452406}},
      {ViewTypeTelephoto, 179, 90, 179, {0.17452406, -9.99847695, 0}},
      {ViewTypeIsometric, 80, 180, 55, {0, 5.73576436, -8.19152044}},
  };
  // LookatXYRotate(a, b) puts the eye at look-at + d (sin a sin b, cos a, sin a cos b), d being
  // the current distance, 10. Standard and telephoto clamp a to 1..179 (0 gives 1, 200 gives 179)
  // and NaN falls to 1; isometric replaces a with 55. Camera angles become (180 - a, -b). For (80,
  // 90): x = 10 sin 80 = 9.848, y = 10 cos 80 = 1.736, z = 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.viewType << " a " << c.a << " b " << c.b);
    TGLCamera cam;
    cam.ViewType = c.viewType;
    cam.LookatXYRotate(c.a, c.b);
    ExpectPoint(EyeOf(cam), c.eye.x, c.eye.y, c.eye.z, 1e-5);
    ExpectPoint(LookatOf(cam), 0, 0, 0, 0);
    ExpectAngles(cam, 180 - c.usedA, -c.b, c.usedA, c.b);
  }
  TGLCamera cam;
  cam.LookatXYRotate(80, 90);
  // In double, 10 cos(pi / 2) is about 6e-16, under the bound, while a float cosine of 90 degrees
  // would leave about 4e-7; the check pins the angle maths to double precision.
  EXPECT_LT(std::abs(cam.EyePosZ), 1e-15);
}

TEST(Camera, OrbitOperationsStepTheLookatAngles) {
  struct Case {
    // OrbitLeft and OrbitRight add to and subtract from b. OrbitUp and OrbitDown do the same to a,
    // with a clamped at 1 (80 - 100 gives 1). LookatXRotate and LookatYRotate set one angle and
    // keep the other.
    std::function<void(TGLCamera&)> op;
    float la, lb;
  } cases[] = {
      {[](TGLCamera& c) { c.OrbitLeft(10); }, 80, 100},
      {[](TGLCamera& c) { c.OrbitRight(10); }, 80, 80},
      {[](TGLCamera& c) { c.OrbitUp(10); }, 90, 90},
      {[](TGLCamera& c) { c.OrbitDown(10); }, 70, 90},
      {[](TGLCamera& c) { c.LookatXRotate(30); }, 30, 90},
      {[](TGLCamera& c) { c.LookatYRotate(-45); }, 80, -45},
      {[](TGLCamera& c) { c.OrbitDown(100); }, 1, 90},
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(i);
    TGLCamera cam;
    // The eye sits 10 above the look-at point in z, so the orbit radius is 10 and the look-at
    // point must stay put.
    cam.EyePosX = 3, cam.EyePosY = 4, cam.EyePosZ = 15;  // the orbit keeps the look-at point
    cam.LookatPosX = 3, cam.LookatPosY = 4, cam.LookatPosZ = 5;
    cam.LookatXYRotate(80, 90);
    cases[i].op(cam);
    EXPECT_NEAR(cam.LookatXRot, cases[i].la, 1e-4);
    EXPECT_NEAR(cam.LookatYRot, cases[i].lb, 1e-4);
    ExpectPoint(LookatOf(cam), 3, 4, 5, 0);
    EXPECT_NEAR(Distance(cam), 10, 1e-4);
    const double a = cases[i].la * kPi / 180, b = cases[i].lb * kPi / 180;
    ExpectPoint(EyeOf(cam), 3 + 10 * std::sin(a) * std::sin(b), 4 + 10 * std::cos(a),
                5 + 10 * std::sin(a) * std::cos(b));
  }
}

TEST(Camera, TurningMovesTheLookatPointAroundTheEye) {
  struct Case {
    int32_t viewType;
    std::function<void(TGLCamera&)> op;
    double cx, cy;  // camera-side angles after
    // false where the look-at point must not move.
    bool turns;
  } cases[] = {
      {ViewTypeStandard, [](TGLCamera& c) { c.CameraXYRotate(90, 0); }, 90, 0, true},
      {ViewTypeStandard, [](TGLCamera& c) { c.CameraXYRotate(90, 90); }, 90, 90, true},
      {ViewTypeStandard, [](TGLCamera& c) { c.CameraXYRotate(0, 0); }, 1, 0, true},
      {ViewTypeStandard, [](TGLCamera& c) { c.CameraXYRotate(500, 30); }, 179, 30, true},
      {ViewTypeIsometric, [](TGLCamera& c) { c.CameraXYRotate(90, 20); }, 55, 20, true},
      {ViewTypeStandard, [](TGLCamera& c) { c.LookLeft(2); }, 100, -88, true},
      {ViewTypeStandard, [](TGLCamera& c) { c.LookRight(2); }, 100, -92, true},
      {ViewTypeIsometric, [](TGLCamera& c) { c.LookLeft(2); }, 100, -90, false},
      {ViewTypeIsometric, [](TGLCamera& c) { c.LookRight(2); }, 100, -90, false},
      {ViewTypeStandard, [](TGLCamera& c) { c.LookUp(5); }, 105, -90, true},
      {ViewTypeStandard, [](TGLCamera& c) { c.LookDown(5); }, 95, -90, true},
      {ViewTypeStandard, [](TGLCamera& c) { c.CameraCenter(); }, 90, -90, true},
      {ViewTypeStandard, [](TGLCamera& c) { c.CameraXRotate(60); }, 60, -90, true},
      {ViewTypeStandard, [](TGLCamera& c) { c.CameraYRotate(45); }, 100, 45, true},
  };
  // CameraXYRotate clamps the elevation to 1..179 (0 gives 1, 500 gives 179), and isometric forces
  // 55. LookLeft adds to cy and LookRight subtracts, but in isometric neither changes anything.
  // LookUp and LookDown add to and subtract from cx. CameraCenter sets cx to 90.
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(i);
    TGLCamera cam;
    cam.LookatXYRotate(80, 90);  // eye (9.85, 1.74, 0), camera angles (100, -90)
    cam.ViewType = cases[i].viewType;
    const Point eye = EyeOf(cam);
    const Point before = LookatOf(cam);
    cases[i].op(cam);
    // The look-at angles stay the mirror of the camera ones, (180 - cx, -cy), after every turn.
    ExpectAngles(cam, cases[i].cx, cases[i].cy, 180 - cases[i].cx, -cases[i].cy);
    ExpectPoint(EyeOf(cam), eye.x, eye.y, eye.z, 0);
    EXPECT_NEAR(Distance(cam), 10, 1e-4);
    // The look-at point lies at eye + d (sin a sin b, cos a, -sin a cos b).
    const double a = cases[i].cx * kPi / 180, b = cases[i].cy * kPi / 180;
    if (!cases[i].turns) {
      ExpectPoint(LookatOf(cam), before.x, before.y, before.z, 0);
    } else {
      ExpectPoint(LookatOf(cam), eye.x + 10 * std::sin(a) * std::sin(b), eye.y + 10 * std::cos(a),
                  eye.z - 10 * std::sin(a) * std::cos(b));
    }
  }
}

TEST(Camera, CameraXYRotateIsometricSetsBothElevations) {
  TGLCamera cam;
  cam.ViewType = ViewTypeIsometric;
  cam.CameraXYRotate(10, 0);
  // In isometric the requested elevation is ignored: the camera one becomes 55 and the look-at one
  // 180 - 55 = 125.
  EXPECT_EQ(cam.CameraXRot, 55.0f);
  EXPECT_EQ(cam.LookatXRot, 125.0f);
}

TEST(Camera, ZoomAndMove) {
  struct Case {
    std::function<void(TGLCamera&)> op;
    Point eye, at;
  } cases[] = {
      {[](TGLCamera& c) { c.Zoom(0.5f); }, {1, 2, 8}, {1, 2, 3}},
      {[](TGLCamera& c) { c.Zoom(2); }, {1, 2, 23}, {1, 2, 3}},
      {[](TGLCamera& c) { c.Zoom(0); }, {1, 2, 13}, {1, 2, 3}},
      {[](TGLCamera& c) { c.Zoom(-1); }, {1, 2, -7}, {1, 2, 3}},
      {[](TGLCamera& c) { c.MoveForward(4); }, {1, 2, 9}, {1, 2, -1}},
      {[](TGLCamera& c) { c.MoveBackward(4); }, {1, 2, 17}, {1, 2, 7}},
      {[](TGLCamera& c) { c.MoveForward(0); }, {1, 2, 13}, {1, 2, 3}},
  };
  // Zoom(k) puts the eye at look-at + k (eye - look-at). With the eye 10 above, 0.5 gives z 8, 2
  // gives 23 and -1 flips it to -7, while 0 leaves the eye where it was. MoveForward and
  // MoveBackward shift both points along the view line, so 4 forward takes eye z 13 to 9 and
  // look-at z 3 to -1.
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(i);
    TGLCamera cam;
    cam.EyePosX = 1, cam.EyePosY = 2, cam.EyePosZ = 13;
    cam.LookatPosX = 1, cam.LookatPosY = 2, cam.LookatPosZ = 3;
    cases[i].op(cam);
    ExpectPoint(EyeOf(cam), cases[i].eye.x, cases[i].eye.y, cases[i].eye.z, 1e-5);
    ExpectPoint(LookatOf(cam), cases[i].at.x, cases[i].at.y, cases[i].at.z, 1e-5);
  }
}

TEST(Camera, CoincidentPointsStayTogether) {
  TGLCamera cam;
  // With eye and look-at both at the origin there is no view direction; every operation must keep
  // both there exactly, so a NaN would fail.
  cam.EyePosZ = 0;
  cam.Zoom(2);
  cam.MoveForward(3);
  cam.MoveBackward(3);
  ExpectPoint(EyeOf(cam), 0, 0, 0, 0);
  cam.LookatXYRotate(30, 40);
  cam.CameraXYRotate(30, 40);
  ExpectPoint(EyeOf(cam), 0, 0, 0, 0);
  ExpectPoint(LookatOf(cam), 0, 0, 0, 0);
}

TEST(Camera, SetCamViewScalesTheEyeDistance) {
  struct Case {
    int32_t type, distance;
    float z;
  } cases[] = {{0, 10, 20}, {1, 10, 50}, {2, 10, 10}, {7, 10, 10}, {-3, 4, 4}, {1, -2, -10}};
  for (const auto& c : cases) {
    TGLCamera cam;
    cam.EyePosX = 3, cam.EyePosY = 4;
    cam.SetCamView(c.type, c.distance);
    EXPECT_EQ(cam.EyePosZ, c.z) << c.type;
    EXPECT_EQ(cam.EyePosX, 3.0f);
    EXPECT_EQ(cam.EyePosY, 4.0f);
    EXPECT_EQ(cam.ViewType, ViewTypeStandard);
  }
}

TEST(Camera, GetAnglesAndResetRot) {
  TGLCamera cam;
  // Default points read back as (180, -90, 0, 90), not the constructor's 45s; ResetRot on a new
  // camera gives the same.
  cam.GetAngles();
  ExpectAngles(cam, 180, -90, 0, 90);
  TGLCamera reset;
  reset.ResetRot();
  ExpectAngles(reset, 180, -90, 0, 90);

  TGLCamera other;  // eye (10, 10, 0) over look-at (0, 0, 0)
  other.EyePosX = 10, other.EyePosY = 10, other.EyePosZ = 0;
  other.GetAngles();
  // Eye (10, 10, 0) gives 90 and 0 on both sides. In isometric only the camera elevation is forced
  // to 55; the look-at one stays 90, not the 125 that CameraXYRotate sets.
  ExpectAngles(other, 90, 0, 90, 0);
  other.ViewType = ViewTypeIsometric;
  other.GetAngles();
  EXPECT_EQ(other.CameraXRot, 55.0f);
  EXPECT_NEAR(other.LookatXRot, 90, 1e-4);
}

TEST(Camera, DifferencesPushAndPop) {
  TGLCamera cam;
  cam.LookatXYRotate(80, 90);
  // SetDifferences stores eye minus look-at per axis, which equals the eye here because the
  // look-at point is the origin.
  cam.SetDifferences();
  EXPECT_FLOAT_EQ(cam.XDiff, cam.EyePosX);
  EXPECT_FLOAT_EQ(cam.YDiff, cam.EyePosY);
  EXPECT_FLOAT_EQ(cam.ZDiff, cam.EyePosZ);

  TGLCamera fresh;
  fresh.Pop();  // nothing pushed: both points go to the origin
  ExpectPoint(EyeOf(fresh), 0, 0, 0, 0);

  TGLCamera c;
  c.Push();
  c.EyePosX = 5, c.LookatPosY = 6;
  c.Push();
  c.EyePosX = 7, c.LookatPosY = 8, c.EyePosZ = 1;
  // The first Pop restores the second Push's state, and another Pop restores that same state, not
  // the first Push's; this fits a single saved state that each Push replaces.
  c.Pop();
  ExpectPoint(EyeOf(c), 5, 0, 10, 0);
  ExpectPoint(LookatOf(c), 0, 6, 0, 0);
  c.EyePosX = 9;
  c.Pop();
  ExpectPoint(EyeOf(c), 5, 0, 10, 0);
}

// ---- matrices ------------------------------------------------------------------

TEST_F(CameraGLTest, EachViewTypeLoadsItsProjectionAndView) {
  // Each type has its own projection: isometric 20 degrees with near 5, telephoto 8 with near 10,
  // and standard 45 with near 0.5, all with far 4000. An unknown type such as 9 gets the standard
  // one. None of these use the near, far or fieldOfView fields, which setFromView uses.
  struct Case {
    int32_t type;
    double fov, n, f;
  } cases[] = {{ViewTypeIsometric, 20, 5, 4000},
               {ViewTypeTelephoto, 8, 10, 4000},
               {ViewTypeStandard, 45, 0.5, 4000},
               {9, 45, 0.5, 4000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TGLCamera cam;
    cam.EyePosX = 3, cam.EyePosY = 4, cam.EyePosZ = 10;
    cam.LookatPosX = 1, cam.LookatPosY = 0, cam.LookatPosZ = -2;
    // Leaves GL_TEXTURE selected. SetView must still end on GL_MODELVIEW, with aspect 800 / 640 =
    // 1.25.
    glMatrixMode(GL_TEXTURE);
    cam.SetView(800, 640, c.type);
    EXPECT_EQ(cam.ViewType, c.type);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    ExpectMatrix(Read(GL_PROJECTION_MATRIX), Perspective(c.fov, 1.25, c.n, c.f));
    ExpectMatrix(Read(GL_MODELVIEW_MATRIX), LookAt({3, 4, 10}, {1, 0, -2}));
  }
}

TEST_F(CameraGLTest, SetFromViewLoadsGivenPointsAndStoresNothing) {
  TGLCamera cam;
  cam.LookatXYRotate(80, 90);
  cam.SetView(800, 640, ViewTypeTelephoto);
  const Point eye = EyeOf(cam);
  const float la = cam.LookatXRot;
  // Eye then look-at coordinates, used for this frame only with the field defaults 45, 3.5 and
  // 50000. The stored points, look-at angle and view type are untouched.
  cam.setFromView(800, 640, 20, 50, -75, -20, 0, 0);
  ExpectMatrix(Read(GL_PROJECTION_MATRIX), Perspective(45, 1.25, 3.5, 50000));
  ExpectMatrix(Read(GL_MODELVIEW_MATRIX), LookAt({20, 50, -75}, {-20, 0, 0}));
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(cam.ViewType, ViewTypeTelephoto);
  ExpectPoint(EyeOf(cam), eye.x, eye.y, eye.z, 0);
  EXPECT_EQ(cam.LookatXRot, la);
  // The stored view comes back with SetView.
  cam.SetView(800, 640, cam.ViewType);
  ExpectMatrix(Read(GL_PROJECTION_MATRIX), Perspective(8, 1.25, 10, 4000));
  ExpectMatrix(Read(GL_MODELVIEW_MATRIX), LookAt({eye.x, eye.y, eye.z}, {0, 0, 0}));
}

TEST_F(CameraGLTest, ZeroHeightDoesNotDivideByZero) {
  TGLCamera cam;
  // A zero height would make the aspect infinite. The projection must stay finite and raise no GL
  // error, whether from SetView, from setFromView, or from SetView after it.
  cam.SetView(800, 0, ViewTypeStandard);
  cam.setFromView(640, 0, 0, 0, 10, 0, 0, 0);
  for (double v : Read(GL_PROJECTION_MATRIX)) EXPECT_TRUE(std::isfinite(v));
  cam.SetView(800, 0, ViewTypeStandard);
  for (double v : Read(GL_PROJECTION_MATRIX)) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraGLTest, LookatOperationsMultiplyOntoTheCurrentMatrix) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The translation makes a multiply distinguishable from a load: expected matrices are base times
  // the look-at matrix.
  glTranslated(0, 0, -5);
  const Mat base = Read(GL_MODELVIEW_MATRIX);
  const auto times = Multiply;

  TGLCamera cam;
  cam.SetCamera(2, 3, 4, 0, 1, -6);
  ExpectMatrix(Read(GL_MODELVIEW_MATRIX), times(base, LookAt({2, 3, 4}, {0, 1, -6})));
  // SetCamera ends with ResetRot: the angles follow the new points.
  TGLCamera expected;
  expected.EyePosX = 2, expected.EyePosY = 3, expected.EyePosZ = 4;
  expected.LookatPosX = 0, expected.LookatPosY = 1, expected.LookatPosZ = -6;
  expected.GetAngles();
  ExpectAngles(cam, expected.CameraXRot, expected.CameraYRot, expected.LookatXRot, expected.LookatYRot);

  struct Case {
    std::function<void(TGLCamera&)> op;
    Point eye, at;
  } cases[] = {
      {[](TGLCamera& c) { c.MoveTo(5, 5, 5); }, {5, 5, 5}, {3, 3, -5}},
      {[](TGLCamera& c) { c.Move(1, -1, 2); }, {3, 2, 6}, {1, 0, -4}},
      {[](TGLCamera& c) { c.MoveEye(1, -1, 2); }, {3, 2, 6}, {0, 1, -6}},
      {[](TGLCamera& c) { c.MoveLookat(1, -1, 2); }, {2, 3, 4}, {1, 0, -4}},
      {[](TGLCamera& c) { c.SetEye(9, 8, 7); }, {9, 8, 7}, {0, 1, -6}},
      {[](TGLCamera& c) { c.SetLookat(9, 8, 7); }, {2, 3, 4}, {9, 8, 7}},
  };
  // MoveTo sends the eye to the point and moves the look-at point by the same offset, here (3, 2,
  // 1), giving (3, 3, -5). Move adds to both points, MoveEye and MoveLookat to one, and SetEye and
  // SetLookat replace one.
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(i);
    TGLCamera c;
    c.EyePosX = 2, c.EyePosY = 3, c.EyePosZ = 4;
    c.LookatPosX = 0, c.LookatPosY = 1, c.LookatPosZ = -6;
    // Each operation multiplies onto the current matrix, so base is reloaded per case.
    glLoadMatrixd(base.data());
    cases[i].op(c);
    ExpectPoint(EyeOf(c), cases[i].eye.x, cases[i].eye.y, cases[i].eye.z, 0);
    ExpectPoint(LookatOf(c), cases[i].at.x, cases[i].at.y, cases[i].at.z, 0);
    ExpectMatrix(Read(GL_MODELVIEW_MATRIX),
                 times(base, LookAt({cases[i].eye.x, cases[i].eye.y, cases[i].eye.z},
                                    {cases[i].at.x, cases[i].at.y, cases[i].at.z})));
  }
}

// ---- input ---------------------------------------------------------------------

TEST_F(CameraInputTest, KeysZoomAndTurnOnlyWithTheKeyFlag) {
  struct Case {
    int32_t key;
    double distance, cx, cy;
  } cases[] = {
      {97, 9, 100, -90},
      {98, 11, 100, -90},
      {99, 10, 100, -90},
      {KeyCodeLeft, 10, 100, -92},
      {KeyCodeRight, 10, 100, -88},
      {KeyCodePageUp, 10, 98, -90},
      {KeyCodePageDown, 10, 102, -90},
      {65, 10, 100, -90},
  };
  // Key 97 shortens the distance from 10 to 9 and 98 lengthens it to 11. Left takes cy to -92 and
  // Right to -88. PageUp takes cx to 98 and PageDown to 102. Keys 99 and 65 change nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TGLCamera cam;
    cam.LookatXYRotate(80, 90);
    ASSERT_TRUE(PostEvent(KeyDownEvent, 0, c.key));
    cam.UserInput(0, 1);
    // Every posted event leaves the queue, whether handled or not.
    EXPECT_EQ(QueuedEvents(), 0);
    EXPECT_NEAR(Distance(cam), c.distance, 1e-4);
    EXPECT_NEAR(cam.CameraXRot, c.cx, 1e-4);
    EXPECT_NEAR(cam.CameraYRot, c.cy, 1e-4);
  }
  // Without the key flag the event is consumed and nothing moves.
  const Point eye = EyeOf(cam);
  PostEvent(KeyDownEvent, 0, 97);
  cam.UserInput(1, 0);
  EXPECT_EQ(QueuedEvents(), 0);
  ExpectPoint(EyeOf(cam), eye.x, eye.y, eye.z, 0);
}

TEST_F(CameraInputTest, MouseEventsNeedTheMouseFlag) {
  const Point eye = EyeOf(cam);
  PostEvent(MouseDownEvent, 0, 1, 0, 40, 50);
  cam.UserInput(0, 1);
  EXPECT_EQ(QueuedEvents(), 0);
  // With the mouse flag off a press stores no press state, and a move neither orbits nor stores
  // one.
  EXPECT_EQ(cam.xdown, 0);
  EXPECT_EQ(cam.StoreEyeX, 0.0f);
  PostEvent(MouseMoveEvent, 0, 0, 0, 60, 70);
  cam.UserInput(0, 1);
  ExpectPoint(EyeOf(cam), eye.x, eye.y, eye.z, 0);
  EXPECT_EQ(cam.xdown, 0);
  // Other events do nothing either way.
  for (int32_t id : {KeyUpEvent, MouseUpEvent, MouseWheelEvent, WindowCloseEvent, AppTerminateEvent}) {
    PostEvent(id, 0, 1, 0, 5, 5);
    cam.UserInput(1, 1);
  }
  ExpectPoint(EyeOf(cam), eye.x, eye.y, eye.z, 0);
  EXPECT_EQ(QueuedEvents(), 0);
}

TEST_F(CameraInputTest, DragOrbitsFromThePressState) {
  PostEvent(MouseDownEvent, 0, 1, 0, 100, 100);
  cam.UserInput(1, 0);
  // A press stores its position, the look-at angles and the eye as the start of a drag.
  EXPECT_EQ(cam.xdown, 100);
  EXPECT_EQ(cam.ydown, 100);
  EXPECT_FLOAT_EQ(cam.Xrotdown, 80);
  EXPECT_FLOAT_EQ(cam.yrotdown, 90);
  EXPECT_FLOAT_EQ(cam.StoreEyeX, cam.EyePosX);

  PostEvent(MouseMoveEvent, 0, 0, 0, 110, 90);  // dx = -10, dy = 10
  cam.UserInput(1, 0);
  // Angles move 0.2 degrees per pixel from the press: elevation 80 + 0.2 x 10 = 82 and heading 90
  // + 0.2 x (-10) = 88, with dx = 100 - 110 and dy = 100 - 90.
  EXPECT_NEAR(cam.LookatXRot, 82, 1e-4);
  EXPECT_NEAR(cam.LookatYRot, 88, 1e-4);
  EXPECT_NEAR(Distance(cam), 10, 1e-4);

  PostEvent(MouseMoveEvent, 0, 0, 0, 130, 80);  // from the press: dx = -30, dy = 20
  cam.UserInput(1, 0);
  // Offsets count from the press, not the last move: dy 20 gives 80 + 4 = 84, and dx -30 gives 90
  // - 6 = 84.
  EXPECT_NEAR(cam.LookatXRot, 84, 1e-4);
  EXPECT_NEAR(cam.LookatYRot, 84, 1e-4);

  // Released: a move starts the next drag from here.
  PostEvent(MouseUpEvent, 0, 1, 0, 130, 80);
  cam.UserInput(1, 0);
  PostEvent(MouseMoveEvent, 0, 0, 0, 7, 9);
  cam.UserInput(1, 0);
  // With no button held, a move takes its position and the current angles as the new press state.
  EXPECT_EQ(cam.xdown, 7);
  EXPECT_EQ(cam.ydown, 9);
  EXPECT_FLOAT_EQ(cam.Xrotdown, cam.LookatXRot);
}

TEST_F(CameraInputTest, CommandDragPans) {
  struct Case {
    int32_t viewType;
    double dx, dy;  // eye and look-at move by these
  } cases[] = {{ViewTypeStandard, -0.1, 0.2}, {ViewTypeIsometric, -0.1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewType);
    ResetEvents();
    EnablePolledInput();
    TGLCamera cam;
    cam.LookatXYRotate(80, 90);
    cam.ViewType = c.viewType;
    PostEvent(MouseDownEvent, 0, 1, ModifierCommand, 100, 100);
    cam.UserInput(1, 0);
    const Point eye = EyeOf(cam), at = LookatOf(cam);
    cam.EyePosZ += 3;                                            // the pan puts z back to the press state
    PostEvent(MouseMoveEvent, 0, 0, ModifierCommand, 110, 120);  // dx = -10, dy = -20
    cam.UserInput(1, 0);
    ExpectPoint(EyeOf(cam), eye.x + c.dx, eye.y + c.dy, eye.z, 1e-5);
    ExpectPoint(LookatOf(cam), at.x + c.dx, at.y + c.dy, at.z, 1e-5);
    EXPECT_NEAR(cam.LookatXRot, 80, 1e-4);  // angles untouched
  }
}

// ---- surface maths ----------------------------------------------------------------

TEST(CameraSurface, NormalsTangentsAndBinormals) {
  struct NormalCase {
    float p[9];
    V3 n;
  } normals[] = {
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}},           {{0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, -1}},
      {{0, 0, 0, 3, 0, 0, 0, 5, 0}, {0, 0, 1}},           {{-9, 2, -9, -9, 2, -1, -1, 2, -1}, {0, 1, 0}},
      {{10, 19, -9, 10, 11, -9, 10, 11, -1}, {-1, 0, 0}}, {{-9, 9, -10, -9, 1, -10, -1, 1, -10}, {0, 0, 1}},
      {{1, 1, 1, 1, 1, 1, 2, 2, 2}, {0, 0, 0}},  // degenerate: zero
  };
  // The normal is (p2 - p1) x (p3 - p1) at unit length, so (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
  // Swapping the last two points flips it, and scaling the triangle leaves it. Three points on a
  // line give the zero vector, not NaN.
  for (const auto& c : normals) {
    TGLCamera cam;
    cam.CalculateSurfaceNormal(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7], c.p[8]);
    ExpectPoint({cam.SNX, cam.SNY, cam.SNZ}, c.n.x, c.n.y, c.n.z, 1e-6);
  }

  const double h = std::sqrt(0.5);
  struct TangentCase {
    V3 n, t;
  } tangents[] = {
      {{0, 1, 0}, {1, 0, 0}},  {{0, 0, 1}, {-1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}},  // a tie takes the second
      {{0, 0, -2}, {1, 0, 0}}, {{1, 1, 0}, {h, -h, 0}}, {{0, 0, 0}, {0, 0, 0}},
  };
  // The cases fit one rule: the tangent is the longer of n x (0, 0, 1) and n x (0, 1, 0),
  // normalized. For n (1, 1, 0) the first is (1, -1, 0), longer than (0, 0, 1), giving (h, -h, 0).
  // For n (1, 0, 0) both have length 1 and the second, (0, 0, 1), is taken.
  for (const auto& c : tangents) {
    TGLCamera cam;
    cam.CalculateTangent(static_cast<float>(c.n.x), static_cast<float>(c.n.y), static_cast<float>(c.n.z));
    ExpectPoint({cam.STX, cam.STY, cam.STZ}, c.t.x, c.t.y, c.t.z, 1e-6);
  }

  // The binormal crosses the stored surface normal, not the argument.
  struct BinormalCase {
    float p[9];
    V3 n, t, b;
  } binormals[] = {
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {{-9, 2, -9, -9, 2, -1, -1, 2, -1}, {0, 0, 1}, {-1, 0, 0}, {0, 0, 1}},
      {{-9, 2, -9, -9, 2, -1, -1, 2, -1}, {1, 1, 0}, {h, -h, 0}, {0, 0, -1}},
  };
  // The tangent comes from the argument as above. The binormal is the stored normal crossed with
  // it, normalized: in the third case (0, 1, 0) x (h, -h, 0) = (0, 0, -h), giving (0, 0, -1).
  for (const auto& c : binormals) {
    TGLCamera cam;
    cam.CalculateSurfaceNormal(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7], c.p[8]);
    cam.CalculateTangentBinormal(static_cast<float>(c.n.x), static_cast<float>(c.n.y),
                                 static_cast<float>(c.n.z));
    ExpectPoint({cam.STX, cam.STY, cam.STZ}, c.t.x, c.t.y, c.t.z, 1e-6);
    ExpectPoint({cam.SBX, cam.SBY, cam.SBZ}, c.b.x, c.b.y, c.b.z, 1e-6);
  }
}

// ---- camera drawing ------------------------------------------------------------------

TEST_F(CameraGLTest, QuadySendsTwoTrianglesAndTheirNormals) {
  FlatView();
  TGLCamera cam;
  struct Case {
    int32_t fill, type;
    size_t polygons, lines;
    V3 normal;
  } cases[] = {{1, QuadPlaneXY, 2, 2, {0, 0, -1}},
               {0, QuadPlaneXY, 0, 2, {0, 0, -1}},
               {1, QuadPlaneXZ, 2, 2, {0, 1, 0}},
               {1, QuadPlaneYZ, 2, 2, {-1, 0, 0}},
               {1, 4, 0, 0, {0, 0, 0}}};
  // Fill 1 sends two triangles and fill 0 none, but both send two lines; plane 4 sends nothing and
  // stores a zero normal. The stored normal is (0, 0, -1) for XY, (0, 1, 0) for XZ and (-1, 0, 0)
  // for YZ.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TGLCamera q;
    glTranslatef(3, 3, 3);
    const Captured got = Capture([&] { q.Quady(c.fill, c.type, 5, 5, 5, 10, 20, 30, 2); });
    EXPECT_EQ(got.polygons.size(), c.polygons);
    EXPECT_EQ(got.lines.size(), c.lines);
    ExpectPoint({q.SNX, q.SNY, q.SNZ}, c.normal.x, c.normal.y, c.normal.z, 1e-6);
    // The placement does not move the square: the identity is loaded.
    ExpectMatrix(Read(GL_MODELVIEW_MATRIX), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  }
  // XY: corners at +-2, the normal line from the second corner (-2, 2, 0).
  const Captured xy = Capture([&] { cam.Quady(1, QuadPlaneXY, 0, 0, 0, 0, 0, 0, 2); });
  ASSERT_EQ(xy.lines.size(), 2u);
  EXPECT_NEAR(World(xy.lines[0].x1), -2, 1e-3);
  EXPECT_NEAR(World(xy.lines[0].y1), 2, 1e-3);
  for (const auto& poly : xy.polygons)
    for (const auto& v : poly) {
      EXPECT_NEAR(std::abs(World(v[0])), 2, 1e-3);
      EXPECT_NEAR(std::abs(World(v[1])), 2, 1e-3);
    }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraGLTest, QuadxPlacesAndTurnsTheSquare) {
  FlatView();
  TGLCamera cam;
  // Turned 90 degrees about y, the XY square stands in the YZ plane at x 1.
  const Captured got = Capture([&] { cam.Quadx(1, QuadPlaneXY, 1, 2, 0, 0, 90, 0, 1); });
  // Quadx places the square at (1, 2, 0) and turns it by the given degrees; half-size 1 puts every
  // vertex at x 1 and y 2 +- 1.
  ASSERT_EQ(got.polygons.size(), 2u);
  for (const auto& poly : got.polygons)
    for (const auto& v : poly) {
      EXPECT_NEAR(World(v[0]), 1, 1e-3);
      EXPECT_NEAR(std::abs(World(v[1]) - 2), 1, 1e-3);
    }
}

TEST_F(CameraGLTest, DrawSingleQuadIsAGreySquare) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-2, 2, -2, 2, -2, 2);
  glMatrixMode(GL_MODELVIEW);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  TGLCamera cam;
  cam.DrawSingleQuad(0, 0, 0);
  // 204 of 255 is a grey of 0.8. Under glOrtho +-2, the square's +-1 extent covers the middle half
  // of each axis.
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2 + 20, kHeight / 2 + 30), 204, 204, 204));
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2 - 40, kHeight / 2 - 10), 204, 204, 204));
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2 + 100, kHeight / 2 + 100), 0, 0, 0));  // outside +-1
}

TEST_F(CameraGLTest, ParticlesOutlineAndQuad) {
  FlatView();
  TGLCamera cam;
  // Outline of the particle at (1, 1) with half-width 2 and half-height 1: the first line runs
  // along the top, y 2, from x -1 to 3.
  const Captured outline = Capture([&] { cam.DrawParticleDebug(1, 1, 0, 2, 1, 99, 0, 0, 0); });
  ASSERT_EQ(outline.lines.size(), 4u);
  EXPECT_NEAR(World(outline.lines[0].x1), -1, 1e-3);
  EXPECT_NEAR(World(outline.lines[0].y1), 2, 1e-3);
  EXPECT_NEAR(World(outline.lines[0].x2), 3, 1e-3);
  GLfloat colour[4];
  // The outline leaves green as the current colour.
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 0);
  EXPECT_FLOAT_EQ(colour[1], 1);

  const Captured quad = Capture([&] { cam.DrawParticle(0, 0, 0, 1, 1, 0, 0, 0, 90); });
  // A particle is one quad. It leaves blue at alpha 0.3 as the current colour and a texture
  // coordinate on unit 7, read back by switching to that unit.
  EXPECT_EQ(Quads(quad.polygons), 1.0);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[2], 1);
  EXPECT_FLOAT_EQ(colour[3], 0.3f);
  glActiveTexture(GL_TEXTURE7);
  GLfloat tc[4];
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
  EXPECT_FLOAT_EQ(tc[0], 1.6f);
  EXPECT_FLOAT_EQ(tc[1], 15);
  // Back to unit 0, so later tests start on the default unit.
  glActiveTexture(GL_TEXTURE0);
}

TEST_F(CameraGLTest, DrawDebugWritesFourLinesTopLeft) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  TGLCamera cam;
  cam.DrawDebug();
  // DrawDebug leaves blending on and 2D texturing off.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  std::vector<unsigned char> px(kWidth * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  auto lit = [&](int topFrom, int topTo) {
    int n = 0;
    for (int top = topFrom; top < topTo; top++)
      for (int x = 0; x < kWidth; x++) n += px[((kHeight - 1 - top) * kWidth + x) * 4] > 128;
    return n;
  };
  // Text line k must light the 16-row band starting 10 + 20k from the top. The last band ends at
  // 70 + 16 = 86, and nothing may light above row 10 or from row 86 down.
  for (int line = 0; line < 4; line++) EXPECT_GT(lit(10 + 20 * line, 26 + 20 * line), 20) << line;
  EXPECT_EQ(lit(0, 10), 0);
  EXPECT_EQ(lit(86, kHeight), 0);
}

// ---- debug drawing ----------------------------------------------------------------------

TEST_F(CameraGLTest, RenderScreenQuadCoversTheViewportAndRestores) {
  // A 2 by 2 texture shows where the texture coordinates run.
  const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  // Culling is on, so the quad must wind front-facing to show at all.
  glEnable(GL_CULL_FACE);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(30, 2, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotated(40, 1, 1, 0);
  // Leaves the projection matrix selected. RenderScreenQuad must still end with the model-view one
  // selected, with both matrices and both stack depths as they were.
  glMatrixMode(GL_PROJECTION);  // left selected by the caller
  const Mat p = Read(GL_PROJECTION_MATRIX), m = Read(GL_MODELVIEW_MATRIX);
  const GLint pDepth = Integer(GL_PROJECTION_STACK_DEPTH), mDepth = Integer(GL_MODELVIEW_STACK_DEPTH);

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // At size 1 the quad fills the viewport whatever the current matrices are, running texture (0,
  // 0) at bottom-left to (1, 1) at top-right. It leaves the colour white, its four parts summing
  // to 4.
  RenderScreenQuad(1.0f);
  EXPECT_TRUE(Near(ReadPixel(0, 0), 255, 0, 0));            // texel (0, 0)
  EXPECT_TRUE(Near(ReadPixel(kWidth - 1, 0), 0, 255, 0));   // (1, 0)
  EXPECT_TRUE(Near(ReadPixel(0, kHeight - 1), 0, 0, 255));  // (0, 1)
  EXPECT_TRUE(Near(ReadPixel(kWidth - 1, kHeight - 1), 255, 255, 255));
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(Read(GL_PROJECTION_MATRIX), p);
  EXPECT_EQ(Read(GL_MODELVIEW_MATRIX), m);
  EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), pDepth);
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), mDepth);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);

  // Half size covers the middle half; the buffer's quad is the same.
  glDisable(GL_TEXTURE_2D);
  glClear(GL_COLOR_BUFFER_BIT);
  TFBOBuffer buffer;
  buffer.RenderScreenQuad(0.5f);
  // With texturing off the quad is white. Size 0.5 spans kWidth / 4 to 3 kWidth / 4, and the same
  // in height.
  EXPECT_TRUE(Near(ReadPixel(kWidth / 4 + 2, kHeight / 4 + 2), 255, 255, 255));
  EXPECT_TRUE(Near(ReadPixel(kWidth / 4 - 2, kHeight / 2), 0, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight * 3 / 4 + 2), 0, 0, 0));
  EXPECT_EQ(Read(GL_MODELVIEW_MATRIX), m);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraGLTest, TextAndFlatRenderingState) {
  glActiveTexture(GL_TEXTURE3);
  glClientActiveTexture(GL_TEXTURE3);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE3);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  // DebugInitText turns on the alpha blend and selects unit 0 for both server and client. It turns
  // 2D texturing off on unit 0, where it had been enabled.
  DebugInitText();
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(Integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

  TFBOSingle single;
  single.Init(16, 16);  // leaves its framebuffer bound
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glBlendEquation(GL_FUNC_SUBTRACT);
  glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glViewport(0, 0, 100, 50);
  glClearColor(0, 0, 1, 1);
  // InitDebugFlatRendering unbinds the framebuffer and restores the full colour mask, the alpha
  // blend function and the add equation. It turns depth testing on, neither enables nor disables
  // blending, and keeps the 100 by 50 viewport.
  InitDebugFlatRendering();
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_EQUATION), GL_FUNC_ADD);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));  // neither enabled nor disabled
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 100);
  // glClear ignores the viewport, so a corner outside 100 by 50 still takes the blue clear colour.
  EXPECT_TRUE(Near(ReadPixel(kWidth - 1, kHeight - 1), 0, 0, 255));  // the whole window cleared
}

TEST_F(CameraGLTest, DebugModesAndVersionLines) {
  CapturePrint out;
  DebugModes();
  DebugGLVersion();
  // DebugModes prints five name=value lines for the context's buffers, and DebugGLVersion prints
  // one line.
  ASSERT_EQ(out.lines.size(), 6u);
  EXPECT_EQ(out.lines[0], "backbuffer=2");
  EXPECT_EQ(out.lines[1], "depthbuffer=8");
  EXPECT_EQ(out.lines[2], "alphabuffer=0");
  EXPECT_EQ(out.lines[3], "stencilbuffer=0");
  EXPECT_EQ(out.lines[4], "accumbuffer=0");
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Reads one digit on each side of the dot in the version string. Version 3 or later is reported
  // as GL_VERSION_3_0.
  const int major = version[0] - '0', minor = version[2] - '0';
  if (major >= 3) {
    EXPECT_EQ(out.lines[5], "GL_VERSION_3_0");
  } else {
    EXPECT_EQ(out.lines[5], "GL_VERSION_" + std::to_string(major) + "_" + std::to_string(minor));
  }
}

TEST_F(CameraGLTest, ShowDebugBufferStacksQuadsOnTheRight) {
  // Reopened at 800 by 640 so that the window positions below hold.
  Reopen(800, 640);
  TFBOSingle target;
  target.Init(4, 4);
  target.bindTexture();
  glViewport(0, 0, 4, 4);
  glClearColor(0, 1, 0, 1);
  // Cleared to green while the target is bound, then unbound before drawing to the window.
  glClear(GL_COLOR_BUFFER_BIT);
  target.unbind();
  GLuint red = 0;
  const unsigned char texel[4] = {255, 0, 0, 255};
  glGenTextures(1, &red);
  glBindTexture(GL_TEXTURE_2D, red);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

  glViewport(0, 0, 800, 640);
  glClearColor(0, 0, 0, 1);
  InitDebugFlatRendering();
  showDebugBuffer(800, 640, 2, -1, target);  // x 200..400, y 0..160: window x 600..800, y 320..480
  showDebugBuffer(800, 640, 0, static_cast<int32_t>(red), target);  // y -320..-160: window y 0..160
  showDebugBuffer(800, 640, 5, -1, target);                         // nothing
  EXPECT_TRUE(Near(ReadPixel(700, 400), 0, 255, 0));
  EXPECT_TRUE(Near(ReadPixel(605, 325), 0, 255, 0));
  EXPECT_TRUE(Near(ReadPixel(595, 400), 0, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(700, 485), 0, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(700, 315), 0, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(700, 80), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(700, 240), 0, 0, 0));  // row 1 untouched
  EXPECT_TRUE(Near(ReadPixel(700, 560), 0, 0, 0));  // row 3 untouched
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  // showDebugBuffer leaves an orthographic projection 800 units wide, texturing off and depth
  // testing on.
  EXPECT_NEAR(Read(GL_PROJECTION_MATRIX)[0], 2.0 / 800, 1e-9);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraGLTest, AxisRoomPrimitives) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-30, 30, -30, 30, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotated(30, 1, 0, 0);  // no face edge-on
  glRotated(30, 0, 1, 0);
  struct Case {
    int32_t flags;
    size_t polygons, lines;
  } cases[] = {{0, 0, 0},
               {AxisGridLines, 0, 46},
               {AxisGridLines + AxisWallLines, 0, 130},
               {AxisWallLines, 0, 0},
               {AxisFloor, 10, 0},
               {AxisWalls, 20, 0},
               {15, 30, 130}};
  // The grid alone gives 46 lines, and adding wall lines brings 84 more, though wall lines alone
  // give none. The floor is 10 quads and the walls 20. 15 gives 30 quads and 130 lines, the counts
  // of all four together.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    TGLCamera cam;
    const Captured got = Capture([&] { GLDrawAxis(cam, c.flags); });
    EXPECT_EQ(Quads(got.polygons), static_cast<double>(c.polygons));
    EXPECT_EQ(got.lines.size(), c.lines);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // Flags 0 leave even the current colour alone.
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  TGLCamera cam;
  GLDrawAxis(cam, 0);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 0.25f);

  TGLCamera floor;
  GLDrawAxis(floor, AxisFloor + AxisGridLines);
  // The normal left in the camera is (0, 1, 0) after floor and grid, but (0, 0, 1) once walls are
  // drawn too.
  ExpectPoint({floor.SNX, floor.SNY, floor.SNZ}, 0, 1, 0, 1e-6);
  TGLCamera walls;
  GLDrawAxis(walls, AxisFloor + AxisWalls);
  ExpectPoint({walls.SNX, walls.SNY, walls.SNZ}, 0, 0, 1, 1e-6);
}

TEST_F(CameraGLTest, AxisRoomFacesInward) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-30, 30, -30, 30, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  struct Case {
    int32_t flags;
    V3 eye, at, up;
    size_t count;
  } cases[] = {
      {AxisFloor, {0, 50, 0}, {0, 0, 0}, {0, 0, -1}, 10},   // from above
      {AxisWalls, {0, 10, 0}, {1, 10, 0}, {0, 1, 0}, 10},   // the wall at x 10 from inside
      {AxisWalls, {0, 10, 0}, {0, 10, -1}, {0, 1, 0}, 10},  // the wall at z -10 from inside
  };
  for (const auto& c : cases) {
    glLoadIdentity();
    // Looking straight down needs an up vector not parallel to the view, hence (0, 0, -1) in the
    // floor case.
    gluLookAt(c.eye.x, c.eye.y, c.eye.z, c.at.x, c.at.y, c.at.z, c.up.x, c.up.y, c.up.z);
    TGLCamera cam;
    const Captured got = Capture([&] { GLDrawAxis(cam, c.flags); });
    // Faces seen edge-on have no area; every other one runs counter-clockwise.
    std::vector<std::vector<std::array<float, 3>>> facing, away;
    for (const auto& poly : got.polygons) {
      const double area = SignedArea(poly);
      // The 1e-3 margin keeps edge-on faces, whose area is zero, out of both groups.
      if (area > 1e-3) facing.push_back(poly);
      if (area < -1e-3) away.push_back(poly);
    }
    EXPECT_EQ(Quads(facing), static_cast<double>(c.count)) << c.at.x << " " << c.at.z;
    EXPECT_TRUE(away.empty());
  }
}

TEST_F(CameraGLTest, LightGlyphs) {
  FlatView();
  struct Case {
    std::function<void()> draw;
    size_t lines;
    const char* name;
  } cases[] = {
      {[] { GLDrawLight(LightGlyphPlain, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1); }, 17, "plain"},
      {[] { GLDrawLight(LightGlyphAxes, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1); }, 20, "axes"},
      {[] { GLDrawLight(LightGlyphBeam, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1); }, 7 * 17, "beam"},
      {[] { GLDrawLight(LightGlyphCircles, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1); }, 17, "circles"},
      {[] { GLDrawLight(3, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1); }, 17, "other"},
      {[] { GLDrawRay(0, 0, 0, 2, 0, 0, 1, 1, 0); }, 13, "ray"},
      {[] { GLDrawLight2(LightGlyphPlain, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1); }, 5, "plain2"},
      {[] { GLDrawLight2(LightGlyphAxes, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1); }, 8, "axes2"},
      {[] { GLDrawLight2(LightGlyphSized, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 3); }, 5, "sized2"},
      {[] { GLDrawLight2(LightGlyphBeam, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1); }, 35, "beam2"},
      {[] { GLDrawLight2(LightGlyphCircles, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1); }, 4 + 3 + 111, "circles2"},
      {[] { GLDrawLight2(7, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1); }, 4, "other2"},
  };
  // GLDrawLight sends 17 lines for most glyphs, 20 with axes and 7 x 17 for the beam, with unknown
  // glyph 3 also giving 17. GLDrawLight2 sends 5 for plain or sized, 8 with axes, 35 for the beam
  // (seven rays of five lines), 4 + 3 + 111 for circles and 4 for an unknown glyph. No polygons
  // are sent.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Captured got = Capture(c.draw);
    EXPECT_EQ(got.lines.size(), c.lines);
    EXPECT_EQ(got.polygons.size(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  // Every glyph leaves the current alpha at 1.
  EXPECT_FLOAT_EQ(colour[3], 1);

  // The ray ends at its end point; the cube sits around it.
  const Captured ray = Capture([] { GLDrawRay(-1, -2, 0, 2, 3, 0, 1, 1, 0); });
  ASSERT_EQ(ray.lines.size(), 13u);
  EXPECT_NEAR(World(ray.lines[12].x1), -1, 1e-3);
  EXPECT_NEAR(World(ray.lines[12].y2), 3, 1e-3);
  EXPECT_NEAR(World(ray.lines[0].x1), 1.9, 1e-3);
  EXPECT_NEAR(World(ray.lines[0].x2), 2.1, 1e-3);

  // Sized: the ray reaches position + size x direction.
  const Captured sized = Capture([] { GLDrawLight2(LightGlyphSized, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 3); });
  // From position x 1 along (1, 0, 0) by size 3, the last line ends at 1 + 3 = 4.
  EXPECT_NEAR(World(sized.lines.back().x2), 4, 1e-3);

  // Beam: seven parallel rays of one length.
  const Captured beam = Capture([] { GLDrawLight2(LightGlyphBeam, 0, 0, 0, 2, 1, 0, 1, 0, 0, 1, 1); });
  // Every fifth line from index 4 is a beam ray, each spanning the direction (2, 1, 0) exactly as
  // given, unscaled.
  for (size_t k = 4; k < beam.lines.size(); k += 5) {
    EXPECT_NEAR(World(beam.lines[k].x2) - World(beam.lines[k].x1), 2, 1e-3);
    EXPECT_NEAR(World(beam.lines[k].y2) - World(beam.lines[k].y1), 1, 1e-3);
  }

  // Circles: radius 0.7 x sqrt(2) in the XY plane, closed, first segment on the last.
  const Captured circles = Capture([] { GLDrawLight2(LightGlyphCircles, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1); });
  ASSERT_EQ(circles.lines.size(), 118u);
  // After the first 7 lines the three circles are drawn one segment of each in turn, so every
  // third line from index 7 belongs to one circle. Its 37 segments end with a copy of the first,
  // at index 7 + 3 x 36 = 115.
  for (size_t k = 7; k < circles.lines.size(); k += 3) {
    const double x = World(circles.lines[k].x2), y = World(circles.lines[k].y2);
    EXPECT_NEAR(std::sqrt(x * x + y * y), 0.7 * std::sqrt(2.0), 2e-3);
  }
  const Segment& first = circles.lines[7];
  const Segment& last = circles.lines[7 + 3 * 36];
  EXPECT_NEAR(first.x1, last.x1, 1e-3);
  EXPECT_NEAR(first.y1, last.y1, 1e-3);
  EXPECT_NEAR(first.x2, last.x2, 1e-3);
  EXPECT_NEAR(first.y2, last.y2, 1e-3);
}
