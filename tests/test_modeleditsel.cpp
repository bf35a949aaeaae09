// Model editor: rectangle picks by pick mode, face hiding and showing, and the
// guard that every editor operation shares.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editfixture.h"
#include "modeldefine.h"

namespace {

using namespace editfixture;

using Sels = std::array<int32_t, 6>;
using Flags = std::array<std::array<int32_t, 3>, 3>;

// Each test starts from a fresh model in kSlot built from SelectionMesh, with six vertices from kV
// and three faces from kF, and with the third face hidden.
class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModelDefineUnit();
    MakeObject(kSlot, kV, kF, SelectionMesh());
    // Hides face 2. The expectations below show that vertex 4 lies only on this face and vertex 5
    // on no face, so vertex 4 can be reached only through a hidden face.
    FaceVisible[kF + 2] = 0;
  }

  // Writes the six vertex sel values and the three corner flags of each of the three faces. It
  // assumes the fixture's exact counts from kV and kF.
  static void SetState(const Sels& sel, const Flags& flags) {
    for (int i = 0; i < 6; ++i) Vertexes[kV + i].sel = sel[i];
    for (int f = 0; f < 3; ++f) {
      FaceSelect[kF + f].v1 = flags[f][0];
      FaceSelect[kF + f].v2 = flags[f][1];
      FaceSelect[kF + f].v3 = flags[f][2];
    }
  }
  // Reads back in the same layout as SetState, so whole arrays compare with EXPECT_EQ.
  static Sels GetSels() {
    Sels s{};
    for (int i = 0; i < 6; ++i) s[i] = Vertexes[kV + i].sel;
    return s;
  }
  static Flags GetFlags() {
    Flags f{};
    for (int j = 0; j < 3; ++j) f[j] = {FaceSelect[kF + j].v1, FaceSelect[kF + j].v2, FaceSelect[kF + j].v3};
    return f;
  }
};

// Formats a state for failure messages: sels {1,0,0,0,0,0} give "1 0 0 0 0 0 ", and flags give one
// bracket per face, such as "(110)(100)(000)".
std::string Show(const Sels& s) {
  std::string out;
  for (int v : s) out += std::to_string(v) + " ";
  return out;
}
std::string Show(const Flags& f) {
  std::string out;
  for (const auto& face : f) out += "(" + std::to_string(face[0]) + std::to_string(face[1]) + std::to_string(face[2]) + ")";
  return out;
}

