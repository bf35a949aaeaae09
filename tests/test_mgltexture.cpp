/*
 * Tests the OpenGL texture table TGLTextures and the single TGLTexture against the live context
 * that the GLTest fixture provides. Each test writes small PNG files into a temporary directory
 * and loads them into numbered slots. It then reads state back through glGet calls and
 * glGetTexImage to check texels, parameters, bindings and any GL errors left pending. Load
 * failures show up in CapturePrint, which collects the lines printed while it exists. The
 * rendering tests draw into the fixture's 256 by 256 window and sample it with ReadPixel, checking
 * where the image lands and that the caller's GL state survives.
 */
#include "mgltexture.h"

#include <gtest/gtest.h>

#include "gltest.h"
#include "imagefiles.h"
#include "tempdir.h"

using namespace imagefiles;

namespace {

using Bytes = std::vector<uint8_t>;

// 3 by 2 RGBA: the odd width makes every layout but RGBA pad its rows.
const Bytes kRgba3x2 = {200, 100, 50, 30,  10, 20, 30, 40,    255, 255, 255, 255,
                        0,   0,   0,  0,   90, 180, 45, 135,  1,   2,   3,   4};

// Encodes a w by h PNG of the given colour type from flat row bytes and returns the file contents
// as a string for dir_.Write; rows must hold as many bytes per pixel as colorType implies.
std::string PngFile(int w, int h, int colorType, const Bytes& rows) {
  Png p;
  p.width = w;
  p.height = h;
  p.colorType = colorType;
  p.rows = rows;
  return EncodePng(p);
}

// Level 0 of the bound 2D texture as RGBA bytes.
Bytes TexImage(int w, int h) {
  // Prefilled with 0xEE, so any byte the readback leaves unwritten shows up as a mismatch instead
  // of passing as zero.
  Bytes out(static_cast<size_t>(w) * h * 4, 0xEE);
  // Alignment 1 packs the rows tightly, so the w*h*4 buffer matches what glGetTexImage writes for
  // any width.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

GLint TexParam(GLenum p) {
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, p, &v);
  return v;
}

GLint Integer(GLenum p) {
  GLint v = 0;
  glGetIntegerv(p, &v);
  return v;
}

// Name 0 is never a texture, and glIsTexture turns false once a name is deleted, so this tells a
// deleted texture from a live one.
bool Live(int32_t name) { return name != 0 && glIsTexture(static_cast<GLuint>(name)) == GL_TRUE; }

class TextureTest : public GLTest {
 protected:
  // The base fixture sets up first; the texture unit start-up and the shared rgba.png then exist
  // for every test, and table_ starts empty.
  void SetUp() override {
    GLTest::SetUp();
    InitMGLTextureUnit();
    rgba_ = dir_.Write(S("rgba.png"), PngFile(3, 2, PNG_COLOR_TYPE_RGBA, kRgba3x2));
  }
  TempDir dir_;
  String rgba_;
  TGLTextures table_;
};

}  // namespace

