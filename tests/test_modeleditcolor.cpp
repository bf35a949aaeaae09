// Model editor: recolouring face corners by pick mode, the random steps,
// the mean colour, and freeing unused palette entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editfixture.h"
#include "modeldefine.h"

namespace {

using namespace editfixture;
using Bytes = std::array<int32_t, 4>;
using Corners = std::array<std::array<int32_t, 3>, 3>;

class Colouring : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModelDefineUnit();
    AddColor(1, 1, 1, 255);  // entry 0, so the model's colour is not the lowest
    base_ = AddColor(100, 100, 100, 200);
    MakeObject(kSlot, kV, kF, SelectionMesh(), base_);
    FaceVisible[kF + 2] = 0;
  }

  // Face 0 selected through its vertices 0, 1, 2; the third corner of the
  // hidden face 2 flagged.
  static void SelectFaceZero() {
    Vertexes[kV].sel = Vertexes[kV + 1].sel = Vertexes[kV + 2].sel = 1;
    FaceSelect[kF + 2].v3 = 1;
  }

  static Corners Cols() {
    Corners c{};
    for (int f = 0; f < 3; ++f) c[f] = {FaceCols[kF + f].col1, FaceCols[kF + f].col2, FaceCols[kF + f].col3};
    return c;
  }

  int32_t base_ = 0;
};

TEST_F(Colouring, ColorModifyExamples) {
  const int32_t e = AddColor(250, 10, 128, 255);
  const int32_t count = ColorCount;
  EXPECT_EQ(ColorModify(e, 0), e);
  EXPECT_EQ(ColorCount, count);
  EXPECT_EQ(ColorBytes(Colors[ColorModify(e, 5)]), (Bytes{255, 20, 138, 255}));
  EXPECT_EQ(ColorBytes(Colors[ColorModify(e, -10)]), (Bytes{230, 0, 108, 255}));
  EXPECT_EQ(ColorBytes(Colors[e]), (Bytes{250, 10, 128, 255}));  // the entry itself stays
  const int32_t white = AddColor(255, 255, 255, 90);
  const int32_t before = ColorCount;
  EXPECT_EQ(ColorModify(white, 3), white);
  EXPECT_EQ(ColorCount, before);
  // Deltas whose double overflows an int are worked out wide.
  EXPECT_EQ(ColorBytes(Colors[ColorModify(e, INT32_MAX)]), (Bytes{255, 255, 255, 255}));
  EXPECT_EQ(ColorBytes(Colors[ColorModify(e, INT32_MIN)]), (Bytes{0, 0, 0, 255}));
  EXPECT_EQ(ColorModify(-1, 5), -1);
  EXPECT_EQ(ColorModify(MaxColors, 5), MaxColors);
}

// Which corners the pick mode chooses, with face 0 selected and one flag on
// the hidden face: one table for Modify, Assign and Random (amount 1 always
// steps by 1).
TEST_F(Colouring, ChosenCornersByPickMode) {
  const Corners perCorner{{{1, 1, 1}, {1, 1, 0}, {1, 0, 1}}};
  const Corners faceRule{{{1, 1, 1}, {0, 0, 0}, {0, 0, 0}}};
  const Corners all{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
  const Corners none{};
  struct Case {
    int32_t pick;
    bool selected;
    Corners chosen;
  };
  const Case cases[] = {{PickVertex, true, perCorner}, {PickEdge, true, perCorner}, {PickElement, true, perCorner},
                        {PickFace, true, faceRule},    {PickObject, true, all},     {PickObject, false, none},
                        {9, true, none}};
  struct Op {
    const char* name;
    std::function<void()> call;
    std::function<int32_t()> expected;
  };
  const Op ops[] = {
      {"modify", [] { VertexColorModify(kSlot, 5); }, [this] { return ColorModify(base_, 5); }},
      {"assign", [] { VertexColorAssign(kSlot, 1, 2, 3, 255); }, [] { return AddColor(1, 2, 3, 255); }},
      {"random", [] { VertexColorRandom(kSlot, 1); }, [this] { return ColorModify(base_, 1); }},
  };
  for (const Op& op : ops) {
    for (const Case& c : cases) {
      SetUp();
      CurrentPick = c.pick;
      if (c.selected) SelectFaceZero();
      op.call();
      const int32_t changed = op.expected();
      Corners want{};
      for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 3; ++k) want[f][k] = c.chosen[f][k] ? changed : base_;
      EXPECT_EQ(Cols(), want) << op.name << " pick " << c.pick << (c.selected ? "" : " nothing selected");
    }
  }
}

TEST_F(Colouring, AssignEntersItsColourEvenWhenNothingIsChosen) {
  const int32_t count = ColorCount;
  VertexColorAssign(kSlot, 9, 8, 7, 255);
  EXPECT_EQ(ColorCount, count + 1);
  EXPECT_EQ(ColorBytes(Colors[count]), (Bytes{9, 8, 7, 255}));
  for (const auto& face : Cols())
    for (int32_t c : face) EXPECT_EQ(c, base_);
}

