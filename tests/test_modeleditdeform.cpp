// Model editor: weighted deformers, the reference copy and the one-level undo.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "editfixture.h"
#include "modeldefine.h"

namespace {

using namespace editfixture;

constexpr int32_t kSlot = 9;
constexpr int32_t kV = 120;

struct P {
  double x, y, z;
};

P Pos(int32_t v) { return P{Vertexes[v].x, Vertexes[v].y, Vertexes[v].z}; }

void ExpectNear(const P& got, const P& want, double tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

class Deformers : public ::testing::Test {
 protected:
  void SetUp() override { ResetModelDefineUnit(); }

  // A model of one vertex at kV, current position far from its reference.
  static void OneVertex(const P& reference, float weight, float xtra = 0) {
    MakeObject(kSlot, kV, 0, Mesh{{{99, 98, 97}}, {}});
    TVertexes[kV] = TVertex(float(reference.x), float(reference.y), float(reference.z));
    Vertexes[kV].weight = weight;
    Vertexes[kV].xtra = xtra;
  }
};

using Deform = std::function<int32_t(int32_t)>;

// Each case rebuilds the one-vertex model, so the vertex starts at (99, 98, 97) while the deformer
// reads only the reference. The rows show how weight enters. Sheer caps it at 1: 0.4 at weight 3
// moves x by 0.4 × y = 0.8, the same as weight 1. Rotate does not cap it: 90 degrees at weight 2
// turns 180. View code 0, or no bend amount, puts the vertex back at its reference.
TEST_F(Deformers, WorkedExamplesAtSeveralWeights) {
  const double h = std::sqrt(0.5);
  struct Case {
    const char* what;
    Deform op;
    float weight;
    P reference;
    P expected;
  };
  const Case cases[] = {
      {"sheer front", [](int32_t m) { return VertexSheer(m, 0, 0, 0, 0.5f, 0, 0, ViewFront); }, 1, {1, 2, 3},
       {2, 2, 3}},
      {"sheer 0.4 at weight 0.5 acts as 0.2", [](int32_t m) { return VertexSheer(m, 0, 0, 0, 0.4f, 0, 0, ViewFront); },
       0.5f, {1, 2, 3}, {1.4, 2, 3}},
      {"sheer 0.4 at weight 3 acts as 0.4", [](int32_t m) { return VertexSheer(m, 0, 0, 0, 0.4f, 0, 0, ViewFront); },
       3, {1, 2, 3}, {1.8, 2, 3}},
      {"sheer top moves z along x", [](int32_t m) { return VertexSheer(m, 0, 0, 0, 0, 0, 0.5f, ViewTop); }, 1,
       {2, 7, 3}, {2, 7, 4}},
      {"pinch front", [](int32_t m) { return VertexPinch(m, 0, 0, 0, 0.5f, 0.5f, 0, ViewFront); }, 1, {2, -4, 1},
       {4, -3, 1}},
      {"pinch keeps an offset of exactly 0", [](int32_t m) { return VertexPinch(m, 0, 0, 0, 0.5f, 0.5f, 0, ViewFront); },
       1, {0, -4, 1}, {0, -4, 1}},
      {"pinch side", [](int32_t m) { return VertexPinch(m, 0, 0, 0, 0, 0.5f, 0.5f, ViewSide); }, 1, {1, -4, 2},
       {1, -3, 4}},
      {"pinch top at weight 0.5", [](int32_t m) { return VertexPinch(m, 0, 0, 0, 1, 0, 1, ViewTop); }, 0.5f,
       {2, 1, -4}, {4, 1, -3}},
      {"bend: z wins over x", [](int32_t m) { return VertexBend(m, 10, 20, 30, 5, 0, 2); }, 1, {11, 65, 30},
       {55, 19, 30}},
      {"bend z at weight 0.5 bends 45 degrees", [](int32_t m) { return VertexBend(m, 0, 0, 0, 0, 0, 2); }, 0.5f,
       {1, 45, 0}, {46 * h, 44 * h, 0}},
      {"bend x", [](int32_t m) { return VertexBend(m, 0, 0, 0, 2, 0, 0); }, 1, {0, 45, 1}, {0, 1, -45}},
      {"bend y", [](int32_t m) { return VertexBend(m, 0, 0, 0, 0, 2, 0); }, 1, {1, 0, 45}, {45, 0, -1}},
      {"twist z", [](int32_t m) { return VertexTwist(m, 0, 0, 0, 0, 0, 10); }, 1, {1, 0, 9}, {0, -1, 9}},
      {"twist y", [](int32_t m) { return VertexTwist(m, 0, 0, 0, 0, 10, 0); }, 1, {1, 9, 0}, {0, 9, -1}},
      {"twist x", [](int32_t m) { return VertexTwist(m, 0, 0, 0, 10, 0, 0); }, 1, {9, 1, 0}, {9, 0, -1}},
      {"rotate z at weight 0.5 turns 45", [](int32_t m) { return VertexRotate(m, 0, 0, 0, 0, 0, 90); }, 0.5f,
       {1, 0, 0}, {h, -h, 0}},
      {"rotate z at weight 2 turns 180", [](int32_t m) { return VertexRotate(m, 0, 0, 0, 0, 0, 90); }, 2, {1, 0, 0},
       {-1, 0, 0}},
      {"rotate y", [](int32_t m) { return VertexRotate(m, 0, 0, 0, 0, 90, 0); }, 1, {1, 0, 0}, {0, 0, -1}},
      {"rotate x about a centre", [](int32_t m) { return VertexRotate(m, 5, 5, 5, 90, 0, 0); }, 1, {5, 6, 5},
       {5, 5, 4}},
      {"noise x only", [](int32_t m) { return VertexNoise(m, 0, 0, 0, 1, 0, 0); }, 2, {1, 2, 3}, {2, 2, 3}},
      {"sheer with view code 0 resets", [](int32_t m) { return VertexSheer(m, 0, 0, 0, 1, 1, 1, 0); }, 1, {1, 2, 3},
       {1, 2, 3}},
      {"bend with no amount resets", [](int32_t m) { return VertexBend(m, 0, 0, 0, 0, 0, 0); }, 0.3f, {1, 2, 3},
       {1, 2, 3}},
  };
  // SetUp runs again for each row, which clears what the previous row left in the store.
  for (const Case& c : cases) {
    SetUp();
    OneVertex(c.reference, c.weight, 0.5f);
    // Each deformer returns 0 for a model it handled; the 1e-5 tolerance covers the trigonometry
    // of bend, twist and rotate.
    EXPECT_EQ(c.op(kSlot), 0);
    ExpectNear(Pos(kV), c.expected, 1e-5, c.what);
  }
}

// Bend computes from the reference, so a second identical bend gives exactly the same point. The
// move's effect is dropped by the following view-0 sheer, which resets to the reference.
TEST_F(Deformers, SnapshotDeformersDoNotBuildOnEachOther) {
  OneVertex({1, 45, 0}, 1);
  VertexBend(kSlot, 0, 0, 0, 0, 0, 2);
  const P once = Pos(kV);
  VertexBend(kSlot, 0, 0, 0, 0, 0, 2);
  ExpectNear(Pos(kV), once, 0, "bend again");
  VertexMove(kSlot, 4, 4, 4);
  VertexSheer(kSlot, 0, 0, 0, 0.5f, 0, 0, 0);
  ExpectNear(Pos(kV), {1, 45, 0}, 0, "back at the reference");
}

// Vertex 1 keeps weight 0 and is a control that no deformer may move.
TEST_F(Deformers, ReferenceCopyFromVertexStoreTemp) {
  MakeObject(kSlot, kV, 0, Mesh{{{3, 4, 5}, {6, 7, 8}}, {}});
  Vertexes[kV].weight = 1;
  // Before any copy the reference is the store's (1, 1, 1).
  VertexBend(kSlot, 0, 0, 0, 0, 0, 0);
  // After ResetModelDefineUnit the reference store holds (1, 1, 1), so a reset before any
  // VertexStoreTemp jumps there, not to the current (3, 4, 5).
  ExpectNear(Pos(kV), {1, 1, 1}, 0, "fresh reference");
  ExpectNear(Pos(kV + 1), {6, 7, 8}, 0, "weight 0 stays");
  Vertexes[kV].x = 3, Vertexes[kV].y = 4, Vertexes[kV].z = 5;
  // VertexStoreTemp copies the current positions into the reference store. The move afterwards
  // changes only the current position: 3 + 10 = 13 while TVertexes keeps 3.
  VertexStoreTemp(kSlot);
  VertexMove(kSlot, 10, 0, 0);
  EXPECT_EQ(TVertexes[kV].x, 3.0f);
  EXPECT_EQ(Pos(kV).x, 13.0);
  VertexTwist(kSlot, 0, 0, 0, 0, 0, 0);
  ExpectNear(Pos(kV), {3, 4, 5}, 0, "reset to the copy");
  // Taking the reference copy does not take an undo copy.
  EXPECT_EQ(CurrentUndoModel, NoModel);
}

// The weight filter rejects 0, -1 and NaN alike, since NaN fails any greater-than test. Selecting
// the vertex shows that selection alone does not let a deformer act on it.
TEST_F(Deformers, WeightsThatAreNotAboveZeroAreNeverTouched) {
  for (float w : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SetUp();
    OneVertex({1, 2, 3}, w, 1);
    Vertexes[kV].sel = 1;
    const Deform ops[] = {
        [](int32_t m) { return VertexNoise(m, 0, 0, 0, 1, 1, 1); },
        [](int32_t m) { return VertexBend(m, 0, 0, 0, 1, 1, 1); },
        [](int32_t m) { return VertexTwist(m, 0, 0, 0, 1, 1, 1); },
        [](int32_t m) { return VertexPinch(m, 0, 0, 0, 1, 1, 1, ViewFront); },
        [](int32_t m) { return VertexLSquash(m, 0, 0, 0, 1, 1, 1, ViewFront); },
        [](int32_t m) { return VertexRSquash(m, 0, 0, 0, 1, 1, 1, ViewSide); },
        [](int32_t m) { return VertexSheer(m, 0, 0, 0, 1, 1, 1, ViewTop); },
        [](int32_t m) { return VertexRotate(m, 0, 0, 0, 1, 1, 1); },
        [](int32_t m) { return VertexScale(m, 0, 0, 0, 0.5f, 0.5f, 0.5f); },
        [](int32_t m) { return VertexMove(m, 1, 1, 1); },
    };
    // The ops run in turn on the same vertex, and after every one it must still sit at its
    // starting (99, 98, 97).
    for (const Deform& op : ops) {
      op(kSlot);
      ExpectNear(Pos(kV), {99, 98, 97}, 0, "weight " + std::to_string(w));
    }
  }
}

// Bound vertices B0 (0, 0, 0) and B1 (4, 2, 6) are selected with weight 0;
// the weighted vertex W, not selected, has its reference at (1, 1.5, 3):
// ramps t_x = 0.25, t_y = 0.75, t_z = 0.5 about the origin.
class Squash : public Deformers {
 protected:
  // The bounds are taken from the current positions of the selected vertices B0 and B1. Both have
  // weight 0, so they stay put while W is moved.
  void SetUp() override {
    Deformers::SetUp();
    MakeObject(kSlot, kV, 0, Mesh{{{0, 0, 0}, {4, 2, 6}, {50, 50, 50}}, {}});
    Vertexes[kV].sel = Vertexes[kV + 1].sel = 1;
    Vertexes[kV + 2].weight = 1;
    TVertexes[kV + 2] = TVertex(1, 1.5f, 3);
  }
  // W is the only weighted vertex and the one every squash case checks.
  static constexpr int32_t kW = kV + 2;
};

TEST_F(Squash, BothSquashesInEveryView) {
  struct Case {
    bool right;
    int32_t view;
    float weight;
    P centre;
    P expected;
  };
  // Weight scales the change linearly. At weight 0.5 the front left squash moves x from 1 to 1 +
  // (2.5 − 1) / 2 = 1.75 and y to 1.5 + 2.25 / 2 = 2.625. An unknown view code such as 7 leaves W
  // at its reference.
  const Case cases[] = {
      {false, ViewFront, 1, {0, 0, 0}, {2.5, 3.75, 3}},  {true, ViewFront, 1, {0, 0, 0}, {1.5, 2.25, 3}},
      {false, ViewTop, 1, {0, 0, 0}, {2, 1.5, 6}},       {true, ViewTop, 1, {0, 0, 0}, {2, 1.5, 4}},
      {false, ViewSide, 1, {0, 0, 0}, {1, 3, 6}},        {true, ViewSide, 1, {0, 0, 0}, {1, 3, 4}},
      {false, ViewFront, 0.5f, {0, 0, 0}, {1.75, 2.625, 3}},
      // The ramp is the reference offset less the lowest bound: offset (0, 0.5, 2).
      {false, ViewFront, 1, {1, 1, 1}, {1, 4.5, 3}},
      {false, 7, 1, {0, 0, 0}, {1, 1.5, 3}},
  };
  for (const Case& c : cases) {
    SetUp();
    Vertexes[kW].weight = c.weight;
    // VertexLSquash and VertexRSquash share one signature, so a row's flag picks between the two
    // function pointers.
    const auto op = c.right ? VertexRSquash : VertexLSquash;
    EXPECT_EQ(op(kSlot, float(c.centre.x), float(c.centre.y), float(c.centre.z), 2, 3, 4, c.view), 0);
    ExpectNear(Pos(kW), c.expected, 1e-6, std::string(c.right ? "R " : "L ") + std::to_string(c.view));
    ExpectNear(Pos(kV + 1), {4, 2, 6}, 0, "bound vertex of weight 0");
  }
}

// Each squash is computed from the reference and the bounds, neither of which the call changes, so
// the second call lands on exactly the point of the first.
TEST_F(Squash, RepeatedCallsGiveTheSameResult) {
  for (auto op : {VertexLSquash, VertexRSquash}) {
    for (int32_t view : {ViewFront, ViewTop, ViewSide}) {
      SetUp();
      op(kSlot, 0, 0, 0, 2, 3, 4, view);
      const P once = Pos(kW);
      op(kSlot, 0, 0, 0, 2, 3, 4, view);
      ExpectNear(Pos(kW), once, 0, "view " + std::to_string(view));
    }
  }
}

// This changes B1's current z, not its reference, and that is enough to remove the z extent. It
// shows the bounds come from current positions.
TEST_F(Squash, ZeroExtentLeavesPositionsFinite) {
  // Both bounds share z: no ramp along z, so the change that rides on it is not made.
  Vertexes[kV + 1].z = 0;
  VertexLSquash(kSlot, 0, 0, 0, 2, 3, 4, ViewTop);
  ExpectNear(Pos(kW), {1, 1.5, 6}, 1e-6, "x keeps its offset, z ramps along x");
  // Nothing selected: every extent is 0, the vertex goes back to its reference.
  for (auto op : {VertexLSquash, VertexRSquash}) {
    for (int32_t view : {ViewFront, ViewTop, ViewSide}) {
      // With no vertex selected there are no bounds. The squashes must then avoid dividing by a
      // zero extent and return W to its exact reference.
      Vertexes[kV].sel = Vertexes[kV + 1].sel = 0;
      op(kSlot, 0, 0, 0, 2, 3, 4, view);
      const P p = Pos(kW);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      ExpectNear(p, {1, 1.5, 3}, 0, "no selection");
    }
  }
}

// Unlike the snapshot deformers, scale and move build on the current position. Scale multiplies
// the offset from the centre by 1 + (1 − s) × weight. At weight 1 and s = (0.5, 1, 2), that takes
// (2, 2, 2) to (3, 2, 0), and a second call takes x to 4.5.
TEST_F(Deformers, IncrementalScaleMoveAndAxis) {
  MakeObject(kSlot, kV, 0, Mesh{{{2, 2, 2}, {8, 8, 8}, {1, 1, 1}}, {}});
  Vertexes[kV].weight = 1;
  Vertexes[kV + 2].weight = 0.25f;
  VertexScale(kSlot, 0, 0, 0, 0.5f, 1, 2);
  ExpectNear(Pos(kV), {3, 2, 0}, 0, "scale once");
  VertexScale(kSlot, 0, 0, 0, 0.5f, 1, 2);
  ExpectNear(Pos(kV), {4.5, 2, 0}, 0, "scale twice");
  ExpectNear(Pos(kV + 1), {8, 8, 8}, 0, "weight 0 stays");
  VertexMove(kSlot, 4, 0, 0);
  // Scaled twice by 1 + (1 - s) x 0.25, then moved by 4 x 0.25.
  ExpectNear(Pos(kV + 2), {1.125 * 1.125 + 1, 1, 0.75 * 0.75}, 1e-6, "quarter weight");
  ExpectNear(Pos(kV + 1), {8, 8, 8}, 0, "weight 0 does not move");
  // AxisMove adds its offset to the model's axis, here from the origin to (1, −2, 3), and leaves
  // the vertices alone.
  Models[kSlot]->Axis = TVertex(0, 0, 0);
  AxisMove(kSlot, 1, -2, 3);
  EXPECT_TRUE(Models[kSlot]->Axis == TVertex(1, -2, 3));
  ExpectNear(Pos(kV + 1), {8, 8, 8}, 0, "axis move leaves the vertices");
}

// ---- undo -----------------------------------------------------------------------------------

class UndoTest : public ::testing::Test {
 protected:
  // Each vertex field gets a distinct value so the undo tests can tell which fields the copy
  // covers. The face is coloured with entry 4.
  void SetUp() override {
    ResetModelDefineUnit();
    MakeObject(3, 10, 5, Mesh{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 1, 2}}}, 4);
    Vertexes[10].sel = 1;
    Vertexes[11].sel2 = 2;
    Vertexes[12].weight = 0.5f;
    Vertexes[12].xtra = 0.25f;
  }
};

