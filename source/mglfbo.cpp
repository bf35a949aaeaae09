/*
 * Creates OpenGL framebuffers and their textures through the EXT framebuffer calls. It provides a
 * shadow-map depth texture and framebuffer held in two globals, a five-texture output set with a
 * depth-stencil texture, a single-colour target, and a framebuffer class that attaches an output
 * set. For a set, TFBOTexture::Init makes the textures and TFBOBuffer::Create makes the
 * framebuffer. bindTextureArray then attaches the depth-stencil and colour textures and selects
 * draw buffers, and unbind detaches them and returns to the default framebuffer.
 * BindDeferredTextures hands the set to a shader as samplers on units 0 upward.
 */
#include "mglfbo.h"

#include <GL/glew.h>

#include "graphics.h"

#include <algorithm>
#include <cstdint>

#include "mglcamera.h"

// Both stay 0 until generateDepthTexture and generateDepthFBO run.
int32_t depthTextureId = 0;
int32_t depthFBOID = 0;

void InitMGLFBOUnit() {
  // Later calls return at once, so the shader unit is initialised once.
  static bool done = false;
  if (done) return;
  done = true;
  InitMGLShaderUnit();
}

namespace {

const char* const kIncompleteText = "glCheckFramebufferStatusEXT != GL_FRAMEBUFFER_COMPLETE_EXT";

GLuint Name(int32_t n) { return static_cast<GLuint>(n); }

int32_t GenTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return static_cast<int32_t>(id);
}

int32_t GenFramebuffer() {
  GLuint id = 0;
  glGenFramebuffersEXT(1, &id);
  return static_cast<int32_t>(id);
}

// Defines level 0 of the bound 2D texture without data, clamped to its edge
// and linearly filtered.
void DefineTarget(GLint internalFormat, int32_t width, int32_t height, GLenum format, GLenum type) {
  // The null data pointer only allocates storage; the contents stay undefined until rendered into.
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

// A 24-bit depth, 8-bit stencil texture, suitable for the combined depth-stencil attachment that
// bindTextureArray uses.
int32_t MakeDepthStencil(int32_t width, int32_t height) {
  const int32_t id = GenTexture();
  glBindTexture(GL_TEXTURE_2D, Name(id));
  DefineTarget(GL_DEPTH24_STENCIL8, width, height, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
  return id;
}

void AttachColour(int32_t index, int32_t texture) {
  // The index offsets from attachment 0; for example, index 2 selects GL_COLOR_ATTACHMENT2_EXT.
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + static_cast<GLenum>(index),
                            GL_TEXTURE_2D, Name(texture), 0);
}

// Texture i of a set is bound to unit i under the name at index i.
const char* const kSamplerNames[TFBOTexture::MAX_OUTPUT_TEXTURES] = {"fbotex0", "fbotex1", "fbotex2",
                                                                     "fbotex3", "fbotex4"};

}  // namespace

// ---- shadow map --------------------------------------------------------------

int32_t generateDepthTexture(int32_t width, int32_t height, int32_t scale) {
  // Products beyond the int range are left to GL to refuse.
  const auto scaled = [scale](int32_t side) {
    // The product is formed in 64 bits; for example, width 1024 at scale 2 gives 2048.
    return Sat(static_cast<int64_t>(side) * scale);
  };
  const int32_t w = scaled(width);
  const int32_t h = scaled(height);
  depthTextureId = GenTexture();
  glBindTexture(GL_TEXTURE_2D, Name(depthTextureId));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
  // Unbinding afterwards keeps later texture calls from altering the shadow map.
  glBindTexture(GL_TEXTURE_2D, 0);
  return 0;
}

int32_t generateDepthFBO(int32_t texture) {
  depthFBOID = GenFramebuffer();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, Name(depthFBOID));
  // The framebuffer has only a depth attachment. Setting draw and read buffers to none keeps the
  // EXT completeness test from failing for want of a colour attachment.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, Name(texture), 0);
  if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
    // Failure is only printed; depthFBOID keeps the new name either way.
    Print("GL_FRAMEBUFFER_COMPLETE_EXT failed, CANNOT use FBO\\n");
  }
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  return 0;
}

int32_t setTextureMatrix(int32_t n) {
  // Column-major bias matrix that halves x, y and z and adds 0.5, mapping clip range -1..1 to
  // texture range 0..1. For example, -1 becomes 0 and 1 becomes 1.
  static const GLdouble bias[16] = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0.5, 0.5, 0.5, 1};
  GLdouble modelView[16];
  GLdouble projection[16];
  // Captures whatever modelview and projection are current at the call. The texture matrix becomes
  // bias × projection × modelview.
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_TEXTURE);
  // For n outside 0..7, the texture matrix of the already active unit is loaded. The call returns
  // in modelview mode with unit n still active.
  if (n >= 0 && n <= 7) glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(n));
  glLoadIdentity();
  glLoadMatrixd(bias);
  glMultMatrixd(projection);
  glMultMatrixd(modelView);
  glMatrixMode(GL_MODELVIEW);
  return 0;
}

