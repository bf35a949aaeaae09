// Model builder and the built-in models.
#include <gtest/gtest.h>

#include "models.h"
#include "tempdir.h"

namespace {

// Each test starts from ResetModelsUnit, so the counts and ranges checked below are those of the
// six built-in models, whatever an earlier test added.
class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetModelsUnit(); }
};

// Turns a palette index into its four byte channels through ColorBytes, so the palette can be
// compared as integers rather than floats.
std::array<int32_t, 4> Bytes(int32_t index) { return ColorBytes(Colors[index]); }

TEST_F(ModelsTest, StartUpBuildsTheSixModels) {
  struct Want {
    const char* name;
    int32_t vs, ve, fs, fe;
  };
  // The ranges are contiguous: each VertexStart and FaceStart is one past the previous model's
  // end, e.g. "axis" ends at vertex 29 and "z axis" starts at 30.
  const Want want[] = {{"axis", 0, 29, 0, 11},        {"z axis", 30, 39, 12, 19},      {"y axis", 40, 49, 20, 27},
                       {"x axis", 50, 59, 28, 35},    {"center axis", 60, 75, 36, 44}, {"tree", 76, 82, 45, 48}};
  for (int slot = 0; slot < 6; ++slot) {
    SCOPED_TRACE(slot);
    const TModel* m = GetModel(slot);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, S(want[slot].name));
    EXPECT_EQ(m->nType, ModelObject);
    EXPECT_EQ(m->VertexStart, want[slot].vs);
    EXPECT_EQ(m->VertexEnd, want[slot].ve);
    EXPECT_EQ(m->FaceStart, want[slot].fs);
    EXPECT_EQ(m->FaceEnd, want[slot].fe);
    EXPECT_EQ(m->Axis.x, 0.0f);
    // Every AnimModel entry is filled when a model is built, not left empty.
    for (const auto& anim : m->AnimModel) ASSERT_TRUE(anim.has_value());
  }
  // Slot 6 is the first free slot after the six built-ins.
  EXPECT_EQ(GetModel(6), nullptr);
  EXPECT_EQ(ObjectCount, 6);
  // The model cursors stand one past ObjectCount, the same rule checked after building new models
  // further down.
  EXPECT_EQ(ModelData->ModelPtr, 7);
  EXPECT_EQ(ModelData->ModelPos, 7);
  // The tree ends at vertex 82 and face 48, so the next free vertex is 83 and the next free face
  // is 49.
  EXPECT_EQ(ModelData->VertexPos, 83);
  EXPECT_EQ(ModelData->FacePos, 49);
  EXPECT_EQ(FaceCount, 49);
  EXPECT_EQ(ColorCount, 9);
}

TEST_F(ModelsTest, StartUpTrianglesAndPalette) {
  // "z axis" (0 1 2) names the global vertices 30, 31, 32.
  EXPECT_EQ(FaceVerts[12].v1, 30);
  EXPECT_EQ(FaceVerts[12].v2, 31);
  EXPECT_EQ(FaceVerts[12].v3, 32);
  // Colour 2 is the blue entry of the palette below.
  EXPECT_EQ(FaceCols[12].col1, 2);
  // "center axis" triangle 36 is the line (63, 63, 60).
  EXPECT_EQ(FaceVerts[36].v1, 63);
  EXPECT_EQ(FaceVerts[36].v2, 63);
  EXPECT_EQ(FaceVerts[36].v3, 60);
  EXPECT_EQ(FaceVisible[48], 1);
  EXPECT_EQ(FaceCols[48].col3, 7);  // tree leaves
  EXPECT_EQ(FaceCols[45].col1, 8);  // tree trunk

  // Entries 3 to 6 have alpha 191, so they are drawn translucent; the other five are opaque.
  const std::array<int32_t, 4> palette[9] = {{255, 0, 0, 255},     {0, 255, 0, 255},     {0, 0, 255, 255},
                                             {204, 204, 127, 191}, {204, 102, 102, 191}, {102, 204, 102, 191},
                                             {102, 102, 204, 191}, {22, 207, 23, 255},   {99, 54, 49, 255}};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Bytes(i), palette[i]) << i;
  // Colors holds floats, so byte 255 is stored as 1.0.
  EXPECT_EQ(Colors[0].r, 1.0f);

  // Vertex positions, and the parallel entries at (1, 1, 1).
  EXPECT_FLOAT_EQ(Vertexes[82].y, 0.501f);
  EXPECT_EQ(RVertexes[82].x, 1.0f);
  EXPECT_EQ(TVertexes[82].y, 1.0f);
  EXPECT_EQ(AVertexes[82].z, 1.0f);
}

