/*
 * Exercises the model drawing calls against a recording vertex stream and, in the pixel fixture, a
 * live GL context. Each test begins with Start, with or without a time, and builds models into
 * slots with the fixture's MakeObject, MakeGroup and Instance helpers. It then draws them and
 * reads back the recorded vertices, state events or pixels. Expected positions come either from
 * Expected, which repeats the plain placement with XYZRotate, or from the store's own
 * TransformRotateScaleModel/Group results left in RVertexes. Animation tests attach channels built
 * by Anim and pick the time through Start.
 */
#include "modelgl.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "gltest.h"
#include "modelfixture.h"
#include "quat.h"

using namespace modelfixture;
using Ev = VertexStream::Event;

namespace {

// Tolerance for every position and normal comparison; colours and codes are compared exactly.
constexpr float kEps = 1e-4f;
// Each test's objects and groups sit in kSlot and the next few slots.
constexpr int32_t kSlot = 150;  // far above the built-in and loaded slots

// An unturned draw: ry -180 cancels the entry's 90 and the transform's 90.
void DrawPlain(int32_t slot, float x = 0, float y = 0, float z = 0, float scale = 1, float a1 = 1) {
  // The arguments after the scale are the caller's light, glass and faux flags, all 0 here, then a
  // first tint (1,1,1,a1) and a white second tint.
  DrawGL3DObjectModel(slot, 2, x, y, z, 0, -180, 0, scale, 0, 0, 0, 1, 1, 1, a1, 1, 1, 1, 1);
}

// Registers an opaque white palette entry and returns its index, so the drawn colour equals the
// tint.
int32_t White() { return AddColor(255, 255, 255, 255); }

// Object model with one channel on a unit x vertex (and two more corners).
TModel& ChannelModel(const TAnim& an, int index = 0) {
  TModel& m = MakeObject(kSlot, Triangle(1, 0, 0, 1, 0, 0), White());
  // Replaces whatever channel the new object held at that index.
  m.AnimModel[index] = an;
  return m;
}

// Object channels run on speed and instance channels on fSpeed, so tests set one of the two to 0
// to show which is read.
TAnim Anim(int32_t speed, float fSpeed, int32_t wave, int32_t send, int32_t reverse = 0) {
  TAnim a;
  a.speed = speed;
  a.fSpeed = fSpeed;
  a.wave = wave;
  a.send = send;
  a.reverse = reverse;
  return a;
}

// Where the plain draw sends a model vertex after the entity transform.
std::array<float, 3> Expected(float vx, float vy, float vz, float x, float y, float z, float rx, float ry, float rz,
                              float sx, float sy, float sz) {
  // Scales each axis separately before turning, in double, as the store does.
  vector3d p{static_cast<double>(vx) * sx, static_cast<double>(vy) * sy, static_cast<double>(vz) * sz};
  // The draw adds 90 to the y turn, so a plain draw's ry -180 turns by -90 here.
  XYZRotate(p, p, rx, ry + 90, rz);
  // Z is negated on the way to GL; for example, vertex (0,0,0) placed at (10,20,30) comes out at
  // (10,20,-30).
  return {static_cast<float>(p.x + x), static_cast<float>(p.y + y), -static_cast<float>(p.z + z)};
}

void ExpectAt(const VertexStream::Vertex& v, const std::array<float, 3>& e, const char* what) {
  EXPECT_NEAR(v.x, e[0], kEps) << what;
  EXPECT_NEAR(v.y, e[1], kEps) << what;
  EXPECT_NEAR(v.z, e[2], kEps) << what;
}

}  // namespace