TEST_F(TextureTest, EachLoadFormGivesItsTexels) {
  using Load = int32_t (TGLTextures::*)(int32_t, const String&);
  // Per source pixel (r, g, b, a) with intensity L = (299 r + 587 g + 114 b) / 1000.
  auto rgba = [](const uint8_t* p) { return Bytes{p[0], p[1], p[2], p[3]}; };
  // Expected texels, widened to four bytes as GL reads them back: RGB gains alpha 255, and the
  // alpha form keeps only a, with black colour.
  auto rgb = [](const uint8_t* p) { return Bytes{p[0], p[1], p[2], 255}; };
  auto alpha = [](const uint8_t* p) { return Bytes{0, 0, 0, p[3]}; };
  auto intensity = [](const uint8_t* p) {
    // The +500 rounds to the nearest value: pixel (90, 180, 45) gives 137700 + 500 = 138200, so L
    // = 138 rather than the truncated 137.
    const uint8_t l = static_cast<uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
    return Bytes{l, l, l, 255};
  };
  // One row per load method, with the CPU image format and row pitch it must keep: 3 RGBA pixels
  // take 12 bytes, RGB888 pads 9 bytes to 12, and A8 and I8 pad 3 bytes to 4.
  const struct {
    const char* name;
    Load load;
    Bytes (*texel)(const uint8_t*);
    PixelFormat format;
    int32_t pitch;
  } cases[] = {
      {"Load", &TGLTextures::Load, +rgba, PixelFormat::RGBA8888, 12},
      {"LoadRGBA", &TGLTextures::LoadRGBA, +rgba, PixelFormat::RGBA8888, 12},
      {"LoadRGB", &TGLTextures::LoadRGB, +rgb, PixelFormat::RGB888, 12},
      {"LoadA", &TGLTextures::LoadA, +alpha, PixelFormat::A8, 4},
      {"LoadI", &TGLTextures::LoadI, +intensity, PixelFormat::I8, 4},
  };
  // Each form loads into its own slot, 0 to 4, so earlier results stay in the table while later
  // ones run.
  int32_t slot = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CapturePrint out;
    // Calls the member through its pointer; 1 means success, and a successful load prints nothing.
    EXPECT_EQ((table_.*c.load)(slot, rgba_), 1);
    EXPECT_TRUE(out.lines.empty());
    TGLTexture* t = table_.Texture[static_cast<size_t>(slot)].get();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(Live(t->name));
    ASSERT_TRUE(t->image);
    EXPECT_EQ(t->image->format, c.format);
    EXPECT_EQ(t->image->pitch, c.pitch);
    // The texture stays bound.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), t->name);
    GLint internal = 0, w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // Every form uploads as GL_RGBA whatever format the CPU image keeps, which is why each
    // expected texel above has four bytes.
    EXPECT_EQ(internal, GL_RGBA);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // Nearest filtering keeps the texels exact for the byte comparison below; wrap S stays at
    // repeat.
    EXPECT_EQ(TexParam(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_REPEAT);
    Bytes want;
    // Builds the expected bytes by applying the case's texel function to each of the six source
    // pixels in order.
    for (size_t i = 0; i < kRgba3x2.size(); i += 4) {
      const Bytes px = c.texel(&kRgba3x2[i]);
      want.insert(want.end(), px.begin(), px.end());
    }
    EXPECT_EQ(TexImage(3, 2), want);
    ++slot;
  }
  // Checked once after the loop, so a GL error left pending by any of the five loads fails here.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A grey source loaded with LoadA gives black texels whose alpha is the grey value: 0, 128 and 255
// become the three alphas.
TEST_F(TextureTest, GreyImageAsAlphaIsBlackWithThatAlpha) {
  const String grey = dir_.Write(S("grey.png"), PngFile(3, 1, PNG_COLOR_TYPE_GRAY, {0, 128, 255}));
  EXPECT_EQ(table_.LoadA(3, grey), 1);
  ASSERT_TRUE(table_.Texture[3]);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), table_.Texture[3]->name);
  EXPECT_EQ(TexImage(3, 1), (Bytes{0, 0, 0, 0, 0, 0, 0, 128, 0, 0, 0, 255}));
}

// The loader must upload with its own unpack settings and give the caller's settings back
// afterwards.
TEST_F(TextureTest, UploadIgnoresTheCallersUnpackState) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // If row length 7 were used, each source row would be read as 7 pixels wide, row 2 would start
  // at the wrong offset, and the bytes checked below would differ.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
  EXPECT_EQ(table_.LoadRGB(0, rgba_), 1);
  EXPECT_EQ(TexImage(3, 2)[4 * 3], 0);  // first pixel of row 2
  // Byte 16 is the red of the second pixel in row 2, which is 90 in kRgba3x2.
  EXPECT_EQ(TexImage(3, 2)[4 * 4], 90);
  EXPECT_EQ(Integer(GL_UNPACK_ALIGNMENT), 1);
  EXPECT_EQ(Integer(GL_UNPACK_ROW_LENGTH), 7);
}

