// Kit start-up and reset, colour codes, alpha and gradient colours, fader maths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw2d.h"
#include "freshprocess.h"
#include "mgraphics.h"
#include "mimage.h"

namespace {

// Compares only the three colour fields, which is all the colour checks here need; operator<< lets
// gtest print a mismatch.
struct Rgb {
  int32_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

// Reads the fields directly, not through the virtual getters.
Rgb Of(const TMColor& c) { return {c.r, c.g, c.b}; }

// The current drawing colour, read through GetColor's out parameters.
Rgb DrawingColor() {
  Rgb c{};
  GetColor(c.r, c.g, c.b);
  return c;
}

// Gradient colours 1 and 2 with their alphas.
struct Gradient {
  int32_t r, g, b, a, r2, g2, b2, a2;
  bool operator==(const Gradient& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a && r2 == o.r2 && g2 == o.g2 && b2 == o.b2 && a2 == o.a2;
  }
};

std::ostream& operator<<(std::ostream& os, const Gradient& c) {
  return os << c.r << "," << c.g << "," << c.b << "," << c.a << " / " << c.r2 << "," << c.g2 << "," << c.b2 << ","
            << c.a2;
}

// A snapshot of the eight gradient globals, in the order the struct declares them.
Gradient Grad() { return {g_bRed, g_bGreen, g_bBlue, g_bAlpha, g_bRed2, g_bGreen2, g_bBlue2, g_bAlpha2}; }

// Both colours white at full alpha: the gradient state before start-up and after a reset.
const Gradient kWhite{255, 255, 255, 255, 255, 255, 255, 255};

// The colours and tables the start-up leaves (and, with the kit's drawing
// state, what the reset gives back).
void ExpectStartState(bool drawingState) {
  // All eight colours must exist before they are dereferenced; a reset must also recreate any
  // colour that was freed.
  ASSERT_TRUE(AppBGCol && AppBGCol1 && AppBGCol2 && AppBGCol3 && AppBGCol4 && AppHL && AppHL2 && AppCol);
  EXPECT_EQ(Of(*AppBGCol), (Rgb{70, 70, 70}));
  EXPECT_EQ(Of(*AppBGCol1), (Rgb{67, 67, 67}));
  EXPECT_EQ(Of(*AppBGCol2), (Rgb{61, 61, 61}));
  EXPECT_EQ(Of(*AppBGCol3), (Rgb{51, 51, 51}));
  EXPECT_EQ(Of(*AppBGCol4), (Rgb{41, 41, 41}));
  EXPECT_EQ(Of(*AppHL), (Rgb{13, 121, 111}));
  EXPECT_EQ(Of(*AppHL2), (Rgb{53, 171, 161}));
  EXPECT_EQ(Of(*AppCol), (Rgb{0, 0, 0}));
  // Four effect tables of eight entries, each zero, followed by eight empty names.
  for (const auto* table : {&FXDecal, &FXDecalColor, &FXColor, &FXBase}) {
    ASSERT_EQ(table->size(), 8u);
    for (int32_t v : *table) EXPECT_EQ(v, 0);
  }
  ASSERT_EQ(FXName.size(), 8u);
  for (const String& s : FXName) EXPECT_TRUE(s.empty());
  EXPECT_EQ(AppBG, 0);
  EXPECT_EQ(AppBGRed, 70);
  EXPECT_EQ(AppBGGreen, 70);
  EXPECT_EQ(AppBGBlue, 70);
  EXPECT_EQ(AppFontSize, 0);
  EXPECT_EQ(AppFileImage, -1);
  EXPECT_EQ(AppBigFileImage, -1);
  EXPECT_EQ(AppMonoFileImage, -1);
  EXPECT_EQ(AppFlashTime, -1);
  // The first start-up is checked without the drawing state; a reset must also restore the alpha
  // multiplier and the gradient.
  if (!drawingState) return;
  EXPECT_EQ(g_fAlpha, 1.0f);
  EXPECT_EQ(Grad(), kWhite);
}

// ---- start-up and reset ------------------------------------------------------

TEST(KitStartUp, GradientStateHoldsBeforeAnyStartUp) {
  InAFreshProcess([] {
    EXPECT_EQ(g_fAlpha, 1.0f);
    EXPECT_EQ(Grad(), kWhite);
  });
}

TEST(KitStartUp, CallsBeforeTheStartUpFindTheGlobals) {
  InAFreshProcess([] {
    // Before any start-up, 41 * 2048 + 5 carries code 41 from bit 11 up and returns the low part
    // 5, and AppCol already exists to take the colour.
    EXPECT_EQ(SetTovaColor(41 * 2048 + 5, 1), 5);
    EXPECT_EQ(Of(*AppCol), (Rgb{30, 30, 30}));
    // MSetColsCol also works before start-up: the second colour is the first minus 80 in each
    // channel, floored at 0, so 13, 121, 111 gives 0, 41, 31.
    MSetColsCol(*AppHL, 255);
    EXPECT_EQ(Grad(), (Gradient{13, 121, 111, 255, 0, 41, 31, 255}));
    EXPECT_EQ(FXColor.size(), 8u);
  });
}

TEST(KitStartUp, CreatesTheColoursAndTablesOnce) {
  InAFreshProcess([] {
    EXPECT_EQ(InitMGraphicsUnit(), 0);
    ExpectStartState(false);
    AppCol->SetCol(1, 2, 3);
    FXColor[3] = 7;
    const TMColor* hl = AppHL.get();
    // The second call keeps both the changed values and the same colour objects.
    EXPECT_EQ(InitMGraphicsUnit(), 0);  // a second start-up changes nothing
    EXPECT_EQ(Of(*AppCol), (Rgb{1, 2, 3}));
    EXPECT_EQ(FXColor[3], 7);
    EXPECT_EQ(AppHL.get(), hl);
  });
}

int resetCalls = 0;
void CountReset() { ++resetCalls; }

TEST(KitStartUp, ResetRestoresTheInitialState) {
  InitMGraphicsUnit();
  // Registering the same function twice still gives one call per reset.
  AddKitReset(CountReset);
  AddKitReset(CountReset);  // registered once
  for (TMColor* c : {AppBGCol.get(), AppBGCol3.get(), AppHL.get(), AppHL2.get(), AppCol.get()}) c->SetCol(9, 9, 9);
  // Freeing AppBGCol4 checks that the reset makes a new one.
  AppBGCol4.reset();
  FXDecal[0] = FXDecalColor[1] = FXColor[2] = FXBase[7] = 5;
  FXName[4] = u"Delay";
  AppBG = AppBGRed = AppFontSize = AppFlashTime = 3;
  MSetAlpha(0.25f);
  MSetCols(1, 2, 3, 4, 5, 6, 7, 8);
  SetColor(1, 2, 3);
  SetScale(2, 2);
  SetLineWidth(4);
  // Even an image that cannot be found leaves Images set, which the reset must clear.
  MGetImage(u"no-such-strip.png", 0);
  ASSERT_TRUE(Images);

  ResetMGraphicsUnit();
  ExpectStartState(true);
  EXPECT_FALSE(Images);
  EXPECT_EQ(resetCalls, 1);
  // Beyond the start state, the reset also returns the drawing colour, alpha, scale and line width
  // to white and 1.
  EXPECT_EQ(DrawingColor(), (Rgb{255, 255, 255}));
  EXPECT_EQ(GetAlpha(), 1.0f);
  float sx = 0, sy = 0;
  GetScale(sx, sy);
  EXPECT_EQ(sx, 1.0f);
  EXPECT_EQ(GetLineWidth(), 1.0f);
}

// ---- colour codes ---------------------------------------------------------

const Rgb kCodes[48] = {
    {140, 140, 140}, {91, 140, 231},  {133, 102, 222}, {255, 0, 128},   {230, 10, 0},    {200, 50, 50},
    {195, 86, 23},   {238, 154, 77},  {212, 160, 23},  {255, 165, 0},   {108, 196, 23},  {40, 210, 40},
    {70, 250, 70},   {28, 206, 156},  {183, 231, 247}, {190, 190, 190}, {255, 255, 255}, {65, 208, 255},
    {173, 88, 233},  {245, 194, 247}, {250, 70, 50},   {247, 101, 65},  {230, 116, 81},  {249, 150, 107},
    {253, 208, 23},  {255, 243, 128}, {238, 250, 74},  {225, 251, 50},  {228, 255, 176}, {165, 238, 215},
    {217, 243, 250}, {200, 200, 200}, {44, 148, 7},    {172, 244, 87},  {165, 42, 42},   {117, 10, 10},
    {50, 0, 0},      {55, 55, 55},    {0, 0, 128},     {37, 65, 23},    {30, 30, 30},    {128, 0, 0},
    {128, 0, 128},   {80, 80, 80},    {130, 10, 0},    {92, 96, 108},   {40, 40, 198},   {153, 122, 222},
};

// Each test starts from a start-up followed by a reset, whatever earlier tests left behind.
class ColorCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMGraphicsUnit();
    ResetMGraphicsUnit();
  }
};

