/*
 * Unit tests for TGLEntity, a store that hands out integer handles into a fixed table of TEntity
 * records. The store keeps a current entity that most setters act on, and it links entities into a
 * model list and, on each Update, an on-screen list. Recording camera and shader stubs capture the
 * calls the store forwards as strings, so most tests need no GL. Table-driven tests walk each
 * setter across ordinary, world and camera entities, and walk Update through window tests, wrap
 * copies and collision flags. The terrain tests fix the clock hook so the random draws can be
 * replayed, and the last fixture checks matrices and pixels in a live GL context.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gltest.h"
#include "mglentity.h"
#include "runtime.h"
#include "tempdir.h"

namespace {

// Formats a call as name(a,b,...) with %g, so SetView(800, 640, 2) records as
// "SetView(800,640,2)". Floats are promoted to double and print with up to six significant digits,
// so 22.25 stays "22.25" and a negative zero prints as "-0".
std::string Call(const char* name, std::initializer_list<double> args) {
  std::string s = name;
  s += "(";
  bool first = true;
  for (double a : args) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%g", first ? "" : ",", a);
    s += buf;
    first = false;
  }
  return s + ")";
}

// A camera that records the calls the store makes and touches no GL.
class RecordingCamera : public TGLCamera {
 public:
  // One string per forwarded call, in call order; tests clear it before the step they check.
  std::vector<std::string> calls;
  // Records the call and also stores the view type in the inherited ViewType, so the stub reflects
  // the last view applied while touching no GL.
  int32_t SetView(float w, float h, int32_t type) override {
    calls.push_back(Call("SetView", {w, h, double(type)}));
    ViewType = type;
    return 0;
  }
  int32_t setFromView(float w, float h, float ex, float ey, float ez, float lx, float ly,
                      float lz) override {
    calls.push_back(Call("setFromView", {w, h, ex, ey, ez, lx, ly, lz}));
    return 0;
  }
  int32_t SetEye(float x, float y, float z) override {
    calls.push_back(Call("SetEye", {x, y, z}));
    return 0;
  }
  int32_t SetLookat(float x, float y, float z) override {
    calls.push_back(Call("SetLookat", {x, y, z}));
    return 0;
  }
  int32_t Move(float dx, float dy, float dz) override {
    calls.push_back(Call("Move", {dx, dy, dz}));
    return 0;
  }
  int32_t SetCamera(float ex, float ey, float ez, float lx, float ly, float lz) override {
    calls.push_back(Call("SetCamera", {ex, ey, ez, lx, ly, lz}));
    return 0;
  }
  int32_t SetDifferences() override {
    calls.push_back("SetDifferences()");
    return 0;
  }
  int32_t SetCamView(int32_t type, int32_t distance) override {
    calls.push_back(Call("SetCamView", {double(type), double(distance)}));
    return 0;
  }
  int32_t LookatXYRotate(float a, float b) override {
    calls.push_back(Call("LookatXYRotate", {a, b}));
    return 0;
  }
  int32_t UserInput(int32_t a, int32_t b) override {
    calls.push_back(Call("UserInput", {double(a), double(b)}));
    return 0;
  }
  // Joins the recorded calls with single spaces and gives "" when nothing was called, which is
  // what table rows expect for kinds that must not reach the camera.
  std::string Joined() const {
    std::string s;
    for (const auto& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }
};

// Captures each four-float uniform as name(x,y,z,w); the fourth value shows whether the store sent
// a power or a fixed 1.
class RecordingShader : public TGLShader {
 public:
  std::vector<std::string> calls;
  int32_t setUniformFloat4(const String& name, float x, float y, float z, float w) override {
    calls.push_back(Call(Utf8(name).c_str(), {x, y, z, w}));
    return 1;
  }
};

// A store with 800 x 640 and a recording camera in slot 0.
struct Store {
  TGLEntity s;
  // Non-owning pointer to the recorder, valid only while s.camera[0] still holds it.
  RecordingCamera* cam;
  // The recorder is installed after Init and SetScreenSize, so every later slot-0 camera call
  // lands on it and carries the 800 x 640 size seen in the recorded SetView strings.
  Store() {
    s.Init();
    s.SetScreenSize(800, 640);
    auto c = std::make_unique<RecordingCamera>();
    cam = c.get();
    s.camera[0] = std::move(c);
  }
  // Dereferences the slot with no check, so h must be a handle the store has handed out.
  TEntity& E(int32_t h) { return *s.data[h]; }
};

struct V3 {
  float x, y, z;
  // Exact float comparison; the expected values are exactly representable or are computed the same
  // way the store computes them.
  bool operator==(const V3& o) const { return x == o.x && y == o.y && z == o.z; }
};
// Lets gtest print V3 values in failure messages.
std::ostream& operator<<(std::ostream& os, const V3& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
V3 Pos(const TEntity& e) { return {e.xPos, e.yPos, e.zPos}; }
V3 Look(const TEntity& e) { return {e.xLookat, e.yLookat, e.zLookat}; }
V3 World(const TGLEntity& s) { return {s.worldX, s.worldY, s.worldZ}; }

// Follows modelHead through nxt. The size bound stops after MaxEntities + 1 entries, so a cycle
// shows up as a mismatch instead of an endless loop.
std::vector<int32_t> ModelList(const TGLEntity& s) {
  std::vector<int32_t> out;
  for (int32_t h = s.modelHead; h != -1 && out.size() <= MaxEntities; h = s.data[h]->nxt) out.push_back(h);
  return out;
}

// Same bounded walk over the on-screen list that Update builds through OnScreenHead and
// onScreenNxt.
std::vector<int32_t> OnScreenList(const TGLEntity& s) {
  std::vector<int32_t> out;
  for (int32_t h = s.OnScreenHead; h != -1 && out.size() <= MaxEntities; h = s.data[h]->onScreenNxt)
    out.push_back(h);
  return out;
}

}  // namespace

// Even without Init, Add hands out 0, 1, 2 ... in order, stores the kind both in link and in the
// record, and makes each new entity current.
TEST(EntityAdd, HandlesInOrderEachCurrent) {
  TGLEntity s;
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.Add(EntityModel), i);
    EXPECT_EQ(s.currentEntity, i);
    EXPECT_EQ(s.link[i], EntityModel);
    EXPECT_EQ(s.data[i]->nType, EntityModel);
  }
  // Defaults a new record starts with: live, in the world, scale 0, power2 1 and not on the
  // on-screen list.
  const TEntity& e = *s.data[0];
  EXPECT_EQ(e.live, 1);
  EXPECT_EQ(e.inWorld, 1);
  EXPECT_EQ(e.scale, 0);
  EXPECT_EQ(e.power2, 1);
  EXPECT_EQ(e.onScreenNxt, -1);
}

// After Init, link[1999] is -1. Add(0) writes kind 0 into link[0], which leaves slot 0 open, so
// the next Add returns 0 again and reuses the same record object, keeping the xPos set in between.
TEST(EntityAdd, KindZeroLeavesSlotFreeAndRecordReused) {
  TGLEntity s;
  s.Init();
  EXPECT_EQ(s.link[1999], -1);
  EXPECT_EQ(s.Add(0), 0);
  EXPECT_EQ(s.link[0], 0);
  s.SetPos(4, 5, 6);
  TEntity* record = s.data[0].get();
  EXPECT_EQ(s.Add(EntityModel), 0);
  EXPECT_EQ(s.data[0].get(), record);
  EXPECT_EQ(s.data[0]->xPos, 4);
  EXPECT_EQ(s.Add(EntityModel), 1);
}

TEST(EntityAdd, ModelListMembershipByKind) {
  struct Case {
    int32_t kind;
    bool joins;
  } cases[] = {{EntityModel, true},        {EntityLight, true},       {EntityCamera, true},
               {EntityAmbientLight, false}, {EntityFauxLight, true},   {EntityWorld, false},
               {EntityTerrain, true},       {EntityShadow, false},     {EntityStaticModel, false},
               {42, false}};
  // The Store supplies a camera so camera entities can be added. Of the ten kinds, handles 0, 1,
  // 2, 4 and 6 join, so the expected list is {0,1,2,4,6}, the tail is 6 and the second member's
  // prev is 0.
  Store st;
  std::vector<int32_t> expect;
  for (const Case& c : cases) {
    const int32_t h = st.s.Add(c.kind);
    if (c.joins) expect.push_back(h);
  }
  EXPECT_EQ(ModelList(st.s), expect);
  EXPECT_EQ(st.s.modelTail, expect.back());
  EXPECT_EQ(st.s.data[expect[1]]->prev, expect[0]);
  // The faux light joins the model list, while fauxHead stays -1.
  EXPECT_EQ(st.s.fauxHead, -1);
}

TEST(EntityAdd, ConvenienceAdders) {
  Store st;
  TGLEntity& s = st.s;
  const int32_t shadow = s.AddShadow(0.3f, 0.3f, 0.3f);
  const TEntity& sh = st.E(shadow);
  EXPECT_EQ(sh.nType, EntityShadow);
  EXPECT_EQ((V3{sh.red, sh.green, sh.blue}), (V3{0.3f, 0.3f, 0.3f}));
  EXPECT_EQ(sh.power, 0);
  // SetShaderColor sends the current entity's colour with its power as w, here the shadow's (0.3,
  // 0.3, 0.3) and 0. SetShaderColorDirect sends the given colour with w fixed at 1.
  RecordingShader prog;
  s.SetShaderColor(prog, S("ShadowColor"));
  s.SetShaderColorDirect(prog, S("x"), 1, 2, 3);
  ASSERT_EQ(prog.calls.size(), 2u);
  EXPECT_EQ(prog.calls[0], Call("ShadowColor", {0.3f, 0.3f, 0.3f, 0}));
  EXPECT_EQ(prog.calls[1], Call("x", {1, 2, 3, 1}));

  const int32_t amb = s.AddAmbientLight(0.1f, 0.2f, 0.3f, 0.5f);
  EXPECT_EQ(st.E(amb).nType, EntityAmbientLight);
  EXPECT_EQ(st.E(amb).power, 0.5f);

  // Checked fields: data1 6, position (2, 0, -9), scale 1.5 and power 3.
  const int32_t faux = s.AddFauxLight(6, 2, 0, -9, 1.5f, 1, 0, 0, 3);
  const TEntity& f = st.E(faux);
  EXPECT_EQ(f.nType, EntityFauxLight);
  EXPECT_EQ(f.data1, 6);
  EXPECT_EQ(f.scale, 1.5f);
  EXPECT_EQ(Pos(f), (V3{2, 0, -9}));
  EXPECT_EQ(f.power, 3);

  // Both model adders take the same argument order (data1, position, rotation, scale) and differ
  // only in the kind stored.
  for (bool isStatic : {true, false}) {
    const int32_t h = isStatic ? s.AddStaticModel(5, 1, 2, 3, 10, 20, 30, 0.6f)
                               : s.AddModel(5, 1, 2, 3, 10, 20, 30, 0.6f);
    const TEntity& m = st.E(h);
    EXPECT_EQ(m.nType, isStatic ? EntityStaticModel : EntityModel);
    EXPECT_EQ(m.data1, 5);
    EXPECT_EQ(Pos(m), (V3{1, 2, 3}));
    EXPECT_EQ((V3{m.xRot, m.yRot, m.zRot}), (V3{10, 20, 30}));
    EXPECT_EQ(m.scale, 0.6f);
    EXPECT_EQ(s.currentEntity, h);
  }
  // AddWorld also writes the store's own world position.
  const int32_t world = s.AddWorld(7, 8, 9);
  EXPECT_EQ(st.E(world).nType, EntityWorld);
  EXPECT_EQ(World(s), (V3{7, 8, 9}));
}

// A table filled only with static models leaves modelHead at -1. Each refused Add returns -1 and
// the two refusals print two lines in total, while the current entity stays 17.
TEST(EntityAdd, FullTableRefusesWithOneLine) {
  TGLEntity s;
  for (int32_t i = 0; i < MaxEntities; ++i) ASSERT_EQ(s.Add(EntityStaticModel), i);
  s.SetCurrent(17);
  CapturePrint out;
  EXPECT_EQ(s.Add(EntityModel), -1);
  EXPECT_EQ(s.AddShadow(1, 1, 1), -1);
  EXPECT_EQ(out.lines.size(), 2u);
  EXPECT_EQ(s.currentEntity, 17);
  EXPECT_EQ(s.data[17]->red, 1);
  EXPECT_EQ(s.modelHead, -1);
}

// On a fresh store, setters ignore the missing record, getters return 0, and Draw ignores handles
// 0, -3 and MaxEntities.
TEST(EntityHandles, InvalidHandlesDoNothing) {
  TGLEntity s;
  // Fresh store: no record at all.
  s.SetPos(1, 2, 3);
  s.SetColor(1, 1, 1, 1);
  EXPECT_EQ(s.GetPosX(), 0);
  EXPECT_EQ(s.GetLive(), 0);
  EXPECT_EQ(s.GetCollideTerrain(), 0);
  s.Draw(0);
  s.Draw(-3);
  s.Draw(MaxEntities);

  const int32_t a = s.Add(EntityModel);
  s.SetPos(1, 2, 3);
  // An out-of-range handle and a never-issued handle both leave the current entity unchanged.
  s.SetCurrent(5000);
  EXPECT_EQ(s.currentEntity, a);
  s.SetCurrent(7);  // never handed out
  EXPECT_EQ(s.currentEntity, a);
  // The from-entity setters ignore invalid sources, so a keeps its position and its zero look-at
  // point.
  s.SetLookatPosFromEntity(9);
  s.SetPosFromEntity(-1);
  s.SetFromEntity(MaxEntities);
  s.SetLookatFromEntity(300);
  EXPECT_EQ(Pos(*s.data[a]), (V3{1, 2, 3}));
  EXPECT_EQ(Look(*s.data[a]), (V3{0, 0, 0}));
  // AddToModelList ignores out-of-range handles and handles not yet issued.
  s.AddToModelList(2500);
  s.AddToModelList(-1);
  s.AddToModelList(12);
  // Linking an entity twice would make a cycle.
  const int32_t b = s.Add(EntityModel);
  // a and b already joined the list in Add, so adding them again changes nothing. The static model
  // c joins on its first add and its second add is ignored.
  s.AddToModelList(a);
  s.AddToModelList(b);
  EXPECT_EQ(ModelList(s), (std::vector<int32_t>{a, b}));
  const int32_t c = s.Add(EntityStaticModel);
  s.AddToModelList(c);
  s.AddToModelList(c);
  EXPECT_EQ(ModelList(s), (std::vector<int32_t>{a, b, c}));
  // Update must walk the lists built above without looping.
  s.Update(0, 0, 0, 0, -22, 22, -5, 40, 200);
}

TEST(EntitySelect, CurrentAndCameraSlots) {
  Store st;
  TGLEntity& s = st.s;
  // SetModel leaves a light's data1 at 0, and SetCurrent(-5) keeps handle 0 current.
  const int32_t light = s.Add(EntityLight);
  s.SetModel(7);
  EXPECT_EQ(st.E(light).data1, 0);
  s.SetCurrent(-5);
  EXPECT_EQ(s.currentEntity, 0);

  // Both camera entities take slot 0, and each Add applies the standard view through SetView on
  // the slot-0 recorder; no other slot gets a camera.
  const int32_t c1 = s.Add(EntityCamera);
  const int32_t c2 = s.Add(EntityCamera);
  EXPECT_EQ(st.E(c1).data1, 0);
  EXPECT_EQ(st.E(c2).data1, 0);
  EXPECT_EQ(s.cameraView[0], ViewTypeStandard);
  for (int32_t i = 1; i < MaxCameras; ++i) EXPECT_FALSE(s.camera[i]);
  EXPECT_EQ(st.cam->Joined(), "SetView(800,640,2) SetView(800,640,2)");

  // SetCamera rejects 8 and -1, leaving slot 0 selected and c2's data1 untouched.
  s.SetCamera(8);
  s.SetCamera(-1);
  EXPECT_EQ(s.currentCamera, 0);
  EXPECT_EQ(st.E(c2).data1, 0);
  auto three = std::make_unique<RecordingCamera>();
  RecordingCamera* cam3 = three.get();
  s.camera[3] = std::move(three);
  // Selecting an installed slot writes its number into the current entity's data1, and c2 is
  // current here. SetCameraView then stores the view per slot and applies it with the screen size.
  s.SetCamera(3);
  EXPECT_EQ(s.currentCamera, 3);
  EXPECT_EQ(st.E(c2).data1, 3);
  EXPECT_EQ(s.camera[3].get(), cam3);
  s.SetCameraView(1);
  EXPECT_EQ(s.cameraView[3], 1);
  EXPECT_EQ(cam3->Joined(), "SetView(800,640,1)");
  s.SetCamera(5);  // creates the camera of an empty slot
  EXPECT_TRUE(s.camera[5]);
  EXPECT_EQ(s.currentCamera, 5);

  // Selecting a camera entity takes its slot, copies the camera's points and
  // reapplies the slot's view.
  cam3->EyePosX = 1;
  cam3->EyePosY = 2;
  cam3->EyePosZ = 3;
  cam3->LookatPosZ = -4;
  // c1 is pointed at slot 3 by hand; selecting it switches the current camera to 3 and copies
  // cam3's eye and look-at into c1.
  st.E(c1).data1 = 3;
  s.SetCurrent(c1);
  EXPECT_EQ(s.currentCamera, 3);
  EXPECT_EQ(Pos(st.E(c1)), (V3{1, 2, 3}));
  EXPECT_EQ(Look(st.E(c1)), (V3{0, 0, -4}));
  EXPECT_EQ(cam3->calls.back(), "SetView(800,640,1)");

  // Camera-only operations do nothing for other kinds.
  s.SetCurrent(light);
  cam3->calls.clear();
  // With a light current, each of these returns before reaching the camera, and slot 3's stored
  // view stays 1.
  s.SetCameraView(0);
  s.SetDistanceFromLookat(10);
  s.SetLookatXZRotate(80, 90);
  s.UserInput(1, 1);
  EXPECT_TRUE(cam3->calls.empty());
  EXPECT_EQ(s.cameraView[3], 1);
  s.SetCurrent(c1);
  cam3->calls.clear();
  // With a camera current, SetCamView gets view type 1 and the distance 10.9 arrives as 10.
  // SetLookatXZRotate forwards to LookatXYRotate, and UserInput passes its arguments through.
  s.SetDistanceFromLookat(10.9f);
  s.SetLookatXZRotate(80, 90);
  s.UserInput(0, 1);
  EXPECT_EQ(cam3->Joined(), "SetCamView(1,10) LookatXYRotate(80,90) UserInput(0,1)");
}

// Each row names a setter and gives, for a model, a world entity and a camera entity, the expected
// target position, look-at point, store world position and camera calls.
TEST(EntitySetters, MatrixByKind) {
  struct Expect {
    V3 pos, look, world;
    std::string calls;
  };
  struct Row {
    const char* name;
    std::function<void(TGLEntity&, int32_t src)> op;
    Expect other, world, camera;
  };
  // Start values: the target sits at P looking at L, and the store world is at 0.5 on each axis.
  const V3 P{1, 2, 3}, L{4, 5, 6}, W0{0.5f, 0.5f, 0.5f};
  // Worked row, SetLookatPosHeightFromEntity with height 2. A model looks at the source (10,20,30)
  // raised to (10,22,30) and moves to that point plus its diff (1,2,3), giving (11,24,33). A world
  // entity only moves the store world there. A camera gets SetCamera with the look-at z negated,
  // (10,22,-30), and an eye equal to that point plus the camera diff (0.5,0.25,2), which is
  // (10.5,22.25,-28).
  const std::vector<Row> rows = {
      {"SetPos", [](TGLEntity& s, int32_t) { s.SetPos(7, 8, 9); },
       {{7, 8, 9}, L, W0, ""}, {{7, 8, 9}, L, {7, 8, 9}, ""}, {{7, 8, 9}, L, W0, "SetEye(7,8,9)"}},
      {"SetPosY", [](TGLEntity& s, int32_t) { s.SetPosY(8); },
       {{1, 8, 3}, L, W0, ""}, {{1, 8, 3}, L, {0.5f, 8, 0.5f}, ""}, {{1, 8, 3}, L, W0, "SetEye(1,8,3)"}},
      {"SetPosXZ", [](TGLEntity& s, int32_t) { s.SetPosXZ(7, 9); },
       {{7, 2, 9}, L, W0, ""}, {{7, 2, 9}, L, {7, 0.5f, 9}, ""}, {{7, 2, 9}, L, W0, "SetEye(7,2,9)"}},
      {"SetPosBy", [](TGLEntity& s, int32_t) { s.SetPosBy(1, 2, 3); },
       {{2, 4, 6}, L, W0, ""}, {{2, 4, 6}, L, {1.5f, 2.5f, 3.5f}, ""},
       {{2, 4, 6}, L, W0, "SetEye(2,4,6)"}},
      {"SetMoveBy", [](TGLEntity& s, int32_t) { s.SetMoveBy(1, 2, 3); },
       {{2, 4, 6}, {5, 7, 9}, W0, ""}, {{2, 4, 6}, {5, 7, 9}, {1.5f, 2.5f, 3.5f}, ""},
       {{2, 4, 6}, {5, 7, 9}, W0, "Move(1,2,3)"}},
      {"UpdatePosFromDir", [](TGLEntity& s, int32_t) { s.UpdatePosFromDir(); },
       {{2, 2, 2}, {5, 5, 5}, W0, ""}, {{2, 2, 2}, {5, 5, 5}, {1.5f, 0.5f, -0.5f}, ""},
       {{2, 2, 2}, {5, 5, 5}, W0, "Move(1,0,-1)"}},
      {"SetMoveByDir", [](TGLEntity& s, int32_t) { s.SetMoveByDir(2); },
       {{3, 2, 1}, {6, 5, 4}, W0, ""}, {{3, 2, 1}, {6, 5, 4}, {2.5f, 0.5f, -1.5f}, ""},
       {{3, 2, 1}, {6, 5, 4}, W0, "Move(2,0,-2)"}},
      {"SetLookat", [](TGLEntity& s, int32_t) { s.SetLookat(7, 8, 9); },
       {P, {7, 8, 9}, W0, ""}, {P, {7, 8, 9}, W0, ""}, {P, {7, 8, 9}, W0, "SetLookat(7,8,9)"}},
      {"SetPosLookat", [](TGLEntity& s, int32_t) { s.SetPosLookat(7, 8, 9, 10, 11, 12); },
       {{7, 8, 9}, {10, 11, 12}, W0, ""}, {{7, 8, 9}, {10, 11, 12}, W0, ""},
       {{7, 8, 9}, {10, 11, 12}, W0, "setFromView(800,640,7,8,9,10,11,12)"}},
      {"SetLookatPosHeightFromEntity", [](TGLEntity& s, int32_t src) { s.SetLookatPosHeightFromEntity(src, 2); },
       {{11, 24, 33}, {10, 22, 30}, W0, ""}, {P, L, {10, 22, 30}, ""},
       {P, L, W0, "SetCamera(10.5,22.25,-28,10,22,-30)"}},
      {"SetLookatPosFromEntity", [](TGLEntity& s, int32_t src) { s.SetLookatPosFromEntity(src); },
       {{11, 22, 33}, {10, 20, 30}, W0, ""}, {P, L, {10, 20, 30}, ""},
       {P, L, W0, "SetCamera(10.5,20.25,-28,10,20,-30)"}},
      {"SetPosFromEntity", [](TGLEntity& s, int32_t src) { s.SetPosFromEntity(src); },
       {{10, 20, 30}, {40, 50, 60}, W0, ""}, {{10, 20, 30}, {40, 50, 60}, {10, 20, 30}, ""},
       {{10, 20, 30}, {40, 50, 60}, W0, "setFromView(800,640,10,20,-30,40,50,-60)"}},
      {"SetLookatFromEntity", [](TGLEntity& s, int32_t src) { s.SetLookatFromEntity(src); },
       {P, {10, 20, 30}, W0, ""}, {P, {10, 20, 30}, {10, 20, 30}, ""},
       {P, {10, 20, 30}, W0, "setFromView(800,640,1,2,3,10,20,30)"}},
      {"SetFromEntity", [](TGLEntity& s, int32_t src) { s.SetFromEntity(src); },
       {{10, 20, 30}, L, W0, ""}, {{10, 20, 30}, L, W0, ""}, {{10, 20, 30}, L, W0, ""}},
      {"SetDifferences", [](TGLEntity& s, int32_t) { s.SetDifferences(); },
       {P, L, W0, ""}, {P, L, W0, ""}, {P, L, W0, "SetDifferences()"}},
  };
  // More worked rows. SetPosBy on a world entity also adds the step to the world, 0.5 + 1 = 1.5.
  // UpdatePosFromDir and SetMoveByDir(2) add the direction (1,0,-1) once or twice to both points.
  // SetDifferences stores position minus look-at, (1-4, 2-5, 3-6) = (-3,-3,-3).
  for (const Row& row : rows) {
    for (int32_t kind : {EntityModel, EntityWorld, EntityCamera}) {
      const Expect& ex = kind == EntityModel ? row.other : kind == EntityWorld ? row.world : row.camera;
      Store st;
      TGLEntity& s = st.s;
      // Camera diffs, used when the store builds an eye from a look-at point, as in the SetCamera
      // rows.
      st.cam->XDiff = 0.5f;
      st.cam->YDiff = 0.25f;
      st.cam->ZDiff = 2;
      // The source is a model at (10,20,30) with rotation (7,8,9). SetLookat acts on it because
      // AddModel made it current, and Add(kind) then makes the target current.
      const int32_t src = s.AddModel(0, 10, 20, 30, 7, 8, 9, 1);
      s.SetLookat(40, 50, 60);
      const int32_t h = s.Add(kind);
      TEntity& e = st.E(h);
      e.xPos = P.x, e.yPos = P.y, e.zPos = P.z;
      e.xLookat = L.x, e.yLookat = L.y, e.zLookat = L.z;
      // The diff and direction values feed the from-entity rows, UpdatePosFromDir and
      // SetMoveByDir.
      e.xDiff = 1, e.yDiff = 2, e.zDiff = 3;
      e.xDir = 1, e.yDir = 0, e.zDir = -1;
      s.worldX = s.worldY = s.worldZ = 0.5f;
      // Clears the SetView recorded when the camera entity was added, so only the row's own calls
      // remain.
      st.cam->calls.clear();
      row.op(s, src);
      const std::string what = std::string(row.name) + " kind " + std::to_string(kind);
      EXPECT_EQ(Pos(e), ex.pos) << what;
      EXPECT_EQ(Look(e), ex.look) << what;
      EXPECT_EQ(World(s), ex.world) << what;
      EXPECT_EQ(st.cam->Joined(), ex.calls) << what;
      // SetPosFromEntity on a camera negates the source's z values in place, so the source check
      // is skipped only for that pair.
      if (kind != EntityCamera || std::string(row.name) != "SetPosFromEntity") {
        EXPECT_EQ(Pos(st.E(src)), (V3{10, 20, 30})) << what;
        EXPECT_EQ(Look(st.E(src)), (V3{40, 50, 60})) << what;
      }
      // SetFromEntity copies the rotation as well as the position.
      if (std::string(row.name) == "SetFromEntity") {
        EXPECT_EQ((V3{e.xRot, e.yRot, e.zRot}), (V3{7, 8, 9})) << what;
      }
      if (std::string(row.name) == "SetDifferences") {
        EXPECT_EQ((V3{e.xDiff, e.yDiff, e.zDiff}), (V3{-3, -3, -3})) << what;
      }
    }
  }
}

// Two setters as the store's table has them: the height of
// SetLookatPosHeightFromEntity is applied to entities other than cameras and
// the world too, and SetPosBy hands a camera its new position, not the step.
TEST(EntitySetters, HeightForOtherKindsAndCameraSteps) {
  // For these three kinds the look-at becomes the source raised by the height, (10, 22.5, 30). The
  // position becomes that point plus the diff (40, 50, 75), giving (50, 72.5, 105).
  for (int32_t kind : {EntityLight, EntityModel, EntityStaticModel}) {
    SCOPED_TRACE(kind);
    Store st;
    const int32_t src = st.s.AddModel(0, 10, 20, 30, 0, 0, 0, 1);
    const int32_t h = st.s.Add(kind);
    TEntity& e = st.E(h);
    e.xDiff = 40, e.yDiff = 50, e.zDiff = 75;
    st.s.SetLookatPosHeightFromEntity(src, 2.5f);
    EXPECT_EQ(Look(e), (V3{10, 22.5f, 30}));  // not (10, 20, 30)
    EXPECT_EQ(Pos(e), (V3{50, 72.5f, 105}));
  }
  Store st;
  const int32_t cam = st.s.Add(EntityCamera);
  st.E(cam).xPos = 100, st.E(cam).yPos = 200, st.E(cam).zPos = 300;
  st.cam->calls.clear();
  // The camera entity moves from (100,200,300) by (1,-2,0.5), and the camera receives the
  // resulting position.
  st.s.SetPosBy(1, -2, 0.5f);
  EXPECT_EQ(st.cam->Joined(), "SetEye(101,198,300.5)");  // not SetEye(1,-2,0.5)
  EXPECT_EQ(Pos(st.E(cam)), (V3{101, 198, 300.5f}));
}

TEST(EntitySetters, PosFromEntityOnCameraNegatesSourceInPlace) {
  Store st;
  TGLEntity& s = st.s;
  const int32_t sun = s.Add(EntityLight);
  s.SetPos(40, 50, 75);
  const int32_t cam = s.Add(EntityCamera);
  st.cam->calls.clear();
  // The camera entity takes the sun's position as it was. The sun's z position and z look-at are
  // then negated in place and passed to setFromView. A second call flips them back, so the camera
  // ends with the -75 it copied that time.
  s.SetPosFromEntity(sun);
  EXPECT_EQ(Pos(st.E(sun)), (V3{40, 50, -75}));
  EXPECT_EQ(st.E(sun).zLookat, 0);  // -0 compares equal
  EXPECT_EQ(st.cam->calls.back(), "setFromView(800,640,40,50,-75,0,0,-0)");
  s.SetPosFromEntity(sun);
  EXPECT_EQ(Pos(st.E(sun)), (V3{40, 50, 75}));
  EXPECT_EQ(st.cam->calls.back(), "setFromView(800,640,40,50,75,0,0,0)");
  EXPECT_EQ(Pos(st.E(cam)), (V3{40, 50, -75}));
  // A world entity copies without negating.
  s.AddWorld(0, 0, 0);
  // With the world entity current, the source keeps its z.
  s.SetPosFromEntity(sun);
  EXPECT_EQ(Pos(st.E(sun)), (V3{40, 50, 75}));
}

TEST(EntitySetters, DirectionAndPlainFields) {
  Store st;
  TGLEntity& s = st.s;
  const int32_t h = s.Add(EntityModel);
  // With zero rotation the formula gives speed times (-1, 0, 0), so speed 2 yields (-2, 0, 0),
  // which is also left in v3rotout. UpdatePosFromDir then adds it to both the position and the
  // look-at point.
  s.SetDirFromDir(2);
  TEntity& e = st.E(h);
  EXPECT_NEAR(e.xDir, -2, 1e-6);
  EXPECT_NEAR(e.yDir, 0, 1e-6);
  EXPECT_NEAR(e.zDir, 0, 1e-6);
  EXPECT_NEAR(s.v3rotout.x, -2, 1e-12);
  s.UpdatePosFromDir();
  EXPECT_NEAR(e.xPos, -2, 1e-6);
  EXPECT_NEAR(e.xLookat, -2, 1e-6);
  // Heading and pitch: speed times (-cos z cos y, sin z, cos z sin y).
  s.SetRot(33, 30, 20);
  s.SetDirFromDir(1);
  EXPECT_NEAR(e.xDir, -Cos(20) * Cos(30), 1e-6);
  EXPECT_NEAR(e.yDir, Sin(20), 1e-6);
  EXPECT_NEAR(e.zDir, Cos(20) * Sin(30), 1e-6);

  // SetRotBy adds to the rotation set above: (33+1, 30+2, 20+3).
  s.SetRotBy(1, 2, 3);
  EXPECT_EQ((V3{e.xRot, e.yRot, e.zRot}), (V3{34, 32, 23}));
  s.SetScale(0.6f);
  s.SetInWorld(0);
  s.SetLive(-1);
  s.SetCheckTerrain(1);
  s.SetCheckWater(2);
  s.SetCheckModels(3);
  s.SetColor2(0.1f, 0.2f, 0.3f, 0.4f);
  // The collision flags are set by hand to check the getters; the later Update sets collideModel
  // back to 0.
  e.collideTerrain = 1;
  e.collideWater = 1;
  e.collideModel = 1;
  EXPECT_EQ(e.scale, 0.6f);
  EXPECT_EQ(e.inWorld, 0);
  EXPECT_EQ(s.GetLive(), -1);
  EXPECT_EQ((V3{float(e.checkTerrain), float(e.checkWater), float(e.checkModels)}), (V3{1, 2, 3}));
  EXPECT_EQ((V3{e.red2, e.green2, e.blue2}), (V3{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(e.power2, 0.4f);
  EXPECT_EQ(s.GetCollideTerrain(), 1);
  EXPECT_EQ(s.GetCollideWater(), 1);
  s.SetPos(1, 2, 3);
  EXPECT_EQ((V3{s.GetPosX(), s.GetPosY(), s.GetPosZ()}), (V3{1, 2, 3}));
  s.Update(0, 0, 100, 100, -22, 22, -5, 40, 200);
  EXPECT_EQ(s.GetCollideModel(), 0);

  // SetShaderPos and SetShaderLookat send the current entity's points with w fixed at 1.
  RecordingShader prog;
  s.SetLookat(4, 5, 6);
  s.SetShaderPos(prog, S("lightPos"));
  s.SetShaderLookat(prog, S("lightLookat"));
  EXPECT_EQ(prog.calls, (std::vector<std::string>{Call("lightPos", {1, 2, 3, 1}),
                                                  Call("lightLookat", {4, 5, 6, 1})}));
}

// ---- world update ------------------------------------------------------------------

TEST(EntityUpdate, WindowCasesAndCopies) {
  // Each case places one entity at (x, z) and runs Update with map size 200. The columns give list
  // membership, the onScreenx/onScreenz flags, the copy indices left in screenX/screenZ, and the
  // draw position scX/scZ.
  struct Case {
    const char* what;
    int32_t kind;
    float x, z;
    float mapFocusX, mapFocusZ, focusX, focusZ;
    bool shown;
    int32_t onX, onZ;
    float copyX, copyZ, scX, scZ;
    int32_t inWorld = 1;
    float live = 1;
  };
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Worked cases. In "z low wrap copy -1", z 195 sits near the map's top while the focus is at 10,
  // so it is drawn one map length lower: scZ = 195 - 200 = -5. In "x high wrap copy +1", x 2 with
  // focus 198 draws at 2 + 200 = 202. The focus column shifts copies as well: focus 450 gives 40 +
  // 2 * 200 = 440, and focus -200 gives 40 - 2 * 200 = -360.
  const Case cases[] = {
      {"z inside by map pos", EntityModel, 90, 310, 100, 100, 100, 100, true, 1, 1, 0, 0, 90, 310},
      {"z inside fails", EntityModel, 90, 350, 100, 100, 100, 100, false, 1, 0, 0, 0, 0, 0},
      {"z low wrap copy -1", EntityModel, 90, 195, 100, 10, 100, 10, true, 1, 1, 0, -1, 90, -5},
      {"z low wrap copy 0", EntityModel, 90, 30, 100, 10, 100, 10, true, 1, 1, 0, 0, 90, 30},
      {"z low wrap fails", EntityModel, 90, 100, 100, 10, 100, 10, false, 1, 0, 0, 0, 0, 0},
      {"z low wrap far outside", EntityModel, 90, -500, 100, 10, 100, 10, true, 1, 1, 0, 0, 90, -500},
      {"z high wrap copy +1", EntityModel, 90, 5, 100, 190, 100, 190, true, 1, 1, 0, 1, 90, 205},
      {"z high wrap copy 0", EntityModel, 90, 175, 100, 190, 100, 190, true, 1, 1, 0, 0, 90, 175},
      {"x high wrap copy +1", EntityModel, 2, 100, 198, 100, 198, 100, true, 1, 1, 1, 0, 202, 100},
      {"x high wrap copy 0", EntityModel, 160, 100, 198, 100, 198, 100, true, 1, 1, 0, 0, 160, 100},
      {"x high wrap fails", EntityModel, 100, 100, 198, 100, 198, 100, false, 0, 1, 0, 0, 0, 0},
      {"x low wrap copy -1", EntityModel, 190, 100, 20, 100, 20, 100, true, 1, 1, -1, 0, -10, 100},
      {"x low wrap copy 0", EntityModel, 10, 100, 20, 100, 20, 100, true, 1, 1, 0, 0, 10, 100},
      {"x inside fails ahead", EntityModel, 59, 100, 100, 100, 100, 100, false, 0, 1, 0, 0, 0, 0},
      {"x inside edge", EntityModel, 105, 100, 100, 100, 100, 100, true, 1, 1, 0, 0, 105, 100},
      {"faux z -9 below inside", EntityFauxLight, 90, -9, 100, 168, 100, 168, false, 1, 0, 0, 0, 0, 0},
      {"faux z -9 inside", EntityFauxLight, 90, -9, 100, 169, 100, 169, true, 1, 1, 0, 0, 90, -9},
      {"faux z -9 inside top", EntityFauxLight, 90, -9, 100, 177.5f, 100, 377.5f, true, 1, 1, 0, 0, 90, 191},
      {"faux z -9 high wrap", EntityFauxLight, 90, -9, 100, 178, 100, 178, true, 1, 1, 0, 1, 90, 191},
      {"faux z -9 high wrap copy 1", EntityFauxLight, 90, -9, 100, 178, 100, 378, true, 1, 1, 0, 1, 90, 391},
      {"copy index 450", EntityModel, 40, 100, 50, 100, 450, 100, true, 1, 1, 0, 0, 440, 100},
      {"copy index -10", EntityModel, 40, 100, 50, 100, -10, 100, true, 1, 1, 0, 0, -160, 100},
      {"copy index -199.5", EntityModel, 40, 100, 50, 100, -199.5f, 100, true, 1, 1, 0, 0, -160, 100},
      {"copy index -200", EntityModel, 40, 100, 50, 100, -200, 100, true, 1, 1, 0, 0, -360, 100},
      {"copy index NaN", EntityModel, 40, 100, 50, 100, kNaN, 100, true, 1, 1, 0, 0, 40, 100},
      {"in world 0 ignores copy", EntityModel, 2, 100, 198, 100, 598, 100, true, 1, 1, 1, 0, 2, 100, 0},
      {"dead model not shown", EntityModel, 90, 100, 100, 100, 100, 100, false, 1, 1, 0, 0, 0, 0, 1, -1},
      {"dead faux light shown", EntityFauxLight, 90, 100, 100, 100, 100, 100, true, 1, 1, 0, 0, 90, 100, 1, -1},
      {"light never shown", EntityLight, 90, 100, 100, 100, 100, 100, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TGLEntity s;
    const int32_t h = s.Add(c.kind);
    TEntity& e = *s.data[h];
    e.xPos = c.x;
    e.zPos = c.z;
    e.yPos = 1;
    // With inWorld 0 the draw position stays at the stored x of 2 whatever the copy indices. A
    // dead model leaves the list, a dead faux light stays on it, and a light never joins.
    e.inWorld = c.inWorld;
    e.live = c.live;
    // The focus comes first and the map focus second; the other window arguments and map size 200
    // are the same in every case.
    s.Update(c.focusX, c.focusZ, c.mapFocusX, c.mapFocusZ, -22, 22, -5, 40, 200);
    const std::vector<int32_t> expectList = c.shown ? std::vector<int32_t>{h} : std::vector<int32_t>{};
    EXPECT_EQ(OnScreenList(s), expectList) << c.what;
    EXPECT_EQ(e.onScreenx, c.onX) << c.what;
    EXPECT_EQ(e.onScreenz, c.onZ) << c.what;
    EXPECT_EQ(e.screenX, c.copyX) << c.what;
    EXPECT_EQ(e.screenZ, c.copyZ) << c.what;
    // scY always takes the stored y of 1.
    if (c.shown) {
      EXPECT_EQ(e.scX, c.scX) << c.what;
      EXPECT_EQ(e.scY, 1) << c.what;
      EXPECT_EQ(e.scZ, c.scZ) << c.what;
    }
  }
}

TEST(EntityUpdate, MapPositionsListOrderAndWorldOffset) {
  TGLEntity s;
  const int32_t terrain = s.Add(EntityTerrain);
  const int32_t hidden = s.AddModel(0, 90, 1, 350, 0, 0, 0, 1);
  const int32_t a = s.AddModel(0, -0.000001f, 1, -450, 0, 0, 0, 1);
  s.Add(EntityStaticModel);
  const int32_t faux = s.AddFauxLight(0, 90, 0, 100, 1, 1, 1, 1, 1);
  // The world offset is added to the draw position of shown entities, so the faux light at
  // (90,0,100) draws at (91,2,103).
  s.worldX = 1;
  s.worldY = 2;
  s.worldZ = 3;
  s.Update(100, 100, 100, 100, -22, 22, -5, 40, 200);
  // -0.000001 wraps to exactly 200; -450 to 150.
  EXPECT_EQ(s.data[a]->xMapPos, 200);
  EXPECT_EQ(s.data[a]->zMapPos, 150);
  // z 350 also wraps to 150, which is outside the window, so hidden stays off the list.
  EXPECT_EQ(s.data[hidden]->zMapPos, 150);
  EXPECT_EQ(s.data[terrain]->zMapPos, 0);
  // Only the terrain and the faux light are shown, in handle order; model a at map position
  // (200,150) and the static model are not.
  EXPECT_EQ(OnScreenList(s), (std::vector<int32_t>{terrain, faux}));
  EXPECT_EQ(s.OnScreenTail, faux);
  EXPECT_EQ(s.data[faux]->onScreenNxt, -1);
  EXPECT_EQ((V3{s.data[faux]->scX, s.data[faux]->scY, s.data[faux]->scZ}), (V3{91, 2, 103}));

  // A terrain is shown even with focus 0. Being the only member, it is head and tail with no
  // successor.
  TGLEntity only;
  only.Add(EntityLight);
  const int32_t t = only.Add(EntityTerrain);
  only.Update(0, 0, 0, 0, -22, 22, -5, 40, 200);
  EXPECT_EQ(OnScreenList(only), (std::vector<int32_t>{t}));
  EXPECT_EQ(only.data[t]->onScreenNxt, -1);
  EXPECT_EQ(only.OnScreenHead, t);
}

TEST(EntityUpdate, Collisions) {
  struct Case {
    const char* what;
    float x, y;
    int32_t checkTerrain, checkWater;
    int32_t collideTerrain, collideWater;
    float live = 1;
    float z = 100;
  };
  // Map columns x=0 and x=50 stand at height 10 and the rest at -10; the water lies at 1 and is
  // not shown.
  const Case cases[] = {
      {"map pos 199.5 tests cell 0", 199.5f, 0, 1, 0, 1, 0},
      {"map pos 50.7 tests cell 50", 50.7f, 0, 1, 0, 1, 0},
      {"map pos 51 is low ground", 51, 0, 1, 0, 0, 0},
      {"above the ground", 50, 11, 1, 0, 0, 0},
      {"stored -0.5 wraps to 199.5", -0.5f, 0, 1, 0, 1, 0},
      {"terrain test off", 199.5f, 0, 0, 0, 0, 0},
      {"below sea level without shown water", 51, 0, 0, 1, 0, 1},
      {"above sea level", 51, 2, 0, 1, 0, 0},
      {"both", 0, 0.5f, 1, 1, 1, 1},
      {"dead still tested", 199.5f, 0, 1, 1, 1, 1, -1},
      {"outside the window still tested", 199.5f, 0, 1, 1, 1, 1, 1, 5000},
  };
  for (const Case& c : cases) {
    TGLEntity s;
    s.terrain = std::make_unique<TTerrain>();
    s.terrain->Init(3, 200);
    for (int32_t z = 0; z < 200; ++z) {
      for (int32_t x = 0; x < 200; ++x) s.terrain->land[x][z].height = -10;
      s.terrain->land[0][z].height = 10;
      s.terrain->land[50][z].height = 10;
    }
    s.fWaterHeight = 1;
    s.bShowWater = 0;
    const int32_t h = s.AddModel(0, c.x, c.y, c.z, 0, 0, 0, 1);
    s.SetCheckTerrain(c.checkTerrain);
    s.SetCheckWater(c.checkWater);
    s.SetLive(c.live);
    TEntity& e = *s.data[h];
    e.collideModel = 1;
    // The "dead" and "outside the window" cases show terrain and water are still tested, and every
    // case expects collideModel reset to 0.
    s.Update(100, 100, 100, 100, -22, 22, -5, 40, 200);
    EXPECT_EQ(e.collideTerrain, c.collideTerrain) << c.what;
    EXPECT_EQ(e.collideWater, c.collideWater) << c.what;
    EXPECT_EQ(e.collideModel, 0) << c.what;
  }
}

TEST(EntityUpdate, WaterMovesOnlyWithTerrain) {
  TGLEntity s;
  const int32_t m = s.AddModel(0, 1, 0, 1, 0, 0, 0, 1);
  s.SetCheckTerrain(1);
  s.Update(0, 0, 0, 0, -22, 22, -5, 40, 200);  // no terrain: nothing to test against
  EXPECT_EQ(s.data[m]->collideTerrain, 0);

  s.terrain = std::make_unique<TTerrain>();
  s.terrain->Init(3, 200);
  s.water1 = std::make_unique<TTerrain>();
  s.water1->Init(0, 64);
  s.water1->InitWater(0, 0.2f);
  s.water1->land[3][4].height = 0.1f;
  s.water1->land[3][4].direction = 0.25f;
  s.terrain->land[3][4].height = 7;
  // With terrain present, water1 cell (3,4) advances by its direction times a step, 0.1 + 0.25 *
  // 0.02 = 0.105. Its red2 takes the terrain height times a factor, 7 * 0.01 = 0.07. The expected
  // values are formed in double, then rounded to float.
  s.Update(0, 0, 0, 0, -22, 22, -5, 40, 200);
  EXPECT_EQ(s.water1->land[3][4].height, float(double(0.1f) + 0.25 * double(0.02f)));
  EXPECT_EQ(s.water1->land[3][4].red2, float(7 * double(0.01f)));
}

// Passes by finishing: NaN, infinite and huge positions, focuses and window arguments, with map
// sizes 0, -5 and above the layer size, must not crash Update.
TEST(EntityUpdate, WildValuesStayDefined) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  for (int32_t mapSize : {200, 1, 0, -5, 600}) {
    TGLEntity s;
    s.terrain = std::make_unique<TTerrain>();
    s.terrain->Init(3, 200);
    for (float x : {kNaN, kInf, -kInf, 3e38f, -3e38f, 1e9f}) {
      const int32_t h = s.AddModel(0, x, -1, x, 0, 0, 0, 1);
      s.SetCheckTerrain(1);
      s.data[h]->screenX = 1e30f;
    }
    s.AddFauxLight(0, kNaN, 0, kInf, 1, 1, 1, 1, 1);
    s.Update(kNaN, 3e38f, kInf, -kInf, -22, 22, -5, 40, mapSize);
    s.Update(-3e38f, 1e30f, 3e38f, kNaN, INT32_MIN, INT32_MAX, -5, 40, mapSize);
  }
}

// ---- terrain recipe ------------------------------------------------------------------

TEST(EntityTerrainRecipe, LayersDrawOrderAndColours) {
  // Fixing the clock hook fixes the seed the recipe draws from, so its sequence can be replayed.
  constexpr int32_t clock = 424242;
  SetClockHook([] { return clock; });
  TGLEntity s;
  const int32_t first = s.Add(EntityModel);
  // Arguments used below: size 200, amplitude 15, max_height 0.2 for the water layers, water
  // height 0, show water 1, then the base and water colours.
  const int32_t h = s.AddTerrain(200, 15, 0.2f, 0, 1, 0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f);
  // Seed after the recipe, compared with the replay below.
  const int32_t after = RndSeed();

  EXPECT_EQ(h, first + 1);
  EXPECT_EQ(s.currentEntity, h);
  EXPECT_EQ(s.data[h]->nType, EntityTerrain);
  EXPECT_EQ(Pos(*s.data[h]), (V3{0, 0, 0}));
  EXPECT_EQ(ModelList(s), (std::vector<int32_t>{first, h}));
  EXPECT_EQ(s.bShowWater, 1);
  EXPECT_EQ(s.fWaterHeight, 0);
  ASSERT_TRUE(s.terrain && s.terrain2 && s.water1 && s.water2);
  EXPECT_EQ(s.terrain->maxTiles, 200);

  // Draws after the last clock seed: the second detail layer, its colours,
  // then three per water cell of each water layer.
  SeedRnd(clock);
  // Replays the draws from the clock seed: a fine layer of amplitude 15 * 0.4 * 0.4, rounded to
  // float at each step, then 3 draws plus three per cell of two 64 x 64 water layers. The seed
  // must then match.
  TTerrain fine;
  fine.Init(1, 200);
  fine.Perlin(float(float(15 * 0.4f) * 0.4f), 20, 72, clock, 0);
  for (int i = 0; i < 3 + 2 * 64 * 64 * 3; ++i) RndDraw();
  EXPECT_EQ(RndSeed(), after);

  // The base layer alone, from its fixed seed.
  TTerrain base;
  base.Init(3, 200);
  base.Perlin(15, 20, 90, 100, 0);
  // Per-channel base colour: the 0.5 argument plus a fixed offset. Base cells above zero carry
  // either the flat colour (0.2, 0.5, 0.9) or this colour scaled by 1 - 0.05 * height.
  const float red = float(0.5 + 21 / 255.0), green = float(0.5 + 26 / 255.0),
              blue = float(0.5 + 20 / 255.0);
  int32_t baseCells = 0;
  for (int32_t x = 0; x < 200; ++x) {
    for (int32_t z = 0; z < 200; ++z) {
      const TTerrainItem& c = s.terrain->land[x][z];
      // Every cell has strata 1 to 3 and no model; only strata-3 cells are compared with the
      // standalone base layer.
      ASSERT_TRUE(c.strata == 1 || c.strata == 2 || c.strata == 3);
      ASSERT_EQ(c.model, -1);
      if (c.strata != 3) continue;
      ++baseCells;
      ASSERT_EQ(c.height, base.land[x][z].height) << x << "," << z;
      if (c.height > 0) {
        const bool flat = c.red == 0.2f && c.green == 0.5f && c.blue == 0.9f;
        const double f = 1 - double(0.05f) * c.height;
        if (!flat) {
          ASSERT_EQ(c.red, float(red * f)) << x << "," << z;
          ASSERT_EQ(c.green, float(green * f)) << x << "," << z;
          ASSERT_EQ(c.blue, float(blue * f)) << x << "," << z;
        }
      }
    }
  }
  EXPECT_GT(baseCells, 0);

  // The water layers take size 64, water height 0, max height 0.2 and the colour arguments.
  for (const TTerrain* w : {s.water1.get(), s.water2.get()}) {
    EXPECT_EQ(w->isWater, 1);
    EXPECT_EQ(w->maxTiles, 64);
    EXPECT_EQ(w->waterHeight, 0);
    EXPECT_EQ(w->max_height, 0.2f);
    EXPECT_EQ(w->land[10][20].red, 1.5f);
    EXPECT_EQ(w->land[63][63].green, 0.5f);
    EXPECT_EQ(w->land[0][0].strata, 0);
  }
  EXPECT_EQ(s.terrain->waterHeight, 0);

  // A second call regenerates the same layers in place and adds a terrain.
  TTerrain* layer = s.terrain.get();
  s.terrain->land[5][5].model = 12;
  // A second call with water height 0.5 and show water 0 keeps the same layer object, clears
  // models to -1, updates the water settings and adds one more terrain entity.
  const int32_t h2 = s.AddTerrain(200, 15, 0.2f, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f);
  EXPECT_EQ(h2, h + 1);
  EXPECT_EQ(s.terrain.get(), layer);
  EXPECT_EQ(s.terrain->land[5][5].model, -1);
  EXPECT_EQ(s.bShowWater, 0);
  EXPECT_EQ(s.fWaterHeight, 0.5f);
  SetClockHook({});
}

// The recipe makes every layer that is missing, whichever of the four exist.
TEST(EntityTerrainRecipe, MissingLayersAreMade) {
  SetClockHook([] { return 5; });
  // Bit i of mask pre-creates layer i. In all 16 combinations, existing layers keep their object,
  // missing ones are made, and size 64 is applied.
  for (int mask = 0; mask < 16; ++mask) {
    SCOPED_TRACE(mask);
    TGLEntity s;
    std::unique_ptr<TTerrain>* layers[] = {&s.terrain, &s.terrain2, &s.water1, &s.water2};
    TTerrain* kept[4] = {};
    for (int i = 0; i < 4; ++i) {
      if (mask & (1 << i)) {
        *layers[i] = std::make_unique<TTerrain>();
        kept[i] = layers[i]->get();
      }
    }
    EXPECT_GE(s.AddTerrain(64, 15, 0.2f, 0, 1, 0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f), 0);
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(*layers[i]) << i;
      if (kept[i]) {
        EXPECT_EQ(layers[i]->get(), kept[i]) << i;
      }
    }
    EXPECT_EQ(s.terrain->maxTiles, 64);
    EXPECT_EQ(s.water2->maxTiles, 64);
    EXPECT_EQ(s.water2->isWater, 1);
  }
  SetClockHook({});
}

TEST(EntityTerrainRecipe, HighLandIsChoppedBelowTwentyFive) {
  SetClockHook([] { return 7; });
  TGLEntity s;
  s.AddTerrain(100, 40, 0.2f, 0, 1, 0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f);
  TTerrain base;
  base.Init(3, 100);
  // With amplitude 40 on 100 tiles, the standalone base peaks above 25, yet the recipe's result
  // stays at or below 25.
  base.Perlin(40, 10, 90, 100, 0);
  float highest = 0, baseHighest = 0;
  for (int32_t x = 0; x < 100; ++x) {
    for (int32_t z = 0; z < 100; ++z) {
      highest = std::max(highest, s.terrain->land[x][z].height);
      baseHighest = std::max(baseHighest, base.land[x][z].height);
    }
  }
  EXPECT_GT(baseHighest, 25);
  EXPECT_LE(highest, 25);
  SetClockHook({});
}

TEST(EntityTerrainRecipe, SmallAndOddSizesStayInBounds) {
  SetClockHook([] { return 99; });
  for (int32_t size : {5, 10, 15, 27, 64}) {
    TGLEntity s;
    s.AddTerrain(size, 15, 0.2f, 0, 1, 0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f);
    // Sizes below 10 are raised to 10; Update then runs with map size 200, larger than the layers.
    EXPECT_EQ(s.terrain->maxTiles, size < 10 ? 10 : size);
    s.Update(5, 5, 5, 5, -22, 22, -5, 40, 200);
  }
  SetClockHook({});
}

// ---- against a real context -------------------------------------------------------------

namespace {

// Reads the matrix as 16 doubles in GL's column-major order.
std::vector<double> Matrix(GLenum which) {
  std::vector<double> m(16);
  glGetDoublev(which, m.data());
  return m;
}

void ExpectMatrixNear(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
  // Relative tolerance of 1e-6 scaled by 1 + |b|, so large far-plane terms are compared
  // proportionally.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-6 * (1 + std::fabs(b[i]))) << what << " " << i;
}

// Builds a reference projection on a pushed matrix, restores it and ends in model-view mode, the
// mode the store is expected to leave.
std::vector<double> Perspective(double fov, double aspect, double zNear, double zFar) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(fov, aspect, zNear, zFar);
  auto m = Matrix(GL_PROJECTION_MATRIX);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return m;
}

// Reference view with y up, built and discarded on the model-view stack.
std::vector<double> LookAt(double ex, double ey, double ez, double lx, double ly, double lz) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  gluLookAt(ex, ey, ez, lx, ly, lz, 0, 1, 0);
  auto m = Matrix(GL_MODELVIEW_MATRIX);
  glPopMatrix();
  return m;
}

}  // namespace

class EntityCameraGL : public GLTest {};

TEST_F(EntityCameraGL, CameraEntitiesLoadMatrices) {
  InitMGLEntityUnit();
  TGLEntity s;
  s.Init();
  s.SetScreenSize(800, 640);
  const int32_t sun = s.Add(EntityLight);
  s.SetPos(40, 50, 75);
  s.SetDifferences();
  const int32_t sunCam = s.Add(EntityCamera);
  const int32_t chase = s.Add(EntityCamera);
  EXPECT_EQ(s.data[sunCam]->data1, 0);
  EXPECT_EQ(s.data[chase]->data1, 0);
  ASSERT_TRUE(s.camera[0]);
  EXPECT_FALSE(s.camera[1]);
  EXPECT_EQ(s.cameraView[0], ViewTypeStandard);
  GLint mode = 0;
  // After the cameras are added, GL is left in model-view mode with the standard projection: 45
  // degrees and aspect 800 / 640 = 1.25.
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  ExpectMatrixNear(Matrix(GL_PROJECTION_MATRIX), Perspective(45, 1.25, 0.5, 4000), "view 2");

  // Distance 10 and rotation (80, 90) put the eye near (9.848, 1.736, 0). SetDifferences records
  // the x offset 9.848 that is used next.
  s.SetDistanceFromLookat(10);
  s.SetLookatXZRotate(80, 90);
  s.SetDifferences();
  const TGLCamera& cam = *s.camera[0];
  EXPECT_NEAR(cam.EyePosX, 9.848, 1e-3);
  EXPECT_NEAR(cam.EyePosY, 1.736, 1e-3);
  EXPECT_NEAR(cam.EyePosZ, 0, 1e-5);
  EXPECT_NEAR(cam.XDiff, 9.848, 1e-3);

  // Following the ship: the look-at point takes the ship with z negated.
  const int32_t ship = s.AddModel(0, 5, 2, 30, 0, 0, 0, 0.6f);
  s.SetCurrent(chase);
  // The look-at point becomes the ship raised by 1 with z negated, (5, 3, -30), and the eye keeps
  // the recorded offset.
  s.SetLookatPosHeightFromEntity(ship, 1);
  EXPECT_NEAR(cam.LookatPosX, 5, 1e-6);
  EXPECT_NEAR(cam.LookatPosY, 3, 1e-6);
  EXPECT_NEAR(cam.LookatPosZ, -30, 1e-6);
  EXPECT_NEAR(cam.EyePosX, 5 + cam.XDiff, 1e-5);

  // The shadow pass: telephoto view, then the sun camera at the sun.
  s.SetCurrent(sunCam);
  s.SetCameraView(ViewTypeTelephoto);
  ExpectMatrixNear(Matrix(GL_PROJECTION_MATRIX), Perspective(8, 1.25, 10, 4000), "view 1");
  s.SetCurrent(sun);
  // SetDifferences gave the sun a diff of (40,50,75) from its zero look-at, so looking at the ship
  // at (5,2,30) puts the sun at (45,52,105).
  s.SetLookatPosFromEntity(ship);
  EXPECT_EQ(Pos(*s.data[sun]), (V3{45, 52, 105}));
  s.SetCurrent(sunCam);
  // The camera negates the sun's z values in place, then loads a projection and a view from
  // (45,52,-105) to (5,2,-30).
  s.SetPosFromEntity(sun);
  EXPECT_EQ(s.data[sun]->zPos, -105);
  EXPECT_EQ(s.data[sun]->zLookat, -30);
  ExpectMatrixNear(Matrix(GL_PROJECTION_MATRIX), Perspective(45, 1.25, 3.5, 50000), "sun projection");
  ExpectMatrixNear(Matrix(GL_MODELVIEW_MATRIX), LookAt(45, 52, -105, 5, 2, -30), "sun view");

  // The geometry pass selects the chase camera with the slot's stored view.
  s.SetCurrent(chase);
  // Both camera entities share slot 0, so chase gets the telephoto view stored for that slot until
  // the standard view is set again.
  ExpectMatrixNear(Matrix(GL_PROJECTION_MATRIX), Perspective(8, 1.25, 10, 4000), "stored view");
  s.SetCameraView(ViewTypeStandard);
  ExpectMatrixNear(Matrix(GL_PROJECTION_MATRIX), Perspective(45, 1.25, 0.5, 4000), "chase");
  ExpectMatrixNear(Matrix(GL_MODELVIEW_MATRIX),
                   LookAt(cam.EyePosX, cam.EyePosY, cam.EyePosZ, cam.LookatPosX, cam.LookatPosY,
                          cam.LookatPosZ),
                   "chase view");
  // The chase entity's position follows the camera eye.
  EXPECT_EQ(Pos(*s.data[chase]), (V3{cam.EyePosX, cam.EyePosY, cam.EyePosZ}));
}

TEST_F(EntityCameraGL, DrawOnlyDrawsLights) {
  InitMGLEntityUnit();
  TGLEntity s;
  const int32_t model = s.AddModel(0, -0.8f, 0, 0, 0, 0, 0, 1);
  s.SetLookat(0.8f, 0, 0);
  const int32_t light = s.Add(EntityLight);
  s.SetPos(-0.8f, 0.004f, 0);
  s.SetLookat(0.8f, 0.004f, 0);
  s.SetColor(1, 0, 0, 1);
  // With identity matrices, entity coordinates are clip coordinates, and the light's points run
  // across the centre of the viewport.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(0, 1, 0, 1);
  s.Draw(model);
  glFinish();
  // Drawing the model leaves the centre pixel black.
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 2), 0, 0, 0));
  s.Draw(light);
  glFinish();
  const Pixel p = ReadPixel(kWidth / 2, kHeight / 2);
  // Drawing the light colours the centre pixel without raising a GL error.
  EXPECT_FALSE(Near(p, 0, 0, 0)) << p.r << " " << p.g << " " << p.b;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