// Out-of-range slots, an empty slot and a model whose vertex range runs past the arrays must make
// all four draw forms return 0 and record nothing.
TEST(ModelGL, NothingIsDrawnForBadSlotsAndOtherKinds) {
  Start();
  // Turns this slot into a figure model, which the object draw does not render.
  MakeObject(kSlot, Triangle(0, 0, 1, 0, 0, 1), White()).nType = ModelFigure;
  Models[kSlot + 1].reset();
  TModel& broken = MakeObject(kSlot + 2, Triangle(0, 0, 1, 0, 0, 1), White());
  broken.VertexEnd = MaxVertexes + 5;  // range outside the arrays
  for (int32_t slot : {-1, -200, MaxModels, 100000, kSlot + 1, kSlot + 2}) {
    VStream().ClearEvents();
    EXPECT_EQ(DrawGL3DObjectModel(slot, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(DrawGL3DObjectModelShadow(slot, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(DrawGLModelPure(slot, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1), 0);
    EXPECT_EQ(DrawGLModelPureShadow(slot, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1), 0);
    EXPECT_TRUE(VStream().Events().empty()) << "slot " << slot;
  }
  // A figure model draws nothing; the shadow form still sets its state.
  VStream().ClearEvents();
  DrawPlain(kSlot);
  EXPECT_TRUE(VStream().Events().empty());
  DrawGL3DObjectModelShadow(kSlot, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(CountEvents(Ev::kBegin), 0);
  // The shadow form still leaves culling on and source-alpha blending set for the figure model.
  EXPECT_EQ(VStream().CullEnabled(), 1);
  EXPECT_EQ(VStream().BlendSrc(), static_cast<unsigned>(GL_SRC_ALPHA));
}

// Worked placement: scale 2 at (10,20,30) sends (1,0,0) to (12,20,-30) and (0,1,0) to (10,22,-30).
TEST(ModelGL, ObjectSendsPlacedCornersNormalColourAndMaterial) {
  Start();
  const int32_t col = AddColor(255, 128, 0, 255);
  TModel& m = MakeObject(kSlot, Geometry{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}}, col);
  m.reflect = 3;
  m.shine = 1;
  DrawGL3DObjectModel(kSlot, 2, 10, 20, 30, 0, -180, 0, 2, 0, 0, 0, 0.5f, 1, 1, 0.25f, 1, 1, 1, 1);
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 3u);
  ExpectAt(v[0], {10, 20, -30}, "corner 1");
  ExpectAt(v[1], {12, 20, -30}, "corner 2");
  ExpectAt(v[2], {10, 22, -30}, "corner 3");
  for (const auto& p : v) {
    EXPECT_NEAR(p.nz, 1, kEps);  // counter-clockwise as sent: towards +z
    // Red is the tint 0.5 times the palette's full red; green keeps the palette value because its
    // tint is 1.
    EXPECT_FLOAT_EQ(p.r, 0.5f);
    EXPECT_FLOAT_EQ(p.g, Colors[col].g);
    EXPECT_FLOAT_EQ(p.a, 0.25f);
    // The material code is packed from reflect 3 and shine 1; the table in the next test gives
    // more codes.
    EXPECT_EQ(p.p, 8 * 13);
    EXPECT_EQ(p.q, 2);
  }
  // The tip of the normal from corner 1 is kept with the triangle.
  EXPECT_NEAR(FaceVerts[m.FaceStart].v1nz, -30 + 1, kEps);
  EXPECT_EQ(CountEvents(Ev::kBegin), 1);
  // Culling is enabled before the begin event, so the first event is the enable.
  EXPECT_EQ(VStream().Events()[0].kind, Ev::kEnable);  // state before the triangles
}

TEST(ModelGL, MaterialCodesAndRenderStateByFlags) {
  struct Case {
    int32_t light, glass, faux, reflect, shine;
    float code;
    int cull;  // -1: culling untouched
    unsigned src, dst;
  };
  // Glass rows turn culling off and blend by colour; faux rows leave culling alone and blend
  // additively, even when glass is also set.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {0, 1, 0, 3, 1, 106, 0, GL_SRC_COLOR, GL_DST_COLOR},
      {1, 0, 0, 0, 0, 1, 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {0, 0, 1, 0, 0, 4, -1, GL_ONE, GL_ONE},
      {1, 1, 1, 2, 4, 8 * 42 + 7, -1, GL_ONE, GL_ONE},  // faux wins over glass
      {0, 0, 0, -5, 0, -40, 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
  };
  Start();
  MakeObject(kSlot, Triangle(0, 0, 1, 0, 0, 1), White());
  // DrawGLModelPure takes no position or rotation, so the vertices are placed once before the
  // loop.
  TransformRotateScaleModel(kSlot, 0, 0, 0, 0, -90, 0, 1, 1, 1);
  for (const Case& c : cases) {
    // Without this reset CullEnabled would report the previous case's state instead of -1 for faux
    // rows.
    VStream().SetMode(VertexStream::kImmediate);  // forget the state of the last case
    VStream().SetMode(VertexStream::kRecord);
    VStream().ClearEvents();
    DrawGLModelPure(kSlot, 1, 1, 1, 1, c.light, c.glass, c.faux, c.reflect, c.shine, 0, 0, 0, 1);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].p, c.code) << "reflect " << c.reflect << " shine " << c.shine;
    EXPECT_EQ(VStream().CullEnabled(), c.cull) << c.code;
    EXPECT_EQ(VStream().BlendSrc(), c.src) << c.code;
    EXPECT_EQ(VStream().BlendDst(), c.dst) << c.code;
  }
}

// The model's own glass flag counts, and the caller's light flag adds to it, but a caller 0 does
// not clear the model's flag.
TEST(ModelGL, LightAndGlassCanBeSwitchedOnByTheCallerButNotOff) {
  Start();
  TModel& m = MakeObject(kSlot, Triangle(0, 0, 1, 0, 0, 1), White());
  m.isGlass = 1;
  m.isFauxLight = 1;  // not consulted
  DrawPlain(kSlot);
  // Glass from the model alone gives code 2; the model's faux flag would have given 4.
  EXPECT_EQ(Vertices()[0].p, 2);
  VStream().ClearEvents();
  // The tenth argument is the caller's light flag, raising the code from 2 to 3.
  DrawGL3DObjectModel(kSlot, 2, 0, 0, 0, 0, -180, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(Vertices()[0].p, 3);
}

// A faux draw replaces each normal with the object's position, z negated, and its colour with the
// raw tint.
TEST(ModelGL, FauxLightObjectSendsItsCentreAndTint) {
  Start();
  MakeObject(kSlot, Geometry{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}}},
             AddColor(10, 20, 30, 255));
  DrawGL3DObjectModel(kSlot, 2, 3, 4, 5, 0, 0, 0, 1, 0, 0, 1, 0.2f, 0.4f, 0.6f, 0.8f, 1, 1, 1, 1);
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  for (const auto& p : v) {
    EXPECT_EQ(p.nx, 3);
    EXPECT_EQ(p.ny, 4);
    EXPECT_EQ(p.nz, -5);
    // The tint is not multiplied by the palette here: palette red 10 still gives 0.2.
    EXPECT_EQ(p.r, 0.2f);
    EXPECT_EQ(p.a, 0.8f);
    EXPECT_EQ(p.p, 4);
  }
  EXPECT_EQ(CountEvents(Ev::kEnable), 0);  // culling left as it was
}

TEST(ModelGL, ChannelWavesAtTheirQuarterPoints) {
  // Channel 0 sends the phase to the alpha, channel 1 the angle to z.
  struct Case {
    int32_t wave;
    float fSpeed;
    int32_t t;
    int32_t reverse;
    double p, a;
  };
  // Continuous rows: at fSpeed 1 the phase is the fraction of a second, 1500 ms giving 0.5, and
  // the angle grows by 0.2 per ms, giving 300. Quarter-step rows hold the phase at the last
  // quarter and turn by phase times 360.
  const Case cases[] = {
      {WaveContinuous, 1, 0, 0, 0, 0},
      {WaveContinuous, 1, 250, 0, 0.25, 50},
      {WaveContinuous, 1, 999, 0, 0.999, 199.8},
      {WaveContinuous, 1, 1000, 0, 0, 200},  // the phase falls back, the angle grows on
      {WaveContinuous, 1, 1500, 0, 0.5, 300},
      {WaveContinuous, -1, 250, 0, -0.25, -50},
      {7, 1, 250, 0, 0.25, 50},  // unknown codes are continuous
      {WaveQuarterSteps, 1, 249, 0, 0, 0},
      {WaveQuarterSteps, 1, 250, 0, 0.25, 90},
      {WaveQuarterSteps, 1, 500, 0, 0.5, 180},
      {WaveQuarterSteps, 1, 750, 0, 0.75, 270},
      {WaveQuarterSteps, 1, 999, 0, 0.75, 270},
      {WaveTriangle, 1, 250, 0, 0.5, 100},
      {WaveTriangle, 1, 500, 0, 1, -200},
      {WaveTriangle, 1, 750, 0, 0.5, -300},
      {WaveSquare, 1, 499, 0, 0, 0},
      {WaveSquare, 1, 500, 0, 1, 180},
      {WaveSquare, 1, 250, 1, 1, 0},
      {WaveSquare, 1, 750, 1, 0, -180},
      {WaveContinuous, 2, 125, 1, 0.75, -50},
  };
  for (const Case& c : cases) {
    // Sets the animation time the channels read.
    Start(c.t);
    TModel& m = ChannelModel(Anim(1, c.fSpeed, c.wave, SendAlpha, c.reverse), 0);
    m.AnimModel[1] = Anim(1, c.fSpeed, c.wave, SendRotateZ, c.reverse);
    DrawPlain(kSlot);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 3u);
    // The channel's phase replaces the tint alpha of 1.
    EXPECT_FLOAT_EQ(v[0].a, static_cast<float>(c.p)) << "wave " << c.wave << " t " << c.t;
    // Channel 1 turns the unit x vertex about z by the row's angle.
    const auto e = Expected(1, 0, 0, 0, 0, 0, 0, -180, static_cast<float>(c.a), 1, 1, 1);
    ExpectAt(v[0], e, "angle");
  }
}

