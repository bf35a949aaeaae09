// Model editor's 2D views: recorded draws of each view and draw style, the
// screen positions each projection writes, group members, the reference
// figure, and the fill under the layer's mask on screen.
#include "gltest.h"  // GLEW before any other GL header

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "draw2d.h"
#include "draw2dlog.h"
#include "editfixture.h"
#include "files.h"
#include "image.h"
#include "mimage.h"
#include "modeldefine.h"
#include "models.h"

namespace {

using namespace editfixture;
using Lines = std::vector<std::string>;

constexpr int32_t kCol = 1;  // palette entry of the fixtures: (1, 0.5, 0.25, 1)

class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModelDefineUnit();
    Reset2DState();
    Images.reset();
    Colors[kCol] = TRGBAColor{1, 0.5f, 0.25f, 1};
    ColorInUse[kCol] = 1;
    ColorCount = 2;
  }
  void TearDown() override {
    Draw2DRecord(false);
    ClearDraw2DLog();
    Images.reset();
  }

  // One triangle with given screen positions.
  static TModel& Triangle(int32_t slot, int32_t v0, int32_t f0, const std::array<TVertex, 3>& screen) {
    TModel& m = MakeObject(slot, v0, f0, Mesh{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}}, kCol);
    for (int i = 0; i < 3; ++i) AVertexes[v0 + i] = screen[i];
    return m;
  }
};

std::string At(int r, int g, int b, const char* alpha) {
  return " @" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + " a" + alpha;
}

// PlotVertex's four lines.
Lines Square(int x, int y, int s, const std::string& state) {
  auto p = [](int v) { return std::to_string(v); };
  return {"line " + p(x - s) + " " + p(y - s) + " " + p(x + s) + " " + p(y - s) + state,
          "line " + p(x + s) + " " + p(y - s) + " " + p(x + s) + " " + p(y + s) + state,
          "line " + p(x + s) + " " + p(y + s) + " " + p(x - s) + " " + p(y + s) + state,
          "line " + p(x - s) + " " + p(y + s) + " " + p(x - s) + " " + p(y - s) + state};
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Views, PlotVertexDrawsASquareOutlineInTheCurrentColour) {
  SetColor(10, 20, 30);
  SetAlpha(0.75f);
  const Lines lines = draw2dlog::Record([] { EXPECT_EQ(PlotVertex(10, 20, 2), 0); });
  EXPECT_EQ(lines, (Lines{"line 8 18 12 18" + At(10, 20, 30, "0.75"), "line 12 18 12 22" + At(10, 20, 30, "0.75"),
                          "line 12 22 8 22" + At(10, 20, 30, "0.75"), "line 8 22 8 18" + At(10, 20, 30, "0.75")}));
}

// Screen positions with fractions: marks truncate them, lines do not.
const std::array<TVertex, 3> kScreen{TVertex(10.5f, 20.25f, 0), TVertex(40.75f, 20.5f, 0), TVertex(10.25f, 50.5f, 0)};

TEST_F(Views, EachDrawStyleDrawsTheVisibleFacesItsWay) {
  Triangle(kSlot, kV, kF, kScreen);
  const std::string dark04 = At(225, 112, 56, "0.400000006"), dark1 = At(225, 112, 56, "1"),
                    darkCur = At(225, 112, 56, "0.75");
  const Lines edges04 = {"line 10.5 20.25 40.75 20.5" + dark04, "line 40.75 20.5 10.25 50.5" + dark04,
                         "line 10.25 50.5 10.5 20.25" + dark04};
  struct Case {
    int32_t style;
    Lines expect;
  } cases[] = {
      {DrawStyleMarked, Lines{"disable texture"} + edges04 + Square(10, 20, 2, dark1) + Square(40, 20, 2, dark1) +
                            Square(10, 50, 2, dark1)},
      {DrawStyleWire, {"disable texture", "line 10.5 20.25 40.75 20.5" + darkCur, "line 40.75 20.5 10.25 50.5" + darkCur,
                       "line 10.25 50.5 10.5 20.25" + darkCur}},
      {DrawStyleFill, {"disable texture", "begin polygon", "colorf 1 0.5 0.25 0.5", "vf 10.5 20.25",
                       "colorf 1 0.5 0.25 0.5", "vf 40.75 20.5", "colorf 1 0.5 0.25 0.5", "vf 10.25 50.5", "end"}},
      {3, {"disable texture"}},
  };
  for (const Case& c : cases) {
    SetAlpha(0.75f);
    const Lines lines = draw2dlog::Record([&] { EXPECT_EQ(DrawModel(kSlot, 0, c.style), 0); });
    EXPECT_EQ(lines, c.expect) << "style " << c.style;
  }
  // A hidden face is not drawn in any style.
  FaceVisible[kF] = 0;
  for (int32_t style : {0, 1, 2})
    EXPECT_EQ(draw2dlog::Record([&] { DrawModel(kSlot, 0, style); }), Lines{"disable texture"});
}

