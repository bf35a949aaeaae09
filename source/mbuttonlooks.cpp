// Panel kit button looks built from gradient shapes: segments (tabs) with
// their joins, the LED toggle, the key cap, the round lit button and the pill.
#include "mbutton.h"
#include "mbuttonlooks.h"
#include "mgraphics.h"
#include "mimage.h"

namespace {

int32_t Int(double v) { return TruncToInt(v); }

// Gives both ends of the gradient c's channels and the same alpha, so the next shape is filled
// flat in c.
void SetColsOf(const TMColor& c, int32_t a) {
  MSetCols(c.GetRed(), c.GetGreen(), c.GetBlue(), a, c.GetRed(), c.GetGreen(), c.GetBlue(), a);
}

// Align values for MText: centred both ways, or centred across and set on the bottom edge for a
// label under an icon.
constexpr int32_t kCentreMiddle = AlignCenter + AlignMiddle;
constexpr int32_t kCentreBottom = AlignCenter + AlignBottom;
constexpr int32_t kDarkText = 0x14800;   // colour code 41
constexpr int32_t kWhiteText = 0x8800;   // colour code 17

}  // namespace

// ---- segments --------------------------------------------------------------------

void DrawSegmentLook(TButtonCall& c) {
  // Corner radii of the left and right ends; a joined side gets radius 0 so it butts against its
  // neighbour.
  int32_t rL = 5, rR = 5;
  // Held in 64 bits so the join arithmetic cannot overflow; Sat brings each value back to int32 at
  // the call.
  int64_t x = c.x, w = c.w;  // widened by the joins
  const int32_t y = c.y, h = c.h;
  const bool left = (c.align & JoinLeft) != 0, right = (c.align & JoinRight) != 0;
  // Joined on both sides, the segment moves left by ext and grows by 2 * ext + 3; joined left, it
  // moves by ext and grows by ext; joined right, it grows by ext + 3. Example: x 100, w 60, ext 4
  // and both joins give x 96, w 71.
  if (left && right) {
    rL = rR = 0;
    x -= c.ext;
    w += 2 * int64_t{c.ext} + 3;
  } else if (left) {
    rL = 0;
    x -= c.ext;
    w += c.ext;
  } else if (right) {
    rR = 0;
    w += int64_t{c.ext} + 3;
  }
  // Only a joined segment sets the viewport, to its widened rectangle; an unjoined one keeps the
  // viewport the caller left.
  if (left || right) SetViewport(Sat(x), y, Sat(w), h);

  // A faint outer frame with radii one larger, then a darker frame one pixel in, two narrower and
  // two shorter, ring the face.
  MSetCols(0, 0, 0, 30, 255, 255, 255, 50);
  MRoundFrame(Sat(x), y, Sat(w), Add(h, -1), rL + 1, rR + 1, rR + 1, rL + 1);
  MSetCols(0, 0, 0, 190, 0, 0, 0, 190);
  MRoundFrame(Sat(x + 1), Add(y, 1), Sat(w - 2), Add(h, -3), rL, rR, rR, rL);

  // The face.
  const int64_t fx = x + 1, fy = int64_t{y} + 2, fw = w - 2, fh = int64_t{h} - 5;
  const int32_t X = Sat(fx), Y = Sat(fy), W = Sat(fw), H = Sat(fh);
  // The sheen and the pressed band cover the top two thirds of the face, truncated: fh 25 gives
  // topH 16.
  const int32_t topH = Int(fh / 1.5);
  // Modify changes AppCol itself, so an unhighlighted coded segment leaves the kit-wide colour 75
  // darker per channel (clamped at 0) after this call.
  if (c.coded) {
    if (c.highlight == 0) AppCol->Modify(-75);
    SetColsOf(*AppCol, 220);
    MRoundRect(X, Y, W, H, rL, rR, rR, rL);
    MSetCols(255, 255, 255, 20, 0, 0, 0, 0);
    MRoundRect(X, Y, W, topH, rL, rR, 0, 0);
  } else {
    // Without a colour code the face is only a wash: light when highlighted, darker otherwise.
    if (c.highlight != 0)
      MSetCols(255, 255, 255, 45, 0, 0, 0, 40);
    else
      MSetCols(0, 0, 0, 45, 0, 0, 0, 90);
    MRoundRect(X, Y, W, H, rL, rR, rR, rL);
  }
  // Pressed: an AppHL tint over the face and a dark band over its top two thirds; unpressed: a
  // shade over the bottom 40 percent instead.
  if (c.pressed != 0) {
    SetColsOf(*AppHL, 90);
    MRoundRect(X, Y, W, H, rL, rR, rR, rL);
    MSetCols(0, 0, 0, 75, 0, 0, 0, 0);
    MRoundRect(X, Y, W, topH, rL, rR, 0, 0);
  } else {
    MSetCols(0, 0, 0, 0, 0, 0, 0, 30);
    MRoundRect(X, Int(fy + fh * 0.6), W, Int(fh * 0.4), 0, 0, rR, rL);
  }
  // The last frame sits on the face edge itself, over the fills.
  MSetCols(0, 0, 0, 100, 0, 0, 0, 90);
  MRoundFrame(X, Y, W, H, rL, rR, rR, rL);

  const String& text = *c.text;
  // Each label is drawn twice, a dark copy one pixel lower at half the kit alpha and a white copy
  // at three quarters, for an embossed look; GAlpha reads g_fAlpha at each call, so StyleDim
  // halves both.
  switch (c.number) {
    case ButtonSegmentText:
      SetAlpha(GAlpha(0.5));
      MText(X, Sat(fy + 1), W, H, c.textStyle | kDarkText, kCentreMiddle, text, c.pressed);
      SetAlpha(GAlpha(0.75));
      MText(X, Y, W, H, c.textStyle | kWhiteText, kCentreMiddle, text, c.pressed);
      break;
    case ButtonSegmentIcon:
      SetAlpha(GAlpha(0.5));
      MText(Sat(fx - 3), Sat(fy + 1), W, Sat(fh - 3), c.textStyle | kDarkText, kCentreBottom, text, c.pressed);
      SetAlpha(GAlpha(0.75));
      MText(Sat(fx - 3), Y, W, Sat(fh - 3), c.textStyle | kWhiteText, kCentreBottom, text, c.pressed);
      // The control's result becomes c.cache, which MButton returns; passing it back next time
      // skips the name lookup.
      c.cache = MDrawImageControl(X, Y, W, H, c.cache, IconLookupName(text, c.cache), 1,
                                  IconNarrow(c.textStyle, text));
      break;
    case ButtonSegmentImage:
      SetAlpha(GAlpha(0.75));
      SetColor(250, 250, 250);
      // The image takes half the face, centred: fw 40 and fh 20 place it at fx + 10, fy + 5, 20 by
      // 10.
      MDrawImage(Int(fx + fw * 0.25), Int(fy + fh * 0.25), Int(fw * 0.5), Int(fh * 0.5), PngName(text));
      break;
    default:  // ButtonSegmentFrame
      SetAlpha(GAlpha(0.75));
      SetColor(250, 250, 250);
      // One 16-pixel frame, c.frame of the strip, centred across the face and inset 4 top and
      // bottom: fw 40 puts its left edge at fx + 12.
      MDrawImageFrameWidth(Int(fx - 4 + (fw - 8) * 0.5), Sat(fy + 4), 16, Sat(fh - 8), PngName(text), c.frame, 16);
      break;
  }

  // The hover highlight goes round the face.
  c.x = X;
  c.y = Y;
  c.w = W;
  c.h = H;
}

