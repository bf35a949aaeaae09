#include "mgraphics.h"

#include "mimage.h"
#include "mkeyboard.h"
#include "mrect.h"

std::unique_ptr<TMColor> AppBGCol, AppBGCol1, AppBGCol2, AppBGCol3, AppBGCol4, AppHL, AppHL2, AppCol;

int32_t AppBG = 0;
int32_t AppBGRed = 70, AppBGGreen = 70, AppBGBlue = 70;
int32_t AppFontSize = 0;
int32_t AppFileImage = -1, AppBigFileImage = -1, AppMonoFileImage = -1, AppFlashTime = -1;

std::vector<int32_t> FXDecal, FXDecalColor, FXColor, FXBase;
std::vector<String> FXName;

int32_t InitMGraphicsUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  InitMImageUnit();
  InitMColorUnit();
  InitMRectUnit();
  InitMKeyboardUnit();
  AppBGCol = std::make_unique<TMColor>(70, 70, 70);
  AppBGCol1 = std::make_unique<TMColor>(67, 67, 67);
  AppBGCol2 = std::make_unique<TMColor>(61, 61, 61);
  AppBGCol3 = std::make_unique<TMColor>(51, 51, 51);
  AppBGCol4 = std::make_unique<TMColor>(41, 41, 41);
  AppHL = std::make_unique<TMColor>(13, 121, 111);
  AppHL2 = std::make_unique<TMColor>(53, 171, 161);
  AppCol = std::make_unique<TMColor>();
  FXDecal.assign(8, 0);
  FXDecalColor.assign(8, 0);
  FXColor.assign(8, 0);
  FXName.assign(8, String());
  FXBase.assign(8, 0);
  return 0;
}