TEST_F(Views, ColoursAreScaledTo225AndClamped) {
  Triangle(kSlot, kV, kF, kScreen);
  struct Case {
    TRGBAColor c;
    const char* state;
  } cases[] = {{{1, 1, 1, 1}, " @225,225,225"}, {{0, 0.5f, 0.999f, 1}, " @0,112,224"},
               {{2.5f, -1, 0.1f, 1}, " @225,0,22"}};
  for (const Case& c : cases) {
    Colors[kCol] = c.c;
    const Lines lines = draw2dlog::Record([] { DrawModel(kSlot, 0, DrawStyleWire); });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find(c.state), std::string::npos) << lines[1];
  }
}

TEST_F(Views, FacesNamingColoursOutsideThePaletteAreSkipped) {
  Triangle(kSlot, kV, kF, kScreen);
  FaceCols[kF].col2 = MaxColors;
  for (int32_t style : {0, 1, 2})
    EXPECT_EQ(draw2dlog::Record([&] { DrawModel(kSlot, 0, style); }), Lines{"disable texture"});
  EXPECT_EQ(draw2dlog::Record([] { DrawModelfilled(kSlot); }), Lines{"disable texture"});
  FaceCols[kF].col2 = -1;
  EXPECT_EQ(draw2dlog::Record([] { DrawModelfilled(kSlot); }), Lines{"disable texture"});
  // The wire frame needs no colours.
  EXPECT_EQ(draw2dlog::Record([] { DrawModelLine(kSlot); }).size(), 4u);
}

TEST_F(Views, FilledAndYellowWireFrames) {
  Triangle(kSlot, kV, kF, kScreen);
  SetAlpha(0.75f);
  const std::string dark = At(225, 112, 56, "0.75"), yellow = At(255, 255, 0, "0.75");
  EXPECT_EQ(draw2dlog::Record([] { DrawModelfilled(kSlot); }),
            (Lines{"disable texture", "begin polygon", "colorf 1 0.5 0.25 1", "vf 10.5 20.25", "colorf 1 0.5 0.25 1",
                   "vf 40.75 20.5", "colorf 1 0.5 0.25 1", "vf 10.25 50.5", "end",
                   "line 10.5 20.25 40.75 20.5" + dark, "line 40.75 20.5 10.25 50.5" + dark,
                   "line 10.25 50.5 10.5 20.25" + dark}));
  EXPECT_EQ(draw2dlog::Record([] { DrawModelLine(kSlot); }),
            (Lines{"disable texture", "line 10.5 20.25 40.75 20.5" + yellow, "line 40.75 20.5 10.25 50.5" + yellow,
                   "line 10.25 50.5 10.5 20.25" + yellow}));
  EXPECT_FLOAT_EQ(GetAlpha(), 0.75f);
}

// ---- vertex numbers and dots -----------------------------------------------------

TEST_F(Views, VertexNumbersCountFromTheModelsFirstVertexSelectedAgainInYellow) {
  // 50 vertices at 100..149 on a row, the first three on one face.
  Mesh mesh;
  for (int i = 0; i < 50; ++i) mesh.vertices.push_back({static_cast<float>(i), 0, 0});
  mesh.faces.push_back({0, 1, 2});
  MakeObject(kSlot, kV, kF, mesh, kCol);
  for (int i = 0; i < 50; ++i) RVertexes[kV + i] = TVertex(static_cast<float>(2 * i), 3, 0);
  Vertexes[kV + 1].sel = 1;
  Vertexes[kV + 49].sel = 1;
  SetColor(10, 20, 30);
  SetAlpha(0.75f);
  const Lines lines = draw2dlog::Record([] { DrawModelFront(kSlot, 5, 7, 1, 3, 1); });
  // Style 3: no faces, but numbers and dots.
  Lines expect;
  for (int i = 0; i < 50; ++i)
    expect.push_back("text " + std::to_string(5 + 2 * i) + " 10 \"" + std::to_string(i) + "\"" +
                     At(10, 20, 30, "0.75") + " s1,1");
  expect.push_back("disable texture");
  for (int i = 0; i < 50; ++i) expect.push_back("plot " + std::to_string(5 + 2 * i) + " 10" + At(205, 205, 205, "1"));
  expect.push_back("text 7 10 \"1\"" + At(255, 255, 0, "1") + " s1,1");
  expect.push_back("text 103 10 \"49\"" + At(255, 255, 0, "1") + " s1,1");
  EXPECT_EQ(lines, expect);
}

