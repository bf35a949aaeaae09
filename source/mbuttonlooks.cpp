// Panel kit button looks built from gradient shapes: segments (tabs) with
// their joins, the LED toggle, the key cap, the round lit button and the pill.
#include "mbutton.h"
#include "mbuttonlooks.h"
#include "mgraphics.h"
#include "mimage.h"

namespace {

int32_t Int(double v) { return TruncToInt(v); }

void SetColsOf(const TMColor& c, int32_t a) {
  MSetCols(c.GetRed(), c.GetGreen(), c.GetBlue(), a, c.GetRed(), c.GetGreen(), c.GetBlue(), a);
}

constexpr int32_t kCentreMiddle = AlignCenter + AlignMiddle;
constexpr int32_t kCentreBottom = AlignCenter + AlignBottom;
constexpr int32_t kDarkText = 0x14800;   // colour code 41
constexpr int32_t kWhiteText = 0x8800;   // colour code 17

}  // namespace

// ---- segments --------------------------------------------------------------------

void DrawSegmentLook(TButtonCall& c) {
  int32_t rL = 5, rR = 5;
  int32_t x = c.x, w = c.w;
  const int32_t y = c.y, h = c.h;
  const bool left = (c.align & JoinLeft) != 0, right = (c.align & JoinRight) != 0;
  if (left && right) {
    rL = rR = 0;
    x -= c.ext;
    w += 2 * c.ext + 3;
  } else if (left) {
    rL = 0;
    x -= c.ext;
    w += c.ext;
  } else if (right) {
    rR = 0;
    w += c.ext + 3;
  }
  if (left || right) SetViewport(x, y, w, h);

  MSetCols(0, 0, 0, 30, 255, 255, 255, 50);
  MRoundFrame(x, y, w, h - 1, rL + 1, rR + 1, rR + 1, rL + 1);
  MSetCols(0, 0, 0, 190, 0, 0, 0, 190);
  MRoundFrame(x + 1, y + 1, w - 2, h - 3, rL, rR, rR, rL);

  // The face.
  const int32_t fx = x + 1, fy = y + 2, fw = w - 2, fh = h - 5;
  const int32_t topH = Int(fh / 1.5);
  if (c.coded) {
    if (c.highlight == 0) AppCol->Modify(-75);
    SetColsOf(*AppCol, 220);
    MRoundRect(fx, fy, fw, fh, rL, rR, rR, rL);
    MSetCols(255, 255, 255, 20, 0, 0, 0, 0);
    MRoundRect(fx, fy, fw, topH, rL, rR, 0, 0);
  } else {
    if (c.highlight != 0)
      MSetCols(255, 255, 255, 45, 0, 0, 0, 40);
    else
      MSetCols(0, 0, 0, 45, 0, 0, 0, 90);
    MRoundRect(fx, fy, fw, fh, rL, rR, rR, rL);
  }
  if (c.pressed != 0) {
    SetColsOf(*AppHL, 90);
    MRoundRect(fx, fy, fw, fh, rL, rR, rR, rL);
    MSetCols(0, 0, 0, 75, 0, 0, 0, 0);
    MRoundRect(fx, fy, fw, topH, rL, rR, 0, 0);
  } else {
    MSetCols(0, 0, 0, 0, 0, 0, 0, 30);
    MRoundRect(fx, Int(fy + fh * 0.6), fw, Int(fh * 0.4), 0, 0, rR, rL);
  }
  MSetCols(0, 0, 0, 100, 0, 0, 0, 90);
  MRoundFrame(fx, fy, fw, fh, rL, rR, rR, rL);

  const String& text = *c.text;
  switch (c.number) {
    case ButtonSegmentText:
      SetAlpha(GAlpha(0.5));
      MText(fx, fy + 1, fw, fh, c.textStyle | kDarkText, kCentreMiddle, text, c.pressed);
      SetAlpha(GAlpha(0.75));
      MText(fx, fy, fw, fh, c.textStyle | kWhiteText, kCentreMiddle, text, c.pressed);
      break;
    case ButtonSegmentIcon:
      SetAlpha(GAlpha(0.5));
      MText(fx - 3, fy + 1, fw, fh - 3, c.textStyle | kDarkText, kCentreBottom, text, c.pressed);
      SetAlpha(GAlpha(0.75));
      MText(fx - 3, fy, fw, fh - 3, c.textStyle | kWhiteText, kCentreBottom, text, c.pressed);
      c.cache = MDrawImageControl(fx, fy, fw, fh, c.cache, IconLookupName(text, c.cache), 1,
                                  IconNarrow(c.textStyle, text));
      break;
    case ButtonSegmentImage:
      SetAlpha(GAlpha(0.75));
      SetColor(250, 250, 250);
      MDrawImage(Int(fx + fw * 0.25), Int(fy + fh * 0.25), Int(fw * 0.5), Int(fh * 0.5), PngName(text));
      break;
    default:  // ButtonSegmentFrame
      SetAlpha(GAlpha(0.75));
      SetColor(250, 250, 250);
      MDrawImageFrameWidth(Int(fx - 4 + (fw - 8) * 0.5), fy + 4, 16, fh - 8, PngName(text), c.frame, 16);
      break;
  }

  // The hover highlight goes round the face.
  c.x = fx;
  c.y = fy;
  c.w = fw;
  c.h = fh;
}

