// Model store records, the palette and the vertex transforms.
#include <gtest/gtest.h>

#include "freshprocess.h"
#include "mgraphics.h"
#include "models.h"
#include "rotationref.h"
#include "tempdir.h"

namespace {

using namespace rotref;
using Bytes = std::array<int32_t, 4>;

TEST(Records, InitialValues) {
  // A default TVertex starts at 1 on every axis, while TVertexSel below starts at 0 with zero
  // weight.
  const TVertex v;
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 1.0f);
  EXPECT_EQ(v.z, 1.0f);
  const TGroup g;
  for (const TVertex* t : {&g.Scale, &g.Rotate, &g.BRotate, &g.Move}) {
    EXPECT_EQ(t->x, 1.0f);
    EXPECT_EQ(t->z, 1.0f);
  }
  EXPECT_EQ(g.Visible, 1);
  EXPECT_EQ(g.castShadow, 1);
  EXPECT_EQ(g.alpha, 1.0f);
  EXPECT_EQ(g.Deleted, 0);
  for (const auto& a : g.AnimGroup) EXPECT_FALSE(a.has_value());
  const TModel m;
  EXPECT_EQ(m.GroupObjectCount, -1);
  EXPECT_EQ(m.GroupObjectSelect, -1);
  EXPECT_EQ(m.castShadow, 1);
  EXPECT_EQ(m.Axis.y, 1.0f);
  for (const auto& o : m.GroupObjects) EXPECT_FALSE(o.has_value());
  for (const auto& a : m.AnimModel) EXPECT_FALSE(a.has_value());
  const TVertexSel s;
  EXPECT_EQ(s.x, 0.0f);
  EXPECT_EQ(s.weight, 0.0f);
}

// The store as the first start-up of a process leaves it.
TEST(Store, StartUpCreatesTheArraysAndGlobals) {
  // The body runs in a process where the unit has not started yet, so the first call is the real
  // start-up and the second checks that a repeated call still returns 0.
  InAFreshProcess([] {
    InitModelDefineUnit();
    EXPECT_EQ(InitModelDefineUnit(), 0);
    EXPECT_EQ(Models.size(), 200u);
    EXPECT_EQ(Vertexes.size(), 20000u);
    EXPECT_EQ(RVertexes.size(), 20000u);
    EXPECT_EQ(UVertexes.size(), 20000u);
    EXPECT_EQ(FaceVerts.size(), 10000u);
    EXPECT_EQ(FaceCols.size(), 10000u);
    EXPECT_EQ(UFaceCols.size(), 10000u);
    EXPECT_EQ(Colors.size(), 250u);
    EXPECT_EQ(SaveCol.size(), 2049u);
    EXPECT_EQ(SaveColRef.size(), 2049u);
    // Slot 0 and the out-of-range slots -1 and 200 all give nullptr, so with 200 models the valid
    // slots stop at 199.
    EXPECT_EQ(GetModel(0), nullptr);
    EXPECT_EQ(GetModel(-1), nullptr);
    EXPECT_EQ(GetModel(200), nullptr);
    EXPECT_EQ(ShowVertexNumbers, 1);
    EXPECT_EQ(CurrentViewType, 2);
    EXPECT_EQ(BackgroundGrid, 1);
    EXPECT_EQ(CurrentUndoModel, -1);
    EXPECT_EQ(CurrentUndoColModel, -1);
    EXPECT_EQ(GLVertexMid.x, 1.0f);
    // The panel kit started first.
    ASSERT_TRUE(AppHL);
    EXPECT_EQ(AppHL->g, 121);
    EXPECT_EQ(AppBGCol3->r, 51);
    EXPECT_EQ(AppCol->b, 0);
    EXPECT_EQ(FXName.size(), 8u);
    EXPECT_EQ(FXBase.size(), 8u);
    EXPECT_EQ(AppFlashTime, -1);
  });
}

class Palette : public ::testing::Test {
 protected:
  // Each palette test starts from an emptied palette, so requests are handed entries from index 0.
  void SetUp() override { ResetModelDefineUnit(); }
};