// Code n sits at n * 2048 and the low part 5 is returned. With apply 0 only AppCol takes the
// code's colour; with apply 1 the drawing colour takes it too, and ColorOfCode writes the same
// colour.
TEST_F(ColorCodes, EveryCodeWithAndWithoutApply) {
  for (int32_t n = 1; n <= 48; ++n) {
    const Rgb want = kCodes[n - 1];
    SetColor(1, 2, 3);
    AppCol->SetCol(9, 9, 9);
    EXPECT_EQ(SetTovaColor(n * 2048 + 5, 0), 5) << n;
    EXPECT_EQ(Of(*AppCol), want) << "code " << n;
    EXPECT_EQ(DrawingColor(), (Rgb{1, 2, 3})) << "code " << n;
    AppCol->SetCol(9, 9, 9);
    EXPECT_EQ(SetTovaColor(n * 2048 + 5, 1), 5) << n;
    EXPECT_EQ(Of(*AppCol), want) << "code " << n;
    EXPECT_EQ(DrawingColor(), want) << "code " << n;
    ColorOfCode(n, *AppCol);
    EXPECT_EQ(Of(*AppCol), want);
  }
}

// These codes must equal TMColor's colours of the same names.
TEST_F(ColorCodes, CodesFromTheNamedTable) {
  const struct {
    int32_t code;
    const char* name;
  } rows[] = {{2, "duskblue"},  {10, "orange"},   {12, "lightgreen"}, {19, "lightviolet"},
              {27, "lemon"},    {32, "snowgrey"}, {40, "darkgreen"}};
  for (const auto& row : rows) {
    TMColor named, coded;
    named.SetName(S(row.name));
    ASSERT_TRUE(ColorOfCode(row.code, coded));
    EXPECT_EQ(Of(coded), Of(named)) << row.name;
  }
}