// The angle step is the single-precision 0.2 taken to double: at large times
// a double 0.2 would give another angle once stored as a float.
TEST(ModelGL, ChannelAngleAtLargeTimesKeepsItsPrecision) {
  // Both times are large enough that single and double 0.2 steps round to different floats.
  for (int32_t t : {5000002, 2000000051}) {
    SCOPED_TRACE(t);
    Start(t);
    ChannelModel(Anim(1, 1, WaveContinuous, SendRotateZ));
    DrawPlain(kSlot);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 3u);
    const float angle = static_cast<float>(t * static_cast<double>(0.2f));  // 1000000.4375, 400000032
    const float doubleAngle = static_cast<float>(t * 0.2);                  // 1000000.375, 400000000
    // Guards that the two angles differ, so the check below can tell them apart.
    ASSERT_NE(angle, doubleAngle);
    const auto e = Expected(1, 0, 0, 0, 0, 0, 0, -180, angle, 1, 1, 1);
    const auto other = Expected(1, 0, 0, 0, 0, 0, 0, -180, doubleAngle, 1, 1, 1);
    // Guards that the difference still moves the placed vertex by more than the tolerance.
    ASSERT_GT(std::fabs(e[0] - other[0]) + std::fabs(e[1] - other[1]), 10 * kEps);
    ExpectAt(v[0], e, "angle");
  }
}

