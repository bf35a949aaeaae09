/*
 * Holds the panel kit's shared state: colour objects, effect tables, the alpha multiplier and the
 * two gradient colours. It sets that state at program start, in InitMGraphicsUnit and again in
 * ResetMGraphicsUnit. The M* colour setters scale alpha by g_fAlpha at the moment they are called,
 * so MSetAlpha must come first for the multiplier to apply. Colour codes taken from style values
 * are looked up in a 48-entry table that is resolved once. The file also formats truncated
 * fixed-point text and converts between fader values and pixel positions.
 */
#include "mgraphics.h"

#include <algorithm>
#include <cmath>

#include "draw2d.h"
#include "mimage.h"
#include "mkeyboard.h"
#include "mrect.h"

namespace {

std::unique_ptr<TMColor> NewColor(int32_t r, int32_t g, int32_t b) {
  auto c = std::make_unique<TMColor>();
  c->SetCol(r, g, b);
  return c;
}

// Clamping in 64 bits keeps channel + d from overflowing. For example, 250 + 20 gives 255 and 10 -
// 30 gives 0.
int32_t Clamp255(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255)); }

// An alpha argument times the kit multiplier, truncated.
int32_t Scaled(int32_t a) { return TruncToInt(static_cast<double>(a) * static_cast<double>(g_fAlpha)); }

}  // namespace

std::unique_ptr<TMColor> AppBGCol = NewColor(70, 70, 70);
std::unique_ptr<TMColor> AppBGCol1 = NewColor(67, 67, 67);
std::unique_ptr<TMColor> AppBGCol2 = NewColor(61, 61, 61);
std::unique_ptr<TMColor> AppBGCol3 = NewColor(51, 51, 51);
std::unique_ptr<TMColor> AppBGCol4 = NewColor(41, 41, 41);
std::unique_ptr<TMColor> AppHL = NewColor(13, 121, 111);
std::unique_ptr<TMColor> AppHL2 = NewColor(53, 171, 161);
std::unique_ptr<TMColor> AppCol = NewColor(0, 0, 0);

int32_t AppBG = 0;
int32_t AppBGRed = 70, AppBGGreen = 70, AppBGBlue = 70;
int32_t AppFontSize = 0;
int32_t AppFileImage = -1, AppBigFileImage = -1, AppMonoFileImage = -1, AppFlashTime = -1;

std::vector<int32_t> FXDecal(8, 0), FXDecalColor(8, 0), FXColor(8, 0), FXBase(8, 0);
std::vector<String> FXName(8);

float g_fAlpha = 1.0f;
int32_t g_bRed = 255, g_bGreen = 255, g_bBlue = 255, g_bAlpha = 255;
int32_t g_bRed2 = 255, g_bGreen2 = 255, g_bBlue2 = 255, g_bAlpha2 = 255;

// ---- colour codes -------------------------------------------------------------

namespace {

// A code's colour: a name of the named-colour table, or fixed channels.
struct CodeColor {
  const char16_t* name;
  int32_t r, g, b;
};

// Index i holds code i + 1; for the named entries the channel numbers are not used.
const CodeColor kCodeColors[ColorCodeCount] = {
    {nullptr, 140, 140, 140}, {u"duskblue", 0, 0, 0},     {nullptr, 133, 102, 222}, {nullptr, 255, 0, 128},
    {nullptr, 230, 10, 0},    {nullptr, 200, 50, 50},     {nullptr, 195, 86, 23},   {nullptr, 238, 154, 77},
    {nullptr, 212, 160, 23},  {u"orange", 0, 0, 0},       {nullptr, 108, 196, 23},  {u"lightgreen", 0, 0, 0},
    {nullptr, 70, 250, 70},   {nullptr, 28, 206, 156},    {nullptr, 183, 231, 247}, {nullptr, 190, 190, 190},
    {nullptr, 255, 255, 255}, {nullptr, 65, 208, 255},    {u"lightviolet", 0, 0, 0}, {nullptr, 245, 194, 247},
    {nullptr, 250, 70, 50},   {nullptr, 247, 101, 65},    {nullptr, 230, 116, 81},  {nullptr, 249, 150, 107},
    {nullptr, 253, 208, 23},  {nullptr, 255, 243, 128},   {u"lemon", 0, 0, 0},      {nullptr, 225, 251, 50},
    {nullptr, 228, 255, 176}, {nullptr, 165, 238, 215},   {nullptr, 217, 243, 250}, {u"snowgrey", 0, 0, 0},
    {nullptr, 44, 148, 7},    {nullptr, 172, 244, 87},    {nullptr, 165, 42, 42},   {nullptr, 117, 10, 10},
    {nullptr, 50, 0, 0},      {nullptr, 55, 55, 55},      {nullptr, 0, 0, 128},     {u"darkgreen", 0, 0, 0},
    {nullptr, 30, 30, 30},    {nullptr, 128, 0, 0},       {nullptr, 128, 0, 128},   {nullptr, 80, 80, 80},
    {nullptr, 130, 10, 0},    {nullptr, 92, 96, 108},     {nullptr, 40, 40, 198},   {nullptr, 153, 122, 222},
};

}  // namespace