// The rows show that the result is value & 511, so 2047 and -1 both give 511. With apply, the
// drawing colour comes from AppCol whenever the value exceeds 1024. The code in bits 11 to 18
// recolours AppCol only for 1 to 48, so 49, 255 and 256 * 2048, whose code wraps to 0, leave it
// unchanged.
TEST_F(ColorCodes, ValuesWithoutACode) {
  const struct {
    int32_t value, apply;
    bool drawsFromAppCol;
    int32_t result;
  } rows[] = {
      {0, 1, false, 0},
      {5, 1, false, 5},
      {1024, 1, false, 0},
      {1025, 1, true, 1},
      {1536 + 3, 1, true, 3},
      {1536 + 3, 0, false, 3},
      {2047, 1, true, 511},
      {49 * 2048 + 2, 1, true, 2},
      {255 * 2048, 1, true, 0},
      {256 * 2048 + 7, 1, true, 7},  // code bits all 0 again
      {-1, 1, false, 511},           // negative: code 255 and not above 1024
      {INT32_MIN + 41 * 2048, 1, false, 0},
  };
  for (const auto& row : rows) {
    AppCol->SetCol(11, 22, 33);
    SetColor(1, 2, 3);
    EXPECT_EQ(SetTovaColor(row.value, row.apply), row.result) << row.value;
    const Rgb want = row.drawsFromAppCol ? Rgb{11, 22, 33} : Rgb{1, 2, 3};
    // A negative value still carries code 41 in its bits, so AppCol changes while the drawing
    // colour does not.
    if (row.value == INT32_MIN + 41 * 2048) {
      EXPECT_EQ(Of(*AppCol), (Rgb{30, 30, 30}));  // the code still applies to AppCol
    } else {
      EXPECT_EQ(Of(*AppCol), (Rgb{11, 22, 33})) << row.value;
    }
    EXPECT_EQ(DrawingColor(), want) << row.value;
  }
}

