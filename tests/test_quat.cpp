// Rotation maths against independent rotation matrices and quaternion products.
#include <gtest/gtest.h>

#include <cmath>

#include "quat.h"
#include "rotationref.h"
#include "runtime.h"

namespace {

using namespace rotref;

// Reads row i, column j from m[4 * j + i] because the array is column-major, so the result
// multiplies column vectors like the reference matrices.
Mat3 QuatMatrix(const Quat& q) {
  double m[16];
  CreateMatrixFromQuaternion(m, q);
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[4 * j + i];
  return r;
}

// Rotates v by q as q * (0, v) * conj(q), with a plain Hamilton product.
Vec3 QuatRotate(const Quat& q, const Vec3& v) {
  const Quat p{0, v.x, v.y, v.z};
  // The conjugate is the inverse only for a unit q; a q of length 2.5 would stretch v by 6.25.
  const Quat c{q.w, -q.x, -q.y, -q.z};
  const Quat r = Hamilton(Hamilton(q, p), c);
  return {r.x, r.y, r.z};
}

// Angles in degrees; {89, 1, -1} lies near a pole and the QuatToEuler test below skips it.
const double kAngles[][3] = {{0, 0, 0},     {30, 0, 0},  {0, 45, 0},     {0, 0, 60},   {10, 20, 30},
                             {-35, 80, 170}, {120, -60, 45}, {200, 15, -95}, {89, 1, -1}, {-170, -80, 5}};

TEST(XYZRotate, MatchesTheComposedMatrices) {
  const Vec3 in{0.3, -1.2, 2.5};
  for (const auto& a : kAngles) {
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    vector3d out;
    XYZRotate(out, vector3d{in.x, in.y, in.z}, static_cast<float>(a[0]), static_cast<float>(a[1]),
              static_cast<float>(a[2]));
    // Rz acts first and Ry last, with 90 degrees added to the y angle; the angles are whole
    // numbers, exact as float.
    const Vec3 want = Ry(a[1] + 90) * Rx(a[0]) * Rz(a[2]) * in;
    ExpectNear(out, want, 1e-12);
  }
}

TEST(XYZRotate, QuarterTurnAndAliasing) {
  vector3d v{1, 2, 3};
  XYZRotate(v, v, 0, 0, 0);  // out aliases in
  // Zero angles still apply Ry(90), taking (x, y, z) to (z, y, -x): (1, 2, 3) becomes (3, 2, -1)
  // even though out is in.
  ExpectNear(v, Vec3{3, 2, -1}, 1e-15);
  vector3d w;
  // -90 cancels the built-in quarter turn; below, 90 makes a half turn that negates x and z.
  XYZRotate(w, vector3d{1, 2, 3}, 0, -90, 0);
  ExpectNear(w, Vec3{1, 2, 3}, 1e-15);
  XYZRotate(w, vector3d{1, 0, 0}, 0, 90, 0);
  ExpectNear(w, Vec3{-1, 0, 0}, 1e-15);
}

TEST(Quaternions, RotateToQuatIsRzRyRx) {
  const Vec3 v{0.7, -0.2, 1.1};
  for (const auto& a : kAngles) {
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    Quat q;
    RotateToQuat(q, a[0], a[1], a[2]);
    // The first angle turns about y, the second about z and the third, acting first, about x.
    const Vec3 want = Rz(a[1]) * Ry(a[0]) * Rx(a[2]) * v;
    // Single-precision half angles: agreement to float accuracy only.
    ExpectNear(QuatRotate(q, v), want, 2e-6);
    ExpectNear(QuatMatrix(q) * v, want, 2e-6);
  }
}

TEST(Quaternions, RotateToQuatHoldsHalfAnglesInSinglePrecision) {
  Quat q;
  RotateToQuat(q, 0, 90, 0);
  EXPECT_EQ(q.w, static_cast<double>(static_cast<float>(Cos(45))));
  EXPECT_EQ(q.z, Sin(45));  // the sine of y/2 stays double
  // In exact arithmetic w and z are both sin 45; they differ because w was rounded through float.
  EXPECT_NE(q.w, q.z);
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 0);
}

TEST(Quaternions, EulerToQuatIsRzRyRxOfNegatedZ) {
  const Vec3 v{0.7, -0.2, 1.1};
  for (const auto& a : kAngles) {
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    Quat q;
    EulerToQuat(q, vector3d{a[0], a[1], a[2]});
    // RotateToQuat's axis order with the x angle negated, held to double accuracy.
    ExpectNear(QuatRotate(q, v), Rz(a[1]) * Ry(a[0]) * Rx(-a[2]) * v, 1e-12);
  }
}