// ---- LED toggle --------------------------------------------------------------------

void DrawLEDLook(TButtonCall& c) {
  const int32_t x = c.x, y = c.y, w = c.w, h = c.h;
  const String& text = *c.text;
  // With no text the button is a blank lamp: a dark body, frames split 18 pixels from the left,
  // then a 2-pixel outline; the line width is set back to 1 afterwards.
  if (text.empty()) {
    // A blank, unlit lamp.
    MSetCols(20, 20, 20, 255, 40, 40, 40, 255);
    MRoundRect(Add(x, 1), Add(y, 1), Add(w, -2), Add(h, -2), 8, 8, 8, 8);
    MSetCols(100, 100, 100, 255, 70, 70, 70, 255);
    MRoundFrame(x, y, 18, h, 8, 0, 0, 8);
    MRoundFrame(Add(x, 18), y, Add(w, -18), h, 0, 8, 8, 0);
    SetLineWidth(2);
    MRoundFrame(Add(x, 1), Add(y, 1), Add(w, -2), Add(h, -2), 8, 8, 8, 8);
    SetLineWidth(1);
  } else {
    // Green gradient when pressed, grey when not; the two frames and the dark 18-pixel pocket on
    // the left follow in both cases.
    if (c.pressed != 0)
      MSetCols(0, 100, 0, 255, 70, 220, 70, 255);
    else
      MSetCols(150, 150, 150, 255, 70, 70, 70, 255);
    MRoundRect(x, y, w, h, 8, 8, 8, 8);
    MSetCols(255, 255, 255, 0, 0, 0, 0, 200);
    MRoundFrame(x, y, w, h, 8, 8, 8, 8);
    MSetCols(255, 255, 255, 170, 0, 0, 0, 150);
    MRoundFrame(Add(x, 1), Add(y, 1), Add(w, -2), Add(h, -2), 8, 8, 8, 8);
    MSetCols(0, 0, 0, 200, 0, 0, 0, 100);
    MRoundRect(Add(x, 2), Add(y, 2), 18, Add(h, -4), 7, 0, 0, 7);
    // ButtonLED centres its text; any other number puts the label on the bottom edge, 3 pixels
    // left, and draws the icon through the image control.
    if (c.number == ButtonLED) {
      MText(x, y, w, h, TextStackedPrefix, kCentreMiddle, text, c.pressed);
    } else {
      MText(Add(x, -3), y, w, Add(h, -3), TextStackedPrefix, kCentreBottom, text, c.pressed);
      c.cache =
          MDrawImageControl(x, y, w, h, c.cache, IconLookupName(text, c.cache), 1, IconNarrow(c.textStyle, text));
    }
    // Only an unpressed lamp gets the white sheen over its top half.
    if (c.pressed == 0) {
      MSetCols(255, 255, 255, 20, 255, 255, 255, 40);
      MRoundRect(x, y, w, h / 2, 8, 8, 0, 0);
    }
  }
  // A highlight fills the whole body again in the gradient colours set last above, which differ by
  // branch.
  if (c.highlight != 0) MRoundRect(x, y, w, h, 8, 8, 8, 8);
}

