// Colour object, named colours and the drawing-colour adjustments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "draw2d.h"
#include "mcolor.h"

namespace {

// Tests the colour object, its named-colour lookup and the helpers that change the shared drawing
// colour, each checked against expected RGB triples. Named colours are set through SetName and
// compared with a local table. That local table is also checked row by row against the exported
// NamedColors array. The drawing-colour tests run SetColor, then MultiplyColor or ModifyColor,
// then GetColor in that order on one shared colour. Each table-driven test prints the failing row
// through the Rgb stream operator.
struct Rgb {
  int32_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// gtest uses this to print an Rgb when an equality check fails, so a failed row shows as "r,g,b".
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

// Reads through the virtual getters, so a derived colour's overrides show up here too.
Rgb Of(const TMColor& c) { return {c.GetRed(), c.GetGreen(), c.GetBlue()}; }

// GetColor fills the three channels through out-parameters; the value-initialised struct keeps
// them at zero if nothing is written.
Rgb DrawingColor() {
  Rgb c{};
  GetColor(c.r, c.g, c.b);
  return c;
}

// The colour is seeded with 1,2,3 before SetName. The tests then show that an unknown name yields
// white rather than leaving the seed, and that SetName still returns 0.
Rgb Named(const String& name) {
  TMColor c;
  c.SetCol(1, 2, 3);
  EXPECT_EQ(c.SetName(name), 0);
  return Of(c);
}

// The named-colour table as written down for the kit: key (-1 none), names, colour.
struct NamedRow {
  // Decimal key for the row, or -1 when the colour can be named only by text.
  int key;
  std::vector<const char*> names;
  Rgb rgb;
};

// Built once as a function-local static. Its order matches NamedColors index for index, which the
// second loop of the next test relies on.
const std::vector<NamedRow>& ExpectedTable() {
  static const std::vector<NamedRow> rows = {
      {0, {"white"}, {255, 255, 255}},        {1, {"lightestgrey"}, {220, 220, 220}},
      {2, {"snowgrey"}, {200, 200, 200}},     {3, {"lightergrey"}, {180, 180, 180}},
      {4, {"grey"}, {127, 128, 128}},         {5, {"darkgrey"}, {64, 64, 64}},
      {6, {"red"}, {255, 0, 0}},              {7, {"green"}, {0, 255, 0}},
      {8, {"blue"}, {0, 0, 255}},             {9, {"yellow"}, {255, 255, 0}},
      {10, {"cyan"}, {0, 255, 255}},          {11, {"magenta"}, {255, 0, 255}},
      {12, {"purple"}, {128, 0, 128}},        {13, {"lightpurple"}, {255, 0, 128}},
      {14, {"darkblue"}, {0, 0, 128}},        {15, {"orange"}, {255, 165, 0}},
      {16, {"brown"}, {165, 42, 42}},         {17, {"maroon", "darkred"}, {128, 0, 0}},
      {18, {"violet"}, {141, 56, 201}},       {19, {"lightviolet"}, {173, 88, 233}},
      {20, {"skyblue"}, {198, 222, 255}},     {21, {"lightblue"}, {173, 223, 255}},
      {22, {"duskblue"}, {91, 140, 231}},     {23, {"pink"}, {247, 120, 161}},
      {24, {"lightgreen"}, {40, 210, 40}},    {25, {"seagreen"}, {78, 137, 117}},
      {26, {"springgreen"}, {74, 160, 44}},   {27, {"darkgreen"}, {37, 65, 23}},
      {28, {"lime"}, {108, 196, 23}},         {29, {"lemon"}, {238, 250, 74}},
      {30, {"apricot"}, {255, 243, 128}},     {31, {"gold"}, {212, 160, 23}},
      {32, {"lightgold"}, {253, 208, 23}},    {33, {"darkgold"}, {175, 120, 23}},
      {34, {"khaki"}, {130, 120, 57}},        {35, {"darkorange"}, {195, 86, 23}},
      {-1, {"yellowgreen"}, {177, 251, 23}},  {-1, {"olive"}, {128, 128, 0}},
      {-1, {"darkpurple"}, {70, 27, 126}},    {-1, {"plum"}, {185, 59, 143}},
      {-1, {"coral"}, {247, 101, 65}},        {-1, {"lightcoral"}, {231, 116, 113}},
      {-1, {"salmon"}, {230, 116, 81}},       {-1, {"lightsalmon"}, {249, 150, 107}},
      {-1, {"sandybrown"}, {238, 154, 77}},   {-1, {"hotpink"}, {246, 96, 171}},
      {-1, {"darkhotpink"}, {125, 34, 82}},   {-1, {"black"}, {0, 0, 0}},
      {-1, {"darkestgrey"}, {34, 34, 34}},    {-1, {"lightgrey"}, {148, 148, 148}},
      {-1, {"darkergrey"}, {96, 96, 96}},
  };
  return rows;
}

TEST(MColor, NewColourIsBlack) {
  const TMColor c;
  EXPECT_EQ(Of(c), (Rgb{0, 0, 0}));
}

TEST(MColor, EveryNameAndKeyOfTheTable) {
  const auto& rows = ExpectedTable();
  // Keys 0 to 35 give 36 rows, and 15 rows have no key: 51 in all.
  ASSERT_EQ(rows.size(), 51u);
  int strings = 0;
  for (const NamedRow& row : rows) {
    for (const char* name : row.names) {
      EXPECT_EQ(Named(S(name)), row.rgb) << name;
      ++strings;
    }
    if (row.key >= 0) {
      EXPECT_EQ(Named(IntToString(row.key)), row.rgb) << "key " << row.key;
      ++strings;
    }
  }
  // The 51 rows give 52 names, because row 17 has two, plus 36 keys: 88 lookups.
  EXPECT_EQ(strings, 88);
  // The exported table agrees, row by row.
  for (size_t i = 0; i < rows.size(); ++i) {
    // Only the first name of each row is compared, so the alias "darkred" never appears in the
    // exported table.
    EXPECT_EQ(Utf8(NamedColors[i].name), rows[i].names[0]);
    EXPECT_EQ((Rgb{NamedColors[i].r, NamedColors[i].g, NamedColors[i].b}), rows[i].rgb) << i;
  }
}

// Names match without regard to case but exactly otherwise. Keys must be plain decimals from 0 to
// 35, so "36", "-1", "00" and "017" all fall back to white, as do surrounding spaces and "gray".
TEST(MColor, NamesAreLoweredButNotTrimmed) {
  const Rgb white{255, 255, 255};
  const struct {
    const char* name;
    Rgb rgb;
  } rows[] = {
      {"RED", {255, 0, 0}},   {"Red", {255, 0, 0}},      {"red", {255, 0, 0}},    {"DarkRed", {128, 0, 0}},
      {"17", {128, 0, 0}},    {"maroon", {128, 0, 0}},   {"grey", {127, 128, 128}}, {" red", white},
      {"red ", white},        {"36", white},             {"-1", white},           {"00", white},
      {"017", white},         {"", white},               {"redd", white},         {"gray", white},
      {"LIGHTGREY", {148, 148, 148}}, {"r\xC3\x89" "d", white},  // an upper-case E acute lowers, still no match
  };
  for (const auto& row : rows) EXPECT_EQ(Named(S(row.name)), row.rgb) << '"' << row.name << '"';
}

TEST(MColor, SettersStoreWhatTheyAreGiven) {
  TMColor c;
  // Only the low three bytes are used, as red, green and blue; the top byte 0x12 is dropped.
  c.SetRGB(0x12345678);
  EXPECT_EQ(Of(c), (Rgb{0x34, 0x56, 0x78}));
  c.SetRGB(static_cast<int32_t>(0xFF8000FFu));
  EXPECT_EQ(Of(c), (Rgb{128, 0, 255}));
  // SetCol stores values out of the 0..255 range unchanged.
  c.SetCol(-5, 300, INT32_MAX);
  EXPECT_EQ(Of(c), (Rgb{-5, 300, INT32_MAX}));
  TMColor d;
  EXPECT_EQ(d.Copy(c), 0);
  EXPECT_EQ(Of(d), (Rgb{-5, 300, INT32_MAX}));
}

// Modify adds d to each channel and clamps the sum to 0..255. A zero d still clamps, so -40
// becomes 0 and 300 becomes 255. INT32_MAX + INT32_MAX gives 255, not a wrapped value.
TEST(MColor, ModifyClamps) {
  const struct {
    Rgb start;
    int32_t d;
    Rgb result;
  } rows[] = {
      {{250, 10, 0}, 50, {255, 60, 50}},
      {{250, 10, 0}, -300, {0, 0, 0}},
      {{0, 128, 255}, 0, {0, 128, 255}},
      {{-40, 300, 100}, 0, {0, 255, 100}},
      {{INT32_MAX, INT32_MIN, 5}, INT32_MAX, {255, 0, 255}},
      {{INT32_MIN, INT32_MAX, 5}, INT32_MIN, {0, 0, 0}},
  };
  for (const auto& row : rows) {
    TMColor c;
    c.SetCol(row.start.r, row.start.g, row.start.b);
    EXPECT_EQ(c.Modify(row.d), 0);
    EXPECT_EQ(Of(c), row.result) << row.start << " + " << row.d;
  }
}

TEST(MColor, ForegroundFromTheColour) {
  // The drawing colour is shared state, so it is reset before this test reads it.
  Reset2DState();
  TMColor c;
  c.SetCol(255, 255, 255);
  EXPECT_EQ(c.SetFGDark(0.5f), 0);
  // 255 * 0.5 = 127.5 is truncated to 127. The object's own colour stays 255,255,255.
  EXPECT_EQ(DrawingColor(), (Rgb{127, 127, 127}));
  EXPECT_EQ(Of(c), (Rgb{255, 255, 255}));
  c.SetCol(200, -10, 3);
  c.SetFGDark(2.0f);  // passed on unclamped
  EXPECT_EQ(DrawingColor(), (Rgb{400, -20, 6}));
  c.SetFGDark(0.3f);  // the float's own value, in double: 0.30000001192...
  // 200 * 0.30000001 = 60.0000024 gives 60, and -10 gives -3, truncated toward zero. An exact
  // double 0.3 is just below 0.3 and would truncate 200 to 59.
  EXPECT_EQ(DrawingColor(), (Rgb{60, -3, 0}));
  c.SetCol(INT32_MAX, INT32_MIN, 7);
  c.SetFGDark(4.0f);  // products beyond int32 saturate
  EXPECT_EQ(DrawingColor(), (Rgb{INT32_MAX, INT32_MIN, 28}));
  c.SetFGDark(std::nanf(""));
  // NaN converts to 0 on every channel.
  EXPECT_EQ(DrawingColor(), (Rgb{0, 0, 0}));
  c.SetCol(1, 2, 300);
  EXPECT_EQ(c.SetFG(), 0);
  EXPECT_EQ(DrawingColor(), (Rgb{1, 2, 300}));
}

// MultiplyColor scales the current drawing colour and clamps each channel to 0..255.
TEST(MColor, MultiplyColorClampsEachChannel) {
  const struct {
    Rgb start;
    float f;
    Rgb result;
  } rows[] = {
      {{200, 100, 0}, 1.5f, {255, 150, 0}},
      {{200, 100, 0}, -1.0f, {0, 0, 0}},
      {{200, 100, 50}, 0.5f, {100, 50, 25}},
      {{99, 101, 255}, 0.01f, {0, 1, 2}},
      {{400, -5, 100}, 0.5f, {200, 0, 50}},  // starts from the colour as set, out of range too
      {{10, 20, 30}, 1e30f, {255, 255, 255}},
      {{INT32_MAX, 0, 1}, 2.0f, {255, 0, 2}},
      {{10, 20, 30}, std::nanf(""), {0, 0, 0}},
  };
  for (const auto& row : rows) {
    SetColor(row.start.r, row.start.g, row.start.b);
    EXPECT_EQ(MultiplyColor(row.f), 0);
    EXPECT_EQ(DrawingColor(), row.result) << row.start << " * " << row.f;
  }
}

// ModifyColor adds d to each channel of the drawing colour and clamps, even when d is 0.
TEST(MColor, ModifyColorClampsEachChannel) {
  const struct {
    Rgb start;
    int32_t d;
    Rgb result;
  } rows[] = {
      {{10, 100, 255}, -20, {0, 80, 235}},
      {{10, 100, 255}, 20, {30, 120, 255}},
      {{300, -9, 7}, 0, {255, 0, 7}},
      {{INT32_MAX, 1, 2}, INT32_MAX, {255, 255, 255}},
      {{INT32_MIN, 1, 2}, INT32_MIN, {0, 0, 0}},
  };
  for (const auto& row : rows) {
    SetColor(row.start.r, row.start.g, row.start.b);
    EXPECT_EQ(ModifyColor(row.d), 0);
    EXPECT_EQ(DrawingColor(), row.result) << row.start << " + " << row.d;
  }
}

// The operations are virtual: a derived colour's own operation runs through the base.
TEST(MColor, OperationsAreVirtual) {
  // Overrides one getter and one operation so the calls through the base reference below show
  // which version runs.
  struct Tinted : TMColor {
    int32_t GetRed() const override { return 1; }
    int32_t SetFG() override {
      ++calls;
      return 0;
    }
    // Counts SetFG calls made through the base reference.
    int calls = 0;
  };
  Tinted t;
  TMColor& base = t;
  EXPECT_EQ(base.GetRed(), 1);
  base.SetFG();
  EXPECT_EQ(t.calls, 1);
}

// A second InitMColorUnit call still returns 0.
TEST(MColor, StartUpTwice) {
  EXPECT_EQ(InitMColorUnit(), 0);
  EXPECT_EQ(InitMColorUnit(), 0);
}

}  // namespace