// ---- TFBOTexture ---------------------------------------------------------------

int32_t TFBOTexture::Init(int32_t width, int32_t height) {
  // Texture i gets internal format i.
  static const GLint formats[MAX_OUTPUT_TEXTURES] = {GL_RGBA8, GL_RGBA32F_ARB, GL_RGBA16F_ARB, GL_RGBA8,
                                                     GL_RGBA8};
  glEnable(GL_TEXTURE_2D);
  GLuint ids[MAX_OUTPUT_TEXTURES] = {};
  glGenTextures(MAX_OUTPUT_TEXTURES, ids);
  // Stored so that Shutdown deletes the textures in this same context.
  context = CurrentGraphics();
  for (int32_t i = 0; i < MAX_OUTPUT_TEXTURES; i++) {
    texture_ids[i] = static_cast<int32_t>(ids[i]);
    glBindTexture(GL_TEXTURE_2D, ids[i]);
    DefineTarget(formats[i], width, height, GL_RGBA, GL_UNSIGNED_BYTE);
  }
  depthBuffer = MakeDepthStencil(width, height);
  glBindTexture(GL_TEXTURE_2D, 0);
  return 0;
}

int32_t TFBOTexture::BindDeferredTextures(TGLShader& shader) {
  for (int32_t i = 0; i < MAX_OUTPUT_TEXTURES; i++) {
    // Binding stops at the first negative id; ids {5, 6, -1, …} bind units 0 and 1 only. The last
    // unit bound stays active.
    if (texture_ids[i] < 0) break;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_2D, Name(texture_ids[i]));
    shader.setUniformInt1(S(kSamplerNames[i]), i);
  }
  return 0;
}

int32_t TFBOTexture::bindToShader(TGLShader& shader) {
  glActiveTexture(GL_TEXTURE0);
  return BindDeferredTextures(shader);
}

int32_t TFBOTexture::Shutdown() {
  // In the context that made the textures; they went with it when it closed.
  WithGraphics(context, [this] {
    for (int32_t id : texture_ids) {
      if (id < 0) continue;
      const GLuint name = Name(id);
      glDeleteTextures(1, &name);
    }
    const GLuint depth = Name(depthBuffer);
    glDeleteTextures(1, &depth);
  });
  return 0;
}

int32_t TFBOTexture::RenderQuad(int32_t index, int32_t row) {
  if (index < 0 || index >= MAX_OUTPUT_TEXTURES) return 0;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(index));
  glBindTexture(GL_TEXTURE_2D, Name(texture_ids[index]));
  glColor4f(1, 1, 1, 1);
  // Rows stack down the right edge: row 0 spans y 0.67..1.0, row 1 spans 0.34..0.67, and row 2
  // spans 0.01..0.34. The texture's t coordinate is 1 at the bottom edge.
  const float y0 = 1.0f - static_cast<float>(row) * 0.33f - 0.33f;
  const float y1 = y0 + 0.33f;
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glTexCoord2f(0, 1);
  glVertex3f(0.7f, y0, -0.5f);
  glTexCoord2f(1, 1);
  glVertex3f(1.0f, y0, -0.5f);
  glTexCoord2f(1, 0);
  glVertex3f(1.0f, y1, -0.5f);
  glTexCoord2f(0, 0);
  glVertex3f(0.7f, y1, -0.5f);
  glEnd();
  return 0;
}

// ---- TFBOSingle ----------------------------------------------------------------

int32_t TFBOSingle::Init(int32_t width, int32_t height) {
  glEnable(GL_TEXTURE_2D);
  texture_ids[0] = GenTexture();
  glBindTexture(GL_TEXTURE_2D, Name(texture_ids[0]));
  DefineTarget(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Init returns with fb[0] still bound and only the colour texture attached.
  depthBuffer = MakeDepthStencil(width, height);
  fb[0] = GenFramebuffer();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, Name(fb[0]));
  AttachColour(0, texture_ids[0]);
  return 0;
}

int32_t TFBOSingle::BindToShader(TGLShader& shader, int32_t unit) {
  glActiveTexture(GL_TEXTURE0);
  // For a unit outside 0..7, the texture is bound on unit 0.
  if (unit >= 0 && unit <= 7) glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
  if (texture_ids[0] >= 0) {
    glBindTexture(GL_TEXTURE_2D, Name(texture_ids[0]));
    shader.setUniformInt1(S("def0"), unit);
  }
  return 0;
}