TEST_F(ModelsTest, AddColorfTruncatesToBytes) {
  // The float channels become bytes: 0.5 times 255 is 127.5, which is truncated to 127. The new
  // colour is appended at index 9, after the nine start-up entries.
  const int32_t i = ModelData->AddColorf(1, 0.5f, 0, 1);
  EXPECT_EQ(i, 9);
  EXPECT_EQ(Bytes(i), (std::array<int32_t, 4>{255, 127, 0, 255}));
  // A colour already in the palette gives back its index, here red at 0, and adds no entry.
  EXPECT_EQ(ModelData->AddColorf(1, 0, 0, 1), 0);
}

TEST_F(ModelsTest, ModelBeginGivesAFreshRecord) {
  TModel* old = GetModel(5);
  old->castShadow = 0;
  old->Saved = 3;
  old->GroupObjects[0].emplace();
  // ModelBegin on an occupied slot replaces the record, so every field set above returns to its
  // starting value.
  ModelData->ModelBegin(5, S("again"), ModelGroup);
  const TModel* m = GetModel(5);
  EXPECT_EQ(m->name, S("again"));
  EXPECT_EQ(m->nType, ModelGroup);
  EXPECT_EQ(m->castShadow, 1);
  EXPECT_EQ(m->Saved, 0);
  EXPECT_FALSE(m->GroupObjects[0].has_value());
  // -1 means the group holds no objects yet.
  EXPECT_EQ(m->GroupObjectCount, -1);
  EXPECT_EQ(m->GroupObjectSelect, -1);
  EXPECT_EQ(m->alpha, 1.0f);
  EXPECT_EQ(m->Axis.x, 0.0f);
  EXPECT_EQ(m->Axis.z, 0.0f);
  for (const auto& anim : m->AnimModel) {
    ASSERT_TRUE(anim.has_value());
    EXPECT_EQ(anim->speed, 0);
    EXPECT_EQ(anim->fSpeed, 0.0f);
  }
  // Starting a model moves no vertex: the vertex cursor is still 83, one past the built-ins.
  EXPECT_EQ(ModelData->VertexPtr, 83);
}

TEST_F(ModelsTest, ModelWithoutVerticesHasAnEmptyRange) {
  // ModelPtr - 1 is 6, the first free slot.
  ModelData->ModelBegin(ModelData->ModelPtr - 1, S("empty"), ModelObject);
  ModelData->VertexBegin();
  ModelData->VertexEnd();
  const TModel* m = GetModel(6);
  // An empty range is written as end = start - 1, so loops from start to end run zero times.
  EXPECT_EQ(m->VertexEnd, m->VertexStart - 1);
  // Transforms over it touch nothing.
  const TVertex before = RVertexes[83];
  // Vertex 83 lies just past the built-ins, so a change to it would mean the transform ran outside
  // its empty range.
  TransformRotateScaleModel(6, 1, 2, 3, 0, 0, 0, 1, 1, 1);
  EXPECT_EQ(RVertexes[83].x, before.x);
}

// Between models the cursor names an empty slot (or none at all): the range
// calls then change nothing.
TEST_F(ModelsTest, RangeCallsOnAnEmptySlotDoNothing) {
  const int32_t vertexPos = ModelData->VertexPos, facePos = ModelData->FacePos;
  // The cursor values are 7 (past the last model), 6 (the free slot), -1, and two values at or
  // past MaxModels.
  for (int32_t cursor : {ModelData->ModelPtr, ModelData->ModelPtr - 1, -1, MaxModels, MaxModels + 5}) {
    SCOPED_TRACE(cursor);
    ModelData->ModelPtr = cursor;
    ModelData->VertexBegin();
    ModelData->VertexEnd();
    ModelData->FaceBegin();
    ModelData->FaceEnd();
  }
  for (int32_t slot = 6; slot < MaxModels; ++slot) EXPECT_EQ(GetModel(slot), nullptr) << slot;
  EXPECT_EQ(ModelData->VertexPos, vertexPos);
  EXPECT_EQ(ModelData->FacePos, facePos);
  // The tree's ranges stay as they were, so no call reached the last real model.
  EXPECT_EQ(GetModel(5)->VertexEnd, 82);
  EXPECT_EQ(GetModel(5)->FaceEnd, 48);
}