TEST(ModelGL, ChannelsRunByTheirOwnTest) {
  // An object channel runs on speed > 0, an instance channel on fSpeed != 0.
  Start(250);
  // Speed 0 stops an object channel even with fSpeed 2, so alpha stays at the tint's 0.9.
  ChannelModel(Anim(0, 2, WaveContinuous, SendAlpha));
  DrawPlain(kSlot, 0, 0, 0, 1, 0.9f);
  EXPECT_EQ(Vertices()[0].a, 0.9f);

  // speed 1, fSpeed 0: phase 0, so the model is flattened to zero width.
  Start(250);
  ChannelModel(Anim(1, 0, WaveContinuous, SendScaleX));
  // With x scale 0 every corner collapses onto the draw's x of 5, whatever the draw scale of 3.
  DrawPlain(kSlot, 5, 0, 0, 3);
  for (const auto& v : Vertices()) EXPECT_NEAR(v.x, 5, kEps);

  Start(250);
  const int32_t obj = kSlot + 1;
  MakeObject(obj, Triangle(1, 0, 0, 1, 0, 0), White());
  TModel& g = MakeGroup(kSlot);
  g.GroupObjects[0] = Instance(obj);
  // An instance channel with speed 0 still runs on fSpeed 2, giving phase 0.5 at 250 ms, which
  // replaces the 0.9.
  g.GroupObjects[0]->AnimGroup[2] = Anim(0, 2, WaveContinuous, SendAlpha);
  DrawPlain(kSlot, 0, 0, 0, 1, 0.9f);
  EXPECT_FLOAT_EQ(Vertices()[0].a, 0.5f);  // 250 ms at fSpeed 2
}

TEST(ModelGL, ObjectSendCodes) {
  // At 250 ms with fSpeed 1: phase 0.25, angle 50.
  const float x = 10, y = 20, z = 30, s = 2;
  struct Case {
    int32_t send;
    float px, py, pz, rx, ry, rz, sx, sy, sz;
  };
  // Rotation sends add the angle 50 to that axis, e.g. ry -180 becomes -130. Position sends scale
  // the coordinate by the phase, 10 becoming 2.5. Scale sends multiply the scale, 2 becoming 0.5.
  // Send code 12 changes nothing.
  const Case cases[] = {
      {SendRotateX, x, y, z, 50, -180, 0, s, s, s},
      {SendRotateY, x, y, z, 0, -130, 0, s, s, s},
      {SendRotateZ, x, y, z, 0, -180, 50, s, s, s},
      {SendPositionX, 2.5f, y, z, 0, -180, 0, s, s, s},
      {SendPositionY, x, 5, z, 0, -180, 0, s, s, s},
      {SendPositionZ, x, y, 7.5f, 0, -180, 0, s, s, s},
      {SendScaleX, x, y, z, 0, -180, 0, 0.5f, s, s},
      {SendScaleY, x, y, z, 0, -180, 0, s, 0.5f, s},
      {SendScaleZ, x, y, z, 0, -180, 0, s, s, 0.5f},
      {SendScaleXZ, x, y, z, 0, -180, 0, 0.5f, s, 0.5f},
      {SendScaleAll, x, y, z, 0, -180, 0, 0.5f, 0.5f, 0.5f},
      {12, x, y, z, 0, -180, 0, s, s, s},
  };
  for (const Case& c : cases) {
    Start(250);
    MakeObject(kSlot, Geometry{{{1, 2, 3}, {-1, 0.5f, 2}, {0, -1, 1}}, {{0, 1, 2}}}, White())
        .AnimModel[3] = Anim(1, 1, WaveContinuous, c.send);
    // One draw scale s stands for all three axes.
    DrawGL3DObjectModel(kSlot, 2, x, y, z, 0, -180, 0, s, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 3u);
    ExpectAt(v[0], Expected(1, 2, 3, c.px, c.py, c.pz, c.rx, c.ry, c.rz, c.sx, c.sy, c.sz), "send");
    ExpectAt(v[2], Expected(0, -1, 1, c.px, c.py, c.pz, c.rx, c.ry, c.rz, c.sx, c.sy, c.sz), "send");
  }
}