TEST_F(Colouring, TintTowardATarget) {
  struct Case {
    float r, g, b;
    int32_t amount;
    Bytes expected;  // of every chosen corner
  };
  const Case cases[] = {
      {200, 50, 0, 255, {200, 50, 0, 200}},   // the target itself, own alpha
      {200.7f, 50, 0, 255, {200, 50, 0, 200}},  // truncated
      {200, 50, 0, 128, {150, 74, 49, 200}},
      {200, 50, 0, 510, {255, 0, 0, 200}},  // overshoot past the target, clamped
      {-400, 900, 10, 255, {0, 255, 10, 200}},
      {200, 50, 0, 0, {100, 100, 100, 200}},
      {200, 50, 0, -3, {100, 100, 100, 200}},
  };
  for (int32_t pick : {PickVertex, PickFace, PickObject, 9}) {
    for (const Case& c : cases) {
      SetUp();
      CurrentPick = pick;
      Vertexes[kV + 3].sel = 1;  // corner 3 of face 1 only
      VertexColorTint(kSlot, c.r, c.g, c.b, c.amount);
      EXPECT_EQ(ColorBytes(Colors[FaceCols[kF + 1].col3]), c.expected) << "pick " << pick << " amount " << c.amount;
      EXPECT_EQ(FaceCols[kF + 1].col1, base_);
      EXPECT_EQ(FaceCols[kF].col1, base_);
    }
  }
}

// The random generator's state after the call tells how many steps were drawn.
TEST_F(Colouring, RandomStepsDrawnPerFaceAndPickMode) {
  struct Case {
    int32_t pick;
    bool selected;
    int32_t amount;
    int draws;
  };
  const Case cases[] = {
      {PickVertex, true, 4, 9}, {PickEdge, false, 4, 9}, {PickElement, true, -4, 9}, {PickFace, true, 4, 1},
      {PickFace, false, 4, 0},  {PickObject, true, 4, 3}, {PickObject, false, 4, 0}, {9, true, 4, 0},
      {PickVertex, true, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    CurrentPick = c.pick;
    if (c.selected) SelectFaceZero();
    SeedRnd(77);
    for (int i = 0; i < c.draws; ++i) Rand(4, 1);
    const int32_t expected = RndSeed();
    SeedRnd(77);
    VertexColorRandom(kSlot, c.amount);
    EXPECT_EQ(RndSeed(), expected) << "pick " << c.pick << " amount " << c.amount;
  }
}

TEST_F(Colouring, RandomBrightensEachChosenCornerByItsOwnStep) {
  Vertexes[kV + 3].sel = 1;  // corner 3 of face 1: the sixth step
  SeedRnd(1234);
  std::vector<int32_t> steps;
  for (int i = 0; i < 9; ++i) steps.push_back(Rand(4, 1));
  SeedRnd(1234);
  VertexColorRandom(kSlot, -4);
  const int32_t up = 100 + 2 * steps[5];
  EXPECT_EQ(ColorBytes(Colors[FaceCols[kF + 1].col3]), (Bytes{up, up, up, 200}));
  EXPECT_EQ(FaceCols[kF + 1].col2, base_);

  // PickFace: one step shared by the three corners of the selected face.
  SetUp();
  CurrentPick = PickFace;
  SelectFaceZero();
  SeedRnd(99);
  const int32_t d = Rand(6, 1);
  SeedRnd(99);
  VertexColorRandom(kSlot, 6);
  const int32_t v = 100 + 2 * d;
  const Corners cols = Cols();
  for (int32_t c : cols[0]) EXPECT_EQ(ColorBytes(Colors[c]), (Bytes{v, v, v, 200}));
}

TEST_F(Colouring, MeanColourOfTheChosenCorners) {
  const int32_t a = AddColor(200, 0, 50, 255);
  const int32_t b = AddColor(0, 255, 0, 100);
  // Nothing chosen: the first face's first corner.
  TRGBAColor got = GetVertexColors(kSlot);
  EXPECT_NEAR(got.r, 100, 1e-3);
  EXPECT_NEAR(got.a, 200, 1e-3);
  FaceCols[kF + 1].col3 = a;
  Vertexes[kV + 3].sel = 1;
  got = GetVertexColors(kSlot);
  EXPECT_NEAR(got.r, 150, 1e-3);
  EXPECT_NEAR(got.g, 50, 1e-3);
  EXPECT_NEAR(got.b, 75, 1e-3);
  EXPECT_NEAR(got.a, 227.5, 1e-3);
  // A later corner weighs more: ((first + a) / 2 + b) / 2.
  FaceCols[kF + 2].col2 = b;
  Vertexes[kV + 4].sel = 1;
  got = GetVertexColors(kSlot);
  EXPECT_NEAR(got.r, 75, 1e-3);
  EXPECT_NEAR(got.g, 25 + 127.5, 1e-3);
  EXPECT_NEAR(got.a, 113.75 + 50, 1e-3);
  // No faces, or no model: zeros.
  MakeObject(8, 200, 90, Mesh{{{0, 0, 0}}, {}});
  for (int32_t slot : {8, -1, 9}) {
    got = GetVertexColors(slot);
    EXPECT_EQ(got.r, 0.0f);
    EXPECT_EQ(got.g, 0.0f);
    EXPECT_EQ(got.b, 0.0f);
    EXPECT_EQ(got.a, 0.0f);
  }
}

TEST_F(Colouring, RemoveUnusedColorsFreesLowestFirstAndKeepsTheUndoCopy) {
  // Entries 0..1 from SetUp; 2..8 added; faces use base_ (1) and 4, and the
  // unused face entries below FaceCount name 0; 6 is held only by the colour
  // undo copy; (0, 0, 0, 0) at 8 is held and unused.
  for (int i = 2; i < 8; ++i) EXPECT_EQ(AddColor(i * 10, 0, 0, 255), i);
  EXPECT_EQ(AddColor(0, 0, 0, 0), 8);
  MakeObject(12, 300, 120, Mesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}}, 4);
  FaceCols[kF].col1 = 6;
  UndoColStore(kSlot);
  FaceCols[kF].col1 = base_;
  RemoveUnusedColors();
  EXPECT_EQ(ColorCount, 9);
  const int32_t held[9] = {1, 1, 0, 0, 1, 0, 1, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ColorInUse[i], held[i]) << i;
  EXPECT_EQ(ColorBytes(Colors[2]), (Bytes{0, 0, 0, 0}));
  // Freed entries are reused lowest first, and ColorCount stays.
  EXPECT_EQ(ColorBytes(Colors[8]), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(AddColor(1, 2, 3, 4), 2);
  EXPECT_EQ(AddColor(5, 6, 7, 8), 3);
  EXPECT_EQ(ColorCount, 9);
  // Once the undo copy is restored it no longer holds entry 6.
  UndoCol(kSlot);
  EXPECT_EQ(FaceCols[kF].col1, 6);
  FaceCols[kF].col1 = base_;
  RemoveUnusedColors();
  EXPECT_EQ(ColorInUse[6], 0);
}

