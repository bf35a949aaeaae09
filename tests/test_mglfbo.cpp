/*
 * Checks the framebuffer helpers against live GL state read back through glGet queries.
 * TFBOBuffer::Create records one colour-attachment enum per attachment point the driver reports
 * and names a framebuffer without binding it. bindTextureArray, bindTextures and bindTexture then
 * bind that framebuffer, attach textures only while those recorded entries last, set the draw
 * buffers and track ImageCount; unbind detaches the colour textures. TFBOTexture::Init makes the
 * five colour textures and the depth-stencil texture that get attached; BindDeferredTextures hands
 * them to sampler units, RenderQuad draws one as a thumbnail, and Shutdown deletes them in the
 * context that made them. The shadow-map functions and setTextureMatrix are checked through
 * depthTextureId, depthFBOID and the texture matrix.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "glmatrix.h"
#include "gltest.h"
#include "mglfbo.h"
#include "tempdir.h"

namespace {

using glmatrix::Integer;
using glmatrix::Mat;
using glmatrix::Multiply;
using glmatrix::Read;

// Multiplies a column-major 4x4 matrix, as GL returns it, by (x, y, z, 1); element (row, col) is
// m[col * 4 + row].
std::array<double, 4> Apply(const Mat& m, double x, double y, double z) {
  std::array<double, 4> r{};
  for (int row = 0; row < 4; row++) r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  return r;
}

// Binds the texture to GL_TEXTURE_2D and leaves it bound, then reads a level-0 property; -1
// remains if the query writes nothing.
GLint TexLevel(int32_t texture, GLenum what) {
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  GLint v = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &v);
  return v;
}

// Same binding side effect as TexLevel, but for a texture parameter.
GLint TexParam(int32_t texture, GLenum what) {
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  GLint v = -1;
  glGetTexParameteriv(GL_TEXTURE_2D, what, &v);
  return v;
}

// Reads which object is attached at this point of the framebuffer currently bound.
GLint AttachedName(GLenum attachment) {
  GLint v = -1;
  glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment,
                                           GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &v);
  return v;
}

// Fixed-function transform only, so vertices go through the current matrices.
const char* const kVertex =
    "#version 120\n"
    "void main() { gl_Position = ftransform(); }\n";

// Five outputs of distinct colours, and every sampler of the set read.
const char* const kMrtFragment =
    "#version 120\n"
    "void main() {\n"
    "  gl_FragData[0] = vec4(1.0, 0.0, 0.0, 1.0);\n"
    "  gl_FragData[1] = vec4(0.0, 1.0, 0.0, 1.0);\n"
    "  gl_FragData[2] = vec4(0.0, 0.0, 1.0, 1.0);\n"
    "  gl_FragData[3] = vec4(1.0, 1.0, 0.0, 1.0);\n"
    "  gl_FragData[4] = vec4(0.0, 1.0, 1.0, 1.0);\n"
    "}\n";

// Every sampler is summed into the output so none is unused. A GLSL compiler may drop an unused
// uniform, and then glGetUniformLocation could not find it.
const char* const kSamplerFragment =
    "#version 120\n"
    "uniform sampler2D fbotex0, fbotex1, fbotex2, fbotex3, fbotex4, def0;\n"
    "void main() {\n"
    "  vec2 t = gl_TexCoord[0].xy;\n"
    "  gl_FragColor = texture2D(fbotex0, t) + texture2D(fbotex1, t) + texture2D(fbotex2, t)\n"
    "               + texture2D(fbotex3, t) + texture2D(fbotex4, t) + texture2D(def0, t);\n"
    "}\n";

class FBOTest : public GLTest {
 protected:
  void TearDown() override {
    shader.reset();
    GLTest::TearDown();
  }
  // Compiles, links and enables a program from kVertex and the given fragment source, replacing
  // any earlier one. A failing step is reported with the shader's ErrorMessage, but the program is
  // still enabled and returned.
  TGLShader& Program(const char* fragment) {
    shader = std::make_unique<TGLShader>();
    EXPECT_NE(shader->Compile(S(kVertex), S(fragment)), nullptr) << Utf8(shader->ErrorMessage);
    EXPECT_NE(shader->link(), nullptr) << Utf8(shader->ErrorMessage);
    shader->Enable();
    return *shader;
  }
  std::unique_ptr<TGLShader> shader;
};

}  // namespace

TEST_F(FBOTest, CreateCountsTheAttachmentPoints) {
  // At least five attachment points are needed, one per colour texture of the geometry set.
  const GLint n = Integer(GL_MAX_COLOR_ATTACHMENTS_EXT);
  ASSERT_GE(n, 5);
  TFBOBuffer buffer;
  // ImageCount is -1 before anything is attached.
  EXPECT_EQ(buffer.ImageCount, -1);
  CapturePrint out;
  EXPECT_EQ(buffer.Create(), &buffer);
  ASSERT_EQ(out.lines.size(), 1u);
  // Create prints exactly one line, giving the driver's maximum.
  EXPECT_EQ(out.lines[0], "Maximum color buffers supported by your gfx card : " + std::to_string(n));
  ASSERT_EQ(buffer.colorBuffers.size(), static_cast<size_t>(n));
  // One entry per attachment point, as consecutive enums starting at 0x8CE0, the first colour
  // attachment.
  for (GLint i = 0; i < n; i++) EXPECT_EQ(buffer.colorBuffers[i], 0x8CE0 + i);
  EXPECT_NE(buffer.fb[0], 0);
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);  // named, not bound
}

TEST_F(FBOTest, GeometrySetHasItsFormatsAndIsComplete) {
  TFBOTexture set;
  set.Init(800, 640);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  // Internal format per index: 0, 3 and 4 are 8-bit RGBA, 1 is 32-bit float and 2 is 16-bit float.
  const GLint formats[5] = {GL_RGBA8, GL_RGBA32F_ARB, GL_RGBA16F_ARB, GL_RGBA8, GL_RGBA8};
  std::vector<int32_t> names;
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    names.push_back(set.texture_ids[i]);
    EXPECT_GT(set.texture_ids[i], 0);
    EXPECT_EQ(TexLevel(set.texture_ids[i], GL_TEXTURE_INTERNAL_FORMAT), formats[i]);
    EXPECT_EQ(TexLevel(set.texture_ids[i], GL_TEXTURE_WIDTH), 800);
    EXPECT_EQ(TexLevel(set.texture_ids[i], GL_TEXTURE_HEIGHT), 640);
    EXPECT_EQ(TexParam(set.texture_ids[i], GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParam(set.texture_ids[i], GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParam(set.texture_ids[i], GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParam(set.texture_ids[i], GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  }
  EXPECT_EQ(TexLevel(set.depthBuffer, GL_TEXTURE_INTERNAL_FORMAT), GL_DEPTH24_STENCIL8);
  EXPECT_EQ(TexLevel(set.depthBuffer, GL_TEXTURE_WIDTH), 800);
  EXPECT_EQ(TexParam(set.depthBuffer, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  names.push_back(set.depthBuffer);
  // Sorting and then unique leaves the end unchanged only when all six names differ.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());

  TFBOBuffer buffer;
  {
    // Create's count line is captured here, so the check below starts with no output.
    CapturePrint quiet;
    buffer.Create();
  }
  CapturePrint out;
  // Binds the framebuffer, attaches all five colour textures, points both depth and stencil at the
  // depth-stencil texture and sets draw buffers 0..4. ImageCount becomes 4, the index of the last
  // attachment.
  buffer.bindTextureArray(set);
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), buffer.fb[0]);
  EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
            static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
  EXPECT_TRUE(out.lines.empty());  // complete: the check says nothing
  EXPECT_EQ(buffer.ImageCount, 4);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT0_EXT + i), set.texture_ids[i]);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER0 + i), GL_COLOR_ATTACHMENT0_EXT + i);
  }
  EXPECT_EQ(AttachedName(GL_DEPTH_ATTACHMENT_EXT), set.depthBuffer);
  EXPECT_EQ(AttachedName(GL_STENCIL_ATTACHMENT_EXT), set.depthBuffer);

  // Restores framebuffer 0 and detaches the colour textures, but keeps the depth attachment and
  // ImageCount, as rebinding the framebuffer shows.
  buffer.unbind();
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(buffer.fb[0]));
  for (int i = 0; i < 5; i++) EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT0_EXT + i), 0);
  EXPECT_EQ(AttachedName(GL_DEPTH_ATTACHMENT_EXT), set.depthBuffer);
  EXPECT_EQ(buffer.ImageCount, 4);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Shutdown deletes all six textures.
  set.Shutdown();
  for (int32_t id : names) EXPECT_FALSE(glIsTexture(static_cast<GLuint>(id))) << id;
}

TEST_F(FBOTest, FiveOutputsLandInFiveTextures) {
  TFBOTexture set;
  set.Init(16, 16);
  TFBOBuffer buffer;
  {
    CapturePrint quiet;
    buffer.Create();
  }
  // The program must be in use before drawing. The quad covers the whole 16 x 16 view under
  // identity matrices, so every pixel gets all five outputs.
  Program(kMrtFragment);
  buffer.bindTextureArray(set);
  glViewport(0, 0, 16, 16);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  // The shader is disabled and the framebuffer unbound before the textures are read back.
  shader->Disable();
  buffer.unbind();
  const float expected[5][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}};
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    std::vector<float> px(16 * 16 * 4, -1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(set.texture_ids[i]));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, px.data());
    // Offset of pixel (8, 8) in the RGBA float image: (8 * 16 + 8) * 4 = 544.
    const size_t mid = (8 * 16 + 8) * 4;
    for (int c = 0; c < 3; c++) EXPECT_NEAR(px[mid + c], expected[i][c], 0.01);
  }
  set.Shutdown();
}

TEST_F(FBOTest, IncompleteSetIsReportedOnce) {
  // Texture names that hold no image make the framebuffer incomplete.
  GLuint empty[5];
  glGenTextures(5, empty);
  // Binding each name once makes it a texture object, still without an image.
  for (GLuint t : empty) glBindTexture(GL_TEXTURE_2D, t);
  glBindTexture(GL_TEXTURE_2D, 0);
  TFBOBuffer buffer;
  {
    CapturePrint quiet;
    buffer.Create();
  }
  CapturePrint out;
  // Three bind-and-unbind rounds on the same buffer must give one message line in all.
  for (int frame = 0; frame < 3; frame++) {
    buffer.bindTextures(static_cast<int32_t>(empty[0]), static_cast<int32_t>(empty[1]),
                        static_cast<int32_t>(empty[2]), static_cast<int32_t>(empty[3]),
                        static_cast<int32_t>(empty[4]));
    buffer.unbind();
  }
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0], "glCheckFramebufferStatusEXT != GL_FRAMEBUFFER_COMPLETE_EXT");
}

TEST_F(FBOTest, BindTexturesStopsAtNegativeNamesAndAttachesNoDepth) {
  TFBOTexture set;
  set.Init(8, 8);
  TFBOBuffer buffer;
  {
    CapturePrint quiet;
    buffer.Create();
  }
  // Names go to attachments in argument order and stop at the first negative one, so only
  // attachments 0 and 1 are filled and ImageCount is 1. bindTextures attaches no depth.
  buffer.bindTextures(set.texture_ids[0], set.texture_ids[3], -1, set.texture_ids[4], set.texture_ids[2]);
  EXPECT_EQ(buffer.ImageCount, 1);
  EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT0_EXT), set.texture_ids[0]);
  EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT1_EXT), set.texture_ids[3]);
  EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT2_EXT), 0);
  EXPECT_EQ(AttachedName(GL_DEPTH_ATTACHMENT_EXT), 0);
  EXPECT_EQ(Integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0_EXT);
  EXPECT_EQ(Integer(GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT1_EXT);
  buffer.unbind();

  // A leading negative name attaches nothing and leaves no draw buffers set.
  buffer.bindTextures(-1, set.texture_ids[1], set.texture_ids[2], set.texture_ids[3], set.texture_ids[4]);
  // Nothing is attached: ImageCount goes back to -1, and attachment 1, emptied by the previous
  // unbind, stays empty.
  EXPECT_EQ(buffer.ImageCount, -1);
  EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT1_EXT), 0);
  buffer.unbind();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  set.Shutdown();
}

TEST_F(FBOTest, BindTextureAttachesOneAtItsOwnPoint) {
  TFBOTexture set;
  set.Init(8, 8);
  TFBOBuffer buffer;
  {
    CapturePrint quiet;
    buffer.Create();
  }
  // Binds the framebuffer, attaches texture 4 at its own attachment 4 and makes that draw buffer
  // 0, leaving ImageCount untouched.
  buffer.bindTexture(set, 4);
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), buffer.fb[0]);
  EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT4_EXT), set.texture_ids[4]);
  EXPECT_EQ(Integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT4_EXT);
  EXPECT_EQ(buffer.ImageCount, -1);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  // Indexes outside the set's five, such as 5 or -1, return before binding: framebuffer 0 stays
  // bound and no GL error is raised.
  for (int index : {5, -1}) {
    buffer.bindTexture(set, index);
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0) << index;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  set.Shutdown();
}

TEST_F(FBOTest, NeverAttachesPastTheDriversAttachmentPoints) {
  TFBOTexture set;
  set.Init(8, 8);
  TFBOBuffer buffer;
  {
    CapturePrint quiet;
    buffer.Create();
  }
  buffer.colorBuffers.resize(2);  // a driver with two attachment points
  buffer.bindTextureArray(set);
  // Only attachments 0 and 1 exist, so ImageCount ends at 1 and texture 2 is not attached.
  EXPECT_EQ(buffer.ImageCount, 1);
  EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT1_EXT), set.texture_ids[1]);
  EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT2_EXT), 0);
  buffer.bindTexture(set, 3);  // beyond the two: nothing
  EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT3_EXT), 0);
  buffer.unbind();

  TFBOBuffer none;  // never created: no attachment points at all
  // Shares the created framebuffer name, but with an empty attachment list nothing is attached,
  // and neither DrawArrayBuffers nor unbind raises a GL error.
  none.fb[0] = buffer.fb[0];
  none.bindTextureArray(set);
  EXPECT_EQ(none.ImageCount, -1);
  none.DrawArrayBuffers();
  none.unbind();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  set.Shutdown();
}

TEST_F(FBOTest, ShadowMapAndItsFramebuffer) {
  CapturePrint out;
  // The size is multiplied by the third argument: 800 * 3 = 2400 and 640 * 3 = 1920. The function
  // leaves no texture bound.
  generateDepthTexture(800, 640, 3);
  EXPECT_GT(depthTextureId, 0);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_EQ(TexLevel(depthTextureId, GL_TEXTURE_WIDTH), 2400);
  EXPECT_EQ(TexLevel(depthTextureId, GL_TEXTURE_HEIGHT), 1920);
  EXPECT_GT(TexLevel(depthTextureId, GL_TEXTURE_DEPTH_SIZE), 0);
  // Nearest filtering, clamping and no comparison mode.
  EXPECT_EQ(TexParam(depthTextureId, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(TexParam(depthTextureId, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(TexParam(depthTextureId, GL_TEXTURE_WRAP_S), GL_CLAMP);
  EXPECT_EQ(TexParam(depthTextureId, GL_TEXTURE_WRAP_T), GL_CLAMP);
  EXPECT_EQ(TexParam(depthTextureId, GL_TEXTURE_COMPARE_MODE), GL_NONE);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Names a framebuffer, attaches the depth texture, leaves framebuffer 0 bound and prints nothing
  // when the result is complete.
  generateDepthFBO(depthTextureId);
  EXPECT_GT(depthFBOID, 0);
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
  EXPECT_TRUE(out.lines.empty());
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(depthFBOID));
  EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
            static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
  EXPECT_EQ(AttachedName(GL_DEPTH_ATTACHMENT_EXT), depthTextureId);
  // No colour buffer for drawing or reading: a depth-only framebuffer.
  EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_NONE);
  EXPECT_EQ(Integer(GL_READ_BUFFER), GL_NONE);

  // Depth drawn into the map lands in the texture.
  glViewport(0, 0, 2400, 1920);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The quad at z 0 covers the lower-left quarter of the view. With identity matrices and the
  // default depth range, z 0 maps to depth (0 + 1) / 2 = 0.5.
  glBegin(GL_QUADS);
  glVertex3f(-1, -1, 0);
  glVertex3f(0, -1, 0);
  glVertex3f(0, 0, 0);
  glVertex3f(-1, 0, 0);
  glEnd();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  std::vector<float> depth(2400 * 1920);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(depthTextureId));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  // Pixel (100, 100) lies in the lower-left quarter, (2300, 1800) in the upper right.
  EXPECT_NEAR(depth[100 * 2400 + 100], 0.5f, 0.01f);     // inside the quad
  EXPECT_NEAR(depth[1800 * 2400 + 2300], 1.0f, 0.001f);  // cleared
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FBOTest, IncompleteShadowFramebufferPrintsItsLine) {
  GLuint empty = 0;
  glGenTextures(1, &empty);
  glBindTexture(GL_TEXTURE_2D, empty);  // a texture without an image
  glBindTexture(GL_TEXTURE_2D, 0);
  CapturePrint out;
  generateDepthFBO(static_cast<int32_t>(empty));
  ASSERT_EQ(out.lines.size(), 1u);
  // The expected text ends in a backslash and n, not a newline. Framebuffer 0 stays bound even on
  // failure.
  EXPECT_EQ(out.lines[0], "GL_FRAMEBUFFER_COMPLETE_EXT failed, CANNOT use FBO\\n");
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
}

TEST_F(FBOTest, TextureMatrixIsBiasTimesProjectionTimesModelView) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1.25, 1.25, -1, 1, 3.5, 500);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(1, -2, -30);
  glRotated(30, 0, 1, 0);
  glRotated(-20, 1, 0, 0);
  const Mat p = Read(GL_PROJECTION_MATRIX);
  const Mat m = Read(GL_MODELVIEW_MATRIX);
  // Column-major bias: scale by 0.5 and move by 0.5 on each axis, mapping -1..1 to 0..1.
  const Mat bias = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0.5, 0.5, 0.5, 1};
  const Mat expected = Multiply(Multiply(bias, p), m);

  glActiveTexture(GL_TEXTURE2);
  // Loads bias x projection x modelview into unit 7's texture matrix and leaves unit 7 active,
  // with modelview as the matrix mode; unit 2, active before, keeps its matrix.
  setTextureMatrix(7);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE7);
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  const Mat t = Read(GL_TEXTURE_MATRIX);
  // The tolerance grows with the size of the element.
  for (int i = 0; i < 16; i++) EXPECT_NEAR(t[i], expected[i], 1e-6 * (1 + std::abs(expected[i]))) << i;
  // Unit 2 keeps its identity.
  glActiveTexture(GL_TEXTURE2);
  EXPECT_EQ(Read(GL_TEXTURE_MATRIX), (Mat{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(FBOTest, TextureMatrixUnderIdentityMapsTheCubeToZeroOne) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  setTextureMatrix(7);
  glActiveTexture(GL_TEXTURE7);
  const Mat t = Read(GL_TEXTURE_MATRIX);
  // With identity projection and modelview only the bias remains: -1 goes to 0.5 * -1 + 0.5 = 0,
  // and 1 goes to 1.
  const auto lo = Apply(t, -1, -1, -1);
  const auto hi = Apply(t, 1, 1, 1);
  for (int i = 0; i < 3; i++) {
    EXPECT_DOUBLE_EQ(lo[i], 0.0);
    EXPECT_DOUBLE_EQ(hi[i], 1.0);
  }

  // A unit number outside 0..7 writes the matrix of the active unit.
  glActiveTexture(GL_TEXTURE3);
  setTextureMatrix(9);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
  // Element 12 is the x translation; 0.5 there shows that unit 3 got the bias matrix.
  EXPECT_DOUBLE_EQ(Read(GL_TEXTURE_MATRIX)[12], 0.5);
}

TEST_F(FBOTest, DeferredTexturesGoToUnitsAndSamplers) {
  TGLShader& program = Program(kSamplerFragment);
  TFBOTexture set;
  set.Init(8, 8);
  // Each texture i goes to unit i and sampler fbotex i is set to i. Unit 4, the last one used,
  // stays active.
  set.BindDeferredTextures(program);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE4);
  for (int i = 0; i < 5; i++) {
    glActiveTexture(GL_TEXTURE0 + i);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), set.texture_ids[i]);
    GLint unit = -1;
    const std::string name = "fbotex" + std::to_string(i);
    glGetUniformiv(static_cast<GLuint>(program.ProgramObject),
                   glGetUniformLocation(static_cast<GLuint>(program.ProgramObject), name.c_str()), &unit);
    EXPECT_EQ(unit, i) << name;
  }
  EXPECT_EQ(program.Error, 0);

  // bindToShader does the same from unit 0.
  glActiveTexture(GL_TEXTURE6);
  // Although unit 6 is active, it still starts at unit 0 and ends at unit 4.
  set.bindToShader(program);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE4);

  // A negative name ends the loop there.
  set.texture_ids[2] = -1;
  glActiveTexture(GL_TEXTURE0);
  // With texture 2 negative, the loop stops after units 0 and 1, leaving unit 1 active.
  set.BindDeferredTextures(program);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  program.Disable();
}

TEST_F(FBOTest, FreshSetBindsNameZeroAndStillSetsTheSamplers) {
  TGLShader& program = Program(kSamplerFragment);
  TFBOTexture fresh;
  // A set never given Init binds name 0 on units 0..4, yet all five samplers are still set without
  // an error.
  fresh.BindDeferredTextures(program);
  for (int i = 0; i < 5; i++) {
    glActiveTexture(GL_TEXTURE0 + i);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
  }
  EXPECT_EQ(program.Error, 0);
  program.Disable();
}

TEST_F(FBOTest, SingleTargetDrawsAndBindsToItsSampler) {
  TFBOSingle single;
  single.Init(32, 16);
  // Init leaves the framebuffer bound with its colour texture at attachment 0. The depth texture
  // stays bound to GL_TEXTURE_2D but is not attached.
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), single.fb[0]);
  EXPECT_EQ(AttachedName(GL_COLOR_ATTACHMENT0_EXT), single.texture_ids[0]);
  EXPECT_EQ(AttachedName(GL_DEPTH_ATTACHMENT_EXT), 0);  // made but not attached
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), single.depthBuffer);
  EXPECT_EQ(TexLevel(single.texture_ids[0], GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
  EXPECT_EQ(TexLevel(single.depthBuffer, GL_TEXTURE_INTERNAL_FORMAT), GL_DEPTH24_STENCIL8);
  EXPECT_EQ(TexLevel(single.depthBuffer, GL_TEXTURE_WIDTH), 32);

  single.unbind();
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
  // Binds the framebuffer again and sets draw buffer 0 to attachment 0; the framebuffer is
  // complete.
  single.bindTexture();
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), single.fb[0]);
  EXPECT_EQ(Integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0_EXT);
  EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
            static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
  glViewport(0, 0, 32, 16);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  single.unbind();
  EXPECT_EQ(Integer(GL_RENDERBUFFER_BINDING_EXT), 0);
  unsigned char px[32 * 16 * 4] = {};
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(single.texture_ids[0]));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // Green channel of pixel (20, 8): the clear reached the texture.
  EXPECT_EQ(px[(8 * 32 + 20) * 4 + 1], 255);

  TGLShader& program = Program(kSamplerFragment);
  // Binds the colour texture on the given unit, leaves that unit active and sets def0 to the unit
  // number.
  single.BindToShader(program, 5);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE5);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), single.texture_ids[0]);
  GLint unit = -1;
  glGetUniformiv(static_cast<GLuint>(program.ProgramObject),
                 glGetUniformLocation(static_cast<GLuint>(program.ProgramObject), "def0"), &unit);
  EXPECT_EQ(unit, 5);

  // Out of 0..7: the texture goes to unit 0, the sampler gets the number.
  program.ErrorShader = -1;
  single.BindToShader(program, 9);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), single.texture_ids[0]);
  program.Disable();
}

TEST_F(FBOTest, RenderQuadDrawsTheThumbnailColumn) {
  TFBOTexture set;
  set.Init(4, 4);
  // Fill texture 2 with blue through a single-texture framebuffer.
  TFBOBuffer buffer;
  {
    CapturePrint quiet;
    buffer.Create();
  }
  // Texture 2 is filled blue by clearing it through the buffer; then the window framebuffer is
  // bound again.
  buffer.bindTexture(set, 2);
  glViewport(0, 0, 4, 4);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glActiveTexture(GL_TEXTURE2);
  glEnable(GL_TEXTURE_2D);
  // Unit 2 textures with GL_REPLACE, so the quad shows the texture's colour unchanged.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glActiveTexture(GL_TEXTURE0);
  set.RenderQuad(2, 0);  // x 0.7..1.0, y 0.67..1.0 of the view
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
  glDisable(GL_TEXTURE_2D);
  // Maps a view coordinate in -1..1 to a window pixel: x 0.85 gives (1.85 / 2) * kWidth.
  auto px = [&](double x, double y) {
    return ReadPixel(static_cast<int>((x + 1) / 2 * kWidth), static_cast<int>((y + 1) / 2 * kHeight));
  };
  // Blue inside the thumbnail; black below it and to its left.
  EXPECT_TRUE(Near(px(0.85, 0.8), 0, 0, 255));
  EXPECT_TRUE(Near(px(0.85, 0.5), 0, 0, 0));
  EXPECT_TRUE(Near(px(0.5, 0.8), 0, 0, 0));
  // Row 1 lies below it.
  glEnable(GL_TEXTURE_2D);  // unit 2 is still active
  // Row 1 draws the next thumbnail below row 0.
  set.RenderQuad(2, 1);
  glDisable(GL_TEXTURE_2D);
  EXPECT_TRUE(Near(px(0.85, 0.5), 0, 0, 255));
  EXPECT_TRUE(Near(px(0.85, 0.2), 0, 0, 0));
  set.Shutdown();
}

// Shut down while another context is current: the set's textures go in the
// context that made them, and the other context stays current, untouched.
TEST_F(FBOTest, ShutdownDeletesInTheContextThatMadeTheSet) {
  TFBOTexture set;
  set.Init(16, 16);
  // a is the fixture's context. Once b exists it is current, so the six textures below are made in
  // b and their names may match the set's.
  const TGraphics a = context_;
  const TGraphics b = GLGraphics(32, 32, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_HIDDEN);
  ASSERT_NE(b, 0);
  GLuint inB[6] = {};
  glGenTextures(6, inB);
  for (GLuint n : inB) glBindTexture(GL_TEXTURE_2D, n);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Shutdown runs with b current; afterwards b must still be current and its textures untouched.
  set.Shutdown();
  EXPECT_EQ(CurrentGraphics(), b);
  for (GLuint n : inB) EXPECT_TRUE(glIsTexture(n)) << n;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Back in a, the set's six names must be gone.
  SetGraphics(a);
  for (int32_t id : set.texture_ids) EXPECT_FALSE(glIsTexture(static_cast<GLuint>(id))) << id;
  EXPECT_FALSE(glIsTexture(static_cast<GLuint>(set.depthBuffer)));
  CloseGraphics(b);
}