bool ColorOfCode(int32_t n, TMColor& c) {
  // Codes outside 1 to 48, including 0 when a style value has no colour bits, return before the
  // table is built and leave c unchanged.
  if (n < 1 || n > ColorCodeCount) return false;
  // The named codes resolved once, so that a code costs no string work.
  static const std::vector<TMColor> resolved = [] {
    std::vector<TMColor> v(ColorCodeCount);
    for (int32_t i = 0; i < ColorCodeCount; ++i) {
      const CodeColor& k = kCodeColors[i];
      if (k.name)
        v[i].SetName(k.name);
      else
        v[i].SetCol(k.r, k.g, k.b);
    }
    return v;
  }();
  c.Copy(resolved[n - 1]);
  return true;
}

int32_t SetTovaColor(int32_t value, int32_t apply) {
  // The unsigned shift keeps a negative value's sign out of the code. For example, value (5 << 11)
  // | 3 = 10243 gives code 5, colour (230, 10, 0), sets the drawing colour when apply is non-zero,
  // and returns 3.
  const int32_t n = static_cast<int32_t>((static_cast<uint32_t>(value) >> ColorCodeShift) & 255);
  ColorOfCode(n, *AppCol);
  if (value > 1024 && apply != 0) AppCol->SetFG();
  // Only the low nine bits are returned.
  return value & 511;
}

// ---- kit alpha multiplier and gradient colours ---------------------------------

int32_t MSetAlpha(float a) {
  SetAlpha(a);
  // Gradient alphas already stored are not rescaled by the new multiplier.
  g_fAlpha = a;
  return 0;
}

int32_t MAlpha(float a) { return MSetAlpha(a); }

int32_t MSetAlpha2(float a1, float a2) {
  // Not scaled by g_fAlpha; for example, 127.9 becomes 127.
  g_bAlpha = TruncToInt(a1);
  g_bAlpha2 = TruncToInt(a2);
  return 0;
}

int32_t MAlpha2(float a1, float a2) { return MSetAlpha2(a1, a2); }

int32_t MSetCol(int32_t r, int32_t g, int32_t b, int32_t a) {
  g_bRed = r;
  g_bGreen = g;
  g_bBlue = b;
  g_bAlpha = Scaled(a);
  return 0;
}

int32_t MSetCol2(int32_t r, int32_t g, int32_t b, int32_t a) {
  g_bRed2 = r;
  g_bGreen2 = g;
  g_bBlue2 = b;
  g_bAlpha2 = Scaled(a);
  return 0;
}

int32_t MSetCols(int32_t r1, int32_t g1, int32_t b1, int32_t a1, int32_t r2, int32_t g2, int32_t b2, int32_t a2) {
  MSetCol(r1, g1, b1, a1);
  MSetCol2(r2, g2, b2, a2);
  return 0;
}

int32_t MSetColsCol(const TMColor& col, int32_t a) {
  const int32_t r = col.GetRed(), g = col.GetGreen(), b = col.GetBlue();
  // For example, (100, 60, 200) gives colour 2 (20, 0, 120).
  auto darker = [](int32_t c) { return static_cast<int32_t>(std::max<int64_t>(int64_t{c} - 80, 0)); };
  MSetCol(r, g, b, a);
  MSetCol2(darker(r), darker(g), darker(b), a);
  return 0;
}

int32_t MSetColsMod2(int32_t r, int32_t g, int32_t b, int32_t a, int32_t r2, int32_t g2, int32_t b2, int32_t a2,
                     int32_t d) {
  MSetCol(r, g, b, a);
  MSetCol2(Clamp255(int64_t{r2} + d), Clamp255(int64_t{g2} + d), Clamp255(int64_t{b2} + d), a2);
  return 0;
}

int32_t MModCols(int32_t d) {
  // Both gradient colours shift together; the alphas are left as they are.
  for (int32_t* c : {&g_bRed, &g_bGreen, &g_bBlue, &g_bRed2, &g_bGreen2, &g_bBlue2}) *c = Clamp255(int64_t{*c} + d);
  return 0;
}

// ---- value displays ------------------------------------------------------------

String FloatToFixedPoint(float v, int32_t decimals) {
  decimals = std::max(decimals, 0);
  // For example, 123.456f with 1 decimal gives x = 1234 and "123.4"; -0.05f with 2 decimals gives
  // -5, t = "5", padded to "-0.05".
  const double x = std::trunc(static_cast<double>(v) * std::pow(10.0, decimals));
  // The product truncated to 64 bits, saturated; the sign is written once,
  // in front of the whole number (also for values between -1 and 0).
  uint64_t n;
  if (std::isnan(x))
    n = 0;
  else if (std::fabs(x) >= 9223372036854775808.0)
    n = x < 0 ? uint64_t{1} << 63 : INT64_MAX;
  else
    n = static_cast<uint64_t>(std::fabs(x));
  // No sign when the digits are zero, so -0.001 with 2 decimals prints "0.00".
  const String sign = x < 0 && n != 0 ? u"-" : u"";
  String t = FromUtf8(std::to_string(n));
  const size_t d = static_cast<size_t>(decimals);
  if (t.size() <= d) return sign + u"0." + String(d - t.size(), u'0') + t;
  return sign + t.substr(0, t.size() - d) + u"." + t.substr(t.size() - d);
}

