#include "modeldefine.h"

void InitModelDefineUnit() {
  static bool done = false;
  if (done) return;
  done = true;
}
