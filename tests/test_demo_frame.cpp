// One frame of the demo's pipeline over the real scene, models and shaders:
// the values each pass sends, and the state it leaves.
#include <GL/glew.h>

#include <algorithm>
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
  EXPECT_TRUE(SavePixmapPNG(*map, FromUtf8(path)));
}

TEST_F(DemoFrame, TheThreeFauxLightsShowAsPoolsAtTheStart) {
  ASSERT_GE(CurrentOrb, 0) << "model files";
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
    if (ticks == 1) SaveTexture(light, TEST_BUILD_DIR "/demo-light-target.png");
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
