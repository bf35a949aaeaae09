// One frame of the demo's pipeline over the real scene, models and shaders:
// the values each pass sends, and the state it leaves.
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "demo_fixture.inc"
#include "image.h"

namespace {

class DemoFrame : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    if (HasFatalFailure()) return;
    ShaderDir = FromUtf8(TEST_SOURCE_DIR) + S("/resources/shaders/");
    ModelDir = FromUtf8(TEST_BUILD_DIR) + S("/resources/models/");
    CapturePrint quiet;
    ResetModelsUnit();
    LoadModels();
    BuildScene();
    CreateRenderTargets();
    SetGLState();
  }

  static std::vector<float> Uniform(TGLShader& program, const char* name, int n) {
    std::vector<float> v(16, -999.0f);
    const GLint at = glGetUniformLocation(static_cast<GLuint>(program.ProgramObject), name);
    EXPECT_GE(at, 0) << name;
    glGetUniformfv(static_cast<GLuint>(program.ProgramObject), at, v.data());
    v.resize(n);
    return v;
  }
  static int32_t UniformInt(TGLShader& program, const char* name) {
    GLint v = -999;
    glGetUniformiv(static_cast<GLuint>(program.ProgramObject),
                   glGetUniformLocation(static_cast<GLuint>(program.ProgramObject), name), &v);
    return v;
  }
};

using V = std::vector<float>;

void ExpectNear(const V& got, const V& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], want[i], 1e-4) << what << "[" << i << "]";
}

TEST_F(DemoFrame, EachPassSendsItsLightValues) {
  ASSERT_GE(myShip, 0) << "model files";
  PlaceShip(31, 12, 47);
  ProcessInput();
  now = 123456;
  DisplayFBO();
  // shipPos is the position read at the start of the tick; the sun follows
  // the ship entity as the tick has moved it (here: gravity).
  const float x = shipXPos, y = shipYPos, z = shipZPos;
  const float sx = Ship().xPos, sy = Ship().yPos, sz = Ship().zPos;
  EXPECT_LT(sy, y);

  // The sun stands at the ship + (20, 50, 75) looking at the ship + (-20,
  // 0, 0); the shadow pass has negated its z in place.
  const V sun{sx + 20, sy + 50, -(sz + 75), 1};
  const V target{sx - 20, sy, -sz, 1};
  const TEntity& light = *Entity->Get(mySunLight);
  EXPECT_NEAR(light.zPos, -(sz + 75), 1e-4);
  EXPECT_NEAR(light.zLookat, -sz, 1e-4);

  ExpectNear(Uniform(*Shader, "lightPos", 4), sun, "lightPos");
  ExpectNear(Uniform(*Shader, "lightLookat", 4), target, "lightLookat");
  ExpectNear(Uniform(*Shader, "lightColor", 4), {1, 1, 1, 1.4f}, "lightColor");
  ExpectNear(Uniform(*Shader, "shadowRange", 1), {0.1f}, "shadowRange");
  ExpectNear(Uniform(*Shader, "shadowFalloff", 1), {0.3f}, "shadowFalloff");
  EXPECT_EQ(UniformInt(*Shader, "ShadowMap"), 7);

  ExpectNear(Uniform(*LightShader, "screenRes", 2), {800, 640}, "screenRes");
  const char* samplers[] = {"fbotex0", "fbotex1", "fbotex2", "fbotex3", "fbotex4"};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(UniformInt(*LightShader, samplers[i]), i);
    EXPECT_EQ(UniformInt(*PostShader, samplers[i]), i);
  }

  EXPECT_EQ(UniformInt(*PostShader, "def0"), 5);
  ExpectNear(Uniform(*PostShader, "lightPos", 4), sun, "post lightPos");
  ExpectNear(Uniform(*PostShader, "lightLookat", 4), target, "post lightLookat");
  ExpectNear(Uniform(*PostShader, "LightColor", 4), {1, 1, 1, 1.4f}, "LightColor");
  ExpectNear(Uniform(*PostShader, "ShadowColor", 4), {0.3f, 0.3f, 0.3f, 0}, "ShadowColor");
  ExpectNear(Uniform(*PostShader, "shipPos", 3), {x, y, z}, "shipPos");
  EXPECT_EQ(UniformInt(*PostShader, "Time"), 123456);
  ExpectNear(Uniform(*PostShader, "resolution", 2), {800, 640}, "resolution");

  // Every setter found its uniform.
  EXPECT_EQ(Shader->Error, 0) << Utf8(Shader->ErrorMessage);
  EXPECT_EQ(LightShader->Error, 0) << Utf8(LightShader->ErrorMessage);
  EXPECT_EQ(PostShader->Error, 0) << Utf8(PostShader->ErrorMessage);

  // The next frame places the sun from the ship again: no accumulation.
  ProcessInput();
  DisplayFBO();
  EXPECT_NEAR(Uniform(*PostShader, "lightPos", 4)[2], -(Ship().zPos + 75), 1e-4);
}

