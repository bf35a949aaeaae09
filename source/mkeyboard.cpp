#include "mkeyboard.h"

int32_t InitMKeyboardUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}