// ---- LED toggle --------------------------------------------------------------------

void DrawLEDLook(TButtonCall& c) {
  const int32_t x = c.x, y = c.y, w = c.w, h = c.h;
  const String& text = *c.text;
  if (text.empty()) {
    // A blank, unlit lamp.
    MSetCols(20, 20, 20, 255, 40, 40, 40, 255);
    MRoundRect(x + 1, y + 1, w - 2, h - 2, 8, 8, 8, 8);
    MSetCols(100, 100, 100, 255, 70, 70, 70, 255);
    MRoundFrame(x, y, 18, h, 8, 0, 0, 8);
    MRoundFrame(x + 18, y, w - 18, h, 0, 8, 8, 0);
    SetLineWidth(2);
    MRoundFrame(x + 1, y + 1, w - 2, h - 2, 8, 8, 8, 8);
    SetLineWidth(1);
  } else {
    if (c.pressed != 0)
      MSetCols(0, 100, 0, 255, 70, 220, 70, 255);
    else
      MSetCols(150, 150, 150, 255, 70, 70, 70, 255);
    MRoundRect(x, y, w, h, 8, 8, 8, 8);
    MSetCols(255, 255, 255, 0, 0, 0, 0, 200);
    MRoundFrame(x, y, w, h, 8, 8, 8, 8);
    MSetCols(255, 255, 255, 170, 0, 0, 0, 150);
    MRoundFrame(x + 1, y + 1, w - 2, h - 2, 8, 8, 8, 8);
    MSetCols(0, 0, 0, 200, 0, 0, 0, 100);
    MRoundRect(x + 2, y + 2, 18, h - 4, 7, 0, 0, 7);
    if (c.number == ButtonLED) {
      MText(x, y, w, h, TextStackedPrefix, kCentreMiddle, text, c.pressed);
    } else {
      MText(x - 3, y, w, h - 3, TextStackedPrefix, kCentreBottom, text, c.pressed);
      c.cache =
          MDrawImageControl(x, y, w, h, c.cache, IconLookupName(text, c.cache), 1, IconNarrow(c.textStyle, text));
    }
    if (c.pressed == 0) {
      MSetCols(255, 255, 255, 20, 255, 255, 255, 40);
      MRoundRect(x, y, w, h / 2, 8, 8, 0, 0);
    }
  }
  if (c.highlight != 0) MRoundRect(x, y, w, h, 8, 8, 8, 8);
}

// ---- key cap ---------------------------------------------------------------------------