// One palette through a sequence of requests and frees.
TEST_F(Palette, RequestsAndFreesInOrder) {
  struct Step {
    const char* what;
    bool free;  // free entry `index` instead of a request
    Bytes request;
    int32_t index, count;
  };
  // Index is the entry AddColor must return or the entry freed, and count is ColorCount
  // afterwards. Freeing never lowers the count: after entries 6 and 3 are freed, requests reuse 3
  // and then 6, and only then does a new colour take entry 9, raising the count to 10.
  const Step steps[] = {
      {"empty palette", false, {255, 0, 0, 255}, 0, 1},
      {"repeat", false, {255, 0, 0, 255}, 0, 1},
      {"transparent black is held", false, {0, 0, 0, 0}, 1, 2},
      {"not stored over black", false, {10, 20, 30, 40}, 2, 3},
      {"black found again", false, {0, 0, 0, 0}, 1, 3},
      {"", false, {3, 0, 0, 255}, 3, 4},
      {"", false, {4, 0, 0, 255}, 4, 5},
      {"", false, {5, 0, 0, 255}, 5, 6},
      {"", false, {6, 0, 0, 255}, 6, 7},
      {"", false, {7, 0, 0, 255}, 7, 8},
      {"nine in use", false, {8, 0, 0, 255}, 8, 9},
      {"free 6", true, {}, 6, 9},
      {"free 3", true, {}, 3, 9},
      {"a freed colour is not matched", false, {3, 0, 0, 255}, 3, 9},
      {"next free entry", false, {200, 200, 200, 255}, 6, 9},
      {"no free entry: appended", false, {201, 200, 200, 255}, 9, 10},
      {"free black", true, {}, 1, 10},
      {"black stored again in its entry", false, {0, 0, 0, 0}, 1, 10},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    if (st.free) {
      FreeColor(st.index);
      // A freed entry reads back as zero bytes.
      EXPECT_EQ(ColorBytes(Colors[st.index]), (Bytes{0, 0, 0, 0}));
    } else {
      EXPECT_EQ(AddColor(st.request[0], st.request[1], st.request[2], st.request[3]), st.index);
      EXPECT_EQ(ColorBytes(Colors[st.index]), st.request);
    }
    EXPECT_EQ(ColorCount, st.count);
  }
  // Entry 0 was given (255, 0, 0, 255), so a byte of 255 is stored as 1.0.
  EXPECT_EQ(Colors[0].r, 1.0f);
  EXPECT_EQ(Colors[0].a, 1.0f);
}

TEST_F(Palette, EveryByteValueIsFoundAgain) {
  for (int component = 0; component < 4; ++component) {
    for (int32_t k = 0; k < 256; ++k) {
      // Four components times 256 values is more than MaxColors, so the palette is emptied
      // whenever it fills. This keeps every request on its own entry rather than on a nearest
      // match.
      if (ColorCount == MaxColors) ResetModelDefineUnit();
      Bytes want = {9, 9, 9, 9};
      want[component] = k;
      const int32_t i = AddColor(want[0], want[1], want[2], want[3]);
      ASSERT_EQ(ColorBytes(Colors[i]), want) << component << " " << k;
      const int32_t count = ColorCount;
      // The same bytes must map back to the same entry without raising the count, which checks
      // that every byte value from 0 to 255 matches again after its conversion to float.
      ASSERT_EQ(AddColor(want[0], want[1], want[2], want[3]), i);
      ASSERT_EQ(ColorCount, count);
    }
  }
}

TEST_F(Palette, DuplicateEntriesGiveTheLowerIndex) {
  AddColor(1, 2, 3, 4);
  AddColor(5, 6, 7, 8);
  AddColor(9, 10, 11, 12);
  // With two equal entries, the search is expected to stop at the first one, index 1.
  Colors[2] = Colors[1];  // the editor may leave two equal entries
  EXPECT_EQ(AddColor(5, 6, 7, 8), 1);
}

TEST_F(Palette, FullPaletteGivesTheNearestColour) {
  // Entry i holds (i, 255 - i, 0, 255), which fills all 250 entries in index order.
  for (int32_t i = 0; i < MaxColors; ++i) ASSERT_EQ(AddColor(i, 255 - i, 0, 255), i);
  EXPECT_EQ(ColorCount, 250);
  CapturePrint out;
  EXPECT_EQ(AddColor(100, 160, 3, 250), 97);  // (97, 158, 0, 255) is nearest
  // Entries 127 and 128 are equally far from (0, 0, 0, 0), since their red and green values are
  // just swapped, so the lower index is expected.
  EXPECT_EQ(AddColor(0, 0, 0, 0), 127);       // ties go to the lower index
  EXPECT_EQ(ColorCount, 250);
  EXPECT_EQ(Colors.size(), 250u);
  // Outside any report scope, each request that meets the full palette prints its own line.
  ASSERT_EQ(out.lines.size(), 2u);
  EXPECT_NE(out.lines[0].find("Palette full"), std::string::npos);
  // An existing colour is still found without a line.
  EXPECT_EQ(AddColor(5, 250, 0, 255), 5);
  EXPECT_EQ(out.lines.size(), 2u);
  // Freeing makes room again.
  FreeColor(7);
  // The colour that was given entry 97 as the nearest match is now stored in the freed entry 7.
  EXPECT_EQ(AddColor(100, 160, 3, 250), 7);
}

