// Panel kit buttons: the style decoder, the dispatch, the flat, text, routing
// and pedal looks, the check box and the hover highlight.
#include "mbutton.h"

#include <algorithm>

#include "mbuttonlooks.h"
#include "mgraphics.h"
#include "mimage.h"
#include "mpedal.h"

// MCheckOver uses its flash look when AppControlFlash is 1 or above 2, and only then stores the
// hovered control's centre in AppFlashX and AppFlashY; until that happens they stay -1.
int32_t AppControlFlash = 0;
int32_t AppFlashX = -1;
int32_t AppFlashY = -1;

namespace {

// Returns the three flash globals to their starting values; AddKitReset receives this function
// below.
void ResetButtonGlobals() {
  AppControlFlash = 0;
  AppFlashX = -1;
  AppFlashY = -1;
}

// Registers the reset with the kit's before main runs.
const bool kResetAdded = (AddKitReset(ResetButtonGlobals), true);

// AppCol when no colour code applies: the named colour "lightgrey", looked
// up once.
const TMColor& LightGrey() {
  static const TMColor grey = [] {
    TMColor c;
    c.SetName(u"lightgrey");
    return c;
  }();
  return grey;
}

const String& RoutingStrip() {
  // The name is built once, so each routing draw passes the same string instead of building a new
  // one.
  static const String name = u"fxrouting.png";
  return name;
}

// A colour value (code v + 1 times 2048) from a table entry, computed wide;
// the code bits are those of the low 32 bits.
int32_t CodeValue(int32_t entry) {
  // The product is formed in 64 bits and then cut to its low 32 bits through unsigned types; entry
  // 3 gives (3 + 1) * 2048 = 8192, and entry -1 gives 0.
  const int64_t v = (int64_t{entry} + 1) * 2048;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// One character of a text as an integer; beyond the end gives 0.
int32_t CharToInt(const String& text, size_t i) {
  return i < text.size() ? TextToInt(text.substr(i, 1)) : 0;
}

// True when i is an entry of every effect table.
bool InTables(int32_t i) {
  if (i < 0) return false;
  // The smallest table size bounds the index, so an index past the end of any one table is
  // rejected.
  const size_t n = std::min({FXColor.size(), FXDecalColor.size(), FXDecal.size(), FXBase.size(), FXName.size()});
  return static_cast<size_t>(i) < n;
}

void FlatLook(const TButtonCall& c) {
  // A pressed button is darker: grey 128 instead of 148.
  const int32_t grey = c.pressed != 0 ? 128 : 148;
  SetColor(grey, grey, grey);
  DrawRect(c.x, c.y, c.w, c.h);
  MFrame3d(c.x, c.y, c.w, c.h, 0);
  MText(c.x, c.y, c.w, c.h, c.textStyle, c.align, *c.text, c.pressed);
}

void WhiteOverlay(const TButtonCall& c) {
  // The overlay's alpha scales with the global alpha; at g_fAlpha 1 it is 0.2.
  SetAlpha(GAlpha(0.2));
  SetColor(255, 255, 255);
  DrawRect(c.x, c.y, c.w, c.h);
}

void Flat3DLook(const TButtonCall& c) {
  // A pressed button gets frame style 1 and a fade from grey to white; a raised one gets style 0
  // and a fade from white to grey.
  if (c.pressed != 0) {
    SetColor(128, 128, 128);
    DrawRect(c.x, c.y, c.w, c.h);
    MFrame3d(c.x, c.y, c.w, c.h, 1);
    MSetCols(128, 128, 128, 30, 255, 255, 255, 30);
  } else {
    SetColor(148, 148, 148);
    DrawRect(c.x, c.y, c.w, c.h);
    MFrame3d(c.x, c.y, c.w, c.h, 0);
    MSetCols(255, 255, 255, 0, 128, 128, 128, 30);
  }
  MRectFade(c.x, c.y, c.w, c.h);
  MText(c.x, c.y, c.w, c.h, c.textStyle, c.align, *c.text, c.pressed);
}

// AppHL2 is used when the button is highlighted, AppHL when it is only pressed.
const TMColor& HighlightColour(const TButtonCall& c) { return c.highlight != 0 ? *AppHL2 : *AppHL; }

void TextLook(const TButtonCall& c) {
  // The rounded backing is drawn only while highlighted or pressed; the text is drawn in every
  // state.
  if (c.highlight != 0 || c.pressed != 0) {
    const TMColor& col = HighlightColour(c);
    MSetColsCol(col, 255);
    MSetCol2(col.GetRed(), col.GetGreen(), col.GetBlue(), 255);
    MRoundRect(c.x, c.y, c.w, c.h, 6, 6, 6, 6);
  }
  MText(c.x, c.y, c.w, c.h, c.textStyle, c.align, *c.text, c.pressed);
}

void RoutingLook(const TButtonCall& c) {
  // The strip is drawn at alpha 0.6 unless the highlight branch has restored 1.0.
  SetAlpha(0.6f);
  if (c.highlight != 0 || c.pressed != 0) {
    const TMColor& col = HighlightColour(c);
    MSetCol(col.GetRed(), col.GetGreen(), col.GetBlue(), 70);
    MSetCol2(col.GetRed(), col.GetGreen(), col.GetBlue(), 70);
    MRoundRect(c.x, c.y, c.w, c.h, 6, 6, 6, 6);
    SetAlpha(1.0f);
  }
  SetColor(255, 255, 255);
  // The strip is inset 30 pixels on each side, and FXRoutingFrame picks its frame from the text.
  MDrawImageFrameWidth(Add(c.x, 30), Add(c.y, 30), Add(c.w, -60), Add(c.h, -60), RoutingStrip(),
                       FXRoutingFrame(*c.text), 117);
}

void PedalLook(const TButtonCall& c) {
  static TPedalArgs a;  // its label keeps its storage from call to call
  if (!PedalButtonArgs(*c.text, a)) return;
  MPedal(c.x, c.y, c.w, c.h, c.highlight, c.pressed, a.body, a.overlay, a.decal, a.colour, a.decalColour, a.label);
}

}  // namespace

// The product is taken in double and then narrowed to float.
float GAlpha(double k) { return static_cast<float>(static_cast<double>(g_fAlpha) * k); }

// The first two characters are dropped; a text of two characters or fewer gives an empty name.
String IconName(const String& text) { return text.size() < 2 ? String() : text.substr(2); }

const String& IconLookupName(const String& text, int32_t cache) {
  // The returned reference points into one static buffer, so it holds only until the next call;
  // the buffer is left empty unless cache is ImageUnknown and the text is longer than two
  // characters.
  static String name;
  name.clear();
  if (cache == ImageUnknown && text.size() > 2) name.append(text, 2, String::npos);
  return name;
}

const String& PngName(const String& text) {
  // This shares the same static-buffer rule: the result holds until the next call.
  static String name;
  name.assign(text);
  name.append(u".png");
  return name;
}

int32_t IconNarrow(int32_t textStyle, const String& text) {
  // A text prefix flag or a text that begins with two spaces selects the narrow form.
  return (textStyle & TextPrefix) != 0 || text.compare(0, 2, u"  ") == 0 ? 1 : 0;
}

int32_t FXRoutingFrame(const String& text) {
  // Only frames 0 to 9 pass through, so "7" gives 7 while "12" or "-1" gives 0.
  const int32_t n = TextToInt(text);
  return n < 0 || n > 9 ? 0 : n;
}

bool PedalButtonArgs(const String& text, TPedalArgs& a) {
  // Every output is reset first, so a refused text leaves the defaults with draw set to false.
  a.body = a.overlay = a.decal = 0;
  a.colour = a.decalColour = 2048;
  a.label.clear();
  a.draw = false;
  // Texts of zero or one character use the table form; "3" selects entry 2.
  if (text.size() <= 1) {
    // Table form: one effect number names every part.
    const int32_t i = TextToInt(text) - 1;
    if (!InTables(i)) return false;
    a.colour = CodeValue(FXColor[i]);
    a.label.assign(FXName[i]);
    a.body = a.overlay = a.decal = i;
    // When the entry has no positive decal, its decal colour stays at 2048.
    if (FXDecal[i] > 0) a.decalColour = CodeValue(FXDecalColor[i]);
    return a.draw = true;
  }
  // Frame form: characters 2 to 4 are frame numbers plus 1, the fifth an
  // effect number for the colour and the label.
  a.body = CharToInt(text, 1) - 1;
  // The overlay frame is at least 2; with "x111" the body is 0, the overlay 2 and the decal 0.
  a.overlay = std::max(CharToInt(text, 2) - 1, 2);
  a.decal = CharToInt(text, 3) - 1;
  const int32_t d = CharToInt(text, 4);
  // A fifth character of 0, or a text too short to have one, leaves the colour at 2048.
  if (d > 0) {
    if (!InTables(d - 1)) return false;
    a.colour = CodeValue(FXColor[d - 1]);
  }
  // The frame form always sets the decal colour to -1, and the label is the fifth character
  // itself.
  a.decalColour = -1;
  if (text.size() >= 5) a.label.assign(1, text[4]);
  return a.draw = true;
}

TPedalArgs PedalButtonArgs(const String& text) {
  // The result of the bool form is dropped here; callers should check draw.
  TPedalArgs a;
  PedalButtonArgs(text, a);
  return a;
}

int32_t MButton(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ext, int32_t style, int32_t align,
                int32_t cache, int32_t textStyle, const String& text, int32_t pressed, int32_t highlight,
                int32_t over, int32_t frame) {
  TButtonCall c{x, y, w, h, ext, style, align, cache, textStyle, &text, pressed, highlight, over, frame, 0,
                false, false};

  // Decode: colour code, then the dim flag and bit 8.
  int32_t v = style;
  // coded records whether the colour-code byte is nonzero, before the colour is withheld or
  // applied.
  c.coded = ((static_cast<uint32_t>(style) >> ColorCodeShift) & 255) != 0;
  if ((v & StyleColorWhenPressed) != 0 && pressed == 0) {
    AppCol->Copy(LightGrey());
    // Masking to the low nine bits drops the colour code, so an unpressed button of this kind
    // stays light grey.
    v &= 0x1FF;
    c.withheld = true;
  } else if (v >= 2048) {
    v = SetTovaColor(v, 0);
  } else {
    AppCol->Copy(LightGrey());
  }
  if ((v & StyleDim) != 0) {
    v &= ~StyleDim;
    // Dimming halves the alpha relative to the global alpha.
    MAlpha(GAlpha(0.5));
  }
  v &= ~0x100;
  c.number = v;

  // Any number without its own case gets the flat look with the white hover overlay.
  switch (v) {
    case ButtonFlat3D:
      Flat3DLook(c);
      if (highlight != 0) WhiteOverlay(c);
      break;
    case ButtonLED:
    case ButtonLEDIcon: DrawLEDLook(c); break;
    case ButtonKey:
    case ButtonKeyIcon: DrawKeyLook(c); break;
    case ButtonNone: break;
    case ButtonRound: DrawRoundLook(c); break;
    case ButtonPedal: PedalLook(c); break;
    case ButtonFXRouting: RoutingLook(c); break;
    case ButtonPill: DrawPillLook(c); break;
    case ButtonText: TextLook(c); break;
    case ButtonSegmentText:
    case ButtonSegmentIcon:
    case ButtonSegmentImage:
    case ButtonSegmentFrame: DrawSegmentLook(c); break;
    default:
      FlatLook(c);
      if (highlight != 0) WhiteOverlay(c);
      break;
  }

  // The hover frame is drawn after every look, including ButtonNone.
  MCheckOver(c.x, c.y, c.w, c.h, c.over);
  return c.cache;
}

int32_t MCheckButton(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ext, int32_t style, int32_t align,
                     int32_t cache, int32_t textStyle, const String& text, int32_t pressed, int32_t highlight,
                     int32_t over, int32_t frame) {
  // A nonzero style draws an ordinary button instead of the check box.
  if (style != 0)
    return MButton(x, y, w, h, ext, style, align, cache, textStyle, text, pressed, highlight, over, frame);
  SetColor(255, 255, 255);
  // The box is an h-by-h square at the right end, and the text gets the width to its left; with w
  // 100 and h 20 the square sits at x + 80 and its 14-by-14 fill at x + 83.
  const int64_t square = int64_t{w} - h;  // the square's offset from x
  MFrame(AddF(x, square), y, h, h);
  if (pressed != 0) DrawRect(AddF(x, square + 3), AddF(y, 3), AddF(h, -6), AddF(h, -6));
  MText(x, y, Sat(square), h, textStyle, align, text, pressed);
  MCheckOver(x, y, w, h, over);
  return cache;
}

int32_t MCheckOver(int32_t x, int32_t y, int32_t w, int32_t h, int32_t over) {
  // Without hover only the global alpha is restored, which undoes any alpha a look left behind.
  if (over == 0) {
    SetAlpha(g_fAlpha);
    return 0;
  }
  SetViewport(x, y, w, h);
  AppHL->SetFG();
  // The flash look draws a half-alpha fill and a 5-pixel frame; otherwise three nested frames fade
  // inward.
  if (AppControlFlash == 1 || AppControlFlash > 2) {
    AppFlashX = Add(x, w / 2);
    AppFlashY = Add(y, h / 2);
    SetAlpha(GAlpha(0.5));
    DrawRect(x, y, w, h);
    SetLineWidth(5);
    SetAlpha(1.0f);
    MFrame(x, y, w, h);
    SetLineWidth(1);
  } else {
    SetAlpha(GAlpha(0.5));
    MFrame(x, y, w, h);
    SetAlpha(GAlpha(0.45));
    MFrame(AddF(x, 1), AddF(y, 1), AddF(w, -2), AddF(h, -2));
    SetAlpha(GAlpha(0.3));
    MFrame(AddF(x, 2), AddF(y, 2), AddF(w, -4), AddF(h, -4));
  }
  return 0;
}

int32_t MCheckCircHit(int32_t cx, int32_t cy, int32_t r, int32_t px, int32_t py) {
  // The test is on the open square around the centre, in 64 bits; with cx 10 and r 5, px passes
  // from 6 to 14.
  const int64_t X = cx, Y = cy, R = r;
  return px > X - R && px < X + R && py > Y - R && py < Y + R ? 1 : 0;
}
