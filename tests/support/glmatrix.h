// Matrix and state read-back helpers for GL tests. Matrices are 16 doubles
// in GL's column-major order.
#pragma once

#include <GL/glew.h>

#include <array>

namespace glmatrix {

using Mat = std::array<double, 16>;

inline Mat Multiply(const Mat& a, const Mat& b) {
  Mat r{};
  for (int c = 0; c < 4; c++)
    for (int row = 0; row < 4; row++) {
      double s = 0;
      for (int k = 0; k < 4; k++) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  return r;
}

// The matrix of GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX or GL_TEXTURE_MATRIX.
inline Mat Read(GLenum which) {
  Mat m{};
  glGetDoublev(which, m.data());
  return m;
}

inline GLint Integer(GLenum what) {
  GLint v = -1;
  glGetIntegerv(what, &v);
  return v;
}

}  // namespace glmatrix
