// Model file reader and writer.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "modelbytes.h"
#include "models.h"
#include "quat.h"
#include "tempdir.h"

namespace {

using namespace modelbytes;

// Reads the whole file as raw bytes in binary mode. A file that cannot be opened gives an empty
// string, which the byte comparisons then fail on.
std::string ReadAll(const String& path) {
  std::ifstream f(Utf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The free part of the store, to show that nothing changed.
void ExpectFreeFrom(int32_t slot, int32_t vertex, int32_t face) {
  // Every slot from slot up to MaxModels must be empty, and the 50 vertices and 50 faces after the
  // given starts must still be zero. A model that was written into the store and then dropped
  // without clearing would show up here.
  for (int32_t s = slot; s < MaxModels; ++s) EXPECT_EQ(GetModel(s), nullptr) << "slot " << s;
  for (int32_t v = vertex; v < vertex + 50; ++v) {
    EXPECT_EQ(Vertexes[v].x, 0.0f);
    EXPECT_EQ(Vertexes[v].y, 0.0f);
  }
  for (int32_t f = face; f < face + 50; ++f) {
    EXPECT_EQ(FaceVisible[f], 0);
    EXPECT_EQ(FaceVerts[f].v1, 0);
  }
}

// Each test starts from ResetModelsUnit. After it, the tests expect the first user model in slot
// 6, its vertices from 83, its faces from 49, and 9 colours in the palette.
class ModelFile : public ::testing::Test {
 protected:
  void SetUp() override { ResetModelsUnit(); }

  // Writes raw bytes into the fixture's temporary directory and returns the full path that
  // SaveModel and LoadModel take.
  String Write(const std::string& name, const Bytes& bytes) { return dir_.Write(FromUtf8(name), bytes.b); }
  int32_t Load(const Bytes& bytes, std::vector<std::string>* lines = nullptr) {
    // The counter gives each call its own file name, so a later Load never overwrites a file an
    // earlier call wrote.
    const String path = Write("m" + std::to_string(++files_) + ".3do", bytes);
    // Printing is captured only while out lives, so the copy into lines has to happen before the
    // function returns.
    CapturePrint out;
    const int32_t slot = ModelData->LoadModel(path);
    if (lines) *lines = out.lines;
    return slot;
  }

  // A triangle model "abc" with one new colour, built in code.
  int32_t BuildAbc() {
    TBuildModel m;
    m.name = u"abc";
    m.colors = {{10, 20, 30, 40}};
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.faces = {{0, 1, 2, 0, 0, 0}};
    // After a reset this lands in slot 6. The colour (10, 20, 30, 40) is not in the palette, so
    // building adds it.
    return BuildObjectModel(*ModelData, m);
  }

  TempDir dir_;
  int files_ = 0;
};

// The record of a new TGroup.
Record NewGroupRecord() {
  Record r;
  r.rotate = r.brotate = r.move = {1, 1, 1};
  return r;
}

// ---- writer -------------------------------------------------------------------------

Bytes AbcObjectChunks() {
  // Only name, vert and face chunks. The group files the tests expect carry no anim or mat2 chunk
  // for the objects they contain.
  return Name("abc") + Vert({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Face({{0, 1, 2, 0, 0, 0}});
}

TEST_F(ModelFile, MinimalObjectFile) {
  const int32_t slot = BuildAbc();
  ASSERT_EQ(slot, 6);
  const String path = dir_.Path(u"abc.3do");
  ASSERT_EQ(SaveModel(slot, path), 0);
  const std::string got = ReadAll(path);
  // 299 bytes is a 16-byte header plus form 24, cols 16, name 11, anim 108, mat2 48, vert 44 and
  // face 32. Each chunk is an 8-byte id and size followed by its payload.
  ASSERT_EQ(got.size(), 299u);
  const Bytes want = Header() + Form(1, 1, 1) + Cols({{10, 20, 30, 40}}) + Name("abc") + AnimChunk(std::vector<Anim>(5)) +
                     Mat2(Material()) + Vert({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Face({{0, 1, 2, 0, 0, 0}});
  EXPECT_EQ(got, want.b);
  // Chunk offsets: form 16, cols 40, name 56, anim 67, mat2 175, vert 223, face 267.
  const std::pair<size_t, const char*> at[] = {{16, "form"}, {40, "cols"},  {56, "name"}, {67, "anim"},
                                               {175, "mat2"}, {223, "vert"}, {267, "face"}};
  // The offsets follow from those sizes. For example, name starts at 56 and takes 8 + 3 bytes for
  // "abc", so anim starts at 67. Five animations of 20 bytes put mat2 at 67 + 8 + 100 = 175.
  for (const auto& [offset, id] : at) EXPECT_EQ(got.substr(offset, 4), id);
  // An object save leaves Saved alone and the store unchanged.
  EXPECT_EQ(GetModel(slot)->Saved, 0);
}

TEST_F(ModelFile, GroupFilesWriteEachObjectOnce) {
  const int32_t obj = BuildAbc();
  TGroup g;
  g.Model = obj;
  // Both groups place the same object. The second places it twice, yet the file is expected to
  // hold the object's chunks only once.
  const int32_t one = BuildGroupModel(*ModelData, u"group", {g});
  const int32_t two = BuildGroupModel(*ModelData, u"group", {g, g});
  ASSERT_EQ(one, 7);
  ASSERT_EQ(two, 8);
  const Record r = NewGroupRecord();
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    const String path = dir_.Path(u"g.3do");
    ASSERT_EQ(SaveModel(n == 1 ? one : two, path), 0);
    const std::string got = ReadAll(path);
    // The second record adds 556 - 360 = 196 bytes. Everything before the group chunk is identical
    // for n = 1 and n = 2.
    EXPECT_EQ(got.size(), n == 1 ? 360u : 556u);
    const Bytes want = Header() + Form(1, 2, n) + Cols({{10, 20, 30, 40}}) + AbcObjectChunks() +
                       Group("group", std::vector<Record>(n, r));
    EXPECT_EQ(got, want.b);
    EXPECT_EQ(GetModel(obj)->Saved, 0);
    // After each save the object's Saved mark reads 0 again, while the model in SlotTree reads -1.
    EXPECT_EQ(GetModel(SlotTree)->Saved, -1);
  }
}

TEST_F(ModelFile, WriterRenumbersColoursAndVertices) {
  // Filler so that the model's vertices lie at 120 to 129.
  TBuildModel filler;
  filler.name = u"filler";
  // 37 vertices after the 83 the reset leaves, so the next model's vertices start at 83 + 37 =
  // 120.
  filler.vertices.resize(120 - 83);
  ASSERT_EQ(BuildObjectModel(*ModelData, filler), 6);
  TBuildModel m;
  m.name = u"ten";
  // Bytes of palette entries 7 and 3: found again, not stored anew.
  m.colors = {{22, 207, 23, 255}, {204, 204, 127, 191}};
  for (int i = 0; i < 10; ++i) m.vertices.push_back({static_cast<float>(i), 0, static_cast<float>(i % 3)});
  m.faces = {{0, 1, 2, 0, 1, 0}, {9, 8, 7, 1, 1, 1}};
  // Both colours are matched to existing palette entries 7 and 3, so ColorCount stays at 9 and the
  // first face's first colour is entry 7.
  const int32_t slot = BuildObjectModel(*ModelData, m);
  ASSERT_EQ(GetModel(slot)->VertexStart, 120);
  EXPECT_EQ(FaceCols[GetModel(slot)->FaceStart].col1, 7);
  EXPECT_EQ(ColorCount, 9);
  const String path = dir_.Path(u"ten.3do");
  ASSERT_EQ(SaveModel(slot, path), 0);
  const std::string got = ReadAll(path);
  // The cols chunk at offset 40 is 8 bytes of id and size plus 12 bytes of payload: a 4-byte count
  // and two 4-byte colours. The colours appear in the model's order of use, not in palette order.
  EXPECT_EQ(got.substr(40, 8 + 12), Cols({{22, 207, 23, 255}, {204, 204, 127, 191}}).b);
  const std::string face = Face({{0, 1, 2, 0, 1, 0}, {9, 8, 7, 1, 1, 1}}).b;
  // Corners are written relative to VertexStart, so 120 becomes 0. Colours are written as their
  // position in the file's list. The face chunk therefore equals the one built from the model's
  // own numbers.
  EXPECT_EQ(got.substr(got.size() - face.size()), face);
  // SaveCol maps a file colour index to its palette entry, and SaveColRef maps a palette entry
  // back to its file index. Entries the model does not use hold -1.
  EXPECT_EQ(SaveCol[0], 7);
  EXPECT_EQ(SaveCol[1], 3);
  EXPECT_EQ(SaveColRef[7], 0);
  EXPECT_EQ(SaveColRef[3], 1);
  EXPECT_EQ(SaveColRef[0], -1);
}

TEST_F(ModelFile, DeletedAndEmptyInstancesAreSkipped) {
  const int32_t obj = BuildAbc();
  TGroup g;
  g.Model = obj;
  TGroup deleted = g;
  deleted.Deleted = 1;
  const int32_t slot = BuildGroupModel(*ModelData, u"holes", {g, deleted, g});
  // Entry 5 lies past the three instances given. The writer is expected to pass over such an empty
  // entry.
  GetModel(slot)->GroupObjects[5].reset();  // empty entries stay empty
  // Only two of the three instances count, because the deleted one is left out. A plain object has
  // a count of 0.
  EXPECT_EQ(GetObjectCount(slot), 2);
  EXPECT_EQ(GetObjectCount(obj), 0);
  const String path = dir_.Path(u"holes.3do");
  ASSERT_EQ(SaveModel(slot, path), 0);
  const Record r = NewGroupRecord();
  // The deleted instance is absent, so the form's last value and the group's records both say 2.
  const Bytes want = Header() + Form(1, 2, 2) + Cols({{10, 20, 30, 40}}) + AbcObjectChunks() + Group("holes", {r, r});
  EXPECT_EQ(ReadAll(path), want.b);
}

TEST_F(ModelFile, EmptyGroupAndFigure) {
  const int32_t slot = BuildGroupModel(*ModelData, u"none", {});
  const String path = dir_.Path(u"none.3do");
  ASSERT_EQ(SaveModel(slot, path), 0);
  // Even with no objects, the file holds a cols chunk with no colours and a group chunk with no
  // records.
  EXPECT_EQ(ReadAll(path), (Header() + Form(1, 2, 0) + Cols({}) + Group("none", {})).b);
  std::vector<std::string> lines;
  CapturePrint out;
  const int32_t back = ModelData->LoadModel(path);
  // The loaded copy goes into the next slot after the group that was saved.
  EXPECT_EQ(back, slot + 1);
  EXPECT_EQ(GetModel(back)->nType, ModelGroup);
  // GroupObjectCount holds the highest used index. An empty group reads -1; groups of two or three
  // instances read 1 and 2 elsewhere.
  EXPECT_EQ(GetModel(back)->GroupObjectCount, -1);
  EXPECT_EQ(GetModel(back)->ListOpen, 0);
  EXPECT_EQ(out.lines, (std::vector<std::string>{"Group4 objects=0", "OK"}));

  // Begins a figure at ModelPtr - 1 and ends it with no data. ModelPtr is then advanced by hand so
  // the figure is saved as ObjectCount - 1.
  ModelData->ModelBegin(ModelData->ModelPtr - 1, u"figure", ModelFigure);
  ModelData->ModelEnd();
  ++ModelData->ModelPtr;
  const String fig = dir_.Path(u"fig.3do");
  ASSERT_EQ(SaveModel(ObjectCount - 1, fig), 0);
  // The writer stores nothing of a figure beyond the header. Reading such a header-only file
  // returns -1 and prints nothing.
  EXPECT_EQ(ReadAll(fig), Header().b);
  out.lines.clear();
  EXPECT_EQ(ModelData->LoadModel(fig), -1);
  EXPECT_TRUE(out.lines.empty());
}

TEST_F(ModelFile, SaveReplacesAnExistingFileAndReportsFailures) {
  const int32_t slot = BuildAbc();
  // The file holds 5000 bytes beforehand. The save must truncate it, leaving only the 299 bytes of
  // the model.
  const String path = dir_.Write(u"old.3do", std::string(5000, 'x'));
  ASSERT_EQ(SaveModel(slot, path), 0);
  EXPECT_EQ(ReadAll(path).size(), 299u);
  // A path inside a folder that does not exist fails to open. /dev/full opens but rejects the
  // data. Both make SaveModel return -1.
  EXPECT_EQ(SaveModel(slot, dir_.Path(u"no/such/folder/x.3do")), -1);
  EXPECT_EQ(SaveModel(slot, u"/dev/full"), -1);
}

TEST_F(ModelFile, InstancesOfNoWritableObjectAreLeftOut) {
  const int32_t obj = BuildAbc();
  const int32_t inner = BuildGroupModel(*ModelData, u"inner", {});
  TGroup good, empty, group, builtin;
  good.Model = obj;
  group.Model = inner;
  builtin.Model = SlotAxisX;
  empty.Model = 150;  // a slot that holds no model
  const int32_t slot = BuildGroupModel(*ModelData, u"mixed", {good, good});
  ASSERT_GT(slot, 0);
  TModel& m = *GetModel(slot);
  // These entries are set after building, so the writer meets a built-in slot, a group and an
  // empty slot. None of them is an object it writes, so only the two good records appear.
  m.GroupObjects[2] = builtin;
  m.GroupObjects[3] = group;
  m.GroupObjects[4] = empty;
  GetModel(SlotAxisX)->Saved = 5;  // a stale mark below the user models
  const String path = dir_.Path(u"mixed.3do");
  ASSERT_EQ(SaveModel(slot, path), 0);
  const Record r = NewGroupRecord();
  const Bytes want = Header() + Form(1, 2, 2) + Cols({{10, 20, 30, 40}}) + AbcObjectChunks() + Group("mixed", {r, r});
  EXPECT_EQ(ReadAll(path), want.b);
}

TEST_F(ModelFile, WriteAndReadBack) {
  TBuildModel m;
  m.name = u"round trip";
  m.colors = {{255, 0, 0, 255}, {1, 2, 3, 4}, {200, 100, 50, 128}};
  m.vertices = {{0.5f, -1, 2}, {3, 4.25f, -5}, {0, 0, 1}, {-2, 1, 0.125f}};
  m.faces = {{0, 1, 2, 0, 1, 2}, {3, 2, 1, 2, 2, 0}};
  const int32_t obj = BuildObjectModel(*ModelData, m);
  // The values are changed on the stored model after building, so only the save can carry them
  // into the file.
  TModel& src = *GetModel(obj);
  src.AnimModel[2]->speed = 3;
  src.AnimModel[2]->fSpeed = 0.375f;
  src.AnimModel[2]->wave = 2;
  src.AnimModel[2]->reverse = 1;
  src.AnimModel[2]->send = 10;
  src.isLight = 1;
  src.castShadow = 0;
  src.alpha = 0.5f;
  src.material = 9;
  src.data2 = -4;
  src.shine = 6;
  TGroup g;
  g.Model = obj;
  g.Scale = TVertex(2, 3, 4);
  g.Rotate = TVertex(10, 20, 30);
  g.BRotate = TVertex(-1, -2, -3);
  g.Move = TVertex(0.5f, 0.25f, 0.125f);
  g.Visible = 0;
  // emplace creates the fifth animation entry before its speed is set.
  g.AnimGroup[4].emplace().fSpeed = -1.5f;
  g.isGlass = 1;
  g.alpha = 0.25f;
  g.data1 = 77;
  const int32_t group = BuildGroupModel(*ModelData, u"pair", {g, g});

  const String objPath = dir_.Path(u"obj.3do"), groupPath = dir_.Path(u"group.3do");
  ASSERT_EQ(SaveModel(obj, objPath), 0);
  ASSERT_EQ(SaveModel(group, groupPath), 0);
  // Taken after both saves and before the loads, so the check below shows the loads added no
  // palette entries.
  const int32_t colors = ColorCount;
  CapturePrint out;
  const int32_t a = ModelData->LoadModel(objPath);
  const int32_t b = ModelData->LoadModel(groupPath);
  EXPECT_EQ(ColorCount, colors);  // every colour was found again

  auto sameObject = [](const TModel& x, const TModel& y) {
    EXPECT_EQ(x.name, y.name);
    // Start and End are both inclusive, so the loops run with <= up to End - Start.
    ASSERT_EQ(x.VertexEnd - x.VertexStart, y.VertexEnd - y.VertexStart);
    for (int32_t i = 0; i <= x.VertexEnd - x.VertexStart; ++i) {
      EXPECT_EQ(Vertexes[x.VertexStart + i].x, Vertexes[y.VertexStart + i].x);
      EXPECT_EQ(Vertexes[x.VertexStart + i].z, Vertexes[y.VertexStart + i].z);
    }
    ASSERT_EQ(x.FaceEnd - x.FaceStart, y.FaceEnd - y.FaceStart);
    for (int32_t i = 0; i <= x.FaceEnd - x.FaceStart; ++i) {
      const TFaceVertex &f = FaceVerts[x.FaceStart + i], &h = FaceVerts[y.FaceStart + i];
      // Corners are compared relative to each model's VertexStart, because the copy's vertices lie
      // elsewhere in the store.
      EXPECT_EQ(f.v2 - x.VertexStart, h.v2 - y.VertexStart);
      EXPECT_EQ(FaceCols[x.FaceStart + i].col3, FaceCols[y.FaceStart + i].col3);
    }
  };
  const TModel& copy = *GetModel(a);
  sameObject(src, copy);
  EXPECT_EQ(copy.AnimModel[2]->fSpeed, 0.375f);
  EXPECT_EQ(copy.AnimModel[2]->send, 10);
  EXPECT_EQ(copy.alpha, 0.5f);
  EXPECT_EQ(copy.castShadow, 0);
  EXPECT_EQ(copy.data2, -4);
  EXPECT_EQ(copy.shine, 6);

  const TModel& gcopy = *GetModel(b);
  ASSERT_EQ(gcopy.nType, ModelGroup);
  EXPECT_EQ(gcopy.name, u"pair");
  EXPECT_EQ(gcopy.GroupObjectCount, 1);
  // The reader stores the group's object in its own slot just before the group's slot.
  const int32_t inner = gcopy.GroupObjects[0]->Model;
  EXPECT_EQ(inner, b - 1);
  sameObject(src, *GetModel(inner));
  for (int k = 0; k < 2; ++k) {
    const TGroup& i = *gcopy.GroupObjects[k];
    EXPECT_EQ(i.Model, inner);
    EXPECT_EQ(i.Scale.y, 3.0f);
    EXPECT_EQ(i.Rotate.z, 30.0f);
    EXPECT_EQ(i.BRotate.x, -1.0f);
    EXPECT_EQ(i.Move.z, 0.125f);
    EXPECT_EQ(i.Visible, 0);
    EXPECT_EQ(i.AnimGroup[4]->fSpeed, -1.5f);
    EXPECT_EQ(i.isGlass, 1);
    EXPECT_EQ(i.alpha, 0.25f);
    EXPECT_EQ(i.data1, 77);
  }
  // Only two instances were written, so the third entry stays empty.
  EXPECT_FALSE(gcopy.GroupObjects[2].has_value());
  // The object file prints "OK"; the group file prints its record line and then "OK".
  EXPECT_EQ(out.lines, (std::vector<std::string>{"OK", "Group4 objects=2", "OK"}));
}

// ---- reader -------------------------------------------------------------------------

TEST_F(ModelFile, ReadsAnObjectFile) {
  Anim spin;
  spin.speed = 2;
  spin.fSpeed = 0.375f;
  spin.wave = 1;
  spin.reverse = 1;
  spin.send = 4;
  std::vector<Anim> anims(5);
  // Only the second of the five animations carries values; the rest are default.
  anims[1] = spin;
  Material mat;
  mat.isLight = 1;
  mat.isFauxLight = 2;
  mat.isGlass = 3;
  mat.castShadow = 0;
  mat.reflect = 4;
  mat.shine = 5;
  mat.alpha = 0.5f;
  mat.material = 6;
  mat.data1 = 7;
  mat.data2 = -8;
  const Bytes file = Header() + Form() + Cols({{0, 0, 255, 255}, {9, 8, 7, 6}}) + Name("tri") + AnimChunk(anims) +
                     Mat2(mat) + Vert({{1, 2, 3}, {4, 5, 6}, {7, 8, 9.5f}}) + Face({{2, 1, 0, 1, 0, 1}});
  std::vector<std::string> lines;
  ASSERT_EQ(Load(file, &lines), 6);
  EXPECT_EQ(lines, std::vector<std::string>{"OK"});
  // One model was added, so ObjectCount goes from 6 to 7, and ModelPtr and ModelPos stay one ahead
  // at 8.
  EXPECT_EQ(ObjectCount, 7);
  EXPECT_EQ(ModelData->ModelPtr, 8);
  EXPECT_EQ(ModelData->ModelPos, 8);
  const TModel& m = *GetModel(6);
  EXPECT_EQ(m.name, u"tri");
  EXPECT_EQ(m.nType, ModelObject);
  // Three vertices fill 83 to 85 and the one face fills 49 to 49, with both ends inclusive.
  EXPECT_EQ(m.VertexStart, 83);
  EXPECT_EQ(m.VertexEnd, 85);
  EXPECT_EQ(m.FaceStart, 49);
  EXPECT_EQ(m.FaceEnd, 49);
  EXPECT_EQ(Vertexes[85].z, 9.5f);
  // File corners 2 and 0 are offset by VertexStart 83, giving 85 and 83.
  EXPECT_EQ(FaceVerts[49].v1, 85);
  EXPECT_EQ(FaceVerts[49].v3, 83);
  // Shared colour: blue is palette entry 2; the other one is new.
  EXPECT_EQ(FaceCols[49].col2, 2);
  // Colour (9, 8, 7, 6) is not in the palette, so it becomes entry 9 and ColorCount rises from 9
  // to 10.
  EXPECT_EQ(FaceCols[49].col1, 9);
  EXPECT_EQ(ColorCount, 10);
  // After reading, SaveColRef[0] holds the palette entry that file colour 0 was matched to.
  EXPECT_EQ(SaveColRef[0], 2);
  EXPECT_EQ(m.AnimModel[1]->fSpeed, 0.375f);
  EXPECT_EQ(m.AnimModel[1]->reverse, 1);
  EXPECT_EQ(m.AnimModel[1]->send, 4);
  EXPECT_EQ(m.AnimModel[0]->speed, 0);
  EXPECT_EQ(m.isFauxLight, 2);
  EXPECT_EQ(m.castShadow, 0);
  EXPECT_EQ(m.alpha, 0.5f);
  EXPECT_EQ(m.data2, -8);
  // A second read makes an independent copy in the next slot.
  ASSERT_EQ(Load(file), 7);
  // The copy's vertices follow at 86. Both colours now exist in the palette, so ColorCount stays
  // at 10.
  EXPECT_EQ(GetModel(7)->VertexStart, 86);
  EXPECT_EQ(ColorCount, 10);
}

TEST_F(ModelFile, OlderMaterialChunk) {
  Material mat;
  mat.isLight = 1;
  mat.isGlass = 1;
  mat.castShadow = 0;
  mat.reflect = 2;
  mat.shine = 3;
  // mat1 stands where mat2 would be.
  ASSERT_EQ(Load(Header() + Form() + Cols({{255, 0, 0, 255}}) + Name("m1") + Mat1(mat) +
                 Vert({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Face({{0, 1, 2, 0, 0, 0}})),
            6);
  const TModel& m = *GetModel(6);
  EXPECT_EQ(m.isLight, 1);
  EXPECT_EQ(m.isGlass, 1);
  EXPECT_EQ(m.castShadow, 0);
  EXPECT_EQ(m.reflect, 2);
  EXPECT_EQ(m.shine, 3);
  // mat1 carries no alpha or material, so those keep 1.0 and 0.
  EXPECT_EQ(m.alpha, 1.0f);
  EXPECT_EQ(m.material, 0);
}

TEST_F(ModelFile, ReadsAGroupFile) {
  std::vector<Record> recs(3);
  recs[0].index = 1;
  recs[1].index = 0;
  recs[1].mat.alpha = 0.5f;
  recs[1].anims[3].fSpeed = 2.5f;
  recs[1].move = {1, 2, 3};
  recs[2].index = 1;
  recs[2].visible = 0;
  const Bytes file = Header() + Form(1, 2, 3) + Cols({{255, 0, 0, 255}}) + Triangle("one") + Triangle("two") +
                     Group("both", recs);
  std::vector<std::string> lines;
  // Triangles "one" and "two" take slots 6 and 7, and the group takes 8, which Load returns.
  ASSERT_EQ(Load(file, &lines), 8);
  EXPECT_EQ(lines, (std::vector<std::string>{"Group4 objects=3", "OK"}));
  const TModel& g = *GetModel(8);
  EXPECT_EQ(g.nType, ModelGroup);
  EXPECT_EQ(g.name, u"both");
  EXPECT_EQ(g.GroupObjectCount, 2);
  // ListOpen reads 1 here, where the empty group written and reread earlier read 0.
  EXPECT_EQ(g.ListOpen, 1);
  EXPECT_EQ(g.GroupObjects[0]->Model, 7);
  EXPECT_EQ(g.GroupObjects[1]->Model, 6);
  EXPECT_EQ(g.GroupObjects[2]->Model, 7);  // placed twice, no geometry copied
  EXPECT_EQ(g.GroupObjects[1]->alpha, 0.5f);
  EXPECT_EQ(g.GroupObjects[1]->AnimGroup[3]->fSpeed, 2.5f);
  EXPECT_EQ(g.GroupObjects[1]->Move.z, 3.0f);
  EXPECT_EQ(g.GroupObjects[2]->Visible, 0);
  EXPECT_FALSE(g.GroupObjects[3].has_value());
  EXPECT_EQ(ObjectCount, 9);
  EXPECT_EQ(ModelData->ModelPtr, 10);
  // Only the two triangles add vertices, 3 each. Placing an object again copies no geometry.
  EXPECT_EQ(ModelData->VertexPos, 83 + 6);
}

TEST_F(ModelFile, EachGroupRecordVersion) {
  Record r;
  r.index = 0;
  r.visible = 1;
  r.anims[0] = Anim{1, 0.5f, 2, 1, 3};
  r.mat.isLight = 1;
  r.mat.isFauxLight = 1;
  r.mat.isGlass = 1;
  r.mat.castShadow = 0;
  r.mat.reflect = 4;
  r.mat.shine = 5;
  r.mat.alpha = 0.25f;
  r.mat.material = 6;
  r.mat.data1 = 7;
  r.mat.data2 = 8;
  r.scale = {2, 3, 4};
  r.move = {5, 6, 7};
  // Each version writes a record with more fields. Version 2 adds the material values, 3 adds the
  // animations, and 4 adds alpha and the data values. Fields a version lacks take the defaults the
  // checks list, and the reader prints "Group" followed by the version.
  for (int version = 1; version <= 4; ++version) {
    SCOPED_TRACE(version);
    // Reset every round, so the triangle lands in slot 6 and the group in slot 7 each time.
    ResetModelsUnit();
    std::vector<std::string> lines;
    ASSERT_EQ(Load(Header() + Form() + Cols({{255, 0, 0, 255}}) + Triangle("t") + Group("g", {r}, version), &lines), 7);
    EXPECT_EQ(lines[0], "Group" + std::to_string(version) + " objects=1");
    const TGroup& g = *GetModel(7)->GroupObjects[0];
    EXPECT_EQ(g.Scale.z, 4.0f);
    EXPECT_EQ(g.Move.x, 5.0f);
    EXPECT_EQ(g.Rotate.y, -90.0f);
    EXPECT_EQ(g.isLight, version >= 2 ? 1 : 0);
    EXPECT_EQ(g.castShadow, version >= 2 ? 0 : 1);
    EXPECT_EQ(g.shine, version >= 2 ? 5 : 0);
    EXPECT_EQ(g.AnimGroup[0]->fSpeed, version >= 3 ? 0.5f : 0.0f);
    EXPECT_EQ(g.AnimGroup[0]->send, version >= 3 ? 3 : 0);
    EXPECT_EQ(g.alpha, version >= 4 ? 0.25f : 1.0f);
    EXPECT_EQ(g.data2, version >= 4 ? 8 : 0);
    // Every animation entry exists after reading, even in versions 1 and 2, which carry none.
    for (const auto& a : g.AnimGroup) EXPECT_TRUE(a.has_value());
  }
}

TEST_F(ModelFile, FormTypeAndChunkOrderRules) {
  const Bytes body = Form() + Cols({{255, 0, 0, 255}}) + Triangle("a");
  struct Case {
    const char* what;
    Bytes file;
    int32_t want;
  };
  // Rules these cases show. The form type may be any four bytes except chunk ids such as form or
  // name. Meeting PLYM again ends reading and keeps what was complete. Unknown ids are skipped by
  // their size, so b lands in slot 7. The sizes of form, cols, anim and mat2 chunks are not used,
  // so -5, 999, 0 and 7 change nothing.
  const Case cases[] = {
      {"any form type", Header("ABCD") + body, 6},
      {"form as form type", Header("form") + body, -1},
      {"data id as form type", Header("name") + body, -1},
      {"PLYM again ends reading", Header() + body + Bytes().chunk("PLYM", Bytes()) + Triangle("b"), 6},
      {"version 0", Header() + Form(0) + Cols({{255, 0, 0, 255}}) + Triangle("a"), -1},
      {"data before form", Header() + Cols({{255, 0, 0, 255}}) + Triangle("a"), -1},
      {"unknown ids skipped", Header() + body + Bytes().chunk("zzzz", Bytes().i32(1).i32(2)) + Triangle("b"), 7},
      {"trailing bytes", Header() + body + Bytes().raw("xyz"), 6},
      {"sizes of fixed chunks ignored",
       Header() + Bytes().chunk("form", FormPayload(), -5) + Bytes().chunk("cols", ColsPayload({{255, 0, 0, 255}}), 999) +
           Name("a") + Bytes().chunk("anim", AnimPayload(Anim()) + AnimPayload(Anim()) + AnimPayload(Anim()) +
                                                 AnimPayload(Anim()) + AnimPayload(Anim()), 0) +
           Bytes().chunk("mat2", Mat2Payload(Material()), 7) + Vert({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
           Face({{0, 1, 2, 0, 0, 0}}),
       6},
      {"not RIFF", Bytes().raw("RIFX").i32(-1).raw("PLYM").i32(-1) + body, -1},
      {"header alone", Header(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModelsUnit();
    std::vector<std::string> lines;
    EXPECT_EQ(Load(c.file, &lines), c.want);
    // A refused file prints nothing; an accepted one prints only "OK".
    EXPECT_EQ(lines, c.want < 0 ? std::vector<std::string>{} : std::vector<std::string>{"OK"});
    EXPECT_EQ(ObjectCount, c.want < 0 ? 6 : c.want + 1);
    // ModelPtr stays one ahead of ObjectCount whether the file was accepted or refused.
    EXPECT_EQ(ModelData->ModelPtr - 1, ObjectCount);
  }
  CapturePrint out;
  // A file that does not exist gives -1 with no message.
  EXPECT_EQ(ModelData->LoadModel(dir_.Path(u"missing.3do")), -1);
  EXPECT_TRUE(out.lines.empty());
}

// Files that break a limit: the model is not kept, the store is as before,
// one line says why, and the next load takes the right slot.
TEST_F(ModelFile, BadNumbersLeaveTheStoreUnchanged) {
  // Only two colours are listed, so colour number 2 in the first case lies past the list.
  const Bytes start = Header() + Form() + Cols({{255, 0, 0, 255}, {0, 0, 255, 255}});
  const Bytes verts = Vert({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  Bytes manyVerts;
  // A size of 12 * 30000 declares 30000 vertices at 12 bytes each, with no data following.
  manyVerts.raw("vert").i32(12 * 30000);
  Bytes manyFaces;
  // At 24 bytes a triangle, this declares 12000 triangles.
  manyFaces.raw("face").i32(24 * 12000);
  std::vector<Record> tooMany(42);
  Record far;
  far.index = 1;
  Record negative;
  negative.index = -1;
  struct Case {
    const char* what;
    Bytes file;
    int32_t kept;  // models completed before the bad part
  };
  const Case cases[] = {
      {"colour number past the list", start + Name("a") + verts + Face({{0, 1, 2, 0, 2, 0}}), 0},
      {"negative colour number", start + Name("a") + verts + Face({{0, 1, 2, -1, 0, 0}}), 0},
      {"no colour list", Header() + Form() + Name("a") + verts + Face({{0, 1, 2, 0, 0, 0}}), 0},
      {"corner past the vertices", start + Name("a") + verts + Face({{0, 1, 3, 0, 0, 0}}), 0},
      {"negative corner", start + Name("a") + verts + Face({{0, -1, 2, 0, 0, 0}}), 0},
      {"faces without vertices", start + Name("a") + Face({{0, 0, 0, 0, 0, 0}}), 0},
      {"name longer than the file", start + Bytes().raw("name").i32(1000).raw("abc"), 0},
      {"negative name length", start + Bytes().raw("name").i32(-3) + verts, 0},
      {"too many colours", Header() + Form() + Bytes().raw("cols").i32(8).i32(3000), 0},
      {"negative colour count", Header() + Form() + Bytes().raw("cols").i32(8).i32(-1), 0},
      {"too many vertices", start + Name("a") + manyVerts, 0},
      {"too many triangles", start + Name("a") + verts + manyFaces, 0},
      {"negative vertex chunk size", start + Name("a") + Bytes().raw("vert").i32(-12), 0},
      {"group of 42", start + Triangle("a") + Group("g", tooMany), 1},
      {"object index past the objects", start + Triangle("a") + Group("g", {Record(), far}), 1},
      {"negative object index", start + Triangle("a") + Group("g", {negative}), 1},
      {"group name longer than the file", start + Triangle("a") + Bytes().raw("grp4").i32(0).i32(5000).raw("g"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModelsUnit();
    std::vector<std::string> lines;
    const int32_t kept = c.kept;
    // Load returns the last slot kept: 6 when the triangle before the bad group survived, else -1.
    EXPECT_EQ(Load(c.file, &lines), kept ? 6 : -1);
    EXPECT_EQ(ObjectCount, 6 + kept);
    EXPECT_EQ(ModelData->ModelPtr, 7 + kept);
    EXPECT_EQ(ModelData->ModelPos, 7 + kept);
    // Each kept triangle adds 3 vertices and 1 face. With kept = 1 that gives VertexPos 86 and
    // FacePos 50.
    EXPECT_EQ(ModelData->VertexPos, 83 + 3 * kept);
    EXPECT_EQ(ModelData->FacePos, 49 + kept);
    EXPECT_EQ(FaceCount, 49 + kept);
    EXPECT_EQ(ColorCount, 9);
    ExpectFreeFrom(6 + kept, 83 + 3 * kept, 49 + kept);
    // One line about the file (after the group's own line), then "OK" when a
    // model was kept, unless the file ended inside a field.
    std::vector<std::string> rest;
    for (const std::string& l : lines)
      if (l.rfind("Group", 0) != 0) rest.push_back(l);
    ASSERT_FALSE(rest.empty());
    // A line starting "Model file " means a value was refused. Otherwise the file ended inside a
    // field and the stream error is printed.
    const bool refused = rest[0].rfind("Model file ", 0) == 0;
    EXPECT_TRUE(refused || rest[0].rfind("Error reading from stream: ", 0) == 0) << rest[0];
    // "OK" follows only when a model was kept and the failure was a refusal. In the case "group
    // name longer than the file", the name length 5000 runs past the end, giving a stream error
    // and so no "OK", even though the triangle is kept.
    ASSERT_EQ(rest.size(), 1u + (kept && refused));
    if (rest.size() > 1) {
      EXPECT_EQ(rest[1], "OK");
    }
    // The next load goes to the right slot.
    EXPECT_EQ(Load(Header() + Form() + Cols({{255, 0, 0, 255}}) + Triangle("next")), 6 + kept);
    EXPECT_EQ(GetModel(6 + kept)->VertexStart, 83 + 3 * kept);
  }
}

// Where the reader ends without a message, a model it leaves open is dropped
// quietly: the store is as before and only "OK" for what was completed.
TEST_F(ModelFile, ModelsLeftOpenAreDroppedQuietly) {
  const Bytes start = Header() + Form() + Cols({{255, 0, 0, 255}});
  const Bytes verts = Vert({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  struct Case {
    const char* what;
    Bytes file;
    int32_t kept;
  };
  const Case cases[] = {
      {"open at the end", start + Name("a") + verts, 0},
      {"open at the end after a model", start + Triangle("t") + Name("a") + verts, 1},
      {"open when the file ends inside a chunk id", start + Name("a") + verts + Bytes().raw("fa"), 0},
      {"open when the form type comes again", start + Name("a") + verts + Bytes().raw("PLYM").i32(0), 0},
      {"open at a form of version 0", start + Triangle("t") + Name("a") + Form(0) + verts, 1},
  };
  // Reading also stops without a message at PLYM met again and at a form of version 0. The open
  // model is dropped, and a triangle completed earlier stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModelsUnit();
    std::vector<std::string> lines;
    EXPECT_EQ(Load(c.file, &lines), c.kept ? 6 : -1);
    EXPECT_EQ(lines, c.kept ? std::vector<std::string>{"OK"} : std::vector<std::string>{});
    EXPECT_EQ(ObjectCount, 6 + c.kept);
    EXPECT_EQ(ModelData->ModelPtr, 7 + c.kept);
    EXPECT_EQ(ModelData->VertexPos, 83 + 3 * c.kept);
    ExpectFreeFrom(6 + c.kept, 83 + 3 * c.kept, 49 + c.kept);
  }
}

// A colour list that meets the full palette prints one line for the file.
TEST_F(ModelFile, FullPaletteIsReportedOncePerFile) {
  // Fills every remaining palette entry, so each colour in the file below has to be given an
  // existing entry.
  for (int32_t i = ColorCount; i < MaxColors; ++i) AddColor(i, 0, 0, 255);
  std::vector<RGBA> colours;
  for (int32_t k = 0; k < 1809; ++k) colours.push_back({k % 256, 1, 2, 255});
  std::vector<std::string> lines;
  // 1809 colours lead to one line naming the first colour and counting the other 1808, not one
  // line per colour.
  EXPECT_EQ(Load(Header() + Form() + Cols(colours) + Triangle("t", 1808), &lines), 6);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Palette full: colour 0,1,2,255 given entry ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("(and 1808 more colours)"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "OK");
  // ColorCount ends at MaxColors; no entry is added past it.
  EXPECT_EQ(ColorCount, MaxColors);
}

TEST_F(ModelFile, ChunksWithoutAnOpenModelAreSkipped) {
  Bytes file = Header() + Form() + Cols({{255, 0, 0, 255}});
  // These chunks come before any name chunk, so no model is open and each one is skipped. The
  // vertex (5, 5, 5) is never stored.
  file += AnimChunk(std::vector<Anim>(5));
  file += Mat2(Material());
  file += Vert({{5, 5, 5}});
  file += Face({{0, 0, 0, 0, 0, 0}});
  file += Triangle("a");
  file += Mat1(Material());  // after the model is complete
  EXPECT_EQ(Load(file), 6);
  EXPECT_EQ(GetModel(6)->VertexStart, 83);
  // Slot 83 holds the triangle's first corner, not the skipped vertex.
  EXPECT_EQ(Vertexes[83].x, 0.0f);
  EXPECT_EQ(ObjectCount, 7);
}

TEST_F(ModelFile, ANewModelDropsTheOpenOne) {
  std::vector<std::string> lines;
  // The name chunk of "b" drops the model "open" together with its one vertex.
  const Bytes file = Header() + Form() + Cols({{255, 0, 0, 255}}) + Name("open") + Vert({{9, 9, 9}}) + Triangle("b");
  ASSERT_EQ(Load(file, &lines), 6);
  EXPECT_EQ(GetModel(6)->name, u"b");
  EXPECT_EQ(GetModel(6)->VertexStart, 83);
  EXPECT_EQ(Vertexes[83].x, 0.0f);
  // The three vertices of "b" fill 83 to 85, so VertexPos is 86.
  EXPECT_EQ(ModelData->VertexPos, 86);
  EXPECT_EQ(lines, std::vector<std::string>{"OK"});
}

TEST_F(ModelFile, ShortFilesKeepWhatWasComplete) {
  const Bytes good = Header() + Form() + Cols({{255, 0, 0, 255}}) + Triangle("a");
  const Bytes second = Triangle("b");
  // Where the chunks of the second model begin.
  const size_t nameEnd = Name("b").size(), vertEnd = nameEnd + Vert({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).size();
  for (size_t cut = 1; cut < second.size(); ++cut) {
    SCOPED_TRACE(cut);
    ResetModelsUnit();
    const Bytes file = good + Bytes().raw(second.b.substr(0, cut));
    std::vector<std::string> lines;
    const String path = Write("short.3do", file);
    {
      CapturePrint out;
      EXPECT_EQ(ModelData->LoadModel(path), 6);
      lines = out.lines;
    }
    EXPECT_EQ(ObjectCount, 7);
    EXPECT_EQ(ModelData->ModelPtr, 8);
    EXPECT_EQ(ModelData->VertexPos, 86);
    ExpectFreeFrom(7, 86, 50);
    // Ending at or inside a chunk id is the end of the file; ending inside a
    // field is an error, and a file that ended in an error is not "OK".
    const size_t chunkStart = cut >= vertEnd ? vertEnd : cut >= nameEnd ? nameEnd : 0;
    if (cut - chunkStart < 4) {
      EXPECT_EQ(lines, std::vector<std::string>{"OK"});
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{"Error reading from stream: " + Utf8(path)});
    }
    // Whatever the cut, the next load goes to slot 7, right after the kept triangle.
    EXPECT_EQ(Load(good), 7);
  }
  // Inside the header at the start.
  std::vector<std::string> lines;
  // "RIFF" and one byte of the size field, so the header itself ends inside a field.
  const String path = Write("tiny.3do", Bytes().raw("RIFF").u8(1));
  CapturePrint out;
  EXPECT_EQ(ModelData->LoadModel(path), -1);
  EXPECT_EQ(out.lines, std::vector<std::string>{"Error reading from stream: " + Utf8(path)});
}

TEST_F(ModelFile, FortyObjectsAtMost) {
  Bytes file = Header() + Form() + Cols({{255, 0, 0, 255}});
  // 41 triangles, of which only the first 40 are read. The last slot is 6 + 39 and ObjectCount is
  // 46.
  for (int i = 0; i < 41; ++i) file += Triangle("t" + std::to_string(i));
  std::vector<std::string> lines;
  EXPECT_EQ(Load(file, &lines), 6 + 39);
  EXPECT_EQ(ObjectCount, 6 + 40);
  ASSERT_EQ(lines.size(), 2u);
  // Two lines are printed, and the first one names the limit of 40.
  EXPECT_NE(lines[0].find("40"), std::string::npos);
}

}  // namespace

// ---- the demo's model files -------------------------------------------------------------

namespace demo_files {

// Doubles, so the sums of products below lose less precision than the float store.
struct G {
  double x, y, z;
};
// A corner as OpenGL receives it: z negated.
G Sent(int32_t v) { return {Vertexes[v].x, Vertexes[v].y, -static_cast<double>(Vertexes[v].z)}; }
G Minus(G a, G b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Right-handed cross product, e.g. Cross({1, 0, 0}, {0, 1, 0}) gives {0, 0, 1}.
G Cross(G a, G b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(G a, G b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Closed, consistently wound, outside (or, inward, inside) facing front
// once mirrored, no zero-area triangles.
void ExpectClosed(int32_t slot, bool inward = false) {
  const TModel& m = *GetModel(slot);
  SCOPED_TRACE(Utf8(m.name));
  // Counts each directed edge in the winding order of its triangle.
  std::map<std::pair<int32_t, int32_t>, int> edges;
  double volume = 0;
  for (int32_t f = m.FaceStart; f <= m.FaceEnd; ++f) {
    const TFaceVertex& t = FaceVerts[f];
    for (int32_t v : {t.v1, t.v2, t.v3}) {
      ASSERT_GE(v, m.VertexStart);
      ASSERT_LE(v, m.VertexEnd);
    }
    const G a = Sent(t.v1), b = Sent(t.v2), c = Sent(t.v3);
    const G n = Cross(Minus(b, a), Minus(c, a));
    // The cross product's length is twice the triangle's area, and it must exceed 1e-6.
    EXPECT_GT(std::sqrt(Dot(n, n)), 1e-6) << "triangle " << f;
    // Adds the signed volume of the tetrahedron the triangle forms with the origin. Over a closed
    // mesh the sum is the enclosed volume, wherever the origin lies. It is positive when the
    // triangles wind counter-clockwise seen from outside.
    volume += Dot(a, Cross(b, c)) / 6;
    ++edges[{t.v1, t.v2}];
    ++edges[{t.v2, t.v3}];
    ++edges[{t.v3, t.v1}];
  }
  // Each directed edge must occur once and its reverse must exist. So every edge is shared by
  // exactly two triangles that run it in opposite directions: the mesh is closed and consistently
  // wound.
  for (const auto& [e, count] : edges) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(edges.count({e.second, e.first}), 1u) << "open edge " << e.first << "-" << e.second;
  }
  if (inward)
    EXPECT_LT(volume, 0);  // counter-clockwise seen from inside
  else
    EXPECT_GT(volume, 0);  // counter-clockwise seen from outside
}

void ExpectPaletteAtLeast(int32_t slot, int32_t lowest) {
  const TModel& m = *GetModel(slot);
  // Checks each corner colour of each face, on channels 0 to 2 only; alpha is not checked.
  for (int32_t f = m.FaceStart; f <= m.FaceEnd; ++f)
    for (int32_t c : {FaceCols[f].col1, FaceCols[f].col2, FaceCols[f].col3})
      for (int k = 0; k < 3; ++k) EXPECT_GE(ColorBytes(Colors[c])[k], lowest) << Utf8(m.name);
}

struct Extent {
  // The starting values of ±1e9 make the first vertex set both ends. A model with no vertices
  // keeps them.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
};
Extent Bounds(int32_t slot) {
  const TModel& m = *GetModel(slot);
  Extent e;
  // VertexEnd is inclusive.
  for (int32_t v = m.VertexStart; v <= m.VertexEnd; ++v) {
    const float p[3] = {Vertexes[v].x, Vertexes[v].y, Vertexes[v].z};
    for (int k = 0; k < 3; ++k) {
      e.lo[k] = std::min(e.lo[k], p[k]);
      e.hi[k] = std::max(e.hi[k], p[k]);
    }
  }
  return e;
}

}  // namespace demo_files

TEST_F(ModelFile, TheDemoFilesLoadInOrder) {
  using namespace demo_files;
  const char* names[] = {"ship mine.3do",  "ship lazer.3do", "test-tree.3do",     "test-flats.3do", "test-light.3do",
                         "test-test.3do", "test-alpha.3do", "test-material.3do", "test-thing.3do"};
  // TEST_BUILD_DIR is a string literal joined to the folder path at compile time.
  const String dir = FromUtf8(TEST_BUILD_DIR "/resources/models/");
  int32_t slot[9];
  CapturePrint out;
  // The files load in one sequence, so each slot depends on everything loaded before it.
  for (int i = 0; i < 9; ++i) slot[i] = ModelData->LoadModel(dir + FromUtf8(names[i]));
  EXPECT_EQ(out.lines, (std::vector<std::string>{"OK", "OK", "Group4 objects=2", "OK", "OK", "OK", "OK", "OK", "OK",
                                                 "Group4 objects=6", "OK"}));
  // The tree group at 10 follows its two objects at 8 and 9. The thing group at 19 follows the
  // three objects at 16 to 18, which makes ObjectCount 20.
  const int32_t want[9] = {6, 7, 10, 11, 12, 13, 14, 15, 19};
  for (int i = 0; i < 9; ++i) ASSERT_EQ(slot[i], want[i]) << names[i];
  ASSERT_EQ(ObjectCount, 20);
  // Well inside the store.
  EXPECT_LT(ModelData->VertexPos, 2000);
  EXPECT_LT(ModelData->FacePos, 2000);
  EXPECT_LT(ColorCount, 60);

  // The light orb is seen from inside as well as from outside: wound
  // inward, its far side is drawn either way.
  for (int32_t s = 6; s < ObjectCount; ++s)
    if (GetModel(s)->nType == ModelObject) ExpectClosed(s, s == slot[4]);

  // The ship: a few units long, its nose along the way the demo flies it.
  const Extent ship = Bounds(slot[0]);
  EXPECT_GT(ship.hi[0] - ship.lo[0], 2.5f);
  EXPECT_LT(ship.hi[0] - ship.lo[0], 6.0f);
  vector3d heading;
  // Turns (1, 0, 0) by the same angles (0, 90, 0) that the model transform below receives.
  XYZRotate(heading, vector3d{1, 0, 0}, 0, 0 + 90, 0);  // the flight direction at heading 0
  // Fills RVertexes with the ship's corners turned by those angles.
  TransformRotateScaleModel(slot[0], 0, 0, 0, 0, 0 + 90, 0, 1, 1, 1);
  const TModel& s = *GetModel(slot[0]);
  int32_t front = s.VertexStart;
  // The front corner is the one with the largest projection onto the heading in the x-z plane.
  for (int32_t v = s.VertexStart; v <= s.VertexEnd; ++v)
    if (RVertexes[v].x * heading.x + RVertexes[v].z * heading.z >
        RVertexes[front].x * heading.x + RVertexes[front].z * heading.z)
      front = v;
  // Before rotation, that corner sits at the ship's largest x and at height 0.
  EXPECT_EQ(Vertexes[front].x, ship.hi[0]);  // the nose tip leads
  EXPECT_EQ(Vertexes[front].y, 0.0f);

  // The laser bolt: thin and short.
  const Extent bolt = Bounds(slot[1]);
  EXPECT_LT(bolt.hi[0] - bolt.lo[0], 1.5f);
  for (int k : {1, 2}) EXPECT_LT(bolt.hi[k] - bolt.lo[k], 0.2f);

  // The tree: trunk first, leaves second, near white.
  const TModel& tree = *GetModel(slot[2]);
  ASSERT_EQ(tree.nType, ModelGroup);
  // A GroupObjectCount of 1 means entries 0 and 1 are in use.
  EXPECT_EQ(tree.GroupObjectCount, 1);
  ASSERT_TRUE(tree.GroupObjects[0] && tree.GroupObjects[1]);
  const int32_t trunk = tree.GroupObjects[0]->Model, leaves = tree.GroupObjects[1]->Model;
  // The trunk reaches lower than the leaves and is narrower along x.
  EXPECT_LT(Bounds(trunk).lo[1], Bounds(leaves).lo[1]);
  EXPECT_LT(Bounds(trunk).hi[0] - Bounds(trunk).lo[0], Bounds(leaves).hi[0] - Bounds(leaves).lo[0]);
  ExpectPaletteAtLeast(trunk, 200);
  ExpectPaletteAtLeast(leaves, 200);

  // The light orb: a sphere of radius 1 about the origin.
  const TModel& orb = *GetModel(slot[4]);
  for (int32_t v = orb.VertexStart; v <= orb.VertexEnd; ++v) {
    const TVertexSel& p = Vertexes[v];
    // Every corner lies at distance 1 from the origin, within 1e-5.
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0, 1e-5);
  }

  // The five the demo only loads use the rest of the format.
  EXPECT_NE(ReadAll(dir + u"test-flats.3do").find("mat1"), std::string::npos);
  EXPECT_EQ(ReadAll(dir + u"test-flats.3do").find("mat2"), std::string::npos);
  EXPECT_EQ(GetModel(slot[3])->castShadow, 0);
  ASSERT_TRUE(GetModel(slot[5])->AnimModel[0]);
  EXPECT_GT(GetModel(slot[5])->AnimModel[0]->speed, 0);
  const TModel& alpha = *GetModel(slot[6]);
  EXPECT_LT(alpha.alpha, 1.0f);
  // The first face's first colour has an alpha below 255.
  EXPECT_LT(ColorBytes(Colors[FaceCols[alpha.FaceStart].col1])[3], 255);
  const TModel& gem = *GetModel(slot[7]);
  EXPECT_NE(gem.reflect, 0);
  EXPECT_NE(gem.shine, 0);
  EXPECT_NE(gem.material, 0);
  ASSERT_EQ(GetModel(slot[8])->nType, ModelGroup);
  // The fourth instance of the thing group must carry a non-zero animation speed.
  const auto& member = GetModel(slot[8])->GroupObjects[3];
  ASSERT_TRUE(member && member->AnimGroup[0]);
  EXPECT_NE(member->AnimGroup[0]->fSpeed, 0.0f);
}
