// Model editor's selection display over a 2D view and the selection bounds:
// recorded marks and lines per pick mode, the weight ramp, and the bounds
// and mid points the display gathers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw2d.h"
#include "draw2dlog.h"
#include "editfixture.h"
#include "modeldefine.h"

namespace {

using namespace editfixture;
using Lines = std::vector<std::string>;

// The selection fixture (see editfixture.h) with transformed positions
// RV = (100 + 10x, 200 - 10y, 300 + 10z) and screen positions
// AV = (20.5 + 10x, 60.25 - 10y).
class Bounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModelDefineUnit();
    Reset2DState();
    MakeObject(kSlot, kV, kF, SelectionMesh());
    FaceVisible[kF + 2] = 0;
    for (int32_t i = 0; i < 6; ++i) {
      const TVertexSel& s = Vertexes[kV + i];
      RVertexes[kV + i] = TVertex(100 + 10 * s.x, 200 - 10 * s.y, 300 + 10 * s.z);
      AVertexes[kV + i] = TVertex(20.5f + 10 * s.x, 60.25f - 10 * s.y, 0);
    }
  }
  void TearDown() override {
    Draw2DRecord(false);
    ClearDraw2DLog();
  }
  static void Flags(int32_t face, int32_t a, int32_t b, int32_t c) {
    FaceSelect[kF + face].v1 = a;
    FaceSelect[kF + face].v2 = b;
    FaceSelect[kF + face].v3 = c;
  }
};

