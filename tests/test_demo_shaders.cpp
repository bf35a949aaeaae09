// The demo's six GLSL sources: they compile and link, keep every uniform the
// frame sets, and each pass turns known inputs into the expected outputs.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gltest.h"
#include "mglcamera.h"
#include "mglfbo.h"
#include "mglshader.h"
#include "tempdir.h"

namespace {

const String kShaderDir = FromUtf8(TEST_SOURCE_DIR) + S("/resources/shaders/");

struct Program {
  const char* vertex;
  const char* fragment;
  std::vector<const char*> uniforms;
};

const Program kGeometry{"fboX1vert.c", "fboX1frag.c",
                        {"shadowRange", "shadowFalloff", "lightPos", "lightLookat", "lightColor", "ShadowMap"}};
const Program kLight{"lightXvert.c", "lightXfrag.c",
                     {"screenRes", "fbotex0", "fbotex1", "fbotex2", "fbotex3", "fbotex4"}};
const Program kPost{"deferredX1vert.c", "deferredX1frag.c",
                    {"def0", "fbotex0", "fbotex1", "fbotex2", "fbotex3", "fbotex4", "lightPos", "lightLookat",
                     "LightColor", "ShadowColor", "shipPos", "Time", "resolution"}};

class DemoShaders : public GLTest {
 protected:
  void Build(TGLShader& shader, const Program& p) {
    CapturePrint quiet;
    shader.Load(kShaderDir + S(p.vertex), kShaderDir + S(p.fragment));
    ASSERT_EQ(shader.Error, 0) << Utf8(shader.ErrorMessage);
    shader.link();
    ASSERT_EQ(shader.Error, 0) << Utf8(shader.ErrorMessage);
  }

  static std::vector<float> ReadAttachment(int index, int x, int y) {
    std::vector<float> px(4, -1.0f);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT + index);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, px.data());
    return px;
  }

  // One quad over the viewport in the current colour, normal and texture
  // coordinate.
  static void ViewportQuad() {
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
  }

  static void Identity() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
};

TEST_F(DemoShaders, EachProgramLinksAndKeepsEveryUniformTheFrameSets) {
  for (const Program* p : {&kGeometry, &kLight, &kPost}) {
    TGLShader shader;
    Build(shader, *p);
    for (const char* name : p->uniforms)
      EXPECT_GE(shader.GetUniformLocation(S(name)), 0) << p->fragment << " drops " << name;
  }
}

// The geometry pass over one quad facing up, with the shadow map cleared to
// a chosen depth and every point mapped by texture matrix 7 to its centre.
struct GeometryCase {
  const char* what;
  float clearDepth;   // shadow map content
  float pointDepth;   // depth of the quad in the sun's view
  float normalY;      // +1 faces the sun, -1 away
  float alpha;        // vertex alpha
  float material;     // material code
  float visibility;   // expected target 3 red
  float kind;         // expected target 4 blue
};