TEST_F(UndoTest, StoreAndRestoreOnce) {
  UndoStore(3);
  EXPECT_EQ(CurrentUndoModel, 3);
  EXPECT_EQ(CurrentUndoColModel, NoModel);
  const std::vector<TVertexSel> saved(Vertexes.begin() + 10, Vertexes.begin() + 13);
  for (int v = 10; v < 13; ++v) {
    Vertexes[v].x += 5;
    Vertexes[v].sel = 7;
    Vertexes[v].sel2 = 7;
    Vertexes[v].weight = 7;
    Vertexes[v].xtra = 9;
  }
  // Undo brings back position, sel, sel2 and weight, but xtra keeps its new value. It also gives
  // up ownership, so the second Undo leaves x at 100.
  Undo(3);
  EXPECT_EQ(CurrentUndoModel, NoModel);
  for (int v = 10; v < 13; ++v) {
    TVertexSel want = saved[v - 10];
    want.xtra = 9;  // not part of the copy
    EXPECT_TRUE(Vertexes[v] == want) << v;
  }
  Vertexes[10].x = 100;
  Undo(3);
  EXPECT_EQ(Vertexes[10].x, 100.0f);
}

// Only one of the two undo copies is live at a time. Storing one hands ownership to it and sets
// the other's model to NoModel, so a restore on the orphaned copy changes nothing.
TEST_F(UndoTest, OwnershipPassesBetweenTheTwoCopies) {
  UndoStore(3);
  UndoColStore(3);
  EXPECT_EQ(CurrentUndoModel, NoModel);
  EXPECT_EQ(CurrentUndoColModel, 3);
  Vertexes[10].x = 50;
  FaceCols[5].col2 = 8;
  Undo(3);
  EXPECT_EQ(Vertexes[10].x, 50.0f);
  UndoCol(3);
  EXPECT_EQ(FaceCols[5].col2, 4);
  EXPECT_EQ(CurrentUndoColModel, NoModel);
  FaceCols[5].col2 = 8;
  UndoCol(3);
  EXPECT_EQ(FaceCols[5].col2, 8);
  UndoColStore(3);
  UndoStore(3);
  EXPECT_EQ(CurrentUndoColModel, NoModel);
  EXPECT_EQ(CurrentUndoModel, 3);
  UndoCol(3);
  EXPECT_EQ(FaceCols[5].col2, 8);
}