// ---- key cap ---------------------------------------------------------------------------

void DrawKeyLook(TButtonCall& c) {
  // The viewport reaches 8 pixels past the right and bottom edges so the drop shadow drawn there
  // stays inside it.
  SetViewport(c.x, c.y, Add(c.w, 8), Add(c.h, 8));
  // Pressed: the key moves one pixel down and right and loses one pixel of height, and AppCol is
  // lightened by 50 for the face and for the kit after this call.
  if (c.pressed != 0) {
    c.x = Add(c.x, 1);
    c.y = Add(c.y, 1);
    c.h = Add(c.h, -1);
    AppCol->Modify(50);
  }
  const int32_t x = c.x, y = c.y, w = c.w, h = c.h;
  // The face, two pixels in.
  const float fx = AddF(x, 2), fy = AddF(y, 2), fw = AddF(w, -4), fh = AddF(h, -4);
  // Black outline one pixel in, then the face filled in AppCol and faded toward white.
  SetColor(0, 0, 0);
  MFrame(AddF(x, 1), AddF(y, 1), AddF(w, -2), AddF(h, -2));
  AppCol->SetFG();
  DrawRect(fx, fy, fw, fh);
  MSetCols(255, 255, 255, 0, 255, 255, 255, 30);
  MRectFade(Add(x, 3), Add(y, 3), Add(w, -6), Add(h, -6));
  SetAlpha(GAlpha(0.1));
  SetColor(255, 255, 255);
  // Gloss over the top half of the face: h 25 gives (25 - 4) / 2 = 10 pixels.
  DrawRect(fx, fy, fw, static_cast<float>((int64_t{h} - 4) / 2));
  // An absolute 0.1, not scaled by the kit multiplier like the alphas around it.
  SetAlpha(0.1f);
  SetColor(255, 255, 255);
  MFrame(AddF(x, -1), AddF(y, -1), AddF(w, 1), AddF(h, 1));
  MFrame(fx, fy, fw, fh);

  // Edge shading 8 pixels deep, darker when pressed: the first pair of fades starts at the top and
  // left strips, the second pair has its alpha at the far end for the right and bottom strips.
  const int32_t a = c.pressed != 0 ? 60 : 20;
  MSetCols(0, 0, 0, a, 0, 0, 0, 0);
  MRectHFade(Add(x, 2), Add(y, 2), 8, Add(h, -4));
  MRectFade(Add(x, 2), Add(y, 2), Add(w, -4), 8);
  MSetCols(0, 0, 0, 0, 0, 0, 0, a);
  MRectHFade(Add(x, int64_t{w} - 10), Add(y, 2), 8, Add(h, -4));
  MRectFade(Add(x, 2), Add(y, int64_t{h} - 10), Add(w, -4), 8);

  SetColor(0, 0, 0);
  SetAlpha(GAlpha(0.5));
  // One-pixel dark lines along the bottom and right edges, starting 6 pixels in.
  DrawRect(AddF(x, 6), AddF(y, int64_t{h} - 1), AddF(w, -6), 1);
  DrawRect(AddF(x, int64_t{w} - 1), AddF(y, 6), 1, AddF(h, -6));

  // The drop shadow below and to the right is left off a pressed key.
  if (c.pressed == 0) {
    MSetCols(0, 0, 0, 40, 0, 0, 0, 0);
    MRectFade(Add(x, 6), Add(y, h), Add(w, -2), 8);
    MRectHFade(Add(x, w), Add(y, 6), 8, Add(h, -6));
  }

  const String& text = *c.text;
  if (!text.empty()) {
    // ButtonKey centres its label over a white copy one pixel lower; other numbers set the label
    // on the bottom edge, 3 pixels left, and draw the icon.
    if (c.number == ButtonKey) {
      SetAlpha(GAlpha(0.25));
      MText(x, Add(y, 1), w, h, c.textStyle | kWhiteText, kCentreMiddle, text, c.pressed);
      SetAlpha(g_fAlpha);
      MText(x, y, w, h, c.textStyle | kDarkText, kCentreMiddle, text, c.pressed);
    } else {
      SetAlpha(GAlpha(0.25));
      MText(Add(x, -3), Add(y, 1), w, Add(h, -3), c.textStyle | kWhiteText, kCentreBottom, text, c.pressed);
      SetAlpha(g_fAlpha);
      MText(Add(x, -3), y, w, Add(h, -3), c.textStyle | kDarkText, kCentreBottom, text, c.pressed);
      c.cache =
          MDrawImageControl(x, y, w, h, c.cache, IconLookupName(text, c.cache), 1, IconNarrow(c.textStyle, text));
    }
  }
  if (c.pressed == 0) MSetCols(255, 255, 255, 20, 255, 255, 255, 40);
  // A highlight lays white at a fifth of the kit alpha over the face.
  if (c.highlight != 0) {
    SetAlpha(GAlpha(0.2));
    SetColor(255, 255, 255);
    DrawRect(fx, fy, fw, fh);
  }
}