TEST_F(Colouring, PaletteFullIsReachedThroughTheEditor) {
  std::vector<std::string> lines;
  SetPrintHook([&](const std::string& l) { lines.push_back(l); });
  for (int i = ColorCount; i < MaxColors; ++i) AddColor(i, 0, 0, 255);
  ASSERT_EQ(ColorCount, MaxColors);
  Vertexes[kV + 3].sel = 1;
  VertexColorAssign(kSlot, 3, 1, 0, 255);
  SetPrintHook({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Palette full"), std::string::npos) << lines[0];
  // The nearest colour held: (3, 0, 0, 255) at entry 3.
  EXPECT_EQ(FaceCols[kF + 1].col3, 3);
  EXPECT_EQ(ColorCount, MaxColors);
  // Freeing what no face names makes room again (entry 0 is named by the
  // store's unused faces, 1 and 3 by the model).
  RemoveUnusedColors();
  EXPECT_EQ(AddColor(3, 1, 0, 255), 2);
}

TEST_F(Colouring, FacesWithPaletteNumbersOutsideThePaletteAreSkipped) {
  FaceCols[kF + 1] = TFaceColor{base_, MaxColors, base_};
  FaceCols[kF + 2] = TFaceColor{-1, base_, base_};
  VertexSelectOff(kSlot, 1);
  EXPECT_FALSE(FaceColorsValid(kF + 1));
  EXPECT_FALSE(FaceColorsValid(kF + 2));
  for (int32_t pick : {PickVertex, PickFace, PickObject}) {
    CurrentPick = pick;
    VertexColorModify(kSlot, 3);
    VertexColorRandom(kSlot, 3);
    VertexColorTint(kSlot, 10, 10, 10, 100);
    VertexColorAssign(kSlot, 9, 9, 9, 255);
    GetVertexColors(kSlot);
  }
  EXPECT_TRUE(FaceCols[kF + 1] == (TFaceColor{base_, MaxColors, base_}));
  EXPECT_TRUE(FaceCols[kF + 2] == (TFaceColor{-1, base_, base_}));
  const int32_t nine = AddColor(9, 9, 9, 255);
  EXPECT_EQ(FaceCols[kF].col1, nine);
  // Names outside the palette hold nothing and are not written through; the
  // skipped faces' names inside it still hold their entries. What stays: entry
  // 0 (the store's unused faces), the model's colour and (9, 9, 9).
  const int32_t count = ColorCount;
  ASSERT_GT(count, 4);  // the shades of the loop above, now unused
  EXPECT_EQ(RemoveUnusedColors(), 0);
  EXPECT_EQ(ColorCount, count);
  for (int32_t i = 0; i < count; ++i) {
    const bool kept = i == 0 || i == base_ || i == nine;
    EXPECT_EQ(ColorInUse[i], kept ? 1 : 0) << i;
    if (!kept) {
      EXPECT_EQ(ColorBytes(Colors[i]), (Bytes{0, 0, 0, 0})) << i;
    }
  }
  EXPECT_EQ(ColorBytes(Colors[base_]), (Bytes{100, 100, 100, 200}));
  EXPECT_EQ(ColorBytes(Colors[nine]), (Bytes{9, 9, 9, 255}));
}

}  // namespace