// One line per call that meets the full palette: a bare AddColor is one
// call, a report scope (a file load, a model build) is one for all of its colours.
TEST_F(Palette, FullPaletteLineOncePerCall) {
  for (int32_t i = 0; i < MaxColors; ++i) ASSERT_EQ(AddColor(i, 255 - i, 0, 255), i);
  CapturePrint out;
  {
    // Report scopes nest, and only the outermost one prints. It prints a single line when it
    // closes, naming the first colour that met the full palette and counting the rest.
    PaletteFullReport outer;
    EXPECT_EQ(AddColor(0, 255, 1, 255), 0);
    {
      PaletteFullReport inner;
      // Blue 7 matches no stored entry, so all 1000 requests meet the full palette and are
      // counted.
      for (int32_t k = 0; k < 1000; ++k) AddColor(k % 256, 0, 7, 255);
    }
    EXPECT_EQ(AddColor(5, 250, 0, 255), 5);  // held: not counted
    EXPECT_TRUE(out.lines.empty());
  }
  ASSERT_EQ(out.lines.size(), 1u);
  // The first colour got entry 0, the inner scope added 1000 more, and the held colour added none.
  EXPECT_EQ(out.lines[0], "Palette full: colour 0,255,1,255 given entry 0 (and 1000 more colours)");
  {
    PaletteFullReport quiet;
    AddColor(5, 250, 0, 255);
  }
  EXPECT_EQ(out.lines.size(), 1u);  // no colour met the full palette
  // The colour is never stored, so outside a scope the repeated request prints a second line.
  AddColor(1, 254, 1, 255);
  AddColor(1, 254, 1, 255);
  ASSERT_EQ(out.lines.size(), 3u);
  EXPECT_EQ(out.lines[2], "Palette full: colour 1,254,1,255 given entry 1");
}

// ---- transforms ---------------------------------------------------------------------

class Transforms : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three-vertex model is expected in slot 6, and its VertexStart is the offset used by
    // Vertex and Result.
    ResetModelsUnit();
    TBuildModel m;
    m.name = u"probe";
    m.colors = {{255, 255, 255, 255}};
    m.vertices = {{1, 2, 3}, {-0.5f, 0.25f, 4}, {0, -3, 0.5f}};
    m.faces = {{0, 1, 2, 0, 0, 0}};
    slot_ = BuildObjectModel(*ModelData, m);
    ASSERT_EQ(slot_, 6);
    start_ = GetModel(slot_)->VertexStart;
  }
  // Vertex reads the source vertices from Vertexes and Result reads the outputs from RVertexes,
  // both from the model's VertexStart.
  Vec3 Vertex(int i) const {
    const TVertexSel& v = Vertexes[start_ + i];
    return {v.x, v.y, v.z};
  }
  vector3d Result(int i) const {
    const TVertex& v = RVertexes[start_ + i];
    return {v.x, v.y, v.z};
  }
  int32_t slot_ = -1;
  int32_t start_ = 0;
};

TEST_F(Transforms, RotateScaleModelSubtractsY) {
  // The reference adds 90 to the Y angle, so a Y angle of -90 with unit scale leaves each vertex
  // unrotated, and only the Y offset of 5 is subtracted.
  TransformRotateScaleModel(slot_, 0, 5, 0, 0, -90, 0, 1, 1, 1);
  for (int i = 0; i < 3; ++i) ExpectNear(Result(i), Vertex(i) + Vec3{0, -5, 0}, 1e-6);

  const float t[3] = {1.5f, 2, -7}, r[3] = {25, -40, 70}, s[3] = {2, 0.5f, 3};
  TransformRotateScaleModel(slot_, t[0], t[1], t[2], r[0], r[1], r[2], s[0], s[1], s[2]);
  for (int i = 0; i < 3; ++i) {
    // The expected order is: scale each axis, then Rz, Rx and Ry at the angle plus 90, then
    // translate with Y negated.
    const Vec3 want = Ry(r[1] + 90) * Rx(r[0]) * Rz(r[2]) * Mul(Vertex(i), Vec3{s[0], s[1], s[2]}) +
                      Vec3{t[0], -t[1], t[2]};
    ExpectNear(Result(i), want, 1e-5);
  }
}

