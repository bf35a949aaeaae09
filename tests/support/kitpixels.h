// A hidden context with the 2D layer begun over a black page and the kit
// reset, for tests that read back what the kit drew. At(x, y) counts y from
// the top, as the layer does.
#pragma once

#include "gltest.h"  // GL headers through GLEW first

#include "draw2d.h"
#include "mgraphics.h"

class KitPixelsTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    Draw2DRecord(false);
    ResetMGraphicsUnit();
    Begin2D(kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    ResetMGraphicsUnit();
    GLTest::TearDown();
  }
  Pixel At(int x, int y) { return ReadPixel(x, kHeight - 1 - y); }
};