TEST_F(TextureTest, FailedLoadsReportAndMakeNothing) {
  const String missing = dir_.Path(S("missing.png"));
  // Cut to its first 40 bytes, the file starts as a PNG but cannot be decoded.
  const String corrupt = dir_.Write(S("corrupt.png"), PngFile(3, 2, PNG_COLOR_TYPE_RGBA, kRgba3x2).substr(0, 40));
  {
    CapturePrint out;
    // Slot 2 was empty; even a failed load leaves an object there, with name 0 and no image.
    EXPECT_EQ(table_.LoadRGBA(2, missing), 0);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0], "ERROR: loading bitmap " + Utf8(missing));
    ASSERT_TRUE(table_.Texture[2]);
    EXPECT_EQ(table_.Texture[2]->name, 0);
    EXPECT_FALSE(table_.Texture[2]->image);
  }
  {
    // Into an occupied slot: the old texture goes, the object stays.
    ASSERT_EQ(table_.LoadI(4, rgba_), 1);
    TGLTexture* object = table_.Texture[4].get();
    const int32_t old = object->name;
    CapturePrint out;
    // A failed reload deletes the slot's old GL texture and clears the object, but keeps the same
    // object in place.
    EXPECT_EQ(table_.LoadI(4, corrupt), 0);
    EXPECT_EQ(out.lines, std::vector<std::string>{"ERROR: loading bitmap " + Utf8(corrupt)});
    EXPECT_EQ(table_.Texture[4].get(), object);
    EXPECT_FALSE(Live(old));
    EXPECT_EQ(object->name, 0);
    EXPECT_FALSE(object->image);
  }
  {
    CapturePrint out;
    // Slot numbers outside the table are refused silently: result 0, nothing printed and no object
    // made, as the count at the end confirms.
    for (int32_t n : {-1, 33, 1000}) {
      EXPECT_EQ(table_.Load(n, rgba_), 0);
      EXPECT_EQ(table_.LoadA(n, rgba_), 0);
    }
    table_.Setup(-1);
    table_.Setup(33);
    EXPECT_TRUE(out.lines.empty());
  }
  // Only slots 2 and 4 hold objects: the out-of-range loads and Setup calls added none.
  int32_t filled = 0;
  for (const auto& t : table_.Texture) filled += t ? 1 : 0;
  EXPECT_EQ(filled, 2);
}

TEST_F(TextureTest, ImageBeyondTheMaximumTextureSizeIsRefused) {
  const GLint max = Integer(GL_MAX_TEXTURE_SIZE);
  ASSERT_GT(max, 0);
  ASSERT_LT(max, kMaxImageSide) << "cannot make an image the loader takes but GL cannot";
  // A single grey row of max + 1 pixels, each of value 9, is too wide for GL but within the
  // loader's limit.
  const String wide = dir_.Write(S("wide.png"), PngFile(max + 1, 1, PNG_COLOR_TYPE_GRAY, Bytes(max + 1, 9)));
  CapturePrint out;
  EXPECT_EQ(table_.LoadRGBA(0, wide), 0);
  EXPECT_EQ(out.lines, std::vector<std::string>{"ERROR: loading bitmap " + Utf8(wide)});
  EXPECT_EQ(table_.Texture[0]->name, 0);
  EXPECT_FALSE(table_.Texture[0]->image);
  // The size is refused without leaving a GL error pending, and the slot ends as after a missing
  // file.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, ReloadReplacesTheOldTexture) {
  ASSERT_EQ(table_.Load(1, rgba_), 1);
  TGLTexture* object = table_.Texture[1].get();
  const int32_t first = object->name;
  const String grey = dir_.Write(S("grey.png"), PngFile(1, 1, PNG_COLOR_TYPE_GRAY, {77}));
  ASSERT_EQ(table_.LoadI(1, grey), 1);
  // Reloading keeps the same TGLTexture object and gives it a new GL name; the first name is
  // deleted.
  EXPECT_EQ(table_.Texture[1].get(), object);
  EXPECT_FALSE(Live(first));
  ASSERT_TRUE(Live(object->name));
  // The weights sum to 1000, so a grey value stays unchanged: (1000 * 77 + 500) / 1000 = 77 in
  // each colour channel, with alpha 255.
  EXPECT_EQ(TexImage(1, 1), (Bytes{77, 77, 77, 255}));
}

// Shutdown deletes only the table's GL textures; loaded slots keep their objects with name 0 and
// no image, and empty slots stay empty.
TEST_F(TextureTest, ShutdownReleasesOnlyWhatWasLoaded) {
  ASSERT_EQ(table_.Load(0, rgba_), 1);
  ASSERT_EQ(table_.LoadRGB(5, rgba_), 1);
  const int32_t a = table_.Texture[0]->name, b = table_.Texture[5]->name;
  // A texture that the table does not own must survive.
  GLuint other = 0;
  glGenTextures(1, &other);
  // The outside texture is also left bound, and it still must not be deleted.
  glBindTexture(GL_TEXTURE_2D, other);
  ASSERT_TRUE(Live(static_cast<int32_t>(other)));
  table_.Shutdown();
  EXPECT_FALSE(Live(a));
  EXPECT_FALSE(Live(b));
  EXPECT_TRUE(Live(static_cast<int32_t>(other)));
  for (int32_t n = 0; n < TGLTextures::kSlots; ++n) {
    SCOPED_TRACE(n);
    if (n == 0 || n == 5) {
      ASSERT_TRUE(table_.Texture[static_cast<size_t>(n)]);
      EXPECT_EQ(table_.Texture[static_cast<size_t>(n)]->name, 0);
      EXPECT_FALSE(table_.Texture[static_cast<size_t>(n)]->image);
    } else {
      EXPECT_FALSE(table_.Texture[static_cast<size_t>(n)]);
    }
  }
}