TEST_F(ModelsTest, ModelsBuiltInCodeLeaveTheCursorAsTheReaderDoes) {
  TBuildModel m;
  m.name = u"quad";
  m.colors = {{255, 0, 0, 255}, {1, 2, 3, 4}};
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Each face gives three local vertex indices, then three indices into this model's colours. Face
  // 50 is {0, 3, 2, 1, 0, 1}: its v2 is 83 + 3 = 86, its col1 is the new colour 9, and its col2 is
  // red at 0.
  m.faces = {{0, 2, 1, 0, 0, 0}, {0, 3, 2, 1, 0, 1}};
  // The builder returns the slot it used and advances ObjectCount and both cursors by one.
  ASSERT_EQ(BuildObjectModel(*ModelData, m), 6);
  EXPECT_EQ(ObjectCount, 7);
  EXPECT_EQ(ModelData->ModelPtr, 8);
  EXPECT_EQ(ModelData->ModelPos, 8);
  const TModel& q = *GetModel(6);
  EXPECT_EQ(q.VertexStart, 83);
  EXPECT_EQ(q.VertexEnd, 86);
  EXPECT_EQ(q.FaceStart, 49);
  EXPECT_EQ(q.FaceEnd, 50);
  EXPECT_EQ(FaceVerts[50].v2, 86);
  EXPECT_EQ(FaceCols[50].col1, 9);  // the new colour
  EXPECT_EQ(FaceCols[50].col2, 0);  // red is shared with "axis"
  EXPECT_EQ(FaceCount, 51);

  TGroup g;
  g.Model = 6;
  // Two entries give GroupObjectCount 1, so the count holds the last index, not the size.
  ASSERT_EQ(BuildGroupModel(*ModelData, u"pair", {g, g}), 7);
  const TModel& pair = *GetModel(7);
  EXPECT_EQ(pair.nType, ModelGroup);
  EXPECT_EQ(pair.GroupObjectCount, 1);
  EXPECT_EQ(pair.ListOpen, 1);
  for (const auto& anim : pair.GroupObjects[1]->AnimGroup) EXPECT_TRUE(anim.has_value());
  EXPECT_EQ(ObjectCount, 8);
  // After building, the cursor again stands one past ObjectCount.
  EXPECT_EQ(ModelData->ModelPtr - 1, ObjectCount);
}

TEST_F(ModelsTest, ModelsThatCannotBeBuiltChangeNothing) {
  TBuildModel ok;
  ok.name = u"tri";
  ok.colors = {{0, 0, 255, 255}};
  ok.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  ok.faces = {{0, 1, 2, 0, 0, 0}};
  TBuildModel corner = ok, colour = ok, byte = ok, big = ok;
  // Only three vertices exist, so index 3 names no vertex.
  corner.faces[0].v3 = 3;
  // The single colour has index 0 only.
  colour.faces[0].c2 = 1;
  // 256 does not fit in a byte channel.
  byte.colors[0].a = 256;
  // Together with the 83 vertices already used, this many cannot fit.
  big.vertices.resize(MaxVertexes);
  for (const TBuildModel* m : {&corner, &colour, &byte, &big}) EXPECT_EQ(BuildObjectModel(*ModelData, *m), -1);
  TGroup empty;
  // Slot 100 holds no model.
  empty.Model = 100;
  TGroup axis;
  axis.Model = SlotAxisX;
  EXPECT_EQ(BuildGroupModel(*ModelData, u"bad", {axis, empty}), -1);
  EXPECT_EQ(BuildGroupModel(*ModelData, u"big", std::vector<TGroup>(42, axis)), -1);
  // A build that fails leaves no partial model, colour or range behind.
  EXPECT_EQ(ObjectCount, 6);
  EXPECT_EQ(ModelData->ModelPtr, 7);
  EXPECT_EQ(ModelData->VertexPos, 83);
  EXPECT_EQ(ModelData->FacePos, 49);
  EXPECT_EQ(ColorCount, 9);
  EXPECT_EQ(GetModel(6), nullptr);
  // The valid model still gets slot 6, so none of the failed attempts used it up.
  EXPECT_EQ(BuildObjectModel(*ModelData, ok), 6);
}

}  // namespace