TEST_F(ColorCodes, PartExamples) {
  SetColor(1, 2, 3);
  EXPECT_EQ(SetTovaColor(41 * 2048 + 5, 1), 5);
  EXPECT_EQ(Of(*AppCol), (Rgb{30, 30, 30}));
  EXPECT_EQ(DrawingColor(), (Rgb{30, 30, 30}));
  SetColor(1, 2, 3);
  AppCol->SetCol(0, 0, 0);
  // With apply 0 the code still recolours AppCol.
  SetTovaColor(41 * 2048, 0);
  EXPECT_EQ(Of(*AppCol), (Rgb{30, 30, 30}));
  EXPECT_EQ(DrawingColor(), (Rgb{1, 2, 3}));
  // Codes outside 1 to 48 report false.
  EXPECT_EQ(ColorOfCode(0, *AppCol), false);
  EXPECT_EQ(ColorOfCode(49, *AppCol), false);
}

// ---- alpha and gradient colours -------------------------------------------

class GradientState : public ColorCodes {};

// The multiplier scales alphas when a setter runs, not later: 255 * 0.5 = 127.5 is stored as 127
// and stays 127 after MSetAlpha(1). MAlpha sets it too, so 200 * 0.3 gives 60.
TEST_F(GradientState, AlphaMultiplierScalesWhenASetterRuns) {
  EXPECT_EQ(MSetAlpha(0.5f), 0);
  EXPECT_EQ(GetAlpha(), 0.5f);
  EXPECT_EQ(g_fAlpha, 0.5f);
  EXPECT_EQ(MSetCol(10, 20, 30, 255), 0);
  EXPECT_EQ(g_bAlpha, 127);
  MSetAlpha(1.0f);
  EXPECT_EQ(g_bAlpha, 127);
  MAlpha(0.3f);
  EXPECT_EQ(GetAlpha(), 0.3f);
  MSetCol2(1, 2, 3, 200);
  EXPECT_EQ(g_bAlpha2, 60);
  EXPECT_EQ(Grad(), (Gradient{10, 20, 30, 127, 1, 2, 3, 60}));
}