// ---- round lit button ------------------------------------------------------------------

void DrawRoundLook(TButtonCall& c) {
  const int32_t x = c.x, y = c.y, w = c.w, h = c.h;
  // The lit body appears only while hovered, highlighted or pressed: a black base, AppCol at alpha
  // 150 two pixels in, a top-half sheen and a 2-pixel white ring; otherwise only the text is
  // drawn.
  if (c.over != 0 || c.highlight != 0 || c.pressed != 0) {
    MSetCols(0, 0, 0, 255, 0, 0, 0, 255);
    MRoundRect(x, y, w, h, 11, 11, 11, 11);
    MSetColsCol(*AppCol, 150);
    MRoundRect(Add(x, 2), Add(y, 2), Add(w, -4), Add(h, -4), 8, 8, 8, 8);
    MSetCols(255, 255, 255, 20, 255, 255, 255, 40);
    MRoundRect(x, y, w, h / 2, 8, 8, 0, 0);
    SetLineWidth(2);
    MSetCols(255, 255, 255, 125, 255, 255, 255, 125);
    MRoundFrame(Add(x, 3), Add(y, 3), Add(w, -6), Add(h, -6), 7, 7, 7, 7);
    SetLineWidth(1);
    MAlpha(1.0f);
  }
  MText(x, y, w, h, TextShadow + TextBig, kCentreMiddle, *c.text, c.pressed);
  c.over = 0;  // no hover frame: the lit body is the hover look
}