TEST(ModelGL, InstanceSendCodes) {
  // The instance's move triple is (Move.z, -Move.y, -Move.x); channels change
  // the copies, never the stored instance.
  struct Case {
    int32_t send;
    TVertex rot, move, scale;
  };
  const TVertex rot0(10, 20, 30), move0(4, 5, 6), scale0(2, 3, 4);
  // From move0 (4,5,6) the triple is (6,-5,-4); position sends scale one entry by 0.25, e.g. 6 to
  // 1.5, and rotation sends add 50 to one axis.
  const Case cases[] = {
      {SendRotateX, TVertex(60, 20, 30), TVertex(6, -5, -4), scale0},
      {SendRotateY, TVertex(10, 70, 30), TVertex(6, -5, -4), scale0},
      {SendRotateZ, TVertex(10, 20, 80), TVertex(6, -5, -4), scale0},
      {SendPositionX, rot0, TVertex(1.5f, -5, -4), scale0},
      {SendPositionY, rot0, TVertex(6, -1.25f, -4), scale0},
      {SendPositionZ, rot0, TVertex(6, -5, -1), scale0},
      {SendScaleX, rot0, TVertex(6, -5, -4), TVertex(0.5f, 3, 4)},
      {SendScaleY, rot0, TVertex(6, -5, -4), TVertex(2, 0.75f, 4)},
      {SendScaleZ, rot0, TVertex(6, -5, -4), TVertex(2, 3, 1)},
      {SendScaleXZ, rot0, TVertex(6, -5, -4), TVertex(0.5f, 3, 1)},
      {SendScaleAll, rot0, TVertex(6, -5, -4), TVertex(0.5f, 0.75f, 1)},
  };
  for (const Case& c : cases) {
    Start(250);
    const int32_t obj = kSlot + 1;
    MakeObject(obj, Geometry{{{1, 2, 3}, {-1, 0.5f, 2}, {0, -1, 1}}, {{0, 1, 2}}}, White());
    TModel& g = MakeGroup(kSlot);
    TGroup inst = Instance(obj);
    inst.Rotate = rot0;
    inst.Move = move0;
    inst.Scale = scale0;
    inst.BRotate = TVertex(5, 15, 25);
    inst.AnimGroup[4] = Anim(0, 1, WaveContinuous, c.send);
    g.GroupObjects[0] = inst;
    DrawGL3DObjectModel(kSlot, 2, 7, 8, 9, 11, 12, 13, 1.5f, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 3u);
    // The reference is the store's group transform with the draw's ry 12 plus 90, the scale
    // repeated on each axis, then BRotate, move, rotation and scale of the instance.
    TransformRotateScaleGroup(obj, 7, 8, 9, 11, 102, 13, 1.5f, 1.5f, 1.5f, 5, 15, 25, c.move.x, c.move.y,
                              c.move.z, c.rot.x, c.rot.y, c.rot.z, c.scale.x, c.scale.y, c.scale.z);
    const TVertex& e = RVertexes[Models[obj]->VertexStart];
    EXPECT_NEAR(v[0].x, e.x, kEps) << "send " << c.send;
    EXPECT_NEAR(v[0].y, e.y, kEps) << "send " << c.send;
    // The drawn z is the stored z negated.
    EXPECT_NEAR(v[0].z, -e.z, kEps) << "send " << c.send;
    EXPECT_EQ(g.GroupObjects[0]->Move.x, 4);  // stored instance untouched
  }
}

