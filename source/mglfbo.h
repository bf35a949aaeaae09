// Off-screen render targets on EXT framebuffer objects, and the shadow map.
//
// - generateDepthTexture / generateDepthFBO make the shadow map's depth
//   texture and its depth-only framebuffer (names in depthTextureId and
//   depthFBOID); setTextureMatrix loads bias x projection x model-view into
//   the texture matrix of one unit.
// - TFBOTexture: five colour textures (RGBA8, RGBA32F, RGBA16F, RGBA8, RGBA8)
//   and a packed depth-stencil texture, bound to samplers "fbotex0".."fbotex4".
// - TFBOBuffer: the multiple-render-target framebuffer that takes such a set.
// - TFBOSingle: one RGBA8 colour texture in its own framebuffer ("def0").
// Nothing restores GL state beyond what each operation says it leaves.
#pragma once

#include <cstdint>
#include <vector>

#include "mglshader.h"

void InitMGLFBOUnit();

extern int32_t depthTextureId;
extern int32_t depthFBOID;

int32_t generateDepthTexture(int32_t width, int32_t height, int32_t scale);
int32_t generateDepthFBO(int32_t texture);
int32_t setTextureMatrix(int32_t n);

class TFBOTexture {
 public:
  static constexpr int32_t MAX_OUTPUT_TEXTURES = 5;
  int32_t texture_ids[MAX_OUTPUT_TEXTURES] = {0, 0, 0, 0, 0};
  int32_t depthBuffer = 0;
  int32_t context = 0;  // the context the textures were made in

  virtual ~TFBOTexture() = default;
  virtual int32_t Init(int32_t width, int32_t height);
  virtual int32_t bindToShader(TGLShader& shader);
  virtual int32_t BindDeferredTextures(TGLShader& shader);
  virtual int32_t Shutdown();
  virtual int32_t RenderQuad(int32_t index, int32_t row);
};

class TFBOSingle {
 public:
  int32_t fb[1] = {0};
  int32_t texture_ids[1] = {0};
  int32_t depthBuffer = 0;

  virtual ~TFBOSingle() = default;
  virtual int32_t Init(int32_t width, int32_t height);
  virtual int32_t BindToShader(TGLShader& shader, int32_t unit);
  virtual int32_t bindTexture();
  virtual int32_t unbind();
};

class TFBOBuffer {
 public:
  std::vector<int32_t> colorBuffers;  // GL_COLOR_ATTACHMENT0_EXT + i
  int32_t fb[1] = {0};
  int32_t ImageCount = -1;  // last colour attachment bound, -1 none
  int32_t Checked = 0;      // completeness tested after the first attachment

  virtual ~TFBOBuffer() = default;
  virtual TFBOBuffer* Create();
  virtual int32_t createFBO();
  // Prints message when this object's framebuffer is bound and incomplete.
  virtual int32_t Check(const String& message);
  virtual int32_t BindBuffer();
  virtual int32_t bindTextureArray(TFBOTexture& set);
  virtual int32_t DrawArrayBuffers();
  virtual int32_t bindTextures(int32_t t0, int32_t t1, int32_t t2, int32_t t3, int32_t t4);
  virtual int32_t bindTexture(TFBOTexture& set, int32_t index);
  virtual int32_t unbind();
  virtual int32_t RenderScreenQuad(float s);
};