int32_t TFBOSingle::bindTexture() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, Name(fb[0]));
  AttachColour(0, texture_ids[0]);
  const GLenum buffers[1] = {GL_COLOR_ATTACHMENT0_EXT};
  glDrawBuffers(1, buffers);
  return 0;
}

int32_t TFBOSingle::unbind() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  // The renderbuffer binding is cleared as well.
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
  return 0;
}

// ---- TFBOBuffer ----------------------------------------------------------------

TFBOBuffer* TFBOBuffer::Create() {
  // The list of attachment enums is filled once from the driver maximum; for example, 8 gives
  // attachments 0..7. Later calls reuse it, though each call prints the count.
  if (colorBuffers.empty()) {
    GLint n = 0;
    glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS_EXT, &n);
    for (GLint i = 0; i < n; i++) colorBuffers.push_back(static_cast<int32_t>(GL_COLOR_ATTACHMENT0_EXT + i));
  }
  Print(S("Maximum color buffers supported by your gfx card : ") +
        IntToString(static_cast<int64_t>(colorBuffers.size())));
  createFBO();
  return this;
}

int32_t TFBOBuffer::createFBO() {
  fb[0] = GenFramebuffer();
  Check(S(kIncompleteText));
  return 0;
}

int32_t TFBOBuffer::Check(const String& message) {
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
  // Completeness is tested only while this framebuffer is the bound one; fb[0] 0 is the default
  // framebuffer and is never tested.
  if (fb[0] == 0 || bound != fb[0]) return 0;
  if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) Print(message);
  return 0;
}

int32_t TFBOBuffer::BindBuffer() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, Name(fb[0]));
  return 0;
}

// Colour attachments this framebuffer can take: no more than a set holds and
// no more than the driver offers.
static int32_t AttachLimit(const std::vector<int32_t>& colorBuffers) {
  // For example, a driver offering 4 attachments gives a limit of 4, so the fifth texture of a set
  // is never attached.
  return std::min<int32_t>(TFBOTexture::MAX_OUTPUT_TEXTURES, static_cast<int32_t>(colorBuffers.size()));
}

int32_t TFBOBuffer::bindTextureArray(TFBOTexture& set) {
  BindBuffer();
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                            Name(set.depthBuffer), 0);
  return bindTextures(set.texture_ids[0], set.texture_ids[1], set.texture_ids[2], set.texture_ids[3],
                      set.texture_ids[4]);
}

int32_t TFBOBuffer::DrawArrayBuffers() {
  if (ImageCount < 0) return 0;
  // ImageCount is the index of the last attachment, so the count is ImageCount+1; three textures
  // give ImageCount 2 and three draw buffers. -1 means nothing was attached.
  const int32_t n = std::min<int32_t>(ImageCount + 1, static_cast<int32_t>(colorBuffers.size()));
  std::vector<GLenum> buffers(colorBuffers.begin(), colorBuffers.begin() + n);
  glDrawBuffers(n, buffers.data());
  return 0;
}

int32_t TFBOBuffer::bindTextures(int32_t t0, int32_t t1, int32_t t2, int32_t t3, int32_t t4) {
  const int32_t textures[TFBOTexture::MAX_OUTPUT_TEXTURES] = {t0, t1, t2, t3, t4};
  BindBuffer();
  const int32_t limit = AttachLimit(colorBuffers);
  int32_t last = -1;
  for (int32_t i = 0; i < limit; i++) {
    // The first negative id ends the run, and ImageCount records the last index attached.
    if (textures[i] < 0) break;
    AttachColour(i, textures[i]);
    last = i;
  }
  ImageCount = last;
  DrawArrayBuffers();
  // Completeness is checked only once per buffer, on the first bind that attaches anything.
  if (Checked == 0 && ImageCount >= 0) {
    Checked = 1;
    Check(S(kIncompleteText));
  }
  return 0;
}

int32_t TFBOBuffer::bindTexture(TFBOTexture& set, int32_t index) {
  // Only this attachment receives drawing afterwards.
  if (index < 0 || index >= AttachLimit(colorBuffers)) return 0;
  BindBuffer();
  AttachColour(index, set.texture_ids[index]);
  const GLenum buffer = static_cast<GLenum>(colorBuffers[static_cast<size_t>(index)]);
  glDrawBuffers(1, &buffer);
  return 0;
}

int32_t TFBOBuffer::unbind() {
  // Detaches only the attachments the last bindTextures made.
  for (int32_t i = 0; i <= ImageCount; i++) AttachColour(i, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  return 0;
}

int32_t TFBOBuffer::RenderScreenQuad(float s) { return ::RenderScreenQuad(s); }