TEST_F(DemoFrame, ShadowPassAimsTheShadowMapAtTheShip) {
  PlaceShip(60, 8, -25);
  ProcessInput();
  Entity->Update(shipXPos, shipZPos, realShipXPos, realShipZPos, DrawLeftLimit, DrawRightLimit,
                 DrawNearLimit, DrawFarLimit, mapSize);
  shadows(shipXPos, shipZPos, realShipXPos, realShipZPos, DrawLeftLimit, DrawRightLimit, DrawNearLimit,
          DrawFarLimit, mapSize);
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  EXPECT_EQ(unit, GL_TEXTURE7);
  GLdouble m[16];
  glGetDoublev(GL_TEXTURE_MATRIX, m);
  // The sun's look-at point, as sent to GL, lands in the middle of the map.
  const double p[4] = {Ship().xPos - 20.0, Ship().yPos, -Ship().zPos, 1};
  double q[4] = {};
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) q[r] += m[c * 4 + r] * p[c];
  EXPECT_NEAR(q[0] / q[3], 0.5, 1e-4);
  EXPECT_NEAR(q[1] / q[3], 0.5, 1e-4);
  EXPECT_GT(q[2] / q[3], 0);
  EXPECT_LT(q[2] / q[3], 1);
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_MODELVIEW);
}

TEST_F(DemoFrame, FrameEndsOnTheScreenWithNoProgramAndTheAlphaBlend) {
  ProcessInput();
  DisplayFBO();
  DebugInitText();
  GLint program = -1, framebuffer = -1, src = 0, dst = 0, viewport[4] = {};
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(framebuffer, 0);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 640);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  // The passes give back what they borrow: the blend of every draw buffer,
  // the depth test's function and writes, the light target's framebuffer
  // without the scene's depth.
  for (GLuint i = 0; i < 5; ++i) EXPECT_TRUE(glIsEnabledi(GL_BLEND, i)) << i;
  GLint depthFunc = 0, attached = -1;
  GLboolean depthMask = GL_FALSE;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_EQ(depthFunc, GL_LESS);
  EXPECT_EQ(depthMask, GL_TRUE);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(fboSingle->fb[0]));
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &attached);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  EXPECT_EQ(attached, GL_NONE);
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4) << "the help text is drawn in white";
  // The chase view of the geometry and light passes is still loaded: 45
  // degrees, near 0.5, far 4000, not the sun's narrow view type.
  GLfloat p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  EXPECT_NEAR(p[5], 1 / std::tan(22.5 * 3.14159265358979 / 180), 1e-4);
  EXPECT_NEAR(p[0], p[5] * 640 / 800, 1e-4);
  EXPECT_NEAR(p[14], -2 * 4000 * 0.5 / (4000 - 0.5), 1e-5);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

TEST_F(DemoFrame, OnlyTheFrameTimerSlotRunsATick) {
  PlaceShip(40, 20, 40);
  const TEntity& sun = *Entity->Get(mySunLight);
  for (int32_t slot : {1, 2, 3}) game->MTimer(slot);
  EXPECT_FLOAT_EQ(Ship().yPos, 20);
  EXPECT_FLOAT_EQ(sun.zPos, 75) << "as start-up left it";
  game->MTimer(0);
  EXPECT_LT(Ship().yPos, 20) << "one tick of ship control";
  EXPECT_FLOAT_EQ(sun.zPos, -(Ship().zPos + 75)) << "and one frame, whose shadow pass placed the sun";
}

}  // namespace

namespace {

TEST_F(DemoFrame, TextureViewShowsATargetInOneOfFourSlots) {
  // The light target in plain red, another texture in plain green.
  std::vector<unsigned char> red(800 * 640 * 4, 0), green(4 * 4 * 4, 0);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(fboSingle->texture_ids[0]));
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 800, 640, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
  GLuint other = 0;
  glGenTextures(1, &other);
  glBindTexture(GL_TEXTURE_2D, other);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, green.data());

  // The 800 x 640 view mapped onto the 256 x 256 window: the slots are the
  // right quarter, 64 pixels high each, slot 0 at the bottom.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Debug(0, -1);
  Debug(2, static_cast<int32_t>(other));
  Debug(4, -1);
  EXPECT_TRUE(Near(ReadPixel(224, 32), 255, 0, 0)) << "slot 0: the light target";
  EXPECT_TRUE(Near(ReadPixel(224, 96), 0, 0, 0)) << "slot 1 untouched";
  EXPECT_TRUE(Near(ReadPixel(224, 160), 0, 255, 0)) << "slot 2: the given texture";
  EXPECT_TRUE(Near(ReadPixel(224, 224), 0, 0, 0)) << "slot 3 untouched; type 4 draws nothing";
  EXPECT_TRUE(Near(ReadPixel(100, 32), 0, 0, 0)) << "left of the slots";
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  glDeleteTextures(1, &other);
}

}  // namespace

