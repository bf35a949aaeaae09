/*
 * Implements the rotation helpers declared in quat.h with the runtime's Cos, Sin, ACos, ASin and
 * ATan2, all in degrees. The functions share no state. Every function returning int32_t returns 0.
 * Where an output may alias an input, the inputs are copied into locals before any write.
 */
#include "quat.h"

#include "runtime.h"

// Only the first call sets the flag, and nothing else is initialised.
int32_t InitQuatUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}

int32_t XYZRotate(vector3d& out, const vector3d& in, float a, float b, float c) {
  // Copying in first lets out alias in. Rz(c) gives x1 and y1, then Rx(a) acts on (y1, z). Ry(b +
  // 90) has cosine -sin b and sine cos b, which is why out.x and out.z pair cb and sb crosswise.
  const double x = in.x, y = in.y, z = in.z;
  const double cc = Cos(c), sc = Sin(c);
  const double ca = Cos(a), sa = Sin(a);
  const double cb = Cos(b), sb = Sin(b);
  const double x1 = x * cc - y * sc;
  const double y1 = x * sc + y * cc;
  const double y2 = y1 * ca - z * sa;
  const double z2 = y1 * sa + z * ca;
  out.x = z2 * cb - x1 * sb;
  out.y = y2;
  out.z = -x1 * cb - z2 * sb;
  return 0;
}

int32_t RotateToQuat(Quat& q, double x, double y, double z) {
  // The half-angle cosines and two of the sines are single precision.
  const float cr = static_cast<float>(Cos(z / 2));
  const float sr = static_cast<float>(Sin(z / 2));
  const float cp = static_cast<float>(Cos(x / 2));
  const float sp = static_cast<float>(Sin(x / 2));
  const float cy = static_cast<float>(Cos(y / 2));
  // Only sy stays double, so the products that contain it are evaluated in double, while the other
  // products stay float.
  const double sy = Sin(y / 2);
  q.w = cr * cp * cy + sr * sp * sy;
  q.x = sr * cp * cy - cr * sp * sy;
  q.y = cr * sp * cy + sr * cp * sy;
  q.z = cr * cp * sy - sr * sp * cy;
  return 0;
}

int32_t EulerToQuat(Quat& q, const vector3d& e) {
  const double cr = Cos(-e.z / 2), sr = Sin(-e.z / 2);
  const double cp = Cos(e.x / 2), sp = Sin(e.x / 2);
  const double cy = Cos(e.y / 2), sy = Sin(e.y / 2);
  q.w = cr * cp * cy + sr * sp * sy;
  q.x = sr * cp * cy - cr * sp * sy;
  q.y = cr * sp * cy + sr * cp * sy;
  q.z = cr * cp * sy - sr * sp * cy;
  return 0;
}

int32_t QuatToEuler(vector3d& out, const Quat& q) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double sqw = w * w, sqx = x * x, sqy = y * y, sqz = z * z;
  const double unit = sqx + sqy + sqz + sqw;
  // test relative to unit (the squared norm) is half the sine of the attitude, so unnormalised
  // quaternions work. Past ±0.499 heading and bank merge, and bank is fixed at 0. Example: w = z =
  // sqrt(0.5) gives test 0.5, the first branch, and out.z = -90.
  const double test = x * y + z * w;
  double heading, attitude, bank;
  if (test > 0.499 * unit) {
    heading = 2 * ATan2(x, w);
    attitude = 90;
    bank = 0;
  } else if (test < -0.499 * unit) {
    heading = -2 * ATan2(x, w);
    attitude = -90;
    bank = 0;
  } else {
    heading = ATan2(2 * y * w - 2 * x * z, sqx - sqy - sqz + sqw);
    attitude = ASin(2 * test / unit);
    bank = ATan2(2 * x * w - 2 * y * z, -sqx + sqy - sqz + sqw);
  }
  out.x = bank;
  out.y = heading;
  out.z = -attitude;
  return 0;
}

int32_t CreateMatrixFromQuaternion(double m[16], const Quat& q) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  m[0] = 1 - 2 * (y * y + z * z);
  m[1] = 2 * (x * y + z * w);
  m[2] = 2 * (x * z - y * w);
  m[3] = 0;
  m[4] = 2 * (x * y - z * w);
  m[5] = 1 - 2 * (x * x + z * z);
  m[6] = 2 * (z * y + x * w);
  m[7] = 0;
  m[8] = 2 * (x * z + y * w);
  m[9] = 2 * (y * z - x * w);
  m[10] = 1 - 2 * (x * x + y * y);
  m[11] = 0;
  m[12] = 0;
  m[13] = 0;
  m[14] = 0;
  m[15] = 1;
  return 0;
}

