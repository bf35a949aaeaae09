// Panel kit styled text: one line placed in a box by style and align bits.
#include <algorithm>

#include "mgraphics.h"

TImageFontRef ImageFont, ImageFont2;

namespace {

bool Has(int32_t value, int32_t bit) { return (value & bit) != 0; }

float F(int64_t v) { return static_cast<float>(v); }

// Size of a style: font, scale, measured size and vertical shift.
struct TextSize {
  bool bigFont = false;  // ImageFont2 selected
  bool scaled = false;   // scale set (else the scale in force stays)
  float sx = 1, sy = 1;
  int64_t tw = 0, th = 0, dy = 0;
};

TextSize SizeOf(int32_t style, int32_t align, int64_t tw, int64_t th) {
  const int64_t th2 = Has(align, AlignSingleHeight) ? th : 2 * th;
  auto big = [&](float sx, float sy, int64_t w, int64_t dy) {
    return TextSize{true, true, sx, sy, w, th2, dy};
  };
  if (Has(style, TextDouble)) return big(1, 1, 2 * tw, 0);
  if (Has(style, TextTall) && !Has(style, TextBig)) return big(0.5f, 1, tw, 0);
  if (Has(style, TextSmall))
    return TextSize{false, true, 0.75f, 0.75f, static_cast<int64_t>(0.75f * F(tw)), static_cast<int64_t>(0.75f * F(th)),
                    0};
  if (Has(style, TextBig)) {
    if (Has(style, TextTall)) return big(1, 2, 2 * tw, -(2 + th));
    if (Has(style, TextBigNarrow)) return big(0.8f, 1.5f, static_cast<int64_t>(0.8f * F(tw)), -8);
    if (Has(style, TextBigHigh)) return big(1, 1.5f, 2 * tw, -8);
    return big(1, 1, 2 * tw, -4);
  }
  return TextSize{false, false, 1, 1, tw, th, 0};
}

}  // namespace

int32_t MText(int32_t x, int32_t y, int32_t w, int32_t h, int32_t style, int32_t align, const String& text,
              int32_t /*state*/) {
  int64_t X = x, Y = y;
  // The text past a prefix goes to a kept buffer, so that drawing a
  // control's text every frame makes no string.
  static String rest;
  String prefix;
  const bool stacked = Has(style, TextStackedPrefix);
  const bool prefixed = stacked || Has(style, TextPrefix);
  if (prefixed) {
    prefix = Left(text, 2);
    rest.assign(text, prefix.size(), String::npos);
    if (stacked) X += 11;
  }
  const String& body = prefixed ? rest : text;
  if (Has(style, TextRaise)) Y -= 8;

  int64_t th = TextHeight(body), tw = TextWidth(body);

  if (stacked) {
    // First character above the last; a one-character prefix stands twice.
    SetColor(220, 220, 220);
    if (!prefix.empty()) {
      DrawText(Right(prefix, 1), F(X - 2), F(Y + h - th - 3));
      DrawText(Left(prefix, 1), F(X - 2), F(Y + h - 2 * th - 1));
    }
  } else if (Has(style, TextPrefix)) {
    SetColor(50, 50, 50);
    DrawText(prefix, F(X + 6), F(Y + 2));
    SetColor(220, 220, 220);
    DrawText(prefix, F(X + 6), F(Y + 1));
  }

  const TextSize size = SizeOf(style, align, tw, th);
  if (size.bigFont) SetImageFont(ImageFont2);
  if (size.scaled) SetScale(size.sx, size.sy);
  tw = size.tw;
  th = size.th;
  Y += size.dy;

  if (Has(align, AlignCenter)) X += (int64_t{w} - tw) / 2;
  if (Has(align, AlignRight)) X += int64_t{w} - tw - 2;
  if (Has(align, AlignMiddle)) Y += (int64_t{h} - th) / 2;
  if (Has(align, AlignBottom)) Y += int64_t{h} - th;

  if (Has(style, TextShadow)) {
    SetAlpha(0.25f * g_fAlpha);
    SetColor(0, 0, 0);
    DrawText(body, F(X), F(Y + 2));
    SetAlpha(g_fAlpha);
  }

  SetColor(255, 255, 255);
  const int32_t code = style & (255 << ColorCodeShift);
  if (code != 0) SetTovaColor(code, 1);
  DrawText(body, F(X), F(Y));

  if (Has(style, TextUnderline)) {
    const float ly = F(Y + TextHeight(body));
    DrawLine(F(X), ly, F(X + w), ly, true);
  }

  SetScale(1, 1);
  if (size.bigFont) SetImageFont(ImageFont);
  return 0;
}