// Plain setters store colours as given, even -1 and 300, and scale alphas with truncation: 201 *
// 0.5 = 100.5 is stored as 100. MSetColsMod2 builds colour 2 from its second colour plus the last
// argument, clamped to 0..255, so 250 + 10 gives 255 and 5 - 10 gives 0, while both alphas are
// scaled but not clamped (300 stays 300).
TEST_F(GradientState, SetterTable) {
  const struct {
    const char* what;
    float alpha;
    void (*call)();
    Gradient want;
  } rows[] = {
      {"MSetCol", 1, [] { MSetCol(-1, 300, 7, 99); }, {-1, 300, 7, 99, 255, 255, 255, 255}},
      {"MSetCol2", 1, [] { MSetCol2(4, 5, 6, -7); }, {255, 255, 255, 255, 4, 5, 6, -7}},
      {"MSetCols", 0.5f, [] { MSetCols(1, 2, 3, 100, 4, 5, 6, 201); }, {1, 2, 3, 50, 4, 5, 6, 100}},
      {"MSetColsCol", 1, [] {
         TMColor c;
         c.SetCol(50, 120, 255);
         MSetColsCol(c, 77);
       }, {50, 120, 255, 77, 0, 40, 175, 77}},
      {"MSetColsCol out of range", 0.5f, [] {
         // The minus-80 rule floors at 0 but has no upper cap, so 400 gives 320, and INT32_MIN
         // floors to 0 without wrapping; both alphas become 255 * 0.5, or 127.
         TMColor c;
         c.SetCol(400, INT32_MIN, 79);
         MSetColsCol(c, 255);
       }, {400, INT32_MIN, 79, 127, 320, 0, 0, 127}},
      {"MSetColsMod2", 0.5f, [] { MSetColsMod2(1, 2, 3, 255, 100, 200, 250, 101, 10); },
       {1, 2, 3, 127, 110, 210, 255, 50}},
      {"MSetColsMod2 down", 1, [] { MSetColsMod2(1, 2, 3, 4, 5, 300, -9, 300, -10); }, {1, 2, 3, 4, 0, 255, 0, 300}},
      {"MSetColsMod2 wide", 1, [] { MSetColsMod2(0, 0, 0, 0, INT32_MAX, INT32_MIN, 0, 0, INT32_MAX); },
       {0, 0, 0, 0, 255, 0, 255, 0}},
      {"MSetAlpha2", 0.5f, [] { MSetAlpha2(300, -5); }, {255, 255, 255, 300, 255, 255, 255, -5}},
      {"MAlpha2", 1, [] { MAlpha2(127.9f, 0.5f); }, {255, 255, 255, 127, 255, 255, 255, 0}},
      {"MSetAlpha2 beyond int", 1, [] { MSetAlpha2(1e20f, std::nanf("")); },
       {255, 255, 255, INT32_MAX, 255, 255, 255, 0}},
      {"MModCols -300", 1, [] {
         // MModCols adds to all six colour channels, clamped to 0..255, and leaves the alphas
         // alone: 10 - 300 and 50 - 300 both give 0.
         MSetCols(10, 20, 30, 40, 50, 60, 70, 80);
         MModCols(-300);
       }, {0, 0, 0, 40, 0, 0, 0, 80}},
      {"MModCols 300", 1, [] {
         MSetCols(10, 20, 30, 40, 50, 60, 70, 80);
         MModCols(300);
       }, {255, 255, 255, 40, 255, 255, 255, 80}},
      {"MModCols wide", 1, [] {
         // Sums beyond 32 bits still clamp: INT32_MAX + INT32_MAX gives 255, and INT32_MIN +
         // INT32_MAX = -1 gives 0.
         MSetCols(INT32_MAX, INT32_MIN, 100, 1, 0, 0, 0, 2);
         MModCols(INT32_MAX);
       }, {255, 0, 255, 1, 255, 255, 255, 2}},
      {"huge multiplier", 1e30f, [] { MSetCol(0, 0, 0, 255); }, {0, 0, 0, INT32_MAX, 255, 255, 255, 255}},
      {"NaN multiplier", std::numeric_limits<float>::quiet_NaN(), [] { MSetCol2(0, 0, 0, 255); },
       {255, 255, 255, 255, 0, 0, 0, 0}},
      {"negative multiplier", -1, [] { MSetCol(0, 0, 0, 255); }, {0, 0, 0, -255, 255, 255, 255, 255}},
  };
  // MSetAlpha2 ignores the multiplier (300 stays 300 at 0.5), MAlpha2 truncates 127.9 to 127, and
  // float-to-int steps saturate: 1e20 or a multiplier of 1e30 gives INT32_MAX, NaN gives 0, and a
  // negative multiplier gives -255.
  for (const auto& row : rows) {
    ResetMGraphicsUnit();
    MSetAlpha(row.alpha);
    row.call();
    EXPECT_EQ(Grad(), row.want) << row.what;
  }
}

TEST_F(GradientState, ColsColReadsThroughTheGetters) {
  // The fields stay 0, so the result 100, 90, 80 with 20, 10, 0 can only come from MSetColsCol
  // reading through the getters.
  struct Fixed : TMColor {
    int32_t GetRed() const override { return 100; }
    int32_t GetGreen() const override { return 90; }
    int32_t GetBlue() const override { return 80; }
  };
  Fixed c;  // fields stay 0; the getters decide
  MSetColsCol(c, 255);
  EXPECT_EQ(Grad(), (Gradient{100, 90, 80, 255, 20, 10, 0, 255}));
}

// ---- value displays -------------------------------------------------------