TEST(Quaternions, QuatToEulerAwayFromThePoles) {
  const Vec3 v{0.4, 1.3, -0.8};
  for (const auto& a : kAngles) {
    // A first angle within 5 degrees of ±90 is left to the pole test.
    if (std::fabs(a[0]) > 85 && std::fabs(a[0]) < 95) continue;  // near a pole
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    Quat q;
    EulerToQuat(q, vector3d{a[0], a[1], a[2]});
    // Not of unit length on purpose: the conversion normalises.
    const Quat scaled{q.w * 2.5, q.x * 2.5, q.y * 2.5, q.z * 2.5};
    vector3d e;
    QuatToEuler(e, scaled);
    // Bank returns in x, heading in y and attitude negated in z; the rebuild order Ry Rz Rx
    // differs from EulerToQuat's, so the triple need not equal a and only the rotation is
    // compared.
    const double bank = e.x, heading = e.y, attitude = -e.z;
    ExpectNear(Ry(heading) * Rz(attitude) * Rx(bank) * v, QuatRotate(q, v), 1e-9);
  }
  vector3d e;
  QuatToEuler(e, Quat{1, 0, 0, 0});
  ExpectNear(e, Vec3{0, 0, 0}, 0);
}

TEST(Quaternions, QuatToEulerAtThePoles) {
  const double c = Cos(45), s = Sin(45);
  vector3d e;
  QuatToEuler(e, Quat{c, 0, 0, s});  // test = 0.5 unit: north pole
  // At a pole bank is 0 and attitude is stored negated: 90 degrees about z reads as -90.
  ExpectNear(e, Vec3{0, 0, -90}, 1e-12);
  QuatToEuler(e, Quat{c, 0, 0, -s});  // south pole
  ExpectNear(e, Vec3{0, 0, 90}, 1e-12);
  // A pole with a turn about y first: heading = 2 atan2(x, w).
  Quat turn, pole, q;
  EulerToQuat(turn, vector3d{30, 0, 0});  // 30 degrees about y
  EulerToQuat(pole, vector3d{0, 90, 0});  // 90 degrees about z
  // 90 degrees about z then 30 about y stays at the pole; the y turn lands in the heading.
  q = Hamilton(turn, pole);  // Ry(30) Rz(90)
  QuatToEuler(e, q);
  EXPECT_NEAR(e.y, 30, 1e-9);
  EXPECT_EQ(e.x, 0);
  EXPECT_EQ(e.z, -90);
  const Vec3 v{0.4, 1.3, -0.8};
  ExpectNear(Ry(e.y) * Rz(90) * v, QuatRotate(q, v), 1e-9);
  Quat south;
  EulerToQuat(south, vector3d{0, -90, 0});
  q = Hamilton(turn, south);
  QuatToEuler(e, q);
  EXPECT_NEAR(e.y, 30, 1e-9);
  EXPECT_EQ(e.z, 90);
  ExpectNear(Ry(e.y) * Rz(-90) * v, QuatRotate(q, v), 1e-9);
}

TEST(Quaternions, MatrixAndVectorProduct) {
  double m[16];
  CreateMatrixFromQuaternion(m, Quat{1, 0, 0, 0});
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0 : 0.0) << i;
  double v[4] = {1, -2, 3, 4};
  VectorMatrixMultiply(v, m);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], -2);
  EXPECT_EQ(v[2], 3);
  EXPECT_EQ(v[3], 4);
  // Column-major: a translation sits in elements 12 to 14.
  m[12] = 5;
  m[13] = 6;
  m[4] = 2;  // column 1, row 0
  double w[4] = {1, 1, 1, 1};
  VectorMatrixMultiply(w, m);
  // Sums along rows of the column-major array: w[0] = m[0] + m[4] + m[12] = 1 + 2 + 5 = 8.
  EXPECT_EQ(w[0], 1 + 2 + 5);
  EXPECT_EQ(w[1], 1 + 6);
  EXPECT_EQ(w[2], 1);
  EXPECT_EQ(w[3], 1);
}

