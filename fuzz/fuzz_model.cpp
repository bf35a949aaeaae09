// Reads arbitrary bytes as a model file and checks that the store stays sound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files.h"
#include "fuzzhelp.h"
#include "models.h"

namespace {

// Four triangles over four points; each face's last three numbers pick one of the two colours, and
// r makes the two prisms differ.
int32_t BuildPrism(const char* name, int32_t r) {
  TBuildModel m;
  m.name = S(name);
  m.colors = {{r, 40, 60, 255}, {250, 250, 250, 128}};
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  m.faces = {{0, 2, 1, 0, 0, 0}, {0, 1, 3, 1, 1, 1}, {0, 3, 2, 0, 1, 0}, {1, 2, 3, 1, 0, 1}};
  return BuildObjectModel(*ModelData, m);
}

// These models enter the live store; the caller resets it afterwards. The group uses the prism
// twice, once moved, and gives the other member an animation entry; the empty group covers zero
// members.
void WriteSeeds(const std::string& dir) {
  const String d = FromUtf8(dir) + u"/";
  const int32_t a = BuildPrism("prism", 200);
  TModel& pa = *GetModel(a);
  pa.AnimModel[1]->speed = 2;
  pa.AnimModel[1]->fSpeed = 0.5f;
  pa.AnimModel[1]->send = 10;
  pa.alpha = 0.5f;
  pa.reflect = 3;
  SaveModel(a, d + u"object");
  const int32_t b = BuildPrism("other", 100);
  TGroup one, two, three;
  one.Model = a;
  two.Model = b;
  two.AnimGroup[0].emplace().fSpeed = 1.5f;
  three.Model = a;
  three.Move = TVertex(1, 2, 3);
  SaveModel(BuildGroupModel(*ModelData, u"group", {one, two, three}), d + u"group");
  SaveModel(BuildGroupModel(*ModelData, u"empty", {}), d + u"emptygroup");
}

// Everything the reader left must be usable by the renderer and the writer.
void CheckStore() {
  // The next slot lies one past the last model, and the two cursors agree.
  FuzzCheck(ModelData->ModelPtr - 1 == ObjectCount && ModelData->ModelPos == ModelData->ModelPtr);
  FuzzCheck(ModelData->VertexPos >= 0 && ModelData->VertexPos <= MaxVertexes);
  FuzzCheck(ModelData->FacePos >= 0 && ModelData->FacePos <= MaxFaces && FaceCount == ModelData->FacePos);
  FuzzCheck(ColorCount >= 0 && ColorCount <= MaxColors);
  for (int32_t s = 0; s < MaxModels; ++s) {
    const TModel* m = GetModel(s);
    // Slots below ObjectCount each hold a model; none above does.
    FuzzCheck((m != nullptr) == (s < ObjectCount));
    if (!m) continue;
    FuzzCheck(ModelRangesValid(*m));
    if (m->nType == ModelObject) {
      // An object's ranges lie in the filled part of the shared tables.
      FuzzCheck(m->VertexEnd < ModelData->VertexPos && m->FaceEnd < ModelData->FacePos);
      for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
        const TFaceVertex& t = FaceVerts[f];
        // Faces point only into their own object's vertices and into the colour table.
        for (int32_t v : {t.v1, t.v2, t.v3}) FuzzCheck(v >= m->VertexStart && v <= m->VertexEnd);
        const TFaceColor& c = FaceCols[f];
        for (int32_t p : {c.col1, c.col2, c.col3}) FuzzCheck(p >= 0 && p < ColorCount);
      }
      for (const auto& anim : m->AnimModel) FuzzCheck(anim.has_value());
    } else {
      FuzzCheck(m->nType == ModelGroup);
      for (const auto& g : m->GroupObjects) {
        if (!g) continue;
        const TModel* o = GetModel(g->Model);
        // Members name objects stored earlier, so no group holds a group or itself.
        FuzzCheck(o && o->nType == ModelObject && g->Model < s);
        for (const auto& anim : g->AnimGroup) FuzzCheck(anim.has_value());
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPrintHook([](const std::string&) {});
  KeepCurrentFolder keep;
  InitModelsUnit();
  if (const char* dir = std::getenv("FUZZ_WRITE_SEEDS")) {
    WriteSeeds(dir);
    // The stored seeds are dropped so runs start from an empty store.
    ResetModelsUnit();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InputFile input("fuzz_model", ".3do", data, size);
  // A fresh store now and then, so that loads keep finding room.
  if (ObjectCount > MaxModels / 2 || ModelData->VertexPos > MaxVertexes / 2 || ModelData->FacePos > MaxFaces / 2 ||
      ColorCount > MaxColors - 20)
    ResetModelsUnit();
  const int32_t before = ObjectCount;
  const int32_t slot = ModelData->LoadModel(FromSystemName(input.path()));
  // A load either fails with NoModel or returns a new slot: with 5 models before, a slot from 5 up
  // to the new count.
  FuzzCheck(slot == NoModel || (slot >= before && slot < ObjectCount));
  CheckStore();
  return 0;
}