// kNoFlags and kNone are value-initialised, so every entry is 0.
const Flags kNoFlags{};
const Flags kAllFlags{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
const Sels kNone{};
const Sels kAll{{1, 1, 1, 1, 1, 1}};

// Rectangles in tenths of model units.
struct Rect {
  // The two corners may come in either order. The cases show that a reversed pair picks as the
  // ordered one does, and that a rectangle of no size at (10, 0), the point (1, 0) in model units,
  // still holds vertex 1.
  float x1, y1, x2, y2;
};
// Spans -0.5 to 0.5 on both axes around the origin, which holds only vertex 0.
const Rect kVertex0{-5, -5, 5, 5};
const Rect kVertex3{-5, 5, 5, 15};
const Rect kSquare{-5, -5, 15, 15};     // vertices 0 to 3
// Reaches x 2.5, far enough to cover vertex 4 as well as vertices 0 to 3.
const Rect kEverything{-5, -5, 25, 15}; // vertices 0 to 4
// Lies away from every vertex; the empty-rectangle cases expect such a pick to clear all selection
// and flags.
const Rect kNothing{100, 100, 110, 110};

// Table-driven test. Each case sets a pick mode and a prior selection, then runs one front-view
// pick with its add and remove switches and compares the vertices and corner flags that result.
TEST_F(Selection, FrontPickByModeAndModifiers) {
  struct Case {
    const char* what;
    int32_t pick;
    Rect rect;
    int32_t add, remove;
    Sels selBefore;
    Flags flagsBefore;
    Sels selAfter;
    Flags flagsAfter;
  };
  // Mode 9 is not one of the named pick modes; its case expects the same result as vertex mode.
  const Case cases[] = {
      {"vertex toggle selects", PickVertex, kVertex0, 0, 0, kNone, kNoFlags, {{1, 0, 0, 0, 0, 0}}, kNoFlags},
      {"vertex toggle deselects and clears that vertex's corner flags", PickVertex, kVertex0, 0, 0,
       {{1, 0, 0, 0, 0, 0}}, {{{1, 1, 0}, {1, 0, 0}, {0, 0, 0}}}, kNone, {{{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}}},
      {"vertex add: a vertex only on a hidden face stays off", PickVertex, kEverything, 1, 0, kNone, kNoFlags,
       {{1, 1, 1, 1, 0, 0}}, kNoFlags},
      {"vertex remove wins over add", PickVertex, kVertex0, 1, 1, {{1, 1, 1, 1, 0, 0}}, kAllFlags,
       {{0, 1, 1, 1, 0, 0}}, {{{0, 1, 1}, {0, 1, 1}, {1, 1, 1}}}},
      {"a pick elsewhere deselects a vertex only on hidden faces", PickVertex, kVertex3, 1, 0,
       {{0, 0, 0, 0, 1, 0}}, kNoFlags, {{0, 0, 0, 1, 0, 0}}, kNoFlags},
      {"edge mode picks as vertex mode", PickEdge, kEverything, 1, 0, kNone, kNoFlags, {{1, 1, 1, 1, 0, 0}},
       kNoFlags},
      {"an unknown mode picks as vertex mode", 9, kEverything, 1, 0, kNone, kNoFlags, {{1, 1, 1, 1, 0, 0}},
       kNoFlags},
      {"object: one vertex selects the whole model, hidden face's flags too", PickObject, kVertex0, 0, 0, kNone,
       kNoFlags, {{1, 1, 1, 1, 0, 0}}, kAllFlags},
      {"object: a remove that leaves a vertex selected selects all again", PickObject, kVertex0, 0, 1,
       {{1, 1, 1, 1, 0, 0}}, kAllFlags, {{1, 1, 1, 1, 0, 0}}, kAllFlags},
      {"object: removing every selected vertex deselects", PickObject, kEverything, 0, 1, {{1, 1, 1, 1, 0, 0}},
       kAllFlags, kNone, kNoFlags},
      {"face toggle: whole faces only, each flag by itself", PickFace, kSquare, 0, 0, {{0, 0, 0, 1, 0, 0}},
       {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}}, {{0, 0, 0, 1, 0, 0}}, {{{1, 1, 1}, {0, 1, 1}, {1, 0, 0}}}},
      {"face add leaves a partial face alone", PickFace, kSquare, 1, 0, kNone, {{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
       kNone, {{{1, 1, 1}, {1, 1, 1}, {0, 0, 0}}}},
      {"face remove reaches the hidden face", PickFace, kEverything, 1, 1, kNone, kAllFlags, kNone, kNoFlags},
      {"element: remove is ignored, hidden face carries the fill", PickElement, kVertex3, 0, 1, kNone, kNoFlags,
       {{1, 1, 1, 1, 1, 0}}, kNoFlags},
      {"element: a toggle deselects nothing", PickElement, kVertex3, 0, 0, kAll, kNoFlags, kAll, kNoFlags},
      {"empty rectangle clears all, vertex add", PickVertex, kNothing, 1, 0, kAll, kAllFlags, kNone, kNoFlags},
      {"empty rectangle clears all, face mode", PickFace, kNothing, 1, 0, kAll, kAllFlags, kNone, kNoFlags},
      {"empty rectangle clears all, element mode", PickElement, kNothing, 0, 0, kAll, kAllFlags, kNone, kNoFlags},
      {"corners given bottom-right first", PickVertex, {25, 15, -5, -5}, 1, 0, kNone, kNoFlags,
       {{1, 1, 1, 1, 0, 0}}, kNoFlags},
      {"a rectangle of no size holds the vertex on it", PickVertex, {10, 0, 10, 0}, 0, 0, kNone, kNoFlags,
       {{0, 1, 0, 0, 0, 0}}, kNoFlags},
  };
  // SetUp runs again for each case, so each case starts from the fixture's mesh and hidden face
  // rather than from the previous case's result.
  for (const Case& c : cases) {
    SetUp();
    CurrentPick = c.pick;
    SetState(c.selBefore, c.flagsBefore);
    // Every case expects a return of 0; the rectangle is passed as its two float corners.
    EXPECT_EQ(SelectFrontVertex(kSlot, c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2, c.add, c.remove), 0);
    EXPECT_EQ(GetSels(), c.selAfter) << c.what << ": " << Show(GetSels());
    EXPECT_EQ(GetFlags(), c.flagsAfter) << c.what << ": " << Show(GetFlags());
  }
}

// An add pick of vertex 0 leaves sel2 at 1 on vertices 0 to 3, which lie on visible faces, and at
// 0 on vertex 4 (hidden face only) and vertex 5 (no face).
TEST_F(Selection, VisibilityStepLeavesMarksOnVisibleFacesOnly) {
  SelectFrontVertex(kSlot, kVertex0.x1, kVertex0.y1, kVertex0.x2, kVertex0.y2, 1, 0);
  const int32_t expected[6] = {1, 1, 1, 1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Vertexes[kV + i].sel2, expected[i]) << i;
}

// One triangle with vertices (1,2,3), (4,5,6) and (7,8,9). Each view compares its own pair of axes
// against the rectangle, given in tenths.
TEST_F(Selection, SideAndTopPicksCompareTheirAxes) {
  ResetModelDefineUnit();
  MakeObject(kSlot, kV, kF, Mesh{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 1, 2}}});
  auto sels = [] { return std::array<int32_t, 3>{Vertexes[kV].sel, Vertexes[kV + 1].sel, Vertexes[kV + 2].sel}; };
  // Horizontal 2.5 to 3.5 brackets z 3 and vertical 1.5 to 2.5 brackets y 2, so only vertex 0
  // matches.
  SelectSideVertex(kSlot, 25, 15, 35, 25, 1, 0);  // z 3, y 2
  EXPECT_EQ(sels(), (std::array<int32_t, 3>{1, 0, 0}));
  SelectTopVertex(kSlot, 35, 55, 45, 65, 1, 0);  // x 4, z 6
  EXPECT_EQ(sels(), (std::array<int32_t, 3>{1, 1, 0}));
  SelectFrontVertex(kSlot, 65, 75, 75, 85, 1, 0);  // x 7, y 8
  EXPECT_EQ(sels(), (std::array<int32_t, 3>{1, 1, 1}));
  // This rectangle holds x 7 but z runs 7.5 to 8.5, and vertex 2 has z 9. No vertex matches, and
  // as with other empty add picks every selection is cleared.
  SelectTopVertex(kSlot, 65, 75, 75, 85, 1, 0);  // x 7, z 8: no vertex
  EXPECT_EQ(sels(), (std::array<int32_t, 3>{0, 0, 0}));
}

// A fan of six triangles that all share the centre vertex 0. A pick toggles that vertex once, not
// once per face, so a second identical pick toggles it back.
TEST_F(Selection, SharedVertexTogglesOncePerPick) {
  ResetModelDefineUnit();
  Mesh fan;
  fan.vertices.push_back({0, 0, 0});
  for (int i = 0; i < 6; ++i) fan.vertices.push_back({float(Cos(60.0 * i) * 10), float(Sin(60.0 * i) * 10), 0});
  for (int i = 0; i < 6; ++i) fan.faces.push_back({0, 1 + i, 1 + (i + 1) % 6});
  MakeObject(kSlot, kV, kF, fan);
  // The rectangle runs -0.1 to 0.1 on both axes and holds only the centre vertex.
  SelectFrontVertex(kSlot, -1, -1, 1, 1, 0, 0);
  EXPECT_EQ(Vertexes[kV].sel, 1);
  SelectFrontVertex(kSlot, -1, -1, 1, 1, 0, 0);
  EXPECT_EQ(Vertexes[kV].sel, 0);
}

// A chain of faces that share one vertex with the next, stored so that each
// forward or backward sweep of the element fill reaches one face further:
// twelve sweeps reach faces 0 to 12 of the chain and no more.
TEST_F(Selection, ElementFillReachesTwelveFacesOfAZigZagChain) {
  ResetModelDefineUnit();
  constexpr int kFaces = 16;
  // a_k = vertex k (0..16), b_k = vertex 17 + k (0..15); face k = (a_k, b_k, a_k+1).
  Mesh chain;
  // a_k lies on the x axis at x = k.
  for (int k = 0; k <= kFaces; ++k) chain.vertices.push_back({float(k), 0, 0});
  // b_k sits halfway between a_k and a_k+1, above the axis for even k and below it for odd k.
  for (int k = 0; k < kFaces; ++k) chain.vertices.push_back({k + 0.5f, k % 2 ? -1.0f : 1.0f, 0});
  // Chain face k at position M + j for k = 2j - 1, M - j for k = 2j (M = 7).
  chain.faces.resize(kFaces);
  for (int k = 0; k < kFaces; ++k) {
    // With M = 7: k 0 goes to position 7, k 1 to 8, k 2 to 6, k 3 to 9, k 14 to 0 and k 15 to 15.
    // Each of the sixteen positions is filled once, and neighbours in the chain alternate sides of
    // position 7.
    const int pos = k % 2 ? 7 + (k + 1) / 2 : 7 - k / 2;
    // Indices: a_k is k and b_k is kFaces + 1 + k, so face k's corners are a_k, b_k and a_k+1.
    chain.faces[pos] = {k, kFaces + 1 + k, k + 1};
  }
  MakeObject(kSlot, kV, kF, chain);
  CurrentPick = PickElement;
  // In model units the rectangle is 0.4 to 0.6 by 0.9 to 1.1. It holds only b_0, so the element
  // fill starts from face 0.
  SelectFrontVertex(kSlot, 4, 9, 6, 11, 0, 0);  // b_0 at (0.5, 1)
  // Face 12 holds a_12, b_12 and a_13. The fill therefore reaches a_0 to a_13 and b_0 to b_12,
  // while a_14 to a_16 and b_13 to b_15 stay off.
  for (int k = 0; k <= kFaces; ++k) EXPECT_EQ(Vertexes[kV + k].sel, k <= 13 ? 1 : 0) << "a_" << k;
  for (int k = 0; k < kFaces; ++k) EXPECT_EQ(Vertexes[kV + kFaces + 1 + k].sel, k <= 12 ? 1 : 0) << "b_" << k;
}

// For three pick modes, a figure-type model picked with remove alone still selects every vertex
// used by a face. A later empty add pick clears it all again.
TEST_F(Selection, FigureModelIsPickedWhole) {
  for (int32_t pick : {PickVertex, PickFace, PickElement}) {
    // Rebuilds the fixture so that each mode starts unselected.
    SetUp();
    Models[kSlot]->nType = ModelFigure;
    CurrentPick = pick;
    SelectFrontVertex(kSlot, kVertex0.x1, kVertex0.y1, kVertex0.x2, kVertex0.y2, 0, 1);
    // Every vertex used by a face, the hidden face's vertex 4 too; no visibility step.
    EXPECT_EQ(GetSels(), (Sels{1, 1, 1, 1, 1, 0})) << pick;
    // After the figure pick, vertex 0's sel2 is 2 and vertex 1's is 0, which are the values the
    // figure path leaves.
    EXPECT_EQ(Vertexes[kV].sel2, 2);
    EXPECT_EQ(Vertexes[kV + 1].sel2, 0);
    SelectFrontVertex(kSlot, kNothing.x1, kNothing.y1, kNothing.x2, kNothing.y2, 1, 0);
    EXPECT_EQ(GetSels(), kNone);
  }
}

// All three faces are made visible first. Vertices 0 to 2 alone make face 0 count as selected, so
// HideFaces hides only face 0 and deselects every vertex. ShowFaces then has no selection to bring
// face 0 back; only ShowAllFaces does.
TEST_F(Selection, HideFacesDeselectsSharedVerticesAndShowAllRestoresNoSelection) {
  FaceVisible[kF + 2] = 1;
  SetState({{1, 1, 1, 0, 0, 0}}, kNoFlags);  // face 0 selected through its vertices
  HideFaces(kSlot);
  EXPECT_EQ(FaceVisible[kF], 0);
  EXPECT_EQ(FaceVisible[kF + 1], 1);
  EXPECT_EQ(FaceVisible[kF + 2], 1);
  EXPECT_EQ(GetSels(), kNone);  // 0 and 2 also lie on the visible face 1
  ShowFaces(kSlot);
  EXPECT_EQ(FaceVisible[kF], 0);  // no longer counts as selected
  ShowAllFaces(kSlot);
  EXPECT_EQ(FaceVisible[kF], 1);
  EXPECT_EQ(FaceVisible[kF + 2], 1);
  EXPECT_EQ(GetSels(), kNone);
}

// Face 1 is fully flagged and face 2 only partly; vertex 3 is selected as well.
TEST_F(Selection, FaceHiddenThroughCornerFlagsComesBackWithShowFaces) {
  SetState({{0, 0, 0, 0, 0, 1}}, {{{0, 0, 0}, {1, 1, 1}, {0, 1, 1}}});
  Vertexes[kV + 3].sel = 1;
  HideFaces(kSlot);
  // Face 1 is hidden through its flags; its flags are kept while vertex 3 is deselected.
  EXPECT_EQ(FaceVisible[kF + 1], 0);
  EXPECT_EQ(FaceVisible[kF], 1);
  EXPECT_EQ(GetSels(), (Sels{0, 0, 0, 0, 0, 1}));  // vertex 3 deselected, 5 on no face kept
  EXPECT_EQ(GetFlags()[1], (std::array<int32_t, 3>{1, 1, 1}));
  ShowFaces(kSlot);
  EXPECT_EQ(FaceVisible[kF + 1], 1);
  EXPECT_EQ(FaceVisible[kF + 2], 0);  // the partly flagged hidden face stays hidden
}

// VertexSelected returns 1 once vertex 5 is selected. It also sets VertexSelect: to 1 under the
// default pick and to 0 under face pick.
TEST_F(Selection, SelectedQueries) {
  EXPECT_EQ(VertexSelected(kSlot), 0);
  EXPECT_EQ(FaceSelected(kSlot), 0);
  Vertexes[kV + 5].sel = 1;
  VertexSelect = 7;
  EXPECT_EQ(VertexSelected(kSlot), 1);
  EXPECT_EQ(VertexSelect, 1);
  CurrentPick = PickFace;
  EXPECT_EQ(VertexSelected(kSlot), 1);
  EXPECT_EQ(VertexSelect, 0);
  EXPECT_EQ(FaceSelected(kSlot), 0);
  FaceSelect[kF + 2] = TFaceVertex{1, 1, 1};  // a hidden face counts
  EXPECT_EQ(FaceSelected(kSlot), 1);
}

// With 1, VertexSelectOff selects all six vertices and clears every corner flag; with 0, it clears
// all selection.
TEST_F(Selection, VertexSelectOffSetsEveryVertexAndClearsFlags) {
  SetState(kNone, kAllFlags);
  VertexSelectOff(kSlot, 1);
  EXPECT_EQ(GetSels(), kAll);
  EXPECT_EQ(GetFlags(), kNoFlags);
  VertexSelectOff(kSlot, 0);
  EXPECT_EQ(GetSels(), kNone);
}

// ---- the guard ------------------------------------------------------------------------

struct Op {
  // Identifies the operation in failure messages.
  const char* name;
  // Takes the model slot and returns the operation's status.
  std::function<int32_t(int32_t)> call;
};

// Every operation of the editor, each with fixed arguments. The guard test expects each one to
// return 0 and change nothing for the slots it guards.
std::vector<Op> EveryOperation() {
  return {
      {"SelectFrontVertex", [](int32_t m) { return SelectFrontVertex(m, -100, -100, 100, 100, 0, 0); }},
      {"SelectSideVertex", [](int32_t m) { return SelectSideVertex(m, 100, 100, 110, 110, 0, 0); }},
      {"SelectTopVertex", [](int32_t m) { return SelectTopVertex(m, -100, -100, 100, 100, 1, 0); }},
      {"UpdateVertexes", [](int32_t m) { return UpdateVertexes(m, 0, 0); }},
      {"CheckSelect", [](int32_t m) { return CheckSelect(m); }},
      {"VertexSelectOff", [](int32_t m) { return VertexSelectOff(m, 1); }},
      {"HideFaces", [](int32_t m) { return HideFaces(m); }},
      {"ShowFaces", [](int32_t m) { return ShowFaces(m); }},
      {"ShowAllFaces", [](int32_t m) { return ShowAllFaces(m); }},
      {"VertexSelected", [](int32_t m) { return VertexSelected(m); }},
      {"FaceSelected", [](int32_t m) { return FaceSelected(m); }},
      {"VertexNoise", [](int32_t m) { return VertexNoise(m, 0, 0, 0, 1, 1, 1); }},
      {"VertexBend", [](int32_t m) { return VertexBend(m, 0, 0, 0, 1, 1, 1); }},
      {"VertexTwist", [](int32_t m) { return VertexTwist(m, 0, 0, 0, 1, 1, 1); }},
      {"VertexPinch", [](int32_t m) { return VertexPinch(m, 0, 0, 0, 1, 1, 1, ViewFront); }},
      {"VertexLSquash", [](int32_t m) { return VertexLSquash(m, 0, 0, 0, 1, 1, 1, ViewFront); }},
      {"VertexRSquash", [](int32_t m) { return VertexRSquash(m, 0, 0, 0, 1, 1, 1, ViewSide); }},
      {"VertexSheer", [](int32_t m) { return VertexSheer(m, 0, 0, 0, 1, 1, 1, ViewTop); }},
      {"VertexRotate", [](int32_t m) { return VertexRotate(m, 0, 0, 0, 10, 20, 30); }},
      {"VertexScale", [](int32_t m) { return VertexScale(m, 0, 0, 0, 0.5f, 0.5f, 0.5f); }},
      {"VertexMove", [](int32_t m) { return VertexMove(m, 1, 2, 3); }},
      {"UndoStore", [](int32_t m) { return UndoStore(m); }},
      {"Undo", [](int32_t m) { return Undo(m); }},
      {"UndoColStore", [](int32_t m) { return UndoColStore(m); }},
      {"UndoCol", [](int32_t m) { return UndoCol(m); }},
      {"VertexStoreTemp", [](int32_t m) { return VertexStoreTemp(m); }},
      {"VertexColorModify", [](int32_t m) { return VertexColorModify(m, 5); }},
      {"VertexColorRandom", [](int32_t m) { return VertexColorRandom(m, 5); }},
      {"VertexColorAssign", [](int32_t m) { return VertexColorAssign(m, 1, 2, 3, 255); }},
      {"VertexColorTint", [](int32_t m) { return VertexColorTint(m, 200, 100, 50, 128); }},
  };
}

// The model of the guard tests, with a selection, weights and a flagged face,
// and beside it in slots 8 and 10 to 13 copies the editor may not walk: a
// group whose ranges are another model's, models whose ranges leave the
// arrays, and a kind the editor does not know.
void GuardFixture() {
  // Attaches a colour, so the colour operations have a model colour to act on.
  ResetModelDefineUnit();
  MakeObject(kSlot, kV, kF, SelectionMesh(), AddColor(10, 20, 30, 255));
  for (int i = 0; i < 6; ++i) {
    // Odd vertices are selected and every vertex has weight and xtra 1. Together with the flagged
    // face 0, this gives each operation something it could change, so an unchanged snapshot shows
    // the operation was stopped.
    Vertexes[kV + i].sel = i % 2;
    Vertexes[kV + i].weight = 1;
    Vertexes[kV + i].xtra = 1;
  }
  FaceSelect[kF] = TFaceVertex{1, 1, 1};
  // Each copy takes kSlot's ranges and then breaks one thing: slot 8 becomes a group.
  Models[8] = std::make_unique<TModel>(*Models[kSlot]);
  Models[8]->nType = ModelGroup;
  Models[10] = std::make_unique<TModel>(*Models[kSlot]);
  // Slot 10's vertex range ends at MaxVertexes, one past the last index.
  Models[10]->VertexEnd = MaxVertexes;
  Models[11] = std::make_unique<TModel>(*Models[kSlot]);
  // Slot 11's face range starts at -1.
  Models[11]->FaceStart = -1;
  Models[12] = std::make_unique<TModel>(*Models[kSlot]);
  // Slot 12's face range ends at MaxFaces, one past the last index.
  Models[12]->FaceEnd = MaxFaces;
  Models[13] = std::make_unique<TModel>(*Models[kSlot]);
  // Slot 13 gets kind 5, which is none of the named model kinds; slot 9 stays empty.
  Models[13]->nType = 5;
}

TEST(EditorGuard, SlotsThatMayNotBeWalkedChangeNothing) {
  GuardFixture();
  // The undo operations run both with no current undo model and with the group in slot 8 as the
  // current one.
  for (int32_t owner : {NoModel, 8}) {
    CurrentUndoModel = owner;
    // -1 and MaxModels lie outside the table, 9 is empty, 8 is a group and 10 to 13 are the broken
    // copies.
    for (const int32_t slot : {-1, MaxModels, 9, 8, 10, 11, 12, 13}) {
      for (const Op& op : EveryOperation()) {
        const Snapshot before = Snapshot::Take();
        const TVertex axis = Models[kSlot]->Axis;
        EXPECT_EQ(op.call(slot), 0) << op.name << " slot " << slot;
        EXPECT_TRUE(Snapshot::Take() == before) << op.name << " slot " << slot;
        EXPECT_TRUE(Models[kSlot]->Axis == axis) << op.name;
        // GetModel gives null for the out-of-range and empty slots, so only filled slots have
        // their axis checked.
        if (GetModel(slot)) {
          EXPECT_TRUE(GetModel(slot)->Axis == axis) << op.name << " slot " << slot;
        }
      }
    }
  }
  // EditorModel accepts kSlot both as an object and as a figure, and returns null for every
  // guarded slot.
  EXPECT_EQ(EditorModel(kSlot), Models[kSlot].get());
  Models[kSlot]->nType = ModelFigure;
  EXPECT_EQ(EditorModel(kSlot), Models[kSlot].get());
  for (const int32_t slot : {-1, MaxModels, 9, 8, 10, 11, 12, 13}) EXPECT_EQ(EditorModel(slot), nullptr) << slot;
}

// The axis is the model record's own: it moves in every filled slot, a group
// model's and those whose ranges the editor may not walk, and no vertex moves.
TEST(EditorGuard, AxisMoveMovesTheAxisOfEveryModelAndNoVertex) {
  GuardFixture();
  Models[kSlot]->nType = ModelFigure;
  // Unlike the other operations, AxisMove acts on the group and the broken copies too, as well as
  // on kSlot as a figure.
  for (const int32_t slot : {8, 10, 11, 12, 13, kSlot}) {
    Models[slot]->Axis = TVertex(0.5f, 0, -1);
    const Snapshot before = Snapshot::Take();
    EXPECT_EQ(AxisMove(slot, 1, 2, 3), 0);
    // (0.5, 0, -1) moved by (1, 2, 3) gives (1.5, 2, 2).
    EXPECT_TRUE(Models[slot]->Axis == TVertex(1.5f, 2, 2)) << slot;
    // The snapshot is unchanged because only the model record's axis moves, never a vertex.
    EXPECT_TRUE(Snapshot::Take() == before) << slot;
  }
  // Empty and out-of-range slots: nothing to move, and no other axis moves.
  std::vector<TVertex> axes;
  for (const int32_t slot : {8, 10, 11, 12, 13, kSlot}) axes.push_back(Models[slot]->Axis);
  // These slots hold no record, so AxisMove returns 0 and the loop below checks that no filled
  // slot's axis moved.
  for (const int32_t slot : {-1, MaxModels, 9}) EXPECT_EQ(AxisMove(slot, 1, 2, 3), 0) << slot;
  size_t i = 0;
  for (const int32_t slot : {8, 10, 11, 12, 13, kSlot}) EXPECT_TRUE(Models[slot]->Axis == axes[i++]) << slot;
}

TEST(EditorGuard, FacesWithCornersOutsideTheArraysAreSkipped) {
  ResetModelDefineUnit();
  MakeObject(kSlot, kV, kF, SelectionMesh());
  // Face 1's second corner points one past the vertex array, and face 2's third corner points to
  // -1.
  FaceVerts[kF + 1].v2 = MaxVertexes;
  FaceVerts[kF + 2].v3 = -1;
  EXPECT_FALSE(FaceCornersValid(kF + 1));
  EXPECT_FALSE(FaceCornersValid(kF + 2));
  // Face indices outside the face array are rejected as well.
  EXPECT_FALSE(FaceCornersValid(-1));
  EXPECT_FALSE(FaceCornersValid(MaxFaces));
  EXPECT_TRUE(FaceCornersValid(kF));
  // This loop makes no checks of its own. It drives every pick mode, hiding, showing and a figure
  // pick over the broken faces before the final check.
  for (int32_t pick : {PickVertex, PickFace, PickObject, PickElement}) {
    CurrentPick = pick;
    SelectFrontVertex(kSlot, -100, -100, 100, 100, 1, 0);
    HideFaces(kSlot);
    ShowAllFaces(kSlot);
    CurrentPick = pick;
    Models[kSlot]->nType = ModelFigure;
    SelectFrontVertex(kSlot, -100, -100, 100, 100, 1, 0);
    Models[kSlot]->nType = ModelObject;
  }
  // Only face 0 is walked: its vertices were selected, the others' not.
  CurrentPick = PickVertex;
  VertexSelectOff(kSlot, 0);
  // -100 to 100 tenths is ±10 units, which covers every vertex of the mesh.
  SelectFrontVertex(kSlot, -100, -100, 100, 100, 1, 0);
  EXPECT_EQ(Vertexes[kV].sel, 1);
  EXPECT_EQ(Vertexes[kV + 3].sel, 0);
  EXPECT_EQ(Vertexes[kV + 4].sel, 0);
}

}  // namespace
