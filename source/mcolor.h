// Panel kit colours: the RGB colour object with its named-colour table, and
// two adjustments of the 2D layer's drawing colour.
//
// Only Modify clamps; every other setter stores what it computes, and the 2D
// layer clamps channels when it draws.
#pragma once

#include <cstdint>

#include "runtime.h"

class TMColor {
 public:
  TMColor() = default;
  TMColor(int32_t r_, int32_t g_, int32_t b_) : r(r_), g(g_), b(b_) {}
  virtual ~TMColor() = default;

  virtual int32_t GetRed() const;
  virtual int32_t GetGreen() const;
  virtual int32_t GetBlue() const;
  // Colour of a name or numeric key ("0" to "35") of the named-colour table,
  // matched after Lower; an unknown name gives white.
  virtual int32_t SetName(const String& name);
  virtual int32_t Copy(const TMColor& c);
  // Packed 0xRRGGBB; the top byte is ignored.
  virtual int32_t SetRGB(int32_t v);
  virtual int32_t SetCol(int32_t r_, int32_t g_, int32_t b_);
  // Adds d to each channel, clamped to 0..255.
  virtual int32_t Modify(int32_t d);
  // Drawing colour = the channels times f, truncated; the object keeps its values.
  virtual int32_t SetFGDark(float f);
  // Drawing colour = the channels.
  virtual int32_t SetFG();

  int32_t r = 0;
  int32_t g = 0;
  int32_t b = 0;
};

// One row of the named-colour table.
struct TNamedColor {
  const char16_t* name;
  int32_t r, g, b;
};
// The 51 colours in table order; rows 0 to 35 are also found under their
// place as a key. "darkred" is a second name of row 17 ("maroon").
extern const TNamedColor NamedColors[51];
constexpr int32_t NamedColorKeys = 36;

// Each channel of the drawing colour c becomes Int(c * f), clamped to 0..255.
int32_t MultiplyColor(float f);
// Each channel of the drawing colour c becomes c + d, clamped to 0..255.
int32_t ModifyColor(int32_t d);

int32_t InitMColorUnit();
