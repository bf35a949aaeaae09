#include "mrect.h"

int32_t InitMRectUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}
