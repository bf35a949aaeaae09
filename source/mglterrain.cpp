#include "mglterrain.h"

void InitMGLTerrainUnit() {
  static bool done = false;
  if (done) return;
  done = true;
}