// A restore asked for by a model other than the owner, or by −1, changes nothing and keeps the
// owner recorded.
TEST_F(UndoTest, AnotherModelOrNoModelRestoresNothing) {
  MakeObject(4, 20, 6, Mesh{{{0, 0, 0}}, {}});
  Undo(-1);
  UndoCol(-1);
  Undo(3);
  UndoStore(3);
  Vertexes[10].x = 50;
  Undo(4);
  Undo(-1);
  EXPECT_EQ(Vertexes[10].x, 50.0f);
  EXPECT_EQ(CurrentUndoModel, 3);
  UndoColStore(3);
  UndoCol(4);
  EXPECT_EQ(CurrentUndoColModel, 3);
}

// The copies are packed from entry 0 of the undo arrays, whatever the model's own start index
// (here vertex 100 and face 300).
TEST_F(UndoTest, CopiesFillFromEntryZeroWhereverTheModelLies) {
  Mesh fifty;
  for (int i = 0; i < 50; ++i) fifty.vertices.push_back({float(i), 0, 0});
  for (int j = 0; j < 20; ++j) fifty.faces.push_back({j, j + 1, j + 2});
  MakeObject(6, 100, 300, fifty, 2);
  UndoStore(6);
  EXPECT_EQ(UndoVertexCount, 50);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(UVertexes[k].x, float(k)) << k;
  UndoColStore(6);
  EXPECT_EQ(UndoColCount, 20);
  EXPECT_EQ(UFaceCols[19].col3, 2);
}

// The shorter store for model 3 leaves model 6's older entries 3 and 4 in the undo arrays. A
// restore writes back only the count stored, so the grown model's vertices 13 and 14 and face 6
// keep their current values.
TEST_F(UndoTest, RestoresOnlyTheEntriesItStored) {
  MakeObject(6, 100, 300, Mesh{{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}},
                               {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}}, 2);
  UndoStore(6);  // a longer copy leaves entries 3 and 4 behind
  UndoColStore(6);
  UndoStore(3);
  Models[3]->VertexEnd = 14;  // the model grew after its store
  Vertexes[13].x = 13, Vertexes[14].x = 14;
  Undo(3);
  EXPECT_EQ(Vertexes[12].x, 7.0f);
  EXPECT_EQ(Vertexes[13].x, 13.0f);
  EXPECT_EQ(Vertexes[14].x, 14.0f);
  UndoColStore(3);
  Models[3]->FaceEnd = 7;
  FaceCols[6] = TFaceColor{1, 1, 1};
  UndoCol(3);
  EXPECT_TRUE(FaceCols[6] == (TFaceColor{1, 1, 1}));
}

}  // namespace
