// Panel kit main unit: the kit's colour globals and effect tables.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mcolor.h"
#include "runtime.h"

extern std::unique_ptr<TMColor> AppBGCol, AppBGCol1, AppBGCol2, AppBGCol3, AppBGCol4, AppHL, AppHL2, AppCol;

extern int32_t AppBG;
extern int32_t AppBGRed, AppBGGreen, AppBGBlue;
extern int32_t AppFontSize;
extern int32_t AppFileImage, AppBigFileImage, AppMonoFileImage, AppFlashTime;

// Eight entries each, created by InitMGraphicsUnit.
extern std::vector<int32_t> FXDecal, FXDecalColor, FXColor, FXBase;
extern std::vector<String> FXName;

// One-time start-up: the kit's other units, then the colours and tables.
int32_t InitMGraphicsUnit();