int32_t GetHFaderFromMouse(int32_t dx, int32_t x0, int32_t x1, float vMin, float vMax) {
  const double lo = vMin, hi = vMax;
  const double span = hi - lo;
  // For example, x0 100, x1 300, range 0 to 50 and dx 80 give off 20; dx 250 gives 62.5, clamped
  // to 50.
  double off = span / (static_cast<double>(x1) - x0) * dx;
  // The negated comparisons send a NaN (for example from x1 == x0 with dx 0) to the lower bound.
  if (!(off >= 0))
    off = 0;
  else if (!(off <= span))
    off = span;
  double v = lo + off;
  if (!(v >= lo))
    v = lo;
  else if (!(v <= hi))
    v = hi;
  return TruncToInt(v);
}

int32_t GetHFaderPos(int32_t x0, int32_t x1, int32_t vMin, int32_t vMax, int32_t v) {
  // For example, x0 100, x1 300, range 0 to 50 and v 20 give k 4 and pixel 180; v 70 is clamped to
  // 50, giving 300.
  const double k = static_cast<double>(int64_t{x1} - x0) / static_cast<double>(int64_t{vMax} - vMin);
  int32_t c = v;
  if (c < vMin)
    c = vMin;
  else if (c > vMax)
    c = vMax;
  double p = x0 + k * static_cast<double>(int64_t{c} - vMin);
  // When vMin equals vMax, k is not finite and p can be NaN; the negated test then returns x0.
  if (!(p >= x0))
    p = x0;
  else if (!(p <= x1))
    p = x1;
  return TruncToInt(p);
}

// ---- start-up and reset --------------------------------------------------------

namespace {

// The colour globals, in the order the start-up makes them, with their colours.
void SetKitColours() {
  struct Start {
    std::unique_ptr<TMColor>* global;
    int32_t r, g, b;
  };
  const Start starts[] = {{&AppBGCol, 70, 70, 70}, {&AppBGCol1, 67, 67, 67}, {&AppBGCol2, 61, 61, 61},
                          {&AppBGCol3, 51, 51, 51}, {&AppBGCol4, 41, 41, 41}, {&AppHL, 13, 121, 111},
                          {&AppHL2, 53, 171, 161}, {&AppCol, 0, 0, 0}};
  for (const Start& s : starts) {
    // An object is only made when the global is empty; otherwise it is recoloured in place, so
    // pointers to it held elsewhere stay valid.
    if (!*s.global) *s.global = std::make_unique<TMColor>();
    (*s.global)->SetCol(s.r, s.g, s.b);
  }
}

void SetEffectTables() {
  // assign restores eight entries even after a caller has resized a table.
  FXDecal.assign(8, 0);
  FXDecalColor.assign(8, 0);
  FXColor.assign(8, 0);
  FXName.assign(8, String());
  FXBase.assign(8, 0);
}

std::vector<void (*)()>& KitResets() {
  // A function-local static exists whenever AddKitReset is first called, even during another
  // unit's static initialisation.
  static std::vector<void (*)()> resets;
  return resets;
}

}  // namespace

int32_t InitMGraphicsUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  InitMImageUnit();
  InitMColorUnit();
  InitMRectUnit();
  InitMKeyboardUnit();
  // These rewrite the colours already set at program start with the same values.
  SetKitColours();
  SetEffectTables();
  return 0;
}

void AddKitReset(void (*reset)()) {
  auto& resets = KitResets();
  // Null and duplicate callbacks are ignored, so a unit that registers twice still runs once per
  // reset, in registration order.
  if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void ResetMGraphicsUnit() {
  SetKitColours();
  SetEffectTables();
  AppBG = 0;
  AppBGRed = AppBGGreen = AppBGBlue = 70;
  AppFontSize = 0;
  AppFileImage = AppBigFileImage = AppMonoFileImage = AppFlashTime = -1;
  g_fAlpha = 1.0f;
  g_bRed = g_bGreen = g_bBlue = g_bAlpha = 255;
  g_bRed2 = g_bGreen2 = g_bBlue2 = g_bAlpha2 = 255;
  ImageFont.reset();
  ImageFont2.reset();
  Reset2DState();
  Images.reset();  // made again, with its console line, by the next lookup
  // The callbacks run last, so they see this unit's globals already reset.
  for (void (*reset)() : KitResets()) reset();
}
