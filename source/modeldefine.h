// Model store records, global arrays and palette.
#pragma once

void InitModelDefineUnit();