// Compares bit for bit, so the draw must take exactly the store's transform path, not only come
// close to it.
TEST(ModelGL, PlacementMatchesTheStoreTransformsExactly) {
  Start(777);
  const int32_t obj = kSlot + 1;
  Geometry geo;
  for (int i = 0; i < 30; ++i)
    geo.vertices.push_back({std::sin(i * 1.3f) * 3, std::cos(i * 0.7f) * 2, 0.37f * i - 4});
  geo.faces.push_back({0, 1, 2});
  MakeObject(obj, geo, White());
  const TModel& m = *Models[obj];
  auto Snapshot = [&] {
    return std::vector<TVertex>(RVertexes.begin() + m.VertexStart, RVertexes.begin() + m.VertexEnd + 1);
  };
  auto Same = [](const std::vector<TVertex>& a, const std::vector<TVertex>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TVertex)) == 0;
  };
  DrawGL3DObjectModel(obj, 2, 1.25f, -3.5f, 7, 33, 71, -12, 1.7f, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
  const auto drawn = Snapshot();
  // For an object the draw's y -3.5 goes in as 3.5, ry 71 becomes 161, and the single scale fills
  // all three axes.
  TransformRotateScaleModel(obj, 1.25f, 3.5f, 7, 33, 161, -12, 1.7f, 1.7f, 1.7f);
  EXPECT_TRUE(Same(drawn, Snapshot()));

  TModel& g = MakeGroup(kSlot);
  TGroup inst = Instance(obj);
  inst.Rotate = TVertex(13, -47, 88);
  inst.BRotate = TVertex(-5, 190, 3.5f);
  inst.Move = TVertex(0.5f, -1.5f, 2.25f);
  inst.Scale = TVertex(1.1f, 0.9f, 1.3f);
  g.GroupObjects[3] = inst;
  DrawGL3DObjectModel(kSlot, 2, 4, 5, 6, 21, 22, 23, 0.8f, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
  const auto drawnGroup = Snapshot();
  // For a group the position goes in as given, ry 22 becomes 112, and Move (0.5,-1.5,2.25) becomes
  // (2.25,1.5,-0.5).
  TransformRotateScaleGroup(obj, 4, 5, 6, 21, 112, 23, 0.8f, 0.8f, 0.8f, -5, 190, 3.5f, 2.25f, 1.5f, -0.5f, 13,
                            -47, 88, 1.1f, 0.9f, 1.3f);
  EXPECT_TRUE(Same(drawnGroup, Snapshot()));
}

// View type 0 ignores the x turn of 40 for an object, while view 1 applies it.
TEST(ModelGL, ViewTypeZeroDropsTheXTurnOfObjectsAndGroups) {
  Start();
  const int32_t obj = kSlot + 1;
  MakeObject(obj, Triangle(1, 2, 0, 1, 0, 0, 3), White());
  auto First = [&](int32_t slot, int32_t view) {
    VStream().ClearEvents();
    DrawGL3DObjectModel(slot, view, 0, 0, 0, 40, -180, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    return Vertices()[0];
  };
  ExpectAt(First(obj, 0), Expected(1, 2, -3, 0, 0, 0, 0, -180, 0, 1, 1, 1), "view 0");
  ExpectAt(First(obj, 1), Expected(1, 2, -3, 0, 0, 0, 40, -180, 0, 1, 1, 1), "view 1");
  MakeGroup(kSlot).GroupObjects[0] = Instance(obj);
  const auto g0 = First(kSlot, 0);
  const auto g2 = First(kSlot, 2);
  // A group transform with no x turn reproduces the view 0 group draw; the view 2 draw must differ
  // from it.
  TransformRotateScaleGroup(obj, 0, 0, 0, 0, -90, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1);
  EXPECT_NEAR(g0.y, RVertexes[Models[obj]->VertexStart].y, kEps);
  EXPECT_GT(std::fabs(g2.y - g0.y), 0.1f);
}

// Only instances 5, 8 and 40 are drawn, giving nine corners. The first gets the first tint, the
// second gets the second tint, and from the third on the colour is white with the first tint's
// alpha.
TEST(ModelGL, GroupTintsByDrawOrderAndSkipsWhatItCannotDraw) {
  Start();
  const int32_t obj = kSlot + 1;
  MakeObject(obj, Triangle(0, 0, 1, 0, 0, 1), White());
  MakeGroup(kSlot + 2);  // a group cannot be an instance
  TModel& g = MakeGroup(kSlot);
  // Instances of a group, an empty slot, slot -1, deleted and invisible instances are all skipped.
  g.GroupObjects[2] = Instance(kSlot + 2);
  g.GroupObjects[3] = Instance(kSlot + 3);  // empty slot
  g.GroupObjects[4] = Instance(-1);
  g.GroupObjects[5] = Instance(obj);
  g.GroupObjects[6] = Instance(obj);
  g.GroupObjects[6]->Deleted = 1;
  g.GroupObjects[7] = Instance(obj);
  g.GroupObjects[7]->Visible = 0;
  g.GroupObjects[8] = Instance(obj);
  g.GroupObjects[40] = Instance(obj);
  g.GroupObjectCount = 0;  // not consulted
  DrawGL3DObjectModel(kSlot, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f);
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(v[0].r, 0.1f);
  EXPECT_EQ(v[0].a, 0.4f);
  EXPECT_EQ(v[3].r, 0.5f);
  EXPECT_EQ(v[3].a, 0.8f);
  EXPECT_EQ(v[6].r, 1);
  EXPECT_EQ(v[6].b, 1);
  EXPECT_EQ(v[6].a, 0.4f);
}

// At 300 ms the first instance's alpha channel gives 0.3, and that alpha stays for the two later
// instances without channels, overriding the second tint's 0.8.
TEST(ModelGL, SendAlphaOnAnInstanceCarriesToLaterInstances) {
  Start(300);
  const int32_t obj = kSlot + 1;
  MakeObject(obj, Triangle(0, 0, 1, 0, 0, 1), White());
  TModel& g = MakeGroup(kSlot);
  for (int i = 0; i < 3; ++i) g.GroupObjects[i] = Instance(obj);
  g.GroupObjects[0]->AnimGroup[0] = Anim(0, 1, WaveContinuous, SendAlpha);
  DrawGL3DObjectModel(kSlot, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0.9f, 1, 1, 1, 0.8f);
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 9u);
  for (int i : {0, 3, 6}) EXPECT_FLOAT_EQ(v[i].a, 0.3f) << i;
}

// Each instance's own flags set its code; the group's glass flag and the caller's faux flag are
// not read.
TEST(ModelGL, GroupUsesEachInstancesFlagsAndCentre) {
  Start();
  const int32_t obj = kSlot + 1;
  MakeObject(obj, Triangle(0, 0, 1, 0, 0, 1), White());
  TModel& g = MakeGroup(kSlot);
  g.isGlass = 1;  // the group's own flags play no part
  g.GroupObjects[0] = Instance(obj);
  g.GroupObjects[0]->isFauxLight = 1;
  g.GroupObjects[0]->Move = TVertex(1, 2, 3);
  g.GroupObjects[0]->Rotate = TVertex(45, 45, 45);
  g.GroupObjects[1] = Instance(obj);
  g.GroupObjects[1]->reflect = 1;
  g.GroupObjects[1]->isLight = 1;
  DrawGL3DObjectModel(kSlot, 2, 10, 20, 30, 15, 25, 35, 2, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  // The faux centre here is (10+1, 20-2, -(30+3)) from the draw position and the instance's Move.
  EXPECT_EQ(v[0].nx, 11);
  EXPECT_EQ(v[0].ny, 18);
  EXPECT_EQ(v[0].nz, -33);
  // Code 9 comes from the second instance's reflect and light flags.
  EXPECT_EQ(v[0].p, 4);
  EXPECT_EQ(v[3].p, 9);  // not faux although the call said so
}

// In the shadow form a faux call leaves an empty begin/end pair, glass and light still cast, and
// castShadow 0 sends no triangles but sets the same state.
TEST(ModelGL, ShadowFormFollowsCastShadowAndFauxRules) {
  Start();
  const int32_t obj = kSlot + 1;
  TModel& o = MakeObject(obj, Triangle(0, 0, 1, 0, 0, 1), White());
  auto Shadow = [](int32_t slot, int32_t faux) {
    VStream().ClearEvents();
    DrawGL3DObjectModelShadow(slot, 2, 0, 0, 0, 0, -180, 0, 1, 0, 0, faux, 1, 1, 1, 1, 1, 1, 1, 1);
    return Vertices().size();
  };
  EXPECT_EQ(Shadow(obj, 0), 3u);
  EXPECT_EQ(CountEvents(Ev::kBlendFunc), 1);  // no state of the lit form
  EXPECT_EQ(Shadow(obj, 1), 0u);
  EXPECT_EQ(CountEvents(Ev::kBegin), 1);  // an empty pair
  o.isGlass = 1;
  o.isLight = 1;
  EXPECT_EQ(Shadow(obj, 0), 3u);
  o.castShadow = 0;
  EXPECT_EQ(Shadow(obj, 0), 0u);
  EXPECT_EQ(CountEvents(Ev::kBegin), 0);
  EXPECT_EQ(CountEvents(Ev::kEnable), 1);  // the state is set all the same
  o.castShadow = 1;

  TModel& g = MakeGroup(kSlot);
  g.GroupObjects[0] = Instance(obj);
  g.GroupObjects[0]->castShadow = 0;  // not read
  g.GroupObjects[1] = Instance(obj);
  g.GroupObjects[1]->isFauxLight = 1;
  // With the caller's faux flag set, the group still sends one instance's three corners across two
  // begin/end pairs.
  EXPECT_EQ(Shadow(kSlot, 1), 3u);
  EXPECT_EQ(CountEvents(Ev::kBegin), 2);
  g.castShadow = 0;
  EXPECT_EQ(Shadow(kSlot, 0), 0u);
  EXPECT_EQ(VStream().CullEnabled(), 1);
  EXPECT_EQ(VStream().BlendDst(), static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
}

// Each call leaves a unit normal in the surfaceNormal globals. For the last case the edges (3,4,0)
// and (0,0,5) cross to (20,-15,0), normalized to (0.8,-0.6,0).
TEST(ModelGL, SurfaceNormals) {
  CalculateSurfaceNormal(0, 0, 0, 2, 0, 0, 0, 3, 0);
  EXPECT_EQ(surfaceNormalZ, 1);
  CalculateSurfaceNormal(0, 0, 0, 1, 0, 0, 0, 0, -1);  // the lattice's order: up
  EXPECT_EQ(surfaceNormalY, 1);
  EXPECT_EQ(surfaceNormalX, 0);
  CalculateSurfaceNormal(0, 0, 0, 1, 1, 1, 2, 2, 2);  // zero area
  EXPECT_EQ(surfaceNormalX, 0);
  EXPECT_EQ(surfaceNormalY, 0);
  EXPECT_EQ(surfaceNormalZ, 0);
  CalculateSurfaceNormal(1, 2, 3, 4, 6, 3, 1, 2, 8);
  EXPECT_NEAR(surfaceNormalX, 0.8f, 1e-6);
  EXPECT_NEAR(surfaceNormalY, -0.6f, 1e-6);
}

// The first face has zero area, the second is normal and the third has a corner index out of
// range, so six corners are sent.
TEST(ModelGL, EdgeCasesOfTheFaceList) {
  Start();
  TModel& m = MakeObject(kSlot, Geometry{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                         {{0, 1, 2}, {0, 3, 4}, {0, 3, 4}}},
                         White());
  FaceVerts[m.FaceStart + 2].v2 = MaxVertexes + 10;  // a broken corner: skipped
  DrawPlain(kSlot);
  auto v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].nx, 0);
  EXPECT_EQ(v[0].ny, 0);
  EXPECT_EQ(v[0].nz, 0);  // a zero-area triangle has no direction, and no NaN
  EXPECT_NEAR(v[3].nz, 1, kEps);

  // An end before the start gives an empty begin/end pair and no vertices.
  m.FaceEnd = m.FaceStart - 1;
  VStream().ClearEvents();
  DrawPlain(kSlot);
  EXPECT_EQ(CountEvents(Ev::kBegin), 1);
  EXPECT_EQ(CountEvents(Ev::kEnd), 1);
  EXPECT_EQ(CountEvents(Ev::kVertex), 0);
}

// The animation time is the clock minus GlobalTime with wraparound: (min+150) minus (max-99) wraps
// to 250, giving phase 0.25.
TEST(ModelGL, TheAnimationClockWraps) {
  Start();
  GlobalTime = std::numeric_limits<int32_t>::max() - 99;
  Clock() = std::numeric_limits<int32_t>::min() + 150;  // 250 ms later
  ChannelModel(Anim(1, 1, WaveContinuous, SendAlpha));
  DrawPlain(kSlot);
  EXPECT_FLOAT_EQ(Vertices()[0].a, 0.25f);
}

class ModelGLPixels : public GLTest {
 protected:
  // With identity matrices, plain-draw coordinates land directly in clip space; batch mode sends
  // the triangles to GL, and the buffer starts black with depth 1 and blending on.
  void SetUp() override {
    GLTest::SetUp();
    Start();
    VStream().SetMode(VertexStream::kBatch);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
  }
};

TEST_F(ModelGLPixels, BackFacesAreCulledAndFrontFacesKept) {
  // Only the counter-clockwise triangle on the left should show white; the clockwise one on the
  // right is culled and leaves black.
  MakeObject(kSlot, Triangle(-0.9f, -0.9f, -0.1f, -0.9f, -0.5f, -0.1f), White());     // counter-clockwise
  MakeObject(kSlot + 1, Triangle(0.1f, -0.9f, 0.5f, -0.1f, 0.9f, -0.9f), White());   // clockwise
  DrawPlain(kSlot);
  DrawPlain(kSlot + 1);
  EXPECT_TRUE(Near(ReadPixel(kWidth / 4, kHeight / 4), 255, 255, 255));
  EXPECT_TRUE(Near(ReadPixel(kWidth * 3 / 4, kHeight / 4), 0, 0, 0));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(ModelGLPixels, PositionsReachGLWithZNegated) {
  // The depth test lets the green triangle, drawn first and nearer after z is negated, keep its
  // pixels.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  MakeObject(kSlot, Geometry{{{-1, -1, 0.5f}, {1, -1, 0.5f}, {0, 1, 0.5f}}, {{0, 1, 2}}},
             AddColor(0, 255, 0, 255));
  MakeObject(kSlot + 1, Geometry{{{-1, -1, -0.5f}, {1, -1, -0.5f}, {0, 1, -0.5f}}, {{0, 1, 2}}},
             AddColor(255, 0, 0, 255));
  // Model z 0.5 reaches GL at -0.5, nearer than the red one at +0.5.
  DrawPlain(kSlot);
  DrawPlain(kSlot + 1);
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 3), 0, 255, 0));
}

TEST_F(ModelGLPixels, TheTintMultipliesThePaletteColour) {
  MakeObject(kSlot, Triangle(-1, -1, 1, -1, 0, 1), AddColor(255, 128, 255, 255));
  // The tint (0.5,1,0) times the palette (255,128,255) should give about (128,128,0).
  DrawGL3DObjectModel(kSlot, 2, 0, 0, 0, 0, -180, 0, 1, 0, 0, 0, 0.5f, 1, 0, 1, 1, 1, 1, 1);
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 3), 128, 128, 0));
}