TEST(Quaternions, MultiplyQuatIsTheHamiltonProduct) {
  const Quat cases[][2] = {{{0.3, -0.1, 0.8, 0.5}, {0.9, 0.2, -0.4, 0.1}},
                           {{1, 0, 0, 0}, {0.2, 0.4, -0.6, 0.8}},
                           {{0.2, 0.4, -0.6, 0.8}, {1, 0, 0, 0}},
                           {{-0.5, 0.5, 0.5, -0.5}, {0.1, 2.0, -3.0, 0.7}}};
  for (const auto& c : cases) {
    Quat r;
    MultiplyQuat(r, c[0], c[1]);
    const Quat want = Hamilton(c[0], c[1]);
    EXPECT_NEAR(r.w, want.w, 1e-6);
    EXPECT_NEAR(r.x, want.x, 1e-6);
    EXPECT_NEAR(r.y, want.y, 1e-6);
    EXPECT_NEAR(r.z, want.z, 1e-6);
  }
  Quat q{0.3, -0.1, 0.8, 0.5};
  // The result overwrites its first operand; times the identity, q keeps its values.
  MultiplyQuat(q, q, Quat{1, 0, 0, 0});  // res aliases q1
  EXPECT_NEAR(q.w, 0.3, 1e-7);
  EXPECT_NEAR(q.y, 0.8, 1e-7);
}

TEST(Quaternions, SlerpEndPoints) {
  Quat q1, q2;
  EulerToQuat(q1, vector3d{20, 40, -10});
  EulerToQuat(q2, vector3d{-70, 10, 30});
  const double dot = q1.w * q2.w + q1.x * q2.x + q1.y * q2.y + q1.z * q2.z;
  ASSERT_GT(dot, 0);
  const Quat neg{-q2.w, -q2.x, -q2.y, -q2.z};
  struct Case {
    Quat a, b;
    float t;
    Quat want;
  };
  // Towards neg at t = 1 the result is q2, not neg: with a negative dot the far end is flipped
  // first.
  const Case cases[] = {{q1, q2, 0, q1}, {q1, q2, 1, q2}, {q1, neg, 1, q2}, {q1, neg, 0, q1},
                        {q1, q1, 0.3f, q1}, {q2, q2, 0.8f, q2}};
  for (const Case& c : cases) {
    const Quat r = QuatSlerp(c.a, c.b, c.t);
    EXPECT_NEAR(r.w, c.want.w, 1e-6);
    EXPECT_NEAR(r.x, c.want.x, 1e-6);
    EXPECT_NEAR(r.y, c.want.y, 1e-6);
    EXPECT_NEAR(r.z, c.want.z, 1e-6);
  }
  // Halfway between no turn and 90 degrees about z is 45 degrees about z.
  const Quat half = QuatSlerp(Quat{1, 0, 0, 0}, Quat{Cos(45), 0, 0, Sin(45)}, 0.5f);
  // The quaternion half angle of a 45 degree turn is 22.5.
  EXPECT_NEAR(half.w, Cos(22.5), 1e-6);
  EXPECT_NEAR(half.z, Sin(22.5), 1e-6);
}

TEST(Quaternions, RotatePointAroundVector) {
  ExpectNear(RotatePointAroundVector(1, 0, 0, 0, 0, 1, 90), Vec3{0, 1, 0}, 1e-7);
  const double n = std::sqrt(1.0 + 4.0 + 9.0);
  const float u = static_cast<float>(1 / n), v = static_cast<float>(2 / n), w = static_cast<float>(-3 / n);
  for (float angle : {0.0f, 33.0f, 90.0f, 181.0f, -75.0f}) {
    SCOPED_TRACE(angle);
    const vector3d r = RotatePointAroundVector(0.5f, -1.5f, 2.0f, u, v, w, angle);
    ExpectNear(r, AxisAngle(Vec3{u, v, w}, angle) * Vec3{0.5, -1.5, 2.0}, 2e-6);
  }
}

TEST(Quaternions, QVectorRotateAndQRotate) {
  const vector3d r = QVectorRotate(10, 20, 30);
  Quat q;
  RotateToQuat(q, 80, 20, 120);
  vector3d want;
  QuatToEuler(want, q);
  // The call under test matches exactly QuatToEuler of RotateToQuat at 80, 20 and 120.
  ExpectNear(r, Vec3{want.x, want.y, want.z}, 0);
  EXPECT_EQ(QRotate(10, 20, 30), 0);
  EXPECT_EQ(InitQuatUnit(), 0);
  EXPECT_EQ(InitQuatUnit(), 0);
}

}  // namespace
