/*
 * Holds the RGB channels of a kit colour and turns a name into channels through a fixed table,
 * found through a map that is built on first use. SetName lowers the name first, so case does not
 * matter and an unmatched name falls back to white. Modify, MultiplyColor and ModifyColor clamp
 * each channel to 0..255; SetFG and SetFGDark push the object's channels to the 2D layer without
 * changing them. MultiplyColor and ModifyColor work on the layer's current drawing colour, not on
 * an object.
 */
#include "mcolor.h"

#include <algorithm>
#include <map>

#include "draw2d.h"

const TNamedColor NamedColors[51] = {
    {u"white", 255, 255, 255},      {u"lightestgrey", 220, 220, 220}, {u"snowgrey", 200, 200, 200},
    {u"lightergrey", 180, 180, 180}, {u"grey", 127, 128, 128},        {u"darkgrey", 64, 64, 64},
    {u"red", 255, 0, 0},            {u"green", 0, 255, 0},            {u"blue", 0, 0, 255},
    {u"yellow", 255, 255, 0},       {u"cyan", 0, 255, 255},           {u"magenta", 255, 0, 255},
    {u"purple", 128, 0, 128},       {u"lightpurple", 255, 0, 128},    {u"darkblue", 0, 0, 128},
    {u"orange", 255, 165, 0},       {u"brown", 165, 42, 42},          {u"maroon", 128, 0, 0},
    {u"violet", 141, 56, 201},      {u"lightviolet", 173, 88, 233},   {u"skyblue", 198, 222, 255},
    {u"lightblue", 173, 223, 255},  {u"duskblue", 91, 140, 231},      {u"pink", 247, 120, 161},
    {u"lightgreen", 40, 210, 40},   {u"seagreen", 78, 137, 117},      {u"springgreen", 74, 160, 44},
    {u"darkgreen", 37, 65, 23},     {u"lime", 108, 196, 23},          {u"lemon", 238, 250, 74},
    {u"apricot", 255, 243, 128},    {u"gold", 212, 160, 23},          {u"lightgold", 253, 208, 23},
    {u"darkgold", 175, 120, 23},    {u"khaki", 130, 120, 57},         {u"darkorange", 195, 86, 23},
    {u"yellowgreen", 177, 251, 23}, {u"olive", 128, 128, 0},          {u"darkpurple", 70, 27, 126},
    {u"plum", 185, 59, 143},        {u"coral", 247, 101, 65},         {u"lightcoral", 231, 116, 113},
    {u"salmon", 230, 116, 81},      {u"lightsalmon", 249, 150, 107},  {u"sandybrown", 238, 154, 77},
    {u"hotpink", 246, 96, 171},     {u"darkhotpink", 125, 34, 82},    {u"black", 0, 0, 0},
    {u"darkestgrey", 34, 34, 34},   {u"lightgrey", 148, 148, 148},    {u"darkergrey", 96, 96, 96},
};

namespace {

constexpr int32_t kMaroonRow = 17;

// Every string of the table (names, the second name, numeric keys) to its row.
const std::map<String, int32_t>& NameIndex() {
  // Built once, on first use; emplace keeps the first row given for a string, so a later duplicate
  // key would not replace it.
  static const std::map<String, int32_t> index = [] {
    std::map<String, int32_t> m;
    for (int32_t i = 0; i < 51; ++i) m.emplace(NamedColors[i].name, i);
    m.emplace(u"darkred", kMaroonRow);
    for (int32_t i = 0; i < NamedColorKeys; ++i) m.emplace(IntToString(i), i);
    return m;
  }();
  return index;
}

// Takes int64 so r + d cannot overflow before clamping: r 200 with d 75 gives 255, r 30 with d -75
// gives 0.
int32_t Clamp255(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace

int32_t TMColor::GetRed() const { return r; }
int32_t TMColor::GetGreen() const { return g; }
int32_t TMColor::GetBlue() const { return b; }

int32_t TMColor::SetName(const String& name) {
  const auto& index = NameIndex();
  // Lowered into a kept buffer: buttons name a colour on every draw.
  static String lowered;
  lowered.assign(name);
  for (char16_t& c : lowered) c = LowerChar(c);
  const auto it = index.find(lowered);
  // An unmatched name gives white; the result is SetCol's 0 in either case.
  if (it == index.end()) return SetCol(255, 255, 255);
  const TNamedColor& c = NamedColors[it->second];
  return SetCol(c.r, c.g, c.b);
}

int32_t TMColor::Copy(const TMColor& c) {
  r = c.r;
  g = c.g;
  b = c.b;
  return 0;
}

int32_t TMColor::SetRGB(int32_t v) {
  // Shifted as unsigned, so a negative value is split the same way: 0x12345678 gives r 0x34, g
  // 0x56, b 0x78.
  const uint32_t u = static_cast<uint32_t>(v);
  r = static_cast<int32_t>((u >> 16) & 255);
  g = static_cast<int32_t>((u >> 8) & 255);
  b = static_cast<int32_t>(u & 255);
  return 0;
}

int32_t TMColor::SetCol(int32_t r_, int32_t g_, int32_t b_) {
  r = r_;
  g = g_;
  b = b_;
  return 0;
}

int32_t TMColor::Modify(int32_t d) {
  r = Clamp255(int64_t{r} + d);
  g = Clamp255(int64_t{g} + d);
  b = Clamp255(int64_t{b} + d);
  return 0;
}

// Products are truncated: f 0.5 and r 201 give 100.
int32_t TMColor::SetFGDark(float f) {
  const double k = f;
  SetColor(TruncToInt(r * k), TruncToInt(g * k), TruncToInt(b * k));
  return 0;
}

int32_t TMColor::SetFG() {
  SetColor(r, g, b);
  return 0;
}

int32_t MultiplyColor(float f) {
  int32_t c[3];
  GetColor(c[0], c[1], c[2]);
  // Multiplied in double, truncated, then clamped: 200 with f 1.5 gives 300, held to 255.
  for (int32_t& v : c) v = Clamp255(TruncToInt(v * static_cast<double>(f)));
  SetColor(c[0], c[1], c[2]);
  return 0;
}

int32_t ModifyColor(int32_t d) {
  int32_t c[3];
  GetColor(c[0], c[1], c[2]);
  for (int32_t& v : c) v = Clamp255(int64_t{v} + d);
  SetColor(c[0], c[1], c[2]);
  return 0;
}

// The flag makes every later call return at once; no other work is done.
int32_t InitMColorUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}
