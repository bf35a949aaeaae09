// Scene model renderer.
#pragma once

// Start-up of the renderer's unit: runs the model store types' unit and the
// terrain unit.
void InitModelGLUnit();