int32_t VectorMatrixMultiply(double v[4], const double m[16]) {
  // Every row reads all of v, so the rows are collected in r before v is overwritten.
  double r[4];
  for (int i = 0; i < 4; ++i) r[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i] * v[3];
  for (int i = 0; i < 4; ++i) v[i] = r[i];
  return 0;
}

vector3d QVectorRotate(double a, double b, double c) {
  Quat q;
  RotateToQuat(q, 90 - a, b, c + 90);
  vector3d out;
  QuatToEuler(out, q);
  return out;
}

int32_t QRotate(double a, double b, double c) {
  Quat q;
  RotateToQuat(q, b, -c, a);
  vector3d e;
  QuatToEuler(e, q);
  double m[16];
  CreateMatrixFromQuaternion(m, q);
  return 0;
}

vector3d RotatePointAroundVector(float x, float y, float z, float u, float v, float w, float angle) {
  // The axis must be unit length. Example: (1, 0, 0) about (0, 0, 1) by 90 gives d = 0, so out =
  // (cos 90, sin 90, 0) = (0, 1, 0).
  const float ux = u * x, uy = u * y, uz = u * z;
  const float vx = v * x, vy = v * y, vz = v * z;
  const float wx = w * x, wy = w * y, wz = w * z;
  const float s = static_cast<float>(Sin(angle));
  const double c = Cos(angle);
  const float d = ux + vy + wz;
  vector3d out;
  out.x = u * d + (x * (v * v + w * w) - u * (vy + wz)) * c + (vz - wy) * s;
  out.y = v * d + (y * (u * u + w * w) - v * (ux + wz)) * c + (wx - uz) * s;
  out.z = w * d + (z * (u * u + v * v) - w * (ux + vy)) * c + (uy - vx) * s;
  return out;
}

Quat QuatSlerp(const Quat& q1, const Quat& q2, float t) {
  // q and -q are the same rotation, so a negative dot flips q2 onto the shorter arc. The target is
  // rounded to float.
  double c = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
  float tw, tx, ty, tz;
  if (c > 0) {
    tw = static_cast<float>(q2.w);
    tx = static_cast<float>(q2.x);
    ty = static_cast<float>(q2.y);
    tz = static_cast<float>(q2.z);
  } else {
    c = -c;
    tw = static_cast<float>(-q2.w);
    tx = static_cast<float>(-q2.x);
    ty = static_cast<float>(-q2.y);
    tz = static_cast<float>(-q2.z);
  }
  float s0;
  double s1;
  // Near-parallel inputs use linear weights because sin omega nears zero. The result is not
  // renormalised. Example: identity to 90 degrees about z at t = 0.5 gives s0 = s1 = 0.541, so w =
  // 0.924 and z = 0.383, which is 45 degrees.
  if (1 - c > 0.0001) {
    const float omega = static_cast<float>(ACos(c));
    const float sinom = static_cast<float>(Sin(omega));
    s0 = static_cast<float>(Sin((1 - t) * omega) / sinom);
    s1 = Sin(t * omega) / sinom;
  } else {
    s0 = 1 - t;
    s1 = t;
  }
  Quat r;
  r.w = s0 * q1.w + s1 * tw;
  r.x = s0 * q1.x + s1 * tx;
  r.y = s0 * q1.y + s1 * ty;
  r.z = s0 * q1.z + s1 * tz;
  return r;
}

int32_t MultiplyQuat(Quat& res, const Quat& q1, const Quat& q2) {
  const double w1 = q1.w, x1 = q1.x, y1 = q1.y, z1 = q1.z;
  const double w2 = q2.w, x2 = q2.x, y2 = q2.y, z2 = q2.z;
  // An eight-multiplication factoring of the Hamilton product, with C and D rounded to float.
  // Example: if q1 is the identity, then B = E = F = 0 and G + H = 2 w2, so res.w = w2.
  const double A = (w1 + x1) * (w2 + x2);
  const double B = (z1 - y1) * (y2 - z2);
  const float C = static_cast<float>((w1 - x1) * (y2 + z2));
  const float D = static_cast<float>((y1 + z1) * (w2 - x2));
  const double E = (x1 + z1) * (x2 + y2);
  const double F = (x1 - z1) * (x2 - y2);
  const double G = (w1 + y1) * (w2 - z2);
  const double H = (w1 - y1) * (w2 + z2);
  res.w = B + (-E - F + G + H) / 2;
  res.x = A - (E + F + G + H) / 2;
  res.y = C + (E - F + G - H) / 2;
  res.z = D + (E - F - G + H) / 2;
  return 0;
}