TEST_F(Views, NumbersAndDotsNeedBothSwitches) {
  Triangle(kSlot, kV, kF, kScreen);
  auto count = [](const Lines& lines, const std::string& head) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(head, 0) == 0;
    return n;
  };
  struct Case {
    int32_t global, arg, texts, plots;
  } cases[] = {{1, 1, 3, 3}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    ShowVertexNumbers = c.global;
    const Lines lines = draw2dlog::Record([&] { DrawModelFront(kSlot, 0, 0, c.arg, DrawStyleWire, 1); });
    EXPECT_EQ(count(lines, "text"), c.texts) << c.global << c.arg;
    EXPECT_EQ(count(lines, "plot"), c.plots) << c.global << c.arg;
    EXPECT_EQ(count(lines, "line"), 3);
  }
}

// ---- projections ------------------------------------------------------------------

TEST_F(Views, EachViewWritesTheScreenPositionsOfItsProjection) {
  const std::vector<TVertex> rv = {{10, 0, 0}, {0, 0, 10}, {0, 10, 0}, {40, 20, 200}, {40, 20, 400}, {40, 20, 600}};
  Mesh mesh;
  for (size_t i = 0; i < rv.size(); ++i) mesh.vertices.push_back({1, 2, static_cast<float>(i) + 0.5f});
  mesh.faces.push_back({0, 1, 2});
  MakeObject(kSlot, kV, kF, mesh, kCol);
  constexpr int32_t ox = 100, oy = 50;
  const TVertex kPrev(-7, -7, -7);
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<TVertex> expect;  // x, y (z stays as before)
  } cases[] = {
      {"front", [] { DrawModelFront(kSlot, ox, oy, 0, 1, 1); },
       {{110, 50, -7}, {100, 50, -7}, {100, 60, -7}, {140, 70, -7}, {140, 70, -7}, {140, 70, -7}}},
      {"left", [] { DrawModelLeft(kSlot, ox, oy, 0, 1, 1); },
       {{100, 50, -7}, {110, 50, -7}, {100, 60, -7}, {300, 70, -7}, {500, 70, -7}, {700, 70, -7}}},
      {"top", [] { DrawModelTop(kSlot, ox, oy, 0, 1, 1); },
       {{110, 50, -7}, {100, 40, -7}, {100, 50, -7}, {140, -150, -7}, {140, -350, -7}, {140, -550, -7}}},
      {"oblique", [] { CurrentViewType = ViewOblique; DrawModel3d(kSlot, ox, oy); },
       {{110, 45, -7}, {110, 55, -7}, {100, 40, -7}, {340, 110, -7}, {540, 210, -7}, {740, 310, -7}}},
      {"ortho", [] { CurrentViewType = ViewOrtho; DrawModel3d(kSlot, ox, oy); },
       {{110, 50, -7}, {100, 50, -7}, {100, 60, -7}, {140, 70, -7}, {140, 70, -7}, {140, 70, -7}}},
      {"perspective", [] { CurrentViewType = ViewPerspective; DrawModel3d(kSlot, ox, oy); },
       {{110, 50, -7}, {100, 50, -7}, {100, 60, -7}, {120, 60, -7}, {100, 50, -7}, {80, 40, -7}}},
      {"view type 3", [] { CurrentViewType = 3; DrawModel3d(kSlot, ox, oy); },
       {{-7, -7, -7}, {-7, -7, -7}, {-7, -7, -7}, {-7, -7, -7}, {-7, -7, -7}, {-7, -7, -7}}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < rv.size(); ++i) {
      RVertexes[kV + i] = rv[i];
      AVertexes[kV + i] = kPrev;
    }
    draw2dlog::Record(c.draw);
    for (size_t i = 0; i < rv.size(); ++i) {
      EXPECT_EQ(AVertexes[kV + i], c.expect[i])
          << c.name << " vertex " << i << ": " << AVertexes[kV + i].x << ", " << AVertexes[kV + i].y;
      // Only the oblique view writes back into the transformed positions.
      const float z = std::string(c.name) == "oblique" ? -(static_cast<float>(i) + 0.5f) : rv[i].z;
      EXPECT_EQ(RVertexes[kV + i], TVertex(rv[i].x, rv[i].y, z)) << c.name << " vertex " << i;
    }
  }
}

