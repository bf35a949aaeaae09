// Panel kit colours: the RGB colour object.
#pragma once

#include <cstdint>

class TMColor {
 public:
  TMColor() = default;
  TMColor(int32_t r_, int32_t g_, int32_t b_) : r(r_), g(g_), b(b_) {}
  virtual ~TMColor() = default;

  int32_t r = 0;
  int32_t g = 0;
  int32_t b = 0;
};

int32_t InitMColorUnit();