// ---- pill --------------------------------------------------------------------------------

void DrawPillLook(TButtonCall& c) {
  // Same 8-pixel shadow allowance as the key; pressed shifts the pill one pixel down and right
  // without shrinking it.
  SetViewport(c.x, c.y, Add(c.w, 8), Add(c.h, 8));
  if (c.pressed != 0) {
    c.x = Add(c.x, 1);
    c.y = Add(c.y, 1);
  }
  const int32_t x = c.x, y = c.y, w = c.w, h = c.h;
  // The body, two pixels in.
  const int32_t bx = Add(x, 2), by = Add(y, 2), bw = Add(w, -4), bh = Add(h, -4);
  MSetCols(0, 0, 0, 160, 0, 0, 0, 75);
  MRoundRect(Add(x, 1), Add(y, 1), Add(w, -2), Add(h, -2), 6, 6, 6, 6);
  // The body colour comes from SetTovaColor on the whole style value, read back from the drawing
  // colour and drawn opaque; without a code, or with the code withheld, it is light grey.
  if (c.coded && !c.withheld) {
    SetTovaColor(c.style, 1);
    int32_t r, g, b;
    GetColor(r, g, b);
    MSetCols(r, g, b, 255, r, g, b, 255);
  } else {
    MSetCols(190, 190, 190, 255, 190, 190, 190, 255);
  }
  MRoundRect(bx, by, bw, bh, 6, 6, 6, 6);
  MSetCols(0, 0, 0, 10, 255, 255, 255, 10);
  MRoundRect(bx, by, bw, bh, 6, 6, 6, 6);
  MSetCols(255, 255, 255, 115, 0, 0, 0, 90);
  MRoundFrame(bx, by, bw, bh, 6, 6, 6, 6);
  // Unlike the other looks, the pill passes the caller's align to MText.
  MText(x, y, w, h, c.textStyle | TextShadow | kDarkText, c.align, *c.text, c.pressed);
  // A highlight darkens the whole rectangle at a fifth of the kit alpha.
  if (c.highlight != 0) {
    SetAlpha(GAlpha(0.2));
    SetColor(0, 0, 0);
    DrawRect(x, y, w, h);
  }
}
