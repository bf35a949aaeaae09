#include "mcolor.h"

int32_t InitMColorUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}
