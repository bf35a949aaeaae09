#include "mimage.h"

int32_t InitMImageUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}
