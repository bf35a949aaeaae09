// Texture table: image files made into OpenGL 2D textures, bound to shader
// samplers by unit, and drawn as debug thumbnails.
//
// TGLTexture is one texture from one image file; TGLTextures is a table of
// 33 slots (0 to 32), each getting its TGLTexture on first load and keeping
// it. Every texture is stored with internal format GL_RGBA and nearest
// filtering, whatever the layout it was uploaded in.
//
// Load operations give 1 when the texture was made and 0 when not (file
// unreadable, or larger than the context's maximum texture size); a failure
// prints "ERROR: loading bitmap " + path. Table operations ignore slot
// numbers outside 0 to 32, and the bind and render operations also ignore
// empty slots.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "image.h"
#include "mglshader.h"
#include "runtime.h"

void InitMGLTextureUnit();

class TGLTexture {
 public:
  PixmapRef image;   // the image as last loaded and converted; null when none
  int32_t name = 0;  // GL texture name; 0 when none
  int32_t context = 0;  // the context the texture was made in

  TGLTexture() = default;
  TGLTexture(const TGLTexture&) = delete;
  TGLTexture& operator=(const TGLTexture&) = delete;
  virtual ~TGLTexture() = default;

  // Reads the file into image: 1 loaded, 0 failed (the pixel map is then null).
  virtual int32_t LoadFile(const String& path);
  // LoadFile, convert to the layout, make and upload the texture (left bound).
  virtual int32_t LoadRGBA(const String& path);
  virtual int32_t LoadRGB(const String& path);
  virtual int32_t LoadA(const String& path);
  virtual int32_t LoadI(const String& path);
  // A new texture name in name, bound on the active unit, nearest filtering.
  virtual int32_t ConvertToTexture();
  // Deletes the texture (in the context that made it; nothing when that
  // context is closed) and forgets it and the pixel map.
  virtual int32_t Discard();
  // The texture on the given unit and the sampler set to the unit number;
  // the shader must be the current program.
  virtual int32_t Bind(TGLShader* shader, int32_t unit, const String& sampler);
  // Debug thumbnail in the right-hand column (rows 0 to 2 from the top).
  virtual int32_t RenderQuad(int32_t row);
  // Debug thumbnail; turns the depth test on when done.
  virtual int32_t Render(float row);

 private:
  int32_t LoadAs(const String& path, PixelFormat format, uint32_t uploadFormat);
};

class TGLTextures {
 public:
  static constexpr int32_t kSlots = 33;
  std::array<std::unique_ptr<TGLTexture>, kSlots> Texture;  // empty until first load

  TGLTextures() = default;
  TGLTextures(const TGLTextures&) = delete;
  TGLTextures& operator=(const TGLTextures&) = delete;
  virtual ~TGLTextures() = default;

  virtual int32_t Init();
  // Discards every slot that holds an object; the objects stay.
  virtual int32_t Shutdown();
  // Enables GL_TEXTURE_2D on the active unit.
  virtual int32_t RenderBegin();
  virtual int32_t RenderEnd();
  // Bind of slot n on unit n.
  virtual int32_t RenderBind(TGLShader* shader, int32_t n, const String& sampler);
  virtual int32_t Render(int32_t n, int32_t row);
  // Slot n holds an object afterwards: a new one, or the old one discarded.
  virtual int32_t Setup(int32_t n);
  // Setup(n) and the slot's load of the same layout (Load is LoadRGBA);
  // 1 when the texture was made.
  virtual int32_t Load(int32_t n, const String& path);
  virtual int32_t LoadRGBA(int32_t n, const String& path);
  virtual int32_t LoadRGB(int32_t n, const String& path);
  virtual int32_t LoadA(int32_t n, const String& path);
  virtual int32_t LoadI(int32_t n, const String& path);

 private:
  TGLTexture* Slot(int32_t n) const;
  template <typename Op>
  int32_t LoadInto(int32_t n, Op op);
};
