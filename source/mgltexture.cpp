/*
 * Turns image files into OpenGL 2D textures and keeps a fixed table of them. A slot load runs
 * LoadInto, then Setup (make or discard the slot's object), then the per-layout loader, then
 * LoadAs. LoadAs reads the file, checks its size against GL_MAX_TEXTURE_SIZE, converts the pixel
 * map, makes a texture name with ConvertToTexture and uploads into it. Each texture records the
 * context it was made in, and Discard deletes it there. The two Render methods draw with the
 * fixed-function pipeline under identity matrices and pop both matrix stacks, leaving
 * GL_PROJECTION as the matrix mode.
 */
#include "mgltexture.h"

#include <GL/glew.h>

#include "graphics.h"

// The static flag makes repeated calls return at once, so the shader unit is initialised only on
// the first call.
void InitMGLTextureUnit() {
  static bool done = false;
  if (done) return;
  done = true;
  InitMGLShaderUnit();
}

// ---- TGLTexture --------------------------------------------------------------

int32_t TGLTexture::LoadFile(const String& path) {
  image = LoadPixmap(path);
  if (!image) {
    Print(S("ERROR: loading bitmap ") + path);
    return 0;
  }
  return 1;
}

int32_t TGLTexture::LoadAs(const String& path, PixelFormat format, uint32_t uploadFormat) {
  if (!LoadFile(path)) return 0;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  PixmapRef converted;
  // converted stays null when either side exceeds the limit, so an oversized image takes the same
  // failure path as a failed conversion. For example, with a limit of 4096 a 5000-wide image
  // returns 0 and leaves image null.
  if (image->width <= maxSize && image->height <= maxSize) converted = ConvertPixmap(*image, format, 4);
  if (!converted) {
    image = nullptr;
    Print(S("ERROR: loading bitmap ") + path);
    return 0;
  }
  image = converted;
  // This must come before glTexImage2D, because it creates and binds the name that the upload goes
  // into.
  ConvertToTexture();
  // Rows are padded to 4 bytes; upload them so whatever the caller's unpack state.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, uploadFormat, GL_UNSIGNED_BYTE,
               image->pixels.data());
  // Restores the caller's unpack settings; the new texture stays bound on the active unit.
  glPopClientAttrib();
  return 1;
}

// Each wrapper pairs a pixel-map layout with the GL format that the converted bytes are read in.
int32_t TGLTexture::LoadRGBA(const String& path) { return LoadAs(path, PixelFormat::RGBA8888, GL_RGBA); }
int32_t TGLTexture::LoadRGB(const String& path) { return LoadAs(path, PixelFormat::RGB888, GL_RGB); }
int32_t TGLTexture::LoadA(const String& path) { return LoadAs(path, PixelFormat::A8, GL_ALPHA); }
int32_t TGLTexture::LoadI(const String& path) { return LoadAs(path, PixelFormat::I8, GL_LUMINANCE); }

int32_t TGLTexture::ConvertToTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  name = static_cast<int32_t>(id);
  // Recorded so that Discard deletes the name in this context even when another one is current by
  // then.
  context = CurrentGraphics();
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  return 0;
}

int32_t TGLTexture::Discard() {
  // A texture never made skips the GL call, but name and image are cleared either way, so Discard
  // can be repeated.
  if (name != 0) {
    const GLuint id = static_cast<GLuint>(name);
    WithGraphics(context, [id] { glDeleteTextures(1, &id); });
  }
  name = 0;
  image = nullptr;
  return 0;
}

int32_t TGLTexture::Bind(TGLShader* shader, int32_t unit, const String& sampler) {
  // The unit number serves as both the texture-unit offset and the sampler's value, so the two
  // always agree.
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
  if (shader) shader->setUniformInt1(sampler, unit);
  return 0;
}

int32_t TGLTexture::RenderQuad(int32_t row) {
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glEnable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
  // With identity matrices these are clip coordinates. Row 0 spans y 0.67 to 1.0, row 1 spans 0.34
  // to 0.67, and row 2 spans 0.01 to 0.34.
  const float y0 = 1.0f - static_cast<float>(row) * 0.33f - 0.33f;
  const float y1 = y0 + 0.33f;
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glTexCoord2f(0, 1);
  glVertex3f(0.7f, y0, 0.5f);
  glTexCoord2f(1, 1);
  glVertex3f(1.0f, y0, 0.5f);
  glTexCoord2f(1, 0);
  glVertex3f(1.0f, y1, 0.5f);
  glTexCoord2f(0, 0);
  glVertex3f(0.7f, y1, 0.5f);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  return 0;
}

