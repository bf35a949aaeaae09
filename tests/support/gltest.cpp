/*
 * Opens a hidden double-buffered GL window with a depth buffer per test, reads pixels from the
 * back buffer, and closes the window on teardown.
 */
#include "gltest.h"

#include <cstdlib>

void GLTest::SetUp() { Reopen(kWidth, kHeight); }

void GLTest::Reopen(int width, int height) {
  // Any context that is already open is closed first.
  if (context_) CloseGraphics(context_);
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "GL tests need a display (run under xvfb-run)";
  context_ = GLGraphics(width, height, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER | GRAPHICS_HIDDEN);
  ASSERT_NE(context_, 0) << "no GL context";
  ASSERT_TRUE(InitGLExtensions());
  glViewport(0, 0, width, height);
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
}

void GLTest::TearDown() {
  if (context_) CloseGraphics(context_);
  context_ = 0;
}

GLTest::Pixel GLTest::ReadPixel(int x, int y) {
  unsigned char px[4] = {0, 0, 0, 0};
  // Alignment 1 packs the single RGBA pixel without row padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0], px[1], px[2], px[3]};
}

// Alpha is not compared.
bool Near(const GLTest::Pixel& p, int r, int g, int b, int tol) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}