TEST_F(DemoShaders, GeometryPassWritesItsFiveTargets) {
  const GeometryCase cases[] = {
      {"open sky", 1.0f, 0.99f, 1, 1, 0, 1, 0},
      {"blocker between sun and point", 0.5f, 0.99f, 1, 1, 0, 0, 0},
      {"blocker just behind the bias", 0.99f, 0.99f, 1, 1, 0, 1, 0},
      {"facing away from the sun", 1.0f, 0.99f, -1, 1, 0, 0, 0},
      {"translucent water", 1.0f, 0.99f, 1, 0.8f, 0, 1, 0.5f},
      {"self-lit model", 1.0f, 0.99f, 1, 1, 1 + 8 * 13, 1, 1},
  };
  TGLShader shader;
  Build(shader, kGeometry);
  TFBOTexture targets;
  targets.Init(8, 8);
  TFBOBuffer mrt;
  {
    CapturePrint quiet;
    mrt.Create();
  }
  generateDepthTexture(4, 4, 1);
  generateDepthFBO(depthTextureId);

  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.what);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(depthFBOID));
    glViewport(0, 0, 4, 4);
    glClearDepth(c.clearDepth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    const GLdouble toCentre[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0.5, c.pointDepth, 1};
    glActiveTexture(GL_TEXTURE7);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixd(toCentre);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(depthTextureId));
    glActiveTexture(GL_TEXTURE0);

    mrt.bindTextureArray(targets);
    glViewport(0, 0, 8, 8);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Identity();
    shader.Enable();
    shader.setUniformFloat1(S("shadowRange"), 0.1f);
    shader.setUniformFloat1(S("shadowFalloff"), 0.3f);
    shader.setUniformFloat4(S("lightPos"), 0, 50, 0, 1);
    shader.setUniformFloat4(S("lightLookat"), 0, 0, 0, 1);
    shader.setUniformFloat4(S("lightColor"), 1, 1, 1, 1.4f);
    shader.setUniformInt1(S("ShadowMap"), 7);
    ASSERT_EQ(shader.Error, 0) << Utf8(shader.ErrorMessage);
    glColor4f(0.2f, 0.4f, 0.6f, c.alpha);
    glNormal3f(0, c.normalY, 0);
    glTexCoord4f(0, 0, c.material, 0.6f);
    ViewportQuad();
    shader.Disable();

    const auto colour = ReadAttachment(0, 4, 4);
    const auto position = ReadAttachment(1, 4, 4);
    const auto normal = ReadAttachment(2, 4, 4);
    const auto sun = ReadAttachment(3, 4, 4);
    const auto material = ReadAttachment(4, 4, 4);
    mrt.unbind();

    // Alpha blending over the cleared black: the colour carries its alpha.
    EXPECT_NEAR(colour[0], 0.2f * c.alpha, 0.01f);
    EXPECT_NEAR(colour[2], 0.6f * c.alpha, 0.01f);
    // Pixel (4, 4) of 8 is centred at 1/8 in both axes.
    EXPECT_NEAR(position[0], 0.125f, 1e-4f);
    EXPECT_NEAR(position[1], 0.125f, 1e-4f);
    EXPECT_NEAR(position[3], 1.0f, 1e-6f);
    EXPECT_NEAR(normal[1], c.normalY, 1e-3f);
    EXPECT_NEAR(sun[0], c.visibility, 0.01f);
    // Coverage, with the kind: 1 solid, 0.75 translucent, 0.5 self-lit.
    EXPECT_NEAR(sun[1], c.kind == 1 ? 0.5f : (c.kind == 0.5f ? 0.75f : 1.0f), 0.01f);
    EXPECT_NEAR(material[2], c.kind, 0.01f);
    if (c.visibility == 0) {
      EXPECT_NEAR(sun[2], 0.0f, 0.01f);  // no highlight in shadow
    }
  }
  glMatrixMode(GL_TEXTURE);
  glActiveTexture(GL_TEXTURE7);
  glLoadIdentity();
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_MODELVIEW);
}

// Fills the geometry targets of a w x 1 strip, one surface per pixel.
struct Surface {
  float albedo[4];
  float position[4];
  float normal[4];
  float sun[4];       // visibility, coverage and kind, highlight, 1
  float material[4];  // strength, gloss, kind, 1
};

void FillTargets(TFBOTexture& targets, const std::vector<Surface>& strip) {
  const int w = static_cast<int>(strip.size());
  std::vector<float> data[5];
  for (const Surface& s : strip) {
    const float* parts[5] = {s.albedo, s.position, s.normal, s.sun, s.material};
    for (int t = 0; t < 5; t++) data[t].insert(data[t].end(), parts[t], parts[t] + 4);
  }
  for (int t = 0; t < 5; t++) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(targets.texture_ids[t]));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, 1, GL_RGBA, GL_FLOAT, data[t].data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(DemoShaders, LightPassAddsAFauxLightWithinItsReachOnly) {
  TGLShader shader;
  Build(shader, kLight);
  TFBOTexture targets;
  targets.Init(6, 1);
  // Light centre (0, 0, -2); the orb's corners lie sqrt(6) from it. Grey
  // surfaces half a unit from the centre, facing it, across it and away.
  const float g = 0.5f;
  const std::vector<Surface> strip = {
      {{g, g, g, 1}, {0, 0, -1.5f, 1}, {0, 0, -1, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}},   // facing
      {{g, g, g, 1}, {0, 0, -1.5f, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}},    // grazed
      {{g, g, g, 1}, {0, 0, -1.5f, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}},    // turned away
      {{g, g, g, 1}, {0, 0, 9, 1}, {0, 0, -1, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}},       // out of reach
      {{g, g, g, 1}, {0, 0, -1.5f, 1}, {0, 0, -1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}},   // sky
      {{g, g, g, 1}, {0, 0, -1.5f, 1}, {0, 0, -1, 1}, {1, 0.5f, 0, 1}, {0, 0, 1, 1}},  // self-lit
  };
  FillTargets(targets, strip);
  TFBOSingle light;
  light.Init(6, 1);
  light.bindTexture();
  glViewport(0, 0, 6, 1);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  Identity();
  shader.Enable();
  shader.setUniformFloat2(S("screenRes"), 6, 1);
  targets.BindDeferredTextures(shader);
  ASSERT_EQ(shader.Error, 0) << Utf8(shader.ErrorMessage);
  glColor4f(1, 0.5f, 0, 0.4f);  // power 0.4 in alpha
  glNormal3f(0, 0, -2);
  glTexCoord4f(0, 0, 4, 8);
  ViewportQuad();
  shader.Disable();
  unsigned char px[6][4] = {};
  glReadPixels(0, 0, 6, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  light.unbind();

  // Power x 2 x (1 - (distance / orb radius)^2)^2 at the centre of the
  // pool, on the surface colour halfway to white (0.75), by the wrapped
  // diffuse term: 1 facing, 1/2 across, 0 turned away.
  const float reach = 1.0f - 0.25f / 6.0f;
  const float lit = 0.4f * 2 * reach * reach * 0.75f;
  const float diffuse[3] = {1, 0.5f, 0};
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(px[i][0], 255 * lit * diffuse[i], 3) << "pixel " << i;
    EXPECT_NEAR(px[i][1], 255 * 0.5f * lit * diffuse[i], 3) << "pixel " << i;
    EXPECT_EQ(px[i][2], 0);
  }
  for (int i = 3; i < 6; i++) EXPECT_EQ(px[i][0] + px[i][1] + px[i][2], 0) << "pixel " << i;
}

