// Reference rotations for the tests: plain 3x3 matrices and quaternion
// products written independently of the code under test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "quat.h"

namespace rotref {

struct Vec3 {
  double x, y, z;
};

struct Mat3 {
  // m[row][col], and it defaults to the identity.
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

inline double Rad(double deg) { return deg * 3.14159265358979323846 / 180.0; }

// Row-by-column product, so (a * b) * v applies b first.
inline Mat3 operator*(const Mat3& a, const Mat3& b) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = 0;
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    }
  return r;
}

inline Vec3 operator*(const Mat3& a, const Vec3& v) {
  return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z, a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
          a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Mul(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Right-handed rotations by degrees.
inline Mat3 Rx(double d) {
  // Example: Rx(90) maps (0, 1, 0) to (0, 0, 1).
  const double c = std::cos(Rad(d)), s = std::sin(Rad(d));
  Mat3 r;
  r.m[1][1] = c;
  r.m[1][2] = -s;
  r.m[2][1] = s;
  r.m[2][2] = c;
  return r;
}
inline Mat3 Ry(double d) {
  const double c = std::cos(Rad(d)), s = std::sin(Rad(d));
  Mat3 r;
  r.m[0][0] = c;
  r.m[0][2] = s;
  r.m[2][0] = -s;
  r.m[2][2] = c;
  return r;
}
inline Mat3 Rz(double d) {
  const double c = std::cos(Rad(d)), s = std::sin(Rad(d));
  Mat3 r;
  r.m[0][0] = c;
  r.m[0][1] = -s;
  r.m[1][0] = s;
  r.m[1][1] = c;
  return r;
}

// Rotation by d degrees about the unit axis a (Rodrigues).
inline Mat3 AxisAngle(const Vec3& a, double d) {
  // The axis must be unit length for the result to be a rotation.
  const double c = std::cos(Rad(d)), s = std::sin(Rad(d)), t = 1 - c;
  Mat3 r;
  r.m[0][0] = t * a.x * a.x + c;
  r.m[0][1] = t * a.x * a.y - s * a.z;
  r.m[0][2] = t * a.x * a.z + s * a.y;
  r.m[1][0] = t * a.x * a.y + s * a.z;
  r.m[1][1] = t * a.y * a.y + c;
  r.m[1][2] = t * a.y * a.z - s * a.x;
  r.m[2][0] = t * a.x * a.z - s * a.y;
  r.m[2][1] = t * a.y * a.z + s * a.x;
  r.m[2][2] = t * a.z * a.z + c;
  return r;
}

// The product a * b, built in Quat's {w, x, y, z} field order.
inline Quat Hamilton(const Quat& a, const Quat& b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// Checks each component separately against an absolute tolerance.
inline void ExpectNear(const vector3d& got, const Vec3& want, double tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
inline void ExpectNear(const Vec3& got, const Vec3& want, double tol) {
  ExpectNear(vector3d{got.x, got.y, got.z}, want, tol);
}

}  // namespace rotref