TEST_F(Views, The3dPaneFillsAtFullAlphaAndNumbersTheSelectedVertices) {
  TModel& m = Triangle(kSlot, kV, kF, kScreen);
  (void)m;
  RVertexes[kV] = TVertex(0, 0, 0);
  RVertexes[kV + 1] = TVertex(20, 0, 200);  // half its offset
  RVertexes[kV + 2] = TVertex(0, 10, 600);  // mirrored
  Vertexes[kV + 2].sel = 1;
  CurrentViewType = ViewPerspective;
  SetAlpha(0.75f);
  const std::string dark = At(225, 112, 56, "0.75");
  EXPECT_EQ(draw2dlog::Record([] { EXPECT_EQ(DrawModel3d(kSlot, 30, 40), 0); }),
            (Lines{"disable texture", "begin polygon", "colorf 1 0.5 0.25 1", "vf 30 40", "colorf 1 0.5 0.25 1",
                   "vf 40 40", "colorf 1 0.5 0.25 1", "vf 30 35", "end", "line 30 40 40 40" + dark,
                   "line 40 40 30 35" + dark, "line 30 35 30 40" + dark,
                   "text 30 35 \"2\"" + At(255, 255, 0, "1") + " s1,1"}));
  ShowVertexNumbers = 0;
  EXPECT_EQ(draw2dlog::Record([] { DrawModel3d(kSlot, 30, 40); }).size(), 12u);
}

TEST_F(Views, NegativeEmptyAndGroupSlotsDrawNothing) {
  Triangle(kSlot, kV, kF, kScreen);
  Models[9] = std::make_unique<TModel>();
  Models[9]->nType = ModelGroup;
  Models[9]->VertexStart = kV;  // ranges a group does not own
  Models[9]->VertexEnd = kV + 2;
  Models[9]->FaceStart = Models[9]->FaceEnd = kF;
  const Snapshot before = Snapshot::Take();
  for (int32_t slot : {-1, 8, 9, MaxModels, 100000}) {
    const Lines lines = draw2dlog::Record([&] {
      EXPECT_EQ(DrawModelFront(slot, 5, 5, 1, 0, 1), 0);
      EXPECT_EQ(DrawModelLeft(slot, 5, 5, 1, 0, 1), 0);
      EXPECT_EQ(DrawModelTop(slot, 5, 5, 1, 0, 1), 0);
      EXPECT_EQ(DrawModel3d(slot, 5, 5), 0);
      if (slot >= 0) {
        EXPECT_EQ(DrawModel(slot, 1, 0), 0);
        EXPECT_EQ(DrawModelfilled(slot), 0);
        EXPECT_EQ(DrawModelLine(slot), 0);
      }
    });
    EXPECT_TRUE(lines.empty()) << "slot " << slot << ": " << lines.front();
    EXPECT_TRUE(Snapshot::Take() == before) << "slot " << slot;
  }
}

// ---- group models -------------------------------------------------------------------