TEST_F(DemoShaders, CompositionLightsEachSurfaceOnce) {
  TGLShader shader;
  Build(shader, kPost);
  TFBOTexture targets;
  targets.Init(6, 1);
  const float grey[4] = {0.3f, 0.3f, 0.3f, 1};
  auto surface = [&](float visibility, float kind, float x) {
    const float coverage = kind == 1 ? 0.5f : 1.0f;  // self-lit or solid
    Surface s{{grey[0], grey[1], grey[2], 1}, {x, 0, 0, 1}, {0, 1, 0, 1}, {visibility, coverage, 0, 1}, {0, 0, kind, 1}};
    return s;
  };
  std::vector<Surface> strip = {
      surface(1, 0, 0),    // 0 lit by the sun
      surface(0, 0, 0),    // 1 in shadow
      surface(1, 0, 0),    // 2 lit, plus faux light
      surface(1, 1, 0),    // 3 self-lit
      surface(1, 0, 100),  // 4 far from the ship: haze
      surface(1, 0, 0),    // 5 sky (coverage cleared below)
  };
  strip[5].sun[1] = 0;
  FillTargets(targets, strip);
  TFBOSingle light;
  light.Init(6, 1);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(light.texture_ids[0]));
  const unsigned char faux[6][4] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {100, 0, 0, 255},
                                    {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 6, 1, GL_RGBA, GL_UNSIGNED_BYTE, faux);
  glBindTexture(GL_TEXTURE_2D, 0);
  light.unbind();

  glViewport(0, 0, 6, 1);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  shader.Enable();
  light.BindToShader(shader, 5);
  targets.BindDeferredTextures(shader);
  shader.setUniformFloat4(S("lightPos"), 0, 50, 0, 1);
  shader.setUniformFloat4(S("lightLookat"), 0, 0, 0, 1);
  shader.setUniformFloat4(S("LightColor"), 1, 1, 1, 1.4f);
  shader.setUniformFloat4(S("ShadowColor"), 0.3f, 0.3f, 0.3f, 0);
  shader.setUniformFloat3(S("shipPos"), 0, 0, 0);
  shader.setUniformInt1(S("Time"), 123456);
  shader.setUniformFloat2(S("resolution"), 6, 1);
  ASSERT_EQ(shader.Error, 0) << Utf8(shader.ErrorMessage);
  RenderScreenQuad(1.0f);
  shader.Disable();
  Pixel p[6];
  for (int i = 0; i < 6; i++) p[i] = ReadPixel(i, 0);

  EXPECT_GT(p[0].r, p[1].r + 40) << "shadow darkens";
  EXPECT_GT(p[1].r, 30) << "shadow keeps the ambient term and the shadow colour";
  EXPECT_GT(p[2].r, p[0].r + 60) << "faux light adds";
  EXPECT_EQ(p[2].g, p[0].g);
  EXPECT_TRUE(Near(p[3], 77, 77, 77, 2)) << "self-lit shows its own colour";
  EXPECT_GT(p[5].b, p[5].r + 30) << "sky";
  EXPECT_GT(p[4].b, p[4].r + 10) << "haze far from the ship";
  EXPECT_TRUE(Near(p[0], p[0].r, p[0].r, p[0].r, 4)) << "near ground keeps its grey";
}

}  // namespace
