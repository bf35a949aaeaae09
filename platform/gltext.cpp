/*
 * Draws text with legacy glBitmap from a built-in table of 256 glyphs of 8 by 16 pixels.
 * BitmapRows builds, on its first call, a copy of every glyph with its rows reversed, because
 * glBitmap reads its first row as the bottom. GLDrawText saves the state it touches, turns off
 * whatever would hide or alter bitmaps, converts the top-left position to window coordinates and
 * draws one glyph per code unit, then restores everything.
 */
#include "gltext.h"

#include <GL/glew.h>

#include "gltext_font.inc"

// The mask keeps any code within the 256 glyphs.
const unsigned char* FontGlyph8x16(int32_t code) { return kFont8x16[code & 0xff]; }

namespace {

// glBitmap wants rows from the bottom up.
const GLubyte* BitmapRows(int32_t code) {
  static GLubyte flipped[256][16];
  static bool ready = false;
  if (!ready) {
    for (int c = 0; c < 256; ++c)
      for (int r = 0; r < 16; ++r) flipped[c][r] = kFont8x16[c][15 - r];
    ready = true;
  }
  return flipped[code & 0xff];
}

}  // namespace

void GLDrawText(const String& text, int32_t x, int32_t y) {
  // Returns without drawing when GLEW has not loaded the window-position entry point.
  if (text.empty() || !glWindowPos2i) return;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLint program = 0;
  // The bound program is outside the attribute stack, so it is saved by hand and restored at the
  // end.
  if (glUseProgram) glGetIntegerv(GL_CURRENT_PROGRAM, &program);

  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  if (program && glUseProgram) glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_COLOR_SUM);
  GLint units = 1;
  // Every texture unit is cleared; one unit is assumed when glActiveTexture is unavailable.
  if (glActiveTexture) glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  for (GLint u = 0; u < units; ++u) {
    if (glActiveTexture) glActiveTexture(GL_TEXTURE0 + u);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_CUBE_MAP);
  }
  // Each glyph row is one byte, so byte alignment and default unpack settings make glBitmap read
  // the table exactly as stored.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);

  // The raster position takes the current colour; window positions are
  // always valid, so text partly off the viewport is clipped, not dropped.
  const GLint wx = viewport[0] + x;
  // GL counts y from the bottom: with viewport y 0 and height 600, text at y 10 puts the cell's
  // bottom row at 600 - 10 - 16 = 574.
  const GLint wy = viewport[1] + viewport[3] - y - kFontHeight;
  glWindowPos2i(wx, wy);
  // Each glBitmap moves the raster 8 pixels right; BitmapRows masks the code unit to its low byte.
  for (char16_t c : text) glBitmap(kFontWidth, kFontHeight, 0, 0, kFontWidth, 0, BitmapRows(c));

  glPopClientAttrib();
  glPopAttrib();
  if (program && glUseProgram) glUseProgram(static_cast<GLuint>(program));
}