TEST_F(Views, GroupMembersArePlacedAndTheSelectedOneIsYellow) {
  // Members 0 to 2 name object models 10, 11, 12; 3 is deleted, 4 hidden, 5
  // empty, 6 names an empty slot and 7 a group.
  for (int i = 0; i < 4; ++i) Triangle(10 + i, 200 + 10 * i, 80 + i, kScreen);
  TModel& g = *(Models[20] = std::make_unique<TModel>());
  g.nType = ModelGroup;
  g.VertexStart = 0, g.VertexEnd = -1, g.FaceStart = 0, g.FaceEnd = -1;
  auto member = [&](int idx, int32_t model) -> TGroup& {
    g.GroupObjects[idx] = TGroup();
    TGroup& e = *g.GroupObjects[idx];
    e.Model = model;
    e.Scale = TVertex(1, 1, 1);
    e.Rotate = e.BRotate = e.Move = TVertex(0, 0, 0);
    return e;
  };
  member(0, 10).Move = TVertex(5, 0, 0);
  member(1, 11).Scale = TVertex(2, 2, 2);
  member(2, 12);
  member(3, 13).Deleted = 1;
  member(4, 13).Visible = 0;
  member(6, 14);  // empty slot
  member(7, 20);  // a group
  g.GroupObjectSelect = 2;
  const Snapshot before = Snapshot::Take();
  SetAlpha(1);
  const Lines lines = draw2dlog::Record([] { EXPECT_EQ(DrawModelFront(20, 100, 200, 1, DrawStyleMarked, 2), 0); });
  // Members 0 and 1: marked style without dots; member 2 yellow.
  auto screen = [](int32_t v) { return AVertexes[v]; };
  for (int32_t model : {10, 11, 12}) {
    const int32_t v0 = Models[model]->VertexStart;
    for (int32_t v = v0; v < v0 + 3; ++v) {
      EXPECT_FLOAT_EQ(screen(v).x, 100 + RVertexes[v].x) << model;
      EXPECT_FLOAT_EQ(screen(v).y, 200 + RVertexes[v].y) << model;
    }
  }
  // Placed by RotateScaleModel with the view's zoom: (x * s + move) * zoom.
  EXPECT_FLOAT_EQ(RVertexes[201].x, (10 + 5) * 2.0f);
  EXPECT_FLOAT_EQ(RVertexes[210 + 1].x, 10 * 2 * 2.0f);
  EXPECT_FLOAT_EQ(RVertexes[220 + 1].x, 10 * 2.0f);
  // Model 13 was not drawn: its positions are as before.
  for (int32_t v = 230; v < 233; ++v) EXPECT_EQ(AVertexes[v], before.avertexes[v]);
  ASSERT_EQ(lines.size(), (1 + 3 + 12) * 2 + 1 + 3u);
  int plots = 0, yellow = 0;
  for (const auto& l : lines) {
    plots += l.rfind("plot", 0) == 0 || l.rfind("text", 0) == 0;
    yellow += l.find("@255,255,0") != std::string::npos;
  }
  EXPECT_EQ(plots, 0);
  EXPECT_EQ(yellow, 3);
  EXPECT_EQ(lines[32], "disable texture");
  for (int i = 33; i < 36; ++i) EXPECT_NE(lines[i].find("@255,255,0 a1"), std::string::npos) << lines[i];
}

// ---- figure models -------------------------------------------------------------------

class Figure : public Views {
 protected:
  void SetUp() override {
    Views::SetUp();
    AppPath();  // "ergo.png" is found through the executable's folder
    // Face 0 spans the front part (v1 top-left, v3 bottom-right); face 1 the
    // side part (v1 left, v2 right, v3 bottom).
    TModel& m = MakeObject(kSlot, kV, kF,
                           Mesh{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 2}, {3, 4, 5}}},
                           kCol);
    m.nType = ModelFigure;
    const TVertex rv[] = {{0, 0, 10},    {100.6f, 0, 30},  {100.7f, 150.9f, 50},
                          {120, 0, 70},  {160.8f, 0, 90.5f}, {160, 160.2f, 0}};
    for (int i = 0; i < 6; ++i) RVertexes[kV + i] = rv[i];
  }
};

TEST_F(Figure, FrontAndSideViewsDrawTheTwoMirroredPartsOfTheReferenceFigure) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    Lines expect;
  } cases[] = {
      {"front", [] { DrawModelFront(kSlot, 10, 20, 1, 1, 1); },
       {"subimage 10 20 100 150 0 0 1035 1552 0 0 @180,205,235 a0.75",
        "subimage 170.800003 20 -40 150 1036 0 421 1552 0 0 @180,205,235 a0.75"}},
      // Side: x from z. Face 1: w = trunc(90.5 - 70) = 20, h = trunc(160.2 - 0);
      // face 0: w0 = trunc(30 - 10) = 20.
      {"side", [] { DrawModelLeft(kSlot, 10, 20, 1, 1, 1); },
       {"subimage 100.5 20 -20 160 1036 0 421 1552 0 0 @180,205,235 a0.75",
        "subimage 20 20 20 160 0 0 1035 1552 0 0 @180,205,235 a0.75"}},
  };
  for (const Case& c : cases) {
    Draw2DRecord(true);
    ClearDraw2DLog();
    c.draw();
    Draw2DRecord(false);
    EXPECT_EQ(draw2dlog::Lines(), c.expect) << c.name;
    for (const Draw2DOp& op : Draw2DLog()) {
      EXPECT_FALSE(op.addOrigin);
      ASSERT_TRUE(op.image);
      EXPECT_EQ(ImageWidth(op.image), 1457);
      EXPECT_EQ(op.image, Images->Image[MGetImage(u"ergo.png", -1)]);
    }
  }
  // The figure's own faces are not drawn, its vertices are projected.
  EXPECT_FLOAT_EQ(AVertexes[kV + 2].x, 60);
  EXPECT_FLOAT_EQ(AVertexes[kV + 2].y, 20.0f + 150.9f);
}