int32_t TGLTexture::Render(float row) {
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The thumbnail is drawn over the scene, and the depth test is switched back on afterwards
  // whatever its state was before.
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
  glColor4f(1, 1, 1, 1);
  // Row 0 spans y 0.55 to 0.95 and row 1 spans 0.12 to 0.52. The two triangles cover x 0.6 to
  // 0.97, with texture v 0 at the top edge.
  const float top = 0.95f - row * 0.43f;
  const float bottom = top - 0.4f;
  glBegin(GL_TRIANGLES);
  glTexCoord2f(0, 0);
  glVertex2f(0.6f, top);
  glTexCoord2f(1, 0);
  glVertex2f(0.97f, top);
  glTexCoord2f(1, 1);
  glVertex2f(0.97f, bottom);
  glTexCoord2f(1, 1);
  glVertex2f(0.97f, bottom);
  glTexCoord2f(0, 1);
  glVertex2f(0.6f, bottom);
  glTexCoord2f(0, 0);
  glVertex2f(0.6f, top);
  glEnd();
  glEnable(GL_DEPTH_TEST);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  return 0;
}

// ---- TGLTextures -------------------------------------------------------------

TGLTexture* TGLTextures::Slot(int32_t n) const {
  if (n < 0 || n >= kSlots) return nullptr;
  // An empty slot also yields null here, because get() on an empty pointer returns null.
  return Texture[static_cast<size_t>(n)].get();
}

int32_t TGLTextures::Init() { return 0; }

int32_t TGLTextures::Shutdown() {
  for (auto& t : Texture) {
    // The objects are kept, so a later load reuses each one through Setup.
    if (t) t->Discard();
  }
  return 0;
}

int32_t TGLTextures::RenderBegin() {
  glEnable(GL_TEXTURE_2D);
  return 0;
}

int32_t TGLTextures::RenderEnd() { return 0; }

int32_t TGLTextures::RenderBind(TGLShader* shader, int32_t n, const String& sampler) {
  // The unit is the slot number, so slot 5 binds on GL_TEXTURE5.
  if (TGLTexture* t = Slot(n)) t->Bind(shader, n, sampler);
  return 0;
}

int32_t TGLTextures::Render(int32_t n, int32_t row) {
  if (TGLTexture* t = Slot(n)) t->Render(static_cast<float>(row));
  return 0;
}

int32_t TGLTextures::Setup(int32_t n) {
  if (n < 0 || n >= kSlots) return 0;
  auto& slot = Texture[static_cast<size_t>(n)];
  if (!slot) {
    slot = std::make_unique<TGLTexture>();
  } else {
    // An existing object is discarded rather than replaced, so pointers to it stay valid.
    slot->Discard();
  }
  return 0;
}

template <typename Op>
int32_t TGLTextures::LoadInto(int32_t n, Op op) {
  // This check keeps Texture[n] from being read out of range; after Setup the slot is never empty,
  // so the dereference below has an object.
  if (n < 0 || n >= kSlots) return 0;
  Setup(n);
  return op(*Texture[static_cast<size_t>(n)]);
}

int32_t TGLTextures::Load(int32_t n, const String& path) { return LoadRGBA(n, path); }
int32_t TGLTextures::LoadRGBA(int32_t n, const String& path) {
  return LoadInto(n, [&](TGLTexture& t) { return t.LoadRGBA(path); });
}
int32_t TGLTextures::LoadRGB(int32_t n, const String& path) {
  return LoadInto(n, [&](TGLTexture& t) { return t.LoadRGB(path); });
}
int32_t TGLTextures::LoadA(int32_t n, const String& path) {
  return LoadInto(n, [&](TGLTexture& t) { return t.LoadA(path); });
}
int32_t TGLTextures::LoadI(int32_t n, const String& path) {
  return LoadInto(n, [&](TGLTexture& t) { return t.LoadI(path); });
}
