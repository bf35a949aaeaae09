// GL test fixture: a hidden window with its own compatibility context,
// opened through the platform layer, GL entry points initialised. Without a
// display the fixture fails the test; it never skips.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "graphics.h"

class GLTest : public ::testing::Test {
 public:
  struct Pixel {
    int r, g, b, a;
  };

 protected:
  static constexpr int kWidth = 256;
  static constexpr int kHeight = 256;

  void SetUp() override;
  void TearDown() override;

  // Open with another size (closes the default one first).
  void Reopen(int width, int height);

  // RGBA bytes of one pixel of the current read buffer, y from the bottom.
  Pixel ReadPixel(int x, int y);

  TGraphics context_ = 0;
};

// True when every channel differs by at most tol.
bool Near(const GLTest::Pixel& p, int r, int g, int b, int tol = 2);