TEST_F(Figure, TopViewMissingImageAndMissingFacesDrawNothing) {
  const Snapshot before = Snapshot::Take();
  EXPECT_TRUE(draw2dlog::Record([] { DrawModelTop(kSlot, 10, 20, 1, 1, 1); }).empty());
  EXPECT_TRUE(Snapshot::Take() == before);  // not even projected
  // Only one face: no image, the vertices are still projected.
  Models[kSlot]->FaceEnd = kF;
  EXPECT_TRUE(draw2dlog::Record([] { DrawModelFront(kSlot, 10, 20, 1, 1, 1); }).empty());
  EXPECT_FLOAT_EQ(AVertexes[kV + 1].x, 10.0f + 100.6f);
  EXPECT_FLOAT_EQ(AVertexes[kV + 1].y, 20);
  // A second face whose corners lie outside the store.
  Models[kSlot]->FaceEnd = kF + 1;
  FaceVerts[kF + 1].v2 = MaxVertexes;
  EXPECT_TRUE(draw2dlog::Record([] { DrawModelLeft(kSlot, 10, 20, 1, 1, 1); }).empty());
  FaceVerts[kF + 1].v2 = kV + 4;
  // The image cannot be found: a cache with no slot left.
  Images = std::make_unique<TMImages>();
  Images->Init();
  Images->nCount = Images->MaxImages;
  EXPECT_EQ(MGetImage(u"ergo.png", -1), -1);
  EXPECT_TRUE(draw2dlog::Record([] {
                DrawModelFront(kSlot, 0, 0, 1, 1, 1);
                DrawModelLeft(kSlot, 0, 0, 1, 1, 1);
              }).empty());
  EXPECT_EQ(AVertexes[kV + 4], TVertex(90.5f, 0, 1));
}

}  // namespace

// ---- on screen -----------------------------------------------------------------------

namespace {

using namespace editfixture;

class ViewPixels : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ResetModelDefineUnit();
    Reset2DState();
    Images.reset();
  }
  void TearDown() override {
    Images.reset();
    GLTest::TearDown();
  }
  // A pixel from the top-left corner of a drawing area of height h.
  Pixel At(int32_t x, int32_t y, int32_t h = kHeight) { return ReadPixel(x, h - 1 - y); }
};

TEST_F(ViewPixels, AFillAtHalvedFullAlphaPassesTheMaskAndALowerOneDoesNot) {
  Begin2D(kWidth, kHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Colors[1] = TRGBAColor{0.2f, 0.8f, 0.4f, 1.0f};  // sent with alpha 0.5: drawn
  Colors[2] = TRGBAColor{0.9f, 0.1f, 0.1f, 0.8f};  // 0.4: masked out
  const Mesh tri{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}};
  MakeObject(7, 100, 50, tri, 1);
  MakeObject(8, 110, 60, tri, 2);
  const TVertex a[] = {{20, 20, 0}, {100, 20, 0}, {20, 100, 0}, {140, 20, 0}, {220, 20, 0}, {140, 100, 0}};
  for (int i = 0; i < 3; ++i) AVertexes[100 + i] = a[i], AVertexes[110 + i] = a[3 + i];
  DrawModel(7, 0, DrawStyleFill);
  DrawModel(8, 0, DrawStyleFill);
  // Marked style: the edges at alpha 0.4 leave nothing, the corner marks do.
  for (int i = 0; i < 3; ++i) AVertexes[100 + i] = TVertex(a[i].x, a[i].y + 120, 0);
  DrawModel(7, 0, DrawStyleMarked);
  glFinish();
  EXPECT_TRUE(Near(At(40, 40), 51, 204, 102, 3)) << At(40, 40).r;
  EXPECT_TRUE(Near(At(160, 40), 0, 0, 0));
  EXPECT_TRUE(Near(At(60, 140), 0, 0, 0));     // on the masked edge v1-v2
  EXPECT_TRUE(Near(At(18, 138), 45, 180, 90));  // mark corner: colour times 225
}