std::string At(int r, int g, int b, const char* alpha) {
  return " @" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + " a" + alpha;
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// PlotVertex(trunc AV) of size 2 at vertex i of the fixture.
Lines Mark(int32_t i, const std::string& state) {
  const int x = static_cast<int>(AVertexes[kV + i].x), y = static_cast<int>(AVertexes[kV + i].y);
  auto p = [](int v) { return std::to_string(v); };
  return {"line " + p(x - 2) + " " + p(y - 2) + " " + p(x + 2) + " " + p(y - 2) + state,
          "line " + p(x + 2) + " " + p(y - 2) + " " + p(x + 2) + " " + p(y + 2) + state,
          "line " + p(x + 2) + " " + p(y + 2) + " " + p(x - 2) + " " + p(y + 2) + state,
          "line " + p(x - 2) + " " + p(y + 2) + " " + p(x - 2) + " " + p(y - 2) + state};
}

// A line between the screen positions of vertices a and b.
std::string Edge(int32_t a, int32_t b, const std::string& state) {
  const TVertex& p = AVertexes[kV + a];
  const TVertex& q = AVertexes[kV + b];
  return "line " + draw2dlog::Num(p.x) + " " + draw2dlog::Num(p.y) + " " + draw2dlog::Num(q.x) + " " +
         draw2dlog::Num(q.y) + state;
}

struct Box {
  TVertex min, max, mid, rmin, rmax, rmid;
  int32_t select;
};

Box Current() { return Box{VertexMin, VertexMax, VertexMid, RVertexMin, RVertexMax, RVertexMid, VertexSelect}; }

std::string Show(const TVertex& v) {
  return "(" + draw2dlog::Num(v.x) + ", " + draw2dlog::Num(v.y) + ", " + draw2dlog::Num(v.z) + ")";
}
std::string Show(const Box& b) {
  return "min " + Show(b.min) + " max " + Show(b.max) + " mid " + Show(b.mid) + " rmin " + Show(b.rmin) + " rmax " +
         Show(b.rmax) + " rmid " + Show(b.rmid) + " select " + std::to_string(b.select);
}

// The bounds after a ShowSelection that gathered nothing: first vertex.
const Box kFirst{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {100, 200, 300}, {100, 200, 300}, {100, 200, 300}, 0};

TEST_F(Bounds, WithoutSelectionNothingIsDrawnAndTheBoundsAreTheFirstVertex) {
  for (int32_t pick : {PickVertex, PickEdge, PickFace, PickObject, PickElement, 7}) {
    CurrentPick = pick;
    VertexSelect = 1;
    EXPECT_TRUE(draw2dlog::Record([] { EXPECT_EQ(ShowSelection(kSlot), 0); }).empty()) << pick;
    EXPECT_EQ(Show(Current()), Show(kFirst)) << pick;
  }
  // PickObject with nothing gathered leaves the alpha at 0.5.
  EXPECT_FLOAT_EQ(GetAlpha(), 1);
  CurrentPick = PickObject;
  ShowSelection(kSlot);
  EXPECT_FLOAT_EQ(GetAlpha(), 0.5f);
}

TEST_F(Bounds, OneSelectedVertexIsMarkedAndBoundsIt) {
  Vertexes[kV + 2].sel = 1;
  EXPECT_EQ(draw2dlog::Record([] { ShowSelection(kSlot); }), Mark(2, At(255, 255, 0, "1")));
  EXPECT_EQ(Show(Current()),
            Show(Box{{110, 190, 300}, {110, 190, 300}, {110, 190, 300}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, 1}));
}

TEST_F(Bounds, WeightsAreDrawnInTheRampAndGatheredAbove09) {
  struct Case {
    float weight;
    int32_t sel;
    int r, g;
    bool gathered;
  } cases[] = {{0.25f, 0, 127, 0, false}, {0.5f, 0, 255, 0, false},  {0.75f, 0, 255, 127, false},
               {1.0f, 0, 255, 255, true},  {0.9f, 0, 255, 204, false}, {0.9f, 1, 255, 204, false},
               {0.95f, 0, 255, 229, true}, {0.95f, 1, 255, 229, true},  {1e30f, 0, 255, 255, true},
               {0.001f, 1, 0, 0, false}};
  for (const Case& c : cases) {
    Vertexes[kV + 1].weight = c.weight;
    Vertexes[kV + 1].sel = c.sel;  // a weighted vertex is drawn in the ramp only
    const Lines lines = draw2dlog::Record([] { ShowSelection(kSlot); });
    EXPECT_EQ(lines, Lines{"rect 28.5 58.25 5 5" + At(c.r, c.g, 0, "1")}) << c.weight;
    const Box gathered{{110, 200, 300}, {110, 200, 300}, {110, 200, 300}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 1};
    EXPECT_EQ(Show(Current()), Show(c.gathered ? gathered : kFirst)) << c.weight;
    int32_t r, g, b;
    GetColor(r, g, b);
    EXPECT_EQ(r * 1000 + g, c.r * 1000 + c.g);  // the colour stays at the ramp's
  }
}

TEST_F(Bounds, EachPickModeDrawsItsMarksAndLines) {
  // Face 0 wholly selected; face 1 with corners 1 and 2 flagged; the hidden
  // face 2 flagged whole; vertex 5 weighted 0.5.
  for (int32_t i : {0, 1, 2}) Vertexes[kV + i].sel = 1;
  Flags(1, 1, 1, 0);
  Flags(2, 1, 1, 1);
  Vertexes[kV + 5].weight = 0.5f;
  auto marks = [](const char* alpha) {
    const std::string y = At(255, 255, 0, alpha);
    // corners: face 1 (v0, v2), face 2 (v1, v4, v2); then the selected vertices
    return Mark(0, y) + Mark(2, y) + Mark(1, y) + Mark(4, y) + Mark(2, y) + Mark(0, y) + Mark(1, y) + Mark(2, y) +
           Lines{"rect 68.5 8.25 5 5" + At(255, 0, 0, alpha)};
  };
  const std::string red = At(255, 0, 0, "1"), yellow = At(255, 255, 0, "1");
  const Box gathered{{100, 190, 300}, {120, 200, 300}, {110, 195, 300}, {0, 1, 0}, {2, 0, 0}, {1, 0.5f, 0}, 1};
  const TVertex kUnset(-9, -9, -9);
  struct Case {
    int32_t pick;
    Lines expect;
    Box bounds;
    bool glMid;
  } cases[] = {
      {PickVertex, marks("1"), gathered, false},
      {PickElement, marks("1"), gathered, false},
      // Edges of both-selected ends or both-flagged corners, in the colour the marks left.
      {PickEdge,
       marks("0.5") + Lines{Edge(0, 1, red), Edge(1, 2, red), Edge(2, 0, red), Edge(0, 2, red), Edge(1, 4, red),
                            Edge(4, 2, red), Edge(2, 1, red)},
       gathered, false},
      // Selected faces outlined (the hidden one too); the bounds stay at the reset.
      {PickFace,
       {Edge(0, 1, yellow), Edge(1, 2, yellow), Edge(2, 0, yellow), Edge(1, 4, yellow), Edge(4, 2, yellow),
        Edge(2, 1, yellow)},
       kFirst, true},
      {PickObject,
       marks("0.5") + Lines{Edge(0, 1, red), Edge(1, 2, red), Edge(2, 0, red), Edge(0, 2, red), Edge(2, 3, red),
                            Edge(3, 0, red), Edge(1, 4, red), Edge(4, 2, red), Edge(2, 1, red)},
       gathered, false},
      {9, {}, kFirst, false},
  };
  for (const Case& c : cases) {
    CurrentPick = c.pick;
    GLVertexMid = kUnset;
    EXPECT_EQ(draw2dlog::Record([] { ShowSelection(kSlot); }), c.expect) << "pick " << c.pick;
    EXPECT_EQ(Show(Current()), Show(c.bounds)) << "pick " << c.pick;
    EXPECT_EQ(Show(GLVertexMid), Show(c.glMid ? TVertex(0, 0, 0) : kUnset)) << "pick " << c.pick;
  }
}

TEST_F(Bounds, TiesKeepTheEarlierPointCornersBeforeVertices) {
  // Vertex 3 selected and the corner of vertex 4 flagged, both transformed to
  // the same place: every bound comes from the corner, gathered first.
  RVertexes[kV + 3] = RVertexes[kV + 4] = TVertex(100, 190, 300);
  Vertexes[kV + 3].sel = 1;
  Flags(2, 0, 1, 0);
  ShowSelection(kSlot);
  EXPECT_EQ(Show(Current()),
            Show(Box{{100, 190, 300}, {100, 190, 300}, {100, 190, 300}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, 1}));
  // Points gathered directly: strict comparisons per axis.
  struct Step {
    TVertex a, b;
  };
  VertexSelect = 0;
  for (const Step& s : {Step{{5, 5, 5}, {1, 1, 1}}, Step{{5, 4, 6}, {2, 2, 2}}, Step{{3, 4, 6}, {3, 3, 3}},
                        Step{{3, 9, 5}, {4, 4, 4}}})
    EXPECT_EQ(SetVertexMinMax(s.a.x, s.a.y, s.a.z, s.b.x, s.b.y, s.b.z), 0);
  EXPECT_EQ(SetVertexMid(), 0);
  EXPECT_EQ(Show(Current()),
            Show(Box{{3, 4, 5}, {5, 9, 6}, {4, 6.5f, 5.5f}, {3, 2, 1}, {1, 4, 2}, {2, 3, 1.5f}, 1}));
}

TEST_F(Bounds, SelectVertexExtendsTheBoundsAndTellsWhetherItGathered) {
  struct Case {
    const char* what;
    std::function<void()> set;
    int32_t result;
  } cases[] = {
      {"nothing", [] {}, 0},
      {"weight 0.9", [] { Vertexes[kV + 1].weight = 0.9f; }, 0},
      {"weight 0.95", [] { Vertexes[kV + 1].weight = 0.95f; }, 1},
      {"selected", [] { Vertexes[kV + 3].sel = 1; }, 1},
      {"flagged corner on the hidden face", [] { Flags(2, 0, 0, 1); }, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set();
    // Bounds already holding a far point: SelectVertex only extends them.
    VertexSelect = 0;
    SetVertexMinMax(-50, -50, -50, 7, 7, 7);
    SetColor(1, 2, 3);
    EXPECT_EQ(SelectVertex(kSlot), c.result) << c.what;
    EXPECT_EQ(VertexMin.x, -50) << c.what;
    EXPECT_EQ(RVertexMin.x, 7) << c.what;
    EXPECT_EQ(VertexMax.x, c.result ? RVertexes[kV + (c.what[0] == 's' ? 3 : c.what[0] == 'f' ? 2 : 1)].x : -50)
        << c.what;
  }
}

TEST_F(Bounds, SlotsWithoutVerticesOfTheirOwnChangeNothing) {
  Models[8] = std::make_unique<TModel>();  // an object without vertices
  Models[8]->VertexStart = 0;
  Models[8]->VertexEnd = -1;
  Models[8]->FaceStart = kF;
  Models[8]->FaceEnd = kF + 2;
  Models[9] = std::make_unique<TModel>();  // a group
  Models[9]->nType = ModelGroup;
  Models[9]->VertexStart = kV;
  Models[9]->VertexEnd = kV + 5;
  Models[10] = std::make_unique<TModel>();  // ranges outside the store
  Models[10]->VertexStart = MaxVertexes - 1;
  Models[10]->VertexEnd = MaxVertexes + 5;
  Vertexes[kV].sel = 1;
  Flags(0, 1, 1, 1);
  for (int32_t pick : {PickVertex, PickFace, PickObject}) {
    CurrentPick = pick;
    for (int32_t slot : {-1, 8, 9, 10, 11, MaxModels, -100}) {
      VertexSelect = 1;
      VertexMin = TVertex(-3, -3, -3);
      VertexMid = RVertexMid = GLVertexMid = TVertex(4, 4, 4);
      const std::string before = Show(Current()) + Show(GLVertexMid);
      EXPECT_EQ(ResetMinMax(slot), 0);
      EXPECT_EQ(Show(Current()) + Show(GLVertexMid), before) << slot;
      EXPECT_TRUE(draw2dlog::Record([&] { EXPECT_EQ(ShowSelection(slot), 0); }).empty()) << slot;
      EXPECT_EQ(Show(Current()) + Show(GLVertexMid), before) << slot;
      if (slot >= 0) {
        EXPECT_EQ(SelectVertex(slot), 0) << slot;
        EXPECT_EQ(Show(Current()) + Show(GLVertexMid), before) << slot;
      }
    }
  }
  // The fixture model itself is reset.
  EXPECT_EQ(ResetMinMax(kSlot), 0);
  EXPECT_EQ(Show(Current()), Show(kFirst));
}

}  // namespace