namespace {

// An 800 x 640 texture read back as rows of RGBA floats.
std::vector<float> ReadTexture(int32_t id) {
  std::vector<float> px(800 * 640 * 4);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, px.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return px;
}

void SaveTexture(const std::vector<float>& px, const std::string& path) {
  PixmapRef map = CreatePixmap(800, 640, PixelFormat::RGB888);
  for (int y = 0; y < 640; y++)
    for (int x = 0; x < 800; x++)
      for (int c = 0; c < 3; c++)
        map->At(x, 639 - y)[c] =
            static_cast<uint8_t>(std::lround(255 * std::clamp(px[(y * 800 + x) * 4 + c], 0.0f, 1.0f)));
  CreateDir(FromUtf8(TEST_BUILD_DIR "/pictures"));
  EXPECT_TRUE(SavePixmapPNG(*map, FromUtf8(path)));
}

TEST_F(DemoFrame, TheThreeFauxLightsShowAsPoolsAtTheStart) {
  ASSERT_GE(CurrentOrb, 0) << "model files";
  while (glGetError() != GL_NO_ERROR) {
  }  // what the set-up left is not this frame's
  // The first tick, with the eye inside the green light's sphere, and the
  // ship settled on the ground three seconds later.
  for (int ticks : {1, 180}) {
    SCOPED_TRACE(ticks);
    for (int i = 0; i < ticks; i++) ProcessInput();
    const TEntity& eye = *Entity->Get(myCamera);
    const float dx = eye.xPos - 4, dy = eye.yPos, dz = eye.zPos - 9;
    EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 23) << "inside the green light";
    DisplayFBO();
    const std::vector<float> light = ReadTexture(fboSingle->texture_ids[0]);
    if (ticks == 1) SaveTexture(light, TEST_BUILD_DIR "/pictures/demo-light-target.png");
    // Pixels where one channel is clearly lit and half as much again as
    // either other.
    int dominant[3] = {};
    for (size_t i = 0; i < light.size(); i += 4)
      for (int c = 0; c < 3; c++) {
        const float v = light[i + c], a = light[i + (c + 1) % 3], b = light[i + (c + 2) % 3];
        dominant[c] += v > 0.1f && v > 1.5f * a && v > 1.5f * b;
      }
    EXPECT_GT(dominant[0], 1000) << "red pool";
    EXPECT_GT(dominant[1], 1000) << "green pool";
    EXPECT_GT(dominant[2], 1000) << "blue pool";
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// The geometry targets of one frame, per pixel.
struct Targets {
  std::vector<float> position, normal, sun;
  explicit Targets(const TFBOTexture& t)
      : position(ReadTexture(t.texture_ids[1])), normal(ReadTexture(t.texture_ids[2])),
        sun(ReadTexture(t.texture_ids[3])) {}
};

class DemoPasses : public DemoFrame {
 protected:
  // Ground rising along z by slope per unit from base at z 0, bare of trees.
  static void SetRamp(float base, float slope) {
    for (int32_t x = 0; x < mapSize; x++)
      for (int32_t z = 0; z < mapSize; z++) {
        TTerrainItem& cell = Entity->terrain->land[x][z];
        cell.height = base + slope * static_cast<float>(z);
        cell.model = -1;
      }
  }
  // One frame with the ship at (x, y, z) and the camera behind it.
  static void Frame(float x, float y, float z) {
    PlaceShip(x, y, z);
    ProcessInput();
    DisplayFBO();
  }
  // The sun as sent to GL (z negated), as the frame left it.
  static std::array<float, 3> Sun() {
    const TEntity& s = *Entity->Get(mySunLight);
    return {s.xPos, s.yPos, s.zPos};
  }
};

TEST_F(DemoPasses, SunlitGroundWithoutABlockerIsLitEvenAtGrazingAngles) {
  ASSERT_GE(myShip, 0) << "model files";
  GetModel(myShip)->castShadow = 0;
  // The sun stands 30 degrees above flat ground; the rising slopes turn the
  // ground away from it, to a few degrees.
  struct Case {
    float slope;
    const char* what;
  } const cases[] = {{-0.5f, "turned to the sun"}, {0, "flat"}, {0.4f, "low sun"}, {0.55f, "grazing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRamp(2, c.slope);
    Frame(60, 5 + 100 * c.slope, 100);
    const Targets t(*fboTextures);
    const auto sun = Sun();
    const float len = std::sqrt(1 + c.slope * c.slope);
    const float n[3] = {0, 1 / len, c.slope / len};  // the ramp's normal as sent
    int ground = 0, dim = 0;
    float least = 1, leastTilt = 1;
    for (size_t i = 0; i < t.sun.size(); i += 4) {
      const float* p = &t.position[i];
      if (std::fabs(t.sun[i + 1] - 1) > 0.01f) continue;  // solid surfaces only
      if (t.normal[i] * n[0] + t.normal[i + 1] * n[1] + t.normal[i + 2] * n[2] < 0.999f) continue;
      float ray[3] = {sun[0] - p[0], sun[1] - p[1], sun[2] - p[2]};
      const float r = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
      const float cosTilt = (ray[0] * n[0] + ray[1] * n[1] + ray[2] * n[2]) / r;
      if (cosTilt < 0.05f) continue;  // the sun's ray a few degrees above the ground at least
      ground++;
      leastTilt = std::min(leastTilt, cosTilt);
      least = std::min(least, t.sun[i]);
      dim += t.sun[i] < 0.95f;
    }
    EXPECT_GT(ground, 100000) << "ground pixels";
    EXPECT_EQ(dim, 0) << "ground pixels below 95% sun; least " << least;
    if (c.slope > 0.5f) {
      EXPECT_LT(leastTilt, 0.15f) << "the test reaches grazing angles";
    }
  }
}

TEST_F(DemoPasses, GroundBehindATreeIsDarkOnTheSideAwayFromTheSun) {
  ASSERT_GE(CurrentModel, 0) << "model files";
  SetRamp(2, 0);
  // One tree of the scene, three times its model's size, on cell (50, 103).
  int32_t tree = -1;
  for (int32_t h = 0; h < MaxEntities && tree < 0; h++)
    if (Entity->Get(h) && Entity->Get(h)->nType == EntityStaticModel) tree = h;
  ASSERT_GE(tree, 0);
  TEntity& e = *Entity->Get(tree);
  e.scale = 3;
  e.xRot = e.yRot = e.zRot = 0;
  const float tx = 50, tz = 103;
  Entity->terrain->land[50][103].model = static_cast<float>(tree);
  Frame(60, 5, 100);
  const Targets t(*fboTextures);
  // Along the sun's ray across the ground, from the tree's foot.
  const auto sun = Sun();
  float d[2] = {tx - sun[0], tz + sun[2]};
  const float dl = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  d[0] /= dl;
  d[1] /= dl;
  int away = 0, towards = 0, dimTowards = 0;
  double awayLight = 0;
  for (size_t i = 0; i < t.sun.size(); i += 4) {
    const float* p = &t.position[i];
    if (std::fabs(t.sun[i + 1] - 1) > 0.01f || t.normal[i + 1] < 0.999f || std::fabs(p[1] - 2) > 0.01f) continue;
    const float rx = p[0] - tx, rz = -p[2] - tz;
    const float along = rx * d[0] + rz * d[1], across = rz * d[0] - rx * d[1];
    if (std::fabs(across) > 0.3f) continue;
    if (along > 1.5f && along < 4.5f) {
      away++;
      awayLight += t.sun[i];
    } else if (along < -1.5f && along > -4.5f) {
      towards++;
      dimTowards += t.sun[i] < 0.95f;
    }
  }
  ASSERT_GT(away, 50);
  ASSERT_GT(towards, 50);
  EXPECT_LT(awayLight / away, 0.1) << "the tree's shadow";
  EXPECT_EQ(dimTowards, 0) << "the sun's side of the tree";
}

// The pass blends every target as it blends the colour target. The glass
// blend (source colour, destination colour) over the ground shows in the
// normal target as components above 1, which no unit normal has.
TEST_F(DemoPasses, GlassBlendsIntoEveryTargetAsIntoTheColour) {
  ASSERT_GE(CurrentMaterial, 0) << "model files";
  ASSERT_EQ(GetModel(CurrentMaterial)->isGlass, 1);
  SetRamp(2, 0);
  Entity->AddModel(CurrentMaterial, 55, 2, 100, 0, 0, 0, 2);
  Entity->SetInWorld(0);
  for (int glass : {1, 0}) {
    SCOPED_TRACE(glass);
    GetModel(CurrentMaterial)->isGlass = glass;
    Frame(60, 5, 100);
    const Targets t(*fboTextures);
    int blended = 0;
    for (size_t i = 0; i < t.normal.size(); i += 4)
      blended += std::max({t.normal[i], t.normal[i + 1], t.normal[i + 2]}) > 1.05f;
    if (glass)
      EXPECT_GT(blended, 200) << "the glass's draw blended into the normal target";
    else
      EXPECT_EQ(blended, 0) << "the alpha blend at alpha 1 writes the source";
  }
}

}  // namespace