// The four panes of the editor with the demo ship and a selection, for a
// person to look at.
TEST_F(ViewPixels, PanesOfADemoModelWithASelection) {
  constexpr int32_t W = 800, H = 600, PW = 400, PH = 300;
  Reopen(W, H);
  ResetModelsUnit();
  AppPath();
  const int32_t ship = ModelData->LoadModel(S(TEST_BUILD_DIR "/resources/models/ship mine.3do"));
  ASSERT_GE(ship, FirstUserModel);
  TModel& m = *Models[ship];
  ASSERT_EQ(m.nType, ModelObject);
  // Selected: the nose. Weighted: the rear, ramped towards the tail.
  // Flagged: the faces of the tail fin.
  int32_t selected = -1, weighted = -1;
  for (int32_t v = m.VertexStart; v <= m.VertexEnd; ++v) {
    TVertexSel& s = Vertexes[v];
    s.sel = s.x > 0.9f ? 1 : 0;
    s.weight = s.x < -0.4f ? std::min(1.0f, (-s.x - 0.4f) / 1.3f) : 0;
    if (s.sel && selected < 0) selected = v;
    if (s.weight > 0.9f && weighted < 0) weighted = v;
  }
  ASSERT_GE(selected, 0);
  ASSERT_GE(weighted, 0);
  int32_t flaggedFaces = 0;
  for (int32_t f = m.FaceStart; f <= m.FaceEnd; ++f) {
    const TFaceVertex& fv = FaceVerts[f];
    auto fin = [](int32_t v) { return Vertexes[v].y > 0.15f && std::abs(std::abs(Vertexes[v].z) - 0.04f) < 0.001f; };
    if (fin(fv.v1) && fin(fv.v2) && fin(fv.v3)) {
      FaceSelect[f].v1 = FaceSelect[f].v2 = FaceSelect[f].v3 = 1;
      ++flaggedFaces;
    }
  }
  ASSERT_GT(flaggedFaces, 0);
  ShowVertexNumbers = 0;
  // The reference figure, 1.6 units tall, beside the ship. Face 0 places the
  // front part (front view: corner 1 top-left, corner 3 bottom-right; side
  // view: corners 1 and 2 its z extent), face 1 the side part (corners 1 and
  // 2 its x extent in the front view and its z extent in the side view,
  // corner 3 its foot).
  TBuildModel figureModel;
  figureModel.name = S("figure");
  figureModel.colors.push_back({255, 255, 255, 255});
  figureModel.vertices = {{-3.17f, 0.8f, -3.2f}, {0, 0, -2.13f}, {-2.1f, -0.8f, 0},
                          {2.42f, 0.8f, 2.3f},   {2.85f, 0, 2.73f}, {0, -0.8f, 0}};
  figureModel.faces = {{0, 1, 2, 0, 0, 0}, {3, 4, 5, 0, 0, 0}};
  const int32_t figure = BuildObjectModel(*ModelData, figureModel);
  ASSERT_GE(figure, FirstUserModel);
  Models[figure]->nType = ModelFigure;

  Begin2D(W, H);
  glClearColor(0.1f, 0.11f, 0.13f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const char* names[] = {"front", "side", "top", "3d"};
  auto pane = [&](int32_t i) {
    const int32_t x = (i % 2) * PW, y = (i / 2) * PH;
    SetViewport(0, 0, W, H);
    SetAlpha(1);
    SetColor(36, 42, 52);
    DrawRect(static_cast<float>(x + 2), static_cast<float>(y + 2), PW - 4, PH - 4);
    SetColor(52, 60, 74);
    for (int32_t g = 25; g < PW - 4; g += 25) DrawLine(static_cast<float>(x + g), y + 3.0f, static_cast<float>(x + g), y + PH - 4.0f);
    for (int32_t g = 25; g < PH - 4; g += 25) DrawLine(x + 3.0f, static_cast<float>(y + g), x + PW - 4.0f, static_cast<float>(y + g));
    SetColor(90, 100, 118);
    DrawLine(x + PW / 2.0f, y + 3.0f, x + PW / 2.0f, y + PH - 4.0f);
    DrawLine(x + 3.0f, y + PH / 2.0f, x + PW - 4.0f, y + PH / 2.0f);
    SetColor(200, 210, 225);
    DrawText(S(names[i]), x + 10.0f, y + 8.0f);
    SetViewport(x + 2, y + 2, PW - 4, PH - 4);
    return std::pair<int32_t, int32_t>(x + PW / 2, y + PH / 2);
  };
  constexpr float kScale = 60;
  auto place = [&] {
    RotateScaleModel(figure, 0, 0, 0, 0, 0, 0, 0, 0, 0, kScale, kScale, kScale, 1);
    RotateScaleModel(ship, 0, 0, 0, 0, 0, 0, 0, 0, 0, kScale, kScale, kScale, 1);
  };

  // Front: the figure behind the ship, filled with edges, vertex pick.
  auto [fx, fy] = pane(0);
  place();
  DrawModelFront(figure, fx, fy, 1, DrawStyleFill, 1);
  SetAlpha(1);
  DrawModelFront(ship, fx, fy, 1, DrawStyleFill, 1);
  DrawModelFront(ship, fx, fy, 1, DrawStyleWire, 1);
  CurrentPick = PickVertex;
  ShowSelection(ship);
  const TVertex markFront = AVertexes[selected], rampFront = AVertexes[weighted];
  const TVertex frontMin = VertexMin, frontMax = VertexMax;
  // Side: wire frame, edge pick.
  auto [sx, sy] = pane(1);
  place();
  DrawModelLeft(figure, sx, sy, 1, DrawStyleFill, 1);
  SetAlpha(1);
  DrawModelLeft(ship, sx, sy, 1, DrawStyleWire, 1);
  CurrentPick = PickEdge;
  ShowSelection(ship);
  // Top: filled, face pick.
  auto [tx, ty] = pane(2);
  place();
  DrawModelTop(ship, tx, ty, 1, DrawStyleFill, 1);
  CurrentPick = PickFace;
  ShowSelection(ship);
  // 3D: turned, in perspective.
  auto [px, py] = pane(3);
  RotateScaleModel(ship, 0, 0, 0, 0, 35, 0, 20, 0, 0, 60, 60, 60, 1);
  CurrentViewType = ViewPerspective;
  DrawModel3d(ship, px, py);
  glFinish();

  PixmapRef map = ReadPixmap(W, H);
  ASSERT_TRUE(map);
  mkdir(TEST_BUILD_DIR "/pictures", 0755);
  ASSERT_TRUE(SavePixmapPNG(*map, S(TEST_BUILD_DIR "/pictures/editor-panes.png")));

  // A selected vertex's mark is yellow; a weighted vertex's square is in the ramp.
  const Pixel mark = At(static_cast<int32_t>(markFront.x) - 2, static_cast<int32_t>(markFront.y) - 2, H);
  EXPECT_TRUE(Near(mark, 255, 255, 0, 1)) << mark.r << "," << mark.g << "," << mark.b;
  const Pixel ramp = At(static_cast<int32_t>(rampFront.x), static_cast<int32_t>(rampFront.y), H);
  EXPECT_EQ(ramp.r, 255);
  EXPECT_EQ(ramp.b, 0);
  // The front bounds hold the gathered points' transformed positions: the
  // nose and the heavy tail vertices.
  EXPECT_LT(frontMin.x, -1.2f * kScale);
  EXPECT_GT(frontMax.x, 0.9f * kScale);
  // The pane backgrounds stay where nothing is drawn.
  EXPECT_TRUE(Near(At(PW - 10, 290, H), 36, 42, 52));
  // The figure's two parts in the front and the side pane: their pale fill
  // tinted (180, 205, 235), 96 pixels tall from 48 above the pane's middle.
  // Front pane: the front part at x 10 to 73, the side part mirrored at 346
  // to 370; side pane: the front part at 408 to 471, the side part at 739 to
  // 763.
  const int32_t top = fy - 48;
  struct Part {
    const char* name;
    int32_t x0, x1;
  };
  const Part parts[] = {{"front pane, front part", 10, 74}, {"front pane, side part", 346, 371},
                        {"side pane, front part", 408, 472}, {"side pane, side part", 739, 764}};
  for (const Part& p : parts) {
    SCOPED_TRACE(p.name);
    const int32_t mid = (p.x0 + p.x1) / 2;
    const Pixel chest = At(mid, top + 30, H);
    EXPECT_TRUE(Near(chest, 169, 193, 221, 14)) << chest.r << "," << chest.g << "," << chest.b;
    // Nothing above the head or beside the part.
    EXPECT_TRUE(Near(At(mid, top - 3, H), 36, 42, 52));
    EXPECT_TRUE(Near(At(p.x0 - 3, top + 30, H), 36, 42, 52));
  }
}

}  // namespace