TEST(ValueDisplays, FloatToFixedPoint) {
  // Truncates toward zero rather than rounding: 0.29f * 100 falls just under 29, giving 0.28. With
  // 0 decimals the point still follows. A product that truncates to 0 drops the sign, as -0.001
  // shows. With 400 decimals, the 19 saturated digits follow 381 zeros.
  const struct {
    float v;
    int32_t decimals;
    std::string text;
  } rows[] = {
      {1.5f, 2, "1.50"},
      {0.05f, 2, "0.05"},
      {0.0f, 3, "0.000"},
      {12.345f, 1, "12.3"},
      {-1.5f, 1, "-1.5"},
      {7.0f, 0, "7."},
      {0.29f, 2, "0.28"},
      {0.7f, 1, "0.6"},
      {123.0f, 2, "123.00"},
      {-12.5f, 3, "-12.500"},
      {0.001f, 2, "0.00"},
      {-0.001f, 2, "0.00"},
      // Between -1 and 0 the sign is written once, in front.
      {-0.5f, 1, "-0.5"},
      {-0.05f, 2, "-0.05"},
      {-0.5f, 3, "-0.500"},
      // A negative count of decimals acts as 0.
      {7.9f, -2, "7."},
      {-3.5f, INT32_MIN, "-3."},
      // Products beyond 64 bits saturate; NaN gives 0.
      {1e30f, 2, "92233720368547758.07"},
      {-1e30f, 0, "-9223372036854775808."},
      {std::nanf(""), 2, "0.00"},
      {1.0f, 400, "0." + std::string(381, '0') + "9223372036854775807"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Utf8(FloatToFixedPoint(row.v, row.decimals)), row.text) << row.v << " " << row.decimals;
}

TEST(ValueDisplays, HorizontalFaderFromMouse) {
  // dx counts from x0 across the width x1 - x0, and the value truncates toward zero: 50 of 200
  // over 0..100 gives 25, 199 of 200 over 0..1 gives 0.995 and so 0, and -50.5 gives -50. Results
  // clamp to the range, spans beyond int32 saturate at its limits, and NaN gives 0.
  const struct {
    int32_t dx, x0, x1;
    float vMin, vMax;
    int32_t value;
  } rows[] = {
      {50, 100, 300, 0, 100, 25},
      {-10, 100, 300, 0, 100, 0},
      {250, 100, 300, 0, 100, 100},
      {199, 100, 300, 0, 1, 0},
      {200, 100, 300, 0, 1, 1},
      {1000, 100, 300, 0, 1, 1},
      {100, 100, 300, -50, 50, 0},
      {10, 100, 300, -50, 50, -45},
      {0, 100, 300, -50.5f, 50, -50},
      {5, 100, 100, 0, 100, 100},   // zero width: vMax for a positive dx
      {0, 100, 100, 0, 100, 0},     // and vMin otherwise
      {-5, 100, 100, 0, 100, 0},
      // vMax below vMin: the clamps of the steps give vMax for a knob right of
      // x0, vMin otherwise.
      {50, 100, 300, 100, 0, 0},
      {0, 100, 300, 100, 0, 100},
      {-50, 100, 300, 100, 0, 100},
      {50, 300, 100, 0, 100, 0},  // x1 left of x0
      {INT32_MAX, INT32_MIN, INT32_MAX, 0, 10, 4},  // just below half of 10
      {INT32_MAX, 0, 1, -3e9f, 3e9f, INT32_MAX},
      {1, 0, 1, -3e9f, -2.5e9f, INT32_MIN},
      {50, 100, 300, std::nanf(""), 100, 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(GetHFaderFromMouse(row.dx, row.x0, row.x1, row.vMin, row.vMax), row.value)
        << row.dx << " " << row.x0 << " " << row.x1 << " " << row.vMin << " " << row.vMax;
}

TEST(ValueDisplays, HorizontalFaderPosition) {
  // v maps linearly from vMin..vMax onto x0..x1, truncated and clamped: 1 in 0..3 gives 100 +
  // 66.67, so 166, and -5 clamps to 100. Full int32 ranges compute without overflow, so 0 maps to
  // 0 on the full range and to 5 on 0..10.
  const struct {
    int32_t x0, x1, vMin, vMax, v, pos;
  } rows[] = {
      {100, 300, 0, 100, 25, 150},
      {100, 300, 0, 100, 150, 300},
      {100, 300, 0, 100, -5, 100},
      {100, 300, 0, 3, 1, 166},
      {100, 300, 0, 100, 0, 100},
      {100, 300, 0, 100, 100, 300},
      {100, 300, -100, 100, 0, 200},
      {100, 300, 50, 50, 50, 100},  // zero range: x0
      {100, 300, 50, 50, 70, 100},
      {300, 100, 0, 100, 50, 300},  // x1 left of x0: the bounds test gives x0
      {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, 0, 0},
      {0, 10, INT32_MIN, INT32_MAX, 0, 5},
  };
  for (const auto& row : rows)
    EXPECT_EQ(GetHFaderPos(row.x0, row.x1, row.vMin, row.vMax, row.v), row.pos)
        << row.x0 << " " << row.x1 << " " << row.vMin << " " << row.vMax << " " << row.v;
}

}  // namespace