TEST_F(Transforms, GroupTransformOrder) {
  const float t[3] = {3, -1, 2}, r1[3] = {10, 20, 30}, s1[3] = {2, 3, 0.5f}, r2[3] = {-45, 60, 15},
              m[3] = {0.5f, -2, 1}, r3[3] = {80, -10, 5}, s2[3] = {1.5f, 0.25f, 4};
  TransformRotateScaleGroup(slot_, t[0], t[1], t[2], r1[0], r1[1], r1[2], s1[0], s1[1], s1[2], r2[0], r2[1], r2[2],
                            m[0], m[1], m[2], r3[0], r3[1], r3[2], s2[0], s2[1], s2[2]);
  auto R = [](const float* a) { return Ry(a[1] + 90) * Rx(a[0]) * Rz(a[2]); };
  for (int i = 0; i < 3; ++i) {
    // The group order runs from the inside out: r2, then scale s2 plus move m, then r3, then scale
    // s1, then r1 plus t, which here keeps Y unnegated.
    Vec3 p = R(r2) * Vertex(i);
    p = Mul(p, Vec3{s2[0], s2[1], s2[2]}) + Vec3{m[0], m[1], m[2]};
    p = R(r3) * p;
    p = Mul(p, Vec3{s1[0], s1[1], s1[2]});
    p = R(r1) * p + Vec3{t[0], t[1], t[2]};
    ExpectNear(Result(i), p, 1e-5);
  }
}

TEST_F(Transforms, TransformModelScalesAndSubtractsY) {
  // The offset (1, 2, 3) is multiplied by 10 and each vertex by 2, with Y negated: the vertex (1,
  // 2, 3) becomes (12, 16, 36).
  TransformModel(slot_, 1, 2, 3, 2, 10);
  for (int i = 0; i < 3; ++i) {
    const Vec3 v = Vertex(i);
    ExpectNear(Result(i), Vec3{10 + 2 * v.x, 20 - 2 * v.y, 30 + 2 * v.z}, 1e-5);
  }
  const vector3d before = Result(0);
  // Negative slots must leave RVertexes exactly as it was, so the tolerance is 0.
  TransformModel(-1, 100, 100, 100, 1, 1);
  TransformModel(-7, 100, 100, 100, 1, 1);
  ExpectNear(Result(0), Vec3{before.x, before.y, before.z}, 0);
}

TEST_F(Transforms, RotateScaleModelForTheEditorViews) {
  const float p[3] = {0.5f, -1, 2}, r1[3] = {30, -20, 50}, r2[3] = {-10, 35, 80}, s[3] = {2, 1.5f, 0.5f};
  const float zoom = 3;
  RotateScaleModel(slot_, p[0], p[1], p[2], r1[0], r1[1], r1[2], r2[0], r2[1], r2[2], s[0], s[1], s[2], zoom);
  // The editor views scale with Y negated and rotate with Rx, then Ry at the negated angle, then
  // Rz. They add p, apply the second rotation and finally multiply everything by zoom.
  auto M = [](const float* a) { return Rz(a[2]) * Ry(-a[1]) * Rx(a[0]); };
  for (int i = 0; i < 3; ++i) {
    const Vec3 v = Vertex(i);
    Vec3 w = M(r1) * Vec3{v.x * s[0], -v.y * s[1], v.z * s[2]} + Vec3{p[0], p[1], p[2]};
    w = M(r2) * w;
    ExpectNear(Result(i), Vec3{zoom * w.x, zoom * w.y, zoom * w.z}, 1e-5);
  }
}

TEST_F(Transforms, RotateScaleModelNormals) {
  const float a[3] = {15, 40, -25};
  RotateScaleModelNormals(1, 2, 3, a[0], a[1], a[2], 0, 0, 1);
  // The normal is rotated in the editor-view order and then offset by (1, 2, 3), and the result
  // lands in vectorNormalX, vectorNormalY and vectorNormalZ.
  const Vec3 want = Rz(a[2]) * Ry(-a[1]) * Rx(a[0]) * Vec3{0, 0, 1} + Vec3{1, 2, 3};
  ExpectNear(vector3d{vectorNormalX, vectorNormalY, vectorNormalZ}, want, 1e-6);
}

TEST_F(Transforms, EmptyOrBrokenSlotsChangeNothing) {
  const vector3d before = Result(0);
  TransformRotateScaleModel(150, 1, 1, 1, 0, 0, 0, 1, 1, 1);  // empty slot
  TransformRotateScaleGroup(999, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1);
  RotateScaleModel(-3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
  // A VertexEnd of 25000 reaches past the 20000-entry vertex arrays, and the call must then leave
  // the results untouched.
  GetModel(slot_)->VertexEnd = 25000;  // a range past the arrays
  TransformRotateScaleModel(slot_, 1, 1, 1, 0, 0, 0, 1, 1, 1);
  ExpectNear(Result(0), Vec3{before.x, before.y, before.z}, 0);
}

}  // namespace
