#include <gtest/gtest.h>

#include <vector>

#include "gltest.h"
#include "gltext.h"

namespace {

class GLText : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // The whole back buffer, rows from the top.
  std::vector<Pixel> Frame() {
    std::vector<unsigned char> px(kWidth * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<Pixel> out(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const unsigned char* p = &px[((kHeight - 1 - y) * kWidth + x) * 4];
        out[y * kWidth + x] = {p[0], p[1], p[2], p[3]};
      }
    return out;
  }

  // Every pixel of the frame: inside a cell of `text` at (x, y) (top-left
  // pixel coordinates of the window) lit in `ink` exactly where the glyph
  // has a bit, everything else `paper`.
  void ExpectText(const String& text, int x, int y, Pixel ink, Pixel paper) {
    const std::vector<Pixel> f = Frame();
    int lit = 0, wrong = 0;
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) {
        bool on = false;
        const int cx = px - x, cy = py - y;
        if (cx >= 0 && cy >= 0 && cy < kFontHeight && cx < kFontWidth * static_cast<int>(text.size())) {
          const unsigned char* g = FontGlyph8x16(text[cx / kFontWidth] & 0xff);
          on = (g[cy] >> (7 - cx % kFontWidth)) & 1;
        }
        const Pixel want = on ? ink : paper;
        lit += on;
        if (!Near(f[py * kWidth + px], want.r, want.g, want.b, 1)) {
          if (++wrong <= 5)
            ADD_FAILURE() << "pixel " << px << "," << py << " is " << f[py * kWidth + px].r << ","
                          << f[py * kWidth + px].g << "," << f[py * kWidth + px].b;
        }
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lit, 0);
  }
};

TEST(Font, CoversPrintableLatin1AndLeavesControlsBlank) {
  for (int c = 0; c < 256; ++c) {
    const unsigned char* g = FontGlyph8x16(c);
    int bits = 0;
    for (int r = 0; r < 16; ++r) bits += __builtin_popcount(g[r]);
    const bool control = c < 32 || (c >= 127 && c < 160);
    if (control || c == 32 || c == 160)
      EXPECT_EQ(bits, 0) << c;
    else
      EXPECT_GT(bits, 0) << c;
  }
  // Distinct letters have distinct glyphs.
  EXPECT_NE(std::vector<unsigned char>(FontGlyph8x16('O'), FontGlyph8x16('O') + 16),
            std::vector<unsigned char>(FontGlyph8x16(0xD6), FontGlyph8x16(0xD6) + 16));
}

TEST_F(GLText, GlyphLightsItsCellInTheCurrentColourOnly) {
  glColor3f(1, 0, 0);
  GLDrawText(S("A"), 10, 20);
  ExpectText(S("A"), 10, 20, {255, 0, 0, 255}, {0, 0, 0, 255});
}

TEST_F(GLText, StringsRunLeftToRightWithLatin1AndLowBytes) {
  glColor3f(0, 1, 1);
  // U+0141 draws as its low byte 0x41; é is Latin-1 0xE9; a control code is blank.
  const String text = S("H\u00e9") + String(1, u'\u0141') + String(1, u'\x07') + S("g~");
  GLDrawText(text, 3, 100);
  String lowBytes;
  for (char16_t c : text) lowBytes += static_cast<char16_t>(c & 0xff);
  ExpectText(lowBytes, 3, 100, {0, 255, 255, 255}, {0, 0, 0, 255});
}

TEST_F(GLText, VisibleOverDepthHalfQuadWithDepthTestAndCullingAndStateKept) {
  // Full-screen quad at depth 0.5, as the composition pass leaves the frame.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0, 0, 1, 1);
  glBegin(GL_QUADS);
  glVertex3f(-1, -1, 0);
  glVertex3f(1, -1, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(-1, 1, 0);
  glEnd();
  // A bound texture and program must not touch the text either.
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  const unsigned char black[4] = {0, 0, 0, 0};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  const char* fs = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }";
  const GLuint sh = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(sh, 1, &fs, nullptr);
  glCompileShader(sh);
  const GLuint prog = glCreateProgram();
  glAttachShader(prog, sh);
  glLinkProgram(prog);
  GLint linked = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &linked);
  ASSERT_TRUE(linked);
  glUseProgram(prog);
  glActiveTexture(GL_TEXTURE7);
  glMatrixMode(GL_TEXTURE);

  glColor4f(1, 1, 1, 1);
  GLDrawText(S("ctrl = fire"), 10, 74);

  GLint unit = 0, mode = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(unit, GL_TEXTURE7);
  EXPECT_EQ(mode, GL_TEXTURE);
  glActiveTexture(GL_TEXTURE0);

  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), prog);
  glUseProgram(0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLint align = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
  EXPECT_EQ(align, 4);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[2], 1.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ExpectText(S("ctrl = fire"), 10, 74, {255, 255, 255, 255}, {0, 0, 255, 255});
  glDeleteProgram(prog);
  glDeleteShader(sh);
  glDeleteTextures(1, &tex);
}

TEST_F(GLText, PositionsCountFromTheViewportsTopLeftAndClipAtItsEdges) {
  glViewport(40, 30, 100, 120);  // window rows 106 to 225 from the top
  glColor3f(1, 1, 0);
  GLDrawText(S("Q"), 5, 7);
  GLDrawText(S("W"), -4, 200);  // below the window: nothing
  ExpectText(S("Q"), 45, 256 - 30 - 120 + 7, {255, 255, 0, 255}, {0, 0, 0, 255});
}

TEST_F(GLText, PartlyOffscreenTextIsClippedNotDropped) {
  glColor3f(1, 1, 1);
  GLDrawText(S("MM"), -8, -4);  // the first cell lies left of the window, the top rows above it
  const std::vector<Pixel> f = Frame();
  const unsigned char* g = FontGlyph8x16('M');
  int wrong = 0;
  for (int py = 0; py < 12; ++py)
    for (int px = 0; px < 8; ++px) {
      const bool on = (g[py + 4] >> (7 - px)) & 1;
      wrong += Near(f[py * kWidth + px], on ? 255 : 0, on ? 255 : 0, on ? 255 : 0, 1) ? 0 : 1;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
