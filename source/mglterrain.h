// Terrain generator.
#pragma once

void InitMGLTerrainUnit();