void DrawKeyLook(TButtonCall& c) {
  SetViewport(c.x, c.y, c.w + 8, c.h + 8);
  if (c.pressed != 0) {
    ++c.x;
    ++c.y;
    --c.h;
    AppCol->Modify(50);
  }
  const int32_t x = c.x, y = c.y, w = c.w, h = c.h;
  SetColor(0, 0, 0);
  MFrame(x + 1, y + 1, w - 2, h - 2);
  AppCol->SetFG();
  DrawRect(x + 2, y + 2, w - 4, h - 4);
  MSetCols(255, 255, 255, 0, 255, 255, 255, 30);
  MRectFade(x + 3, y + 3, w - 6, h - 6);
  SetAlpha(GAlpha(0.1));
  SetColor(255, 255, 255);
  DrawRect(x + 2, y + 2, w - 4, (h - 4) / 2);
  SetAlpha(0.1f);
  SetColor(255, 255, 255);
  MFrame(x - 1, y - 1, w + 1, h + 1);
  MFrame(x + 2, y + 2, w - 4, h - 4);

  const int32_t a = c.pressed != 0 ? 60 : 20;
  MSetCols(0, 0, 0, a, 0, 0, 0, 0);
  MRectHFade(x + 2, y + 2, 8, h - 4);
  MRectFade(x + 2, y + 2, w - 4, 8);
  MSetCols(0, 0, 0, 0, 0, 0, 0, a);
  MRectHFade(x + w - 10, y + 2, 8, h - 4);
  MRectFade(x + 2, y + h - 10, w - 4, 8);

  SetColor(0, 0, 0);
  SetAlpha(GAlpha(0.5));
  DrawRect(x + 6, y + h - 1, w - 6, 1);
  DrawRect(x + w - 1, y + 6, 1, h - 6);

  if (c.pressed == 0) {
    MSetCols(0, 0, 0, 40, 0, 0, 0, 0);
    MRectFade(x + 6, y + h, w - 2, 8);
    MRectHFade(x + w, y + 6, 8, h - 6);
  }

  const String& text = *c.text;
  if (!text.empty()) {
    if (c.number == ButtonKey) {
      SetAlpha(GAlpha(0.25));
      MText(x, y + 1, w, h, c.textStyle | kWhiteText, kCentreMiddle, text, c.pressed);
      SetAlpha(g_fAlpha);
      MText(x, y, w, h, c.textStyle | kDarkText, kCentreMiddle, text, c.pressed);
    } else {
      SetAlpha(GAlpha(0.25));
      MText(x - 3, y + 1, w, h - 3, c.textStyle | kWhiteText, kCentreBottom, text, c.pressed);
      SetAlpha(g_fAlpha);
      MText(x - 3, y, w, h - 3, c.textStyle | kDarkText, kCentreBottom, text, c.pressed);
      c.cache =
          MDrawImageControl(x, y, w, h, c.cache, IconLookupName(text, c.cache), 1, IconNarrow(c.textStyle, text));
    }
  }
  if (c.pressed == 0) MSetCols(255, 255, 255, 20, 255, 255, 255, 40);
  if (c.highlight != 0) {
    SetAlpha(GAlpha(0.2));
    SetColor(255, 255, 255);
    DrawRect(x + 2, y + 2, w - 4, h - 4);
  }
}

// ---- round lit button ------------------------------------------------------------------

void DrawRoundLook(TButtonCall& c) {
  const int32_t x = c.x, y = c.y, w = c.w, h = c.h;
  if (c.over != 0 || c.highlight != 0 || c.pressed != 0) {
    MSetCols(0, 0, 0, 255, 0, 0, 0, 255);
    MRoundRect(x, y, w, h, 11, 11, 11, 11);
    MSetColsCol(*AppCol, 150);
    MRoundRect(x + 2, y + 2, w - 4, h - 4, 8, 8, 8, 8);
    MSetCols(255, 255, 255, 20, 255, 255, 255, 40);
    MRoundRect(x, y, w, h / 2, 8, 8, 0, 0);
    SetLineWidth(2);
    MSetCols(255, 255, 255, 125, 255, 255, 255, 125);
    MRoundFrame(x + 3, y + 3, w - 6, h - 6, 7, 7, 7, 7);
    SetLineWidth(1);
    MAlpha(1.0f);
  }
  MText(x, y, w, h, TextShadow + TextBig, kCentreMiddle, *c.text, c.pressed);
  c.over = 0;  // no hover frame: the lit body is the hover look
}

// ---- pill --------------------------------------------------------------------------------

void DrawPillLook(TButtonCall& c) {
  SetViewport(c.x, c.y, c.w + 8, c.h + 8);
  if (c.pressed != 0) {
    ++c.x;
    ++c.y;
  }
  const int32_t x = c.x, y = c.y, w = c.w, h = c.h;
  MSetCols(0, 0, 0, 160, 0, 0, 0, 75);
  MRoundRect(x + 1, y + 1, w - 2, h - 2, 6, 6, 6, 6);
  if (c.coded && !c.withheld) {
    SetTovaColor(c.style, 1);
    int32_t r, g, b;
    GetColor(r, g, b);
    MSetCols(r, g, b, 255, r, g, b, 255);
  } else {
    MSetCols(190, 190, 190, 255, 190, 190, 190, 255);
  }
  MRoundRect(x + 2, y + 2, w - 4, h - 4, 6, 6, 6, 6);
  MSetCols(0, 0, 0, 10, 255, 255, 255, 10);
  MRoundRect(x + 2, y + 2, w - 4, h - 4, 6, 6, 6, 6);
  MSetCols(255, 255, 255, 115, 0, 0, 0, 90);
  MRoundFrame(x + 2, y + 2, w - 4, h - 4, 6, 6, 6, 6);
  MText(x, y, w, h, c.textStyle | TextShadow | kDarkText, c.align, *c.text, c.pressed);
  if (c.highlight != 0) {
    SetAlpha(GAlpha(0.2));
    SetColor(0, 0, 0);
    DrawRect(x, y, w, h);
  }
}
