// Inside the button unit: one MButton call as its looks see it, and the looks
// drawn in mbuttonlooks.cpp (segments, LED, key, round and pill buttons).
#pragma once

#include <cstdint>

#include "runtime.h"

struct TButtonCall {
  int32_t x, y, w, h;  // the rectangle; a look may move it for the hover highlight
  int32_t ext, style, align, cache, textStyle;
  const String* text;
  int32_t pressed, highlight, over, frame;
  int32_t number;      // the decoded style number
  bool coded;          // the value carries a colour code
  bool withheld;       // StyleColorWhenPressed held the code back
};

// Coordinates near the ends of the int32 range: offsets and insets are
// formed wide, then held to the range for the int32 calls (Sat, Add) or
// rounded to float for the layer's float calls (AddF).
inline int32_t Add(int32_t a, int64_t b) { return Sat(a + b); }
inline float AddF(int32_t a, int64_t b) { return static_cast<float>(a + b); }

// Kit multiplier times k, read at the moment of the call.
float GAlpha(double k);
// Icon name of an icon look's text (the text without its first two characters)
// and its narrow rule.
String IconName(const String& text);
// The name an icon look hands to the image control: the icon name while the
// cache is ImageUnknown (only then is it looked up), else the empty name.
const String& IconLookupName(const String& text, int32_t cache);
// text + ".png" in storage kept from call to call.
const String& PngName(const String& text);
int32_t IconNarrow(int32_t textStyle, const String& text);

void DrawSegmentLook(TButtonCall& c);
void DrawLEDLook(TButtonCall& c);
void DrawKeyLook(TButtonCall& c);
void DrawRoundLook(TButtonCall& c);
void DrawPillLook(TButtonCall& c);
