#include "modelgl.h"

#include "mglterrain.h"
#include "modeldefine.h"

void InitModelGLUnit() {
  static bool done = false;
  if (done) return;
  done = true;
  InitModelDefineUnit();
  InitMGLTerrainUnit();
}