namespace {

// Quadrants red, green (top) and blue, white (bottom), top row first.
const Bytes kQuadrants = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

// Sets recognisable values so the tests can check they are restored: projection entry 0 becomes
// the x scale and modelview entry 12 the x translation.
void LoadMatrices(float projectionScale, float modelviewShift) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glScalef(projectionScale, projectionScale, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(modelviewShift, 0, 0);
}

// glGetFloatv returns the matrix column-major, so index 0 is the x scale and index 12 the x
// translation.
float MatrixEntry(GLenum which, int i) {
  float m[16];
  glGetFloatv(which, m);
  return m[i];
}

}  // namespace

TEST_F(TextureTest, RenderDrawsUprightAndLeavesItsState) {
  const String quads = dir_.Write(S("quads.png"), PngFile(2, 2, PNG_COLOR_TYPE_RGBA, kQuadrants));
  ASSERT_EQ(table_.Load(6, quads), 1);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The depth test is off here but expected on after Render, which shows that Render leaves it
  // enabled.
  glDisable(GL_DEPTH_TEST);
  LoadMatrices(0.5f, 3.0f);
  glActiveTexture(GL_TEXTURE1);  // Render enables texturing on this unit, then draws on unit 0
  // RenderBegin enables 2D texturing on the active unit, here unit 1.
  table_.RenderBegin();
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  // Texturing on unit 0 is switched on by hand, because Render draws on unit 0.
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);

  table_.Render(6, 0);  // x 0.6 to 0.97, y 0.95 down to 0.55 of the viewport
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_PROJECTION);
  EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
  // The caller's scale and shift survive, yet the quad lands at its fixed coordinates; had the
  // shift of 3 been applied, the quad would be off screen.
  EXPECT_FLOAT_EQ(MatrixEntry(GL_PROJECTION_MATRIX, 0), 0.5f);
  EXPECT_FLOAT_EQ(MatrixEntry(GL_MODELVIEW_MATRIX, 12), 3.0f);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), table_.Texture[6]->name);
  // NDC to pixels of the 256 by 256 window: (v + 1) * 128.
  EXPECT_TRUE(Near(ReadPixel(215, 240), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(245, 240), 0, 255, 0));
  EXPECT_TRUE(Near(ReadPixel(215, 205), 0, 0, 255));
  EXPECT_TRUE(Near(ReadPixel(245, 205), 255, 255, 255));
  EXPECT_TRUE(Near(ReadPixel(200, 240), 0, 0, 0));  // left of the thumbnail

  // The second row lies 0.43 lower.
  table_.Render(6, 1);
  // Row 1 spans y 0.12 to 0.52, which is pixels 143.4 to 194.6 split at 168.96: 185 falls in the
  // red top half and 150 in the white bottom half.
  EXPECT_TRUE(Near(ReadPixel(215, 185), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(245, 150), 255, 255, 255));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, RenderQuadDrawsInTheRightColumn) {
  const String quads = dir_.Write(S("quads.png"), PngFile(2, 2, PNG_COLOR_TYPE_RGBA, kQuadrants));
  ASSERT_EQ(table_.Load(0, quads), 1);
  TGLTexture* t = table_.Texture[0].get();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  // A dim current colour; after RenderQuad its red reads 1, and the quadrants read back at full
  // strength.
  glColor4f(0.2f, 0.2f, 0.2f, 1);
  LoadMatrices(0.25f, -2.0f);
  glActiveTexture(GL_TEXTURE3);
  // In pixels: x from 217.6 to 256 splits at 236.8, and y from 171.5 to 213.8 splits near 192.6,
  // so 225 and 250, 205 and 180 fall in the four quadrants, and 165 lies below.
  t->RenderQuad(1);  // x 0.7 to 1.0, y 0.34 to 0.67
  // Like Render, RenderQuad restores the matrix mode and matrices and ends on unit 0, but it
  // leaves the depth test as the caller set it.
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_PROJECTION);
  EXPECT_FLOAT_EQ(MatrixEntry(GL_PROJECTION_MATRIX, 0), 0.25f);
  EXPECT_FLOAT_EQ(MatrixEntry(GL_MODELVIEW_MATRIX, 12), -2.0f);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), t->name);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 1.0f);
  // Unit 3 was active when texturing was switched on, so unit 0 draws only
  // if it was on already: enable it and draw again.
  glEnable(GL_TEXTURE_2D);
  t->RenderQuad(1);
  EXPECT_TRUE(Near(ReadPixel(225, 205), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(250, 205), 0, 255, 0));
  EXPECT_TRUE(Near(ReadPixel(225, 180), 0, 0, 255));
  EXPECT_TRUE(Near(ReadPixel(250, 180), 255, 255, 255));
  EXPECT_TRUE(Near(ReadPixel(225, 165), 0, 0, 0));  // below row 1
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// RenderBind uses the slot number as the texture unit: it activates GL_TEXTURE0 plus n, binds the
// slot's texture there and sets the named sampler to n.
TEST_F(TextureTest, RenderBindSetsUnitTextureAndSampler) {
  TGLShader shader;
  ASSERT_TRUE(shader.Compile(S("void main() { gl_Position = ftransform(); }"),
                             S("uniform sampler2D tex2; uniform sampler2D other;\n"
                               "void main() { gl_FragColor = texture2D(tex2, vec2(0.5)) + "
                               "texture2D(other, vec2(0.5)); }")));
  ASSERT_TRUE(shader.link());
  shader.Enable();
  ASSERT_EQ(table_.Load(2, rgba_), 1);
  glActiveTexture(GL_TEXTURE0);
  // Unbinding unit 0 here makes sure the binding checked below came from RenderBind.
  glBindTexture(GL_TEXTURE_2D, 0);

  table_.RenderBind(&shader, 2, S("tex2"));
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), table_.Texture[2]->name);
  GLint unit = -1;
  glGetUniformiv(static_cast<GLuint>(shader.ProgramObject), shader.GetUniformLocation(S("tex2")), &unit);
  EXPECT_EQ(unit, 2);

  // Empty slots and numbers outside the table change nothing.
  glActiveTexture(GL_TEXTURE1);
  // Slot 7 is empty, and -1 and 33 lie outside the table; each call must return without touching
  // the unit, the binding, the program or the sampler.
  for (int32_t n : {7, -1, 33}) {
    table_.RenderBind(&shader, n, S("other"));
    table_.Render(n, 0);
  }
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), shader.ProgramObject);
  glGetUniformiv(static_cast<GLuint>(shader.ProgramObject), shader.GetUniformLocation(S("other")), &unit);
  EXPECT_EQ(unit, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A texture made in a context that has closed went with it: discarding it
// deletes nothing in the context current now (whose names may be equal).
TEST_F(TextureTest, DiscardDeletesOnlyInTheContextThatMadeTheTexture) {
  TGLTexture t;
  // Even with no image this creates a GL texture in the first context, which gives t a nonzero
  // name.
  t.ConvertToTexture();
  ASSERT_NE(t.name, 0);
  const TGraphics a = context_;
  const TGraphics b = GLGraphics(32, 32, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_HIDDEN);
  ASSERT_NE(b, 0);
  GLuint inB = 0;
  for (int i = 0; i < 4; i++) glGenTextures(1, &inB);  // the first names of this context
  // Binding each generated name turns it into an actual texture object, so glIsTexture reports it.
  for (GLuint n = 1; n <= inB; n++) glBindTexture(GL_TEXTURE_2D, n);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Closing a takes t's texture with it, while t.name still holds the old number, which may equal
  // one of b's names.
  CloseGraphics(a);
  // The fixture now holds the open context instead of the closed one.
  context_ = b;
  t.Discard();
  EXPECT_EQ(t.name, 0);
  // Every name made in b survives, so Discard deleted nothing there even where the numbers match.
  for (GLuint n = 1; n <= inB; n++) EXPECT_TRUE(glIsTexture(n)) << n;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(CurrentGraphics(), b);
}

