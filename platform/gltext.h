// Text overlay for OpenGL views in a built-in 8 by 16 bitmap font.
//
// Contract:
// - GLDrawText(text, x, y) draws text in the current colour with the
//   top-left corner of its first 8 by 16 cell at pixel (x, y) of the current
//   viewport, counted from the viewport's top-left corner; each code unit's
//   low byte is its Latin-1 character, cells follow 8 pixels apart.
// - The text shows over whatever the frame drew before it: depth test,
//   culling, texturing, lighting, fog, alpha test, stencil and the bound
//   program do not apply to it. Blending does, as set. All GL state, the
//   current colour and the bound program are as they were afterwards.
// - FontGlyph8x16(c) gives the 16 rows of the glyph for Latin-1 code c (top
//   row first, most significant bit leftmost); control codes are blank.
#pragma once

#include <cstdint>

#include "runtime.h"

constexpr int32_t kFontWidth = 8;
constexpr int32_t kFontHeight = 16;

void GLDrawText(const String& text, int32_t x, int32_t y);
const unsigned char* FontGlyph8x16(int32_t code);
