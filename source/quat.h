// Rotation maths: the Euler rotation used by the model transforms and the
// scene store, and quaternion helpers.
//
// Contract:
// - Angles in degrees. Rx, Ry, Rz are right-handed axis rotations.
// - XYZRotate(out, in, a, b, c) = Ry(b + 90) * Rx(a) * Rz(c) applied to in;
//   all angles 0 turn (x, y, z) into (z, y, -x). out may alias in.
// - A matrix is 16 doubles, column-major (element i of column j at 4j + i).
// - Some intermediates are held in single precision on purpose; results
//   follow them exactly.
#pragma once

#include <cstdint>

struct vector3d {
  double x = 0, y = 0, z = 0;
};
using Vector3d = vector3d;

struct Quat {
  double w = 0, x = 0, y = 0, z = 0;
};

int32_t InitQuatUnit();

int32_t XYZRotate(vector3d& out, const vector3d& in, float a, float b, float c);

// q = quaternion of Rz(y) * Ry(x) * Rx(z).
int32_t RotateToQuat(Quat& q, double x, double y, double z);
// q = quaternion of Rz(e.y) * Ry(e.x) * Rx(-e.z).
int32_t EulerToQuat(Quat& q, const vector3d& e);
// out = (bank, heading, -attitude).
int32_t QuatToEuler(vector3d& out, const Quat& q);
int32_t CreateMatrixFromQuaternion(double m[16], const Quat& q);
// v = m * v in place (v has four components).
int32_t VectorMatrixMultiply(double v[4], const double m[16]);
vector3d QVectorRotate(double a, double b, double c);
// Forms the quaternion of (b, -c, a), its Euler angles and matrix; keeps none.
int32_t QRotate(double a, double b, double c);
// The point rotated by angle about the unit axis (u, v, w) through the origin.
vector3d RotatePointAroundVector(float x, float y, float z, float u, float v, float w, float angle);
Quat QuatSlerp(const Quat& q1, const Quat& q2, float t);
// res = q1 * q2 (Hamilton product); res may alias q1 or q2.
int32_t MultiplyQuat(Quat& res, const Quat& q1, const Quat& q2);
