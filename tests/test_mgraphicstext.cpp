// Styled text: placements over style and align bits, colour codes, what a
// call leaves set, and the glyphs of a scaled text on screen.
#include "gltest.h"  // GL headers through GLEW first

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw2d.h"
#include "draw2dlog.h"
#include "kitpixels.h"
#include "gltext.h"
#include "mgraphics.h"

namespace {

using Lines = std::vector<std::string>;

// The recorded draws; lines also show the scale they were drawn with.
Lines Record(const std::function<void()>& f) {
  // Recording is switched on and the log cleared before f runs, so only f's draws come back;
  // clearing again afterwards leaves an empty log for the next call.
  Draw2DRecord(true);
  ClearDraw2DLog();
  f();
  Lines lines;
  for (const Draw2DOp& op : Draw2DLog()) {
    std::string l = draw2dlog::Line(op);
    // In the expected rows, text lines already end with their " sX,Y" scale, so only Line ops get
    // the scale appended here; the underline rows need it to show the scale the line was drawn
    // with.
    if (op.kind == Draw2DKind::Line) l += " s" + draw2dlog::Num(op.scaleX) + "," + draw2dlog::Num(op.scaleY);
    lines.push_back(l);
  }
  ClearDraw2DLog();
  return lines;
}

// Indents each line by two spaces and ends it with a newline, so that got and want print as
// readable blocks in a failure message.
std::string Join(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += "  " + l + "\n";
  return s;
}

// Distinct font handles for checking which one a call leaves selected; never
// drawn with (the layer measures and draws its built-in font).
TImageFontRef Token(int& slot) { return TImageFontRef(std::make_shared<int>(0), reinterpret_cast<TImageFont*>(&slot)); }

// Recording is on from the start of SetUp, so with no GL context every draw goes to the log;
// TearDown turns it off and resets the unit so no test's state reaches the next.
class TextLog : public ::testing::Test {
 protected:
  void SetUp() override {
    Draw2DRecord(true);  // no context: recording keeps GL out
    ResetMGraphicsUnit();
    Begin2D(640, 480);
  }
  void TearDown() override {
    Draw2DRecord(false);
    ClearDraw2DLog();
    ResetMGraphicsUnit();
  }
};

// Puts a colour number into the style's colour-code bits; for example, Code(41) is 41 shifted left
// by ColorCodeShift, and the rows below show it drawing at 30,30,30.
constexpr int32_t Code(int32_t n) { return n << ColorCodeShift; }

// The tail of a text line drawn in white, at alpha 1 and scale 1.
const std::string W = " @255,255,255 a1 s1,1";

// Box (100, 50, 80, 40) unless a row says otherwise; the built-in font
// measures 8 by 16 a character.
TEST_F(TextLog, PlacementsOverStyleAndAlignBits) {
  // Every row uses a box of 80 by 40 unless w says otherwise. Worked example for "centred with a
  // negative room": "Hello" measures 5 × 8 = 40 against w 35, and (35 − 40) / 2 truncates to −2,
  // giving x 98. For "centre and right add up", right alignment moves the text by 80 − 40 − 2 = 38
  // and centring adds (80 − 40) / 2 = 20, so x is 158.
  struct Row {
    const char* name;
    int32_t style, align;
    const char16_t* text;
    Lines want;
    int32_t w = 80;
  } rows[] = {
      {"plain", 0, 0, u"Abc", {"text 100 50 \"Abc\"" + W}},
      {"prefix", TextPrefix, 0, u"P1Volume",
       {"text 106 52 \"P1\" @50,50,50 a1 s1,1", "text 106 51 \"P1\" @220,220,220 a1 s1,1",
        "text 100 50 \"Volume\"" + W}},
      {"prefix, text centred on its own width", TextPrefix, AlignCenter, u"P1Volume",
       {"text 106 52 \"P1\" @50,50,50 a1 s1,1", "text 106 51 \"P1\" @220,220,220 a1 s1,1",
        "text 116 50 \"Volume\"" + W}},
      {"prefix only", TextPrefix, 0, u"P1",
       {"text 106 52 \"P1\" @50,50,50 a1 s1,1", "text 106 51 \"P1\" @220,220,220 a1 s1,1", "text 100 50 \"\"" + W}},
      {"prefix raised", TextPrefix | TextRaise, 0, u"P1Vol",
       {"text 106 44 \"P1\" @50,50,50 a1 s1,1", "text 106 43 \"P1\" @220,220,220 a1 s1,1",
        "text 100 42 \"Vol\"" + W}},
      {"stacked prefix", TextStackedPrefix, 0, u"ABxy",
       {"text 109 71 \"B\" @220,220,220 a1 s1,1", "text 109 57 \"A\" @220,220,220 a1 s1,1",
        "text 111 50 \"xy\"" + W}},
      {"stacked one character", TextStackedPrefix, 0, u"Q",
       {"text 109 71 \"Q\" @220,220,220 a1 s1,1", "text 109 57 \"Q\" @220,220,220 a1 s1,1",
        "text 111 50 \"\"" + W}},
      {"stacked, empty text", TextStackedPrefix, 0, u"", {"text 111 50 \"\"" + W}},
      {"stacked before prefix", TextStackedPrefix | TextPrefix, 0, u"ABxy",
       {"text 109 71 \"B\" @220,220,220 a1 s1,1", "text 109 57 \"A\" @220,220,220 a1 s1,1",
        "text 111 50 \"xy\"" + W}},
      {"stacked raised, at the bottom", TextStackedPrefix | TextRaise, AlignBottom, u"ABxy",
       {"text 109 63 \"B\" @220,220,220 a1 s1,1", "text 109 49 \"A\" @220,220,220 a1 s1,1",
        "text 111 66 \"xy\"" + W}},
      {"small, centred and middle", TextSmall, AlignCenter | AlignMiddle, u"Abcd",
       {"text 128 64 \"Abcd\" @255,255,255 a1 s0.75,0.75"}},
      {"small before big", TextSmall | TextBig, AlignCenter | AlignMiddle, u"Abcd",
       {"text 128 64 \"Abcd\" @255,255,255 a1 s0.75,0.75"}},
      {"small ignores single height", TextSmall, AlignMiddle | AlignSingleHeight, u"Abcd",
       {"text 100 64 \"Abcd\" @255,255,255 a1 s0.75,0.75"}},
      {"big", TextBig, 0, u"Go", {"text 100 46 \"Go\"" + W}},
      {"big centred as twice as wide", TextBig, AlignCenter, u"Go", {"text 124 46 \"Go\"" + W}},
      {"big middle on twice its height", TextBig, AlignMiddle, u"Go", {"text 100 50 \"Go\"" + W}},
      {"big middle, single height", TextBig, AlignMiddle | AlignSingleHeight, u"Go", {"text 100 58 \"Go\"" + W}},
      {"double before every size bit", TextDouble | TextBig | TextSmall | TextTall | TextBigNarrow,
       AlignCenter | AlignMiddle, u"Go", {"text 124 54 \"Go\"" + W}},
      {"double, single height", TextDouble, AlignMiddle | AlignSingleHeight, u"Go", {"text 100 62 \"Go\"" + W}},
      {"tall", TextTall, AlignCenter | AlignMiddle, u"Go", {"text 132 54 \"Go\" @255,255,255 a1 s0.5,1"}},
      {"big tall", TextBig | TextTall, AlignMiddle, u"Go", {"text 100 36 \"Go\" @255,255,255 a1 s1,2"}},
      {"big tall before narrow", TextBig | TextTall | TextBigNarrow, 0, u"Go",
       {"text 100 32 \"Go\" @255,255,255 a1 s1,2"}},
      {"big narrow, right", TextBig | TextBigNarrow, AlignRight, u"Hello",
       {"text 146 42 \"Hello\" @255,255,255 a1 s0.800000012,1.5"}},
      {"big narrow before high", TextBig | TextBigNarrow | TextBigHigh, 0, u"Go",
       {"text 100 42 \"Go\" @255,255,255 a1 s0.800000012,1.5"}},
      {"big high, bottom", TextBig | TextBigHigh, AlignBottom, u"Go", {"text 100 50 \"Go\" @255,255,255 a1 s1,1.5"}},
      {"high or narrow without big", TextBigHigh | TextBigNarrow, 0, u"Go", {"text 100 50 \"Go\"" + W}},
      {"centred with a negative room", 0, AlignCenter, u"Hello", {"text 98 50 \"Hello\"" + W}, 35},
      {"centre and right add up", 0, AlignCenter | AlignRight, u"Hello", {"text 158 50 \"Hello\"" + W}},
      {"bottom", 0, AlignBottom, u"Abc", {"text 100 74 \"Abc\"" + W}},
      {"middle and bottom add up", 0, AlignMiddle | AlignBottom, u"Abc", {"text 100 86 \"Abc\"" + W}},
      {"single height alone", 0, AlignMiddle | AlignSingleHeight, u"Abc", {"text 100 62 \"Abc\"" + W}},
      {"raised", TextRaise, AlignMiddle, u"Abc", {"text 100 54 \"Abc\"" + W}},
      {"shadow", TextShadow, 0, u"Abc", {"text 100 52 \"Abc\" @0,0,0 a0.25 s1,1", "text 100 50 \"Abc\"" + W}},
      {"underline", TextUnderline, 0, u"Abc", {"text 100 50 \"Abc\"" + W, "line 100 66 180 66 @255,255,255 a1 s1,1"}},
      {"underline under a small style", TextUnderline | TextSmall, 0, u"Abcd",
       {"text 100 50 \"Abcd\" @255,255,255 a1 s0.75,0.75", "line 100 66 180 66 @255,255,255 a1 s0.75,0.75"}},
      {"underline starts with a right-aligned text", TextUnderline, AlignRight, u"Hello",
       {"text 138 50 \"Hello\"" + W, "line 138 66 218 66 @255,255,255 a1 s1,1"}},
      {"underline of an empty text", TextUnderline, 0, u"",
       {"text 100 50 \"\"" + W, "line 100 66 180 66 @255,255,255 a1 s1,1"}},
      {"underline of a big text", TextUnderline | TextBig, 0, u"Go",
       {"text 100 46 \"Go\"" + W, "line 100 62 180 62 @255,255,255 a1 s1,1"}},
      {"colour code", Code(41), 0, u"Abc", {"text 100 50 \"Abc\" @30,30,30 a1 s1,1"}},
      {"colour code with style bits", Code(5) | TextSmall | TextUnderline, 0, u"Ab",
       {"text 100 50 \"Ab\" @230,10,0 a1 s0.75,0.75", "line 100 66 180 66 @230,10,0 a1 s0.75,0.75"}},
      {"colour code, prefix stays grey", Code(13) | TextPrefix, 0, u"P1Vol",
       {"text 106 52 \"P1\" @50,50,50 a1 s1,1", "text 106 51 \"P1\" @220,220,220 a1 s1,1",
        "text 100 50 \"Vol\" @70,250,70 a1 s1,1"}},
  };
  // The unit is reset for each row, so a scale, font or alpha left set by one row cannot change
  // the next row's placement.
  for (const Row& row : rows) {
    ResetMGraphicsUnit();
    // The final argument is the state argument; the next test shows that its value makes no
    // difference to what is drawn.
    const Lines got = Record([&] { MText(100, 50, row.w, 40, row.style, row.align, row.text, 0); });
    EXPECT_EQ(got, row.want) << row.name << "\ngot\n" << Join(got) << "want\n" << Join(row.want);
  }
}

// For each of three style sets, state 0 and state 1 must record exactly the same draws.
TEST_F(TextLog, StateArgumentChangesNothing) {
  for (int32_t style : {0, TextBig | TextUnderline, TextPrefix | TextShadow}) {
    const Lines a = Record([&] { MText(3, 4, 50, 20, style, AlignCenter, u"Knob", 0); });
    const Lines b = Record([&] { MText(3, 4, 50, 20, style, AlignCenter, u"Knob", 1); });
    EXPECT_EQ(a, b);
  }
}

// The prefix is drawn at the alpha in force on entry (0.5). The shadow is drawn at 0.25 × the
// MSetAlpha value (0.25 × 0.8 = 0.2), and the main text at the MSetAlpha value itself.
TEST_F(TextLog, ShadowAndPrefixAlphas) {
  MSetAlpha(0.8f);
  SetAlpha(0.5f);  // the alpha in force on entry
  const Lines got = Record([] { MText(0, 0, 80, 20, TextShadow | TextPrefix, 0, u"P1ab", 0); });
  const Lines want = {"text 6 2 \"P1\" @50,50,50 a0.5 s1,1", "text 6 1 \"P1\" @220,220,220 a0.5 s1,1",
                      "text 0 2 \"ab\" @0,0,0 a0.200000003 s1,1", "text 0 0 \"ab\" @255,255,255 a0.800000012 s1,1"};
  EXPECT_EQ(got, want) << Join(got);
  // After a shadow, the layer's alpha is left at the MSetAlpha value rather than returned to its
  // value on entry.
  EXPECT_FLOAT_EQ(GetAlpha(), 0.8f);  // g_fAlpha after a shadow

  // Without a shadow, the text is drawn at the alpha on entry and that alpha is left as it was.
  SetAlpha(0.5f);
  const Lines plain = Record([] { MText(0, 0, 80, 20, 0, 0, u"ab", 0); });
  EXPECT_EQ(plain, Lines{"text 0 0 \"ab\" @255,255,255 a0.5 s1,1"});
  EXPECT_FLOAT_EQ(GetAlpha(), 0.5f);  // unchanged without one
}

// Code 0 draws white and leaves AppCol alone. Codes 41 and 5 both draw their colour and store it
// in AppCol. Codes 49 and 255 draw with whatever AppCol holds.
TEST_F(TextLog, ColourCodesSetAppColOrDrawWithIt) {
  struct Row {
    int32_t code;
    std::string drawn, appCol;
  } rows[] = {{0, "255,255,255", "1,2,3"},  {41, "30,30,30", "30,30,30"}, {5, "230,10,0", "230,10,0"},
              {49, "1,2,3", "1,2,3"},       {255, "1,2,3", "1,2,3"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // AppCol is set to 1,2,3 before each row, so a row that changes it shows up and a row that
    // draws with it shows that colour.
    AppCol->SetCol(1, 2, 3);
    const Lines got = Record([&] { MText(0, 0, 80, 20, Code(row.code) | TextBig, 0, u"x", 0); });
    ASSERT_EQ(got.size(), 1u);
    // The colour is matched as "@r,g,b " so that, for example, "1,2,3" cannot match inside a
    // longer number.
    EXPECT_NE(got[0].find("@" + row.drawn + " "), std::string::npos) << got[0];
    EXPECT_EQ(std::to_string(AppCol->r) + "," + std::to_string(AppCol->g) + "," + std::to_string(AppCol->b),
              row.appCol);
    int32_t r, g, b;
    // The layer's colour is left at the colour the text was drawn in.
    GetColor(r, g, b);
    EXPECT_EQ(std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b), row.drawn);
  }
}

// The addresses of the three ints serve as the identity of each font handle. After a row whose
// bigFont is true, ImageFont (the normal token) is selected; after any other row, the font in
// force on entry is still selected.
TEST_F(TextLog, WhatACallLeavesSet) {
  int normal = 0, big = 0, entry = 0;
  ImageFont = Token(normal);
  ImageFont2 = Token(big);
  struct Row {
    int32_t style;
    bool bigFont;  // ImageFont selected afterwards
  } rows[] = {{0, false},
              {TextSmall, false},
              {TextSmall | TextBig, false},
              {TextUnderline | TextShadow | TextPrefix | TextStackedPrefix | TextRaise, false},
              {TextDouble, true},
              {TextTall, true},
              {TextBig, true},
              {TextBig | TextTall, true},
              {TextBig | TextBigNarrow, true},
              {TextBig | TextBigHigh, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.style);
    // The entry font and the scale of 3,4 are set again before each row, so every row starts from
    // the same state.
    SetImageFont(Token(entry));
    SetScale(3, 4);  // on entry
    Record([&] { MText(0, 0, 80, 20, row.style, AlignCenter, u"", 0); });
    float sx, sy;
    GetScale(sx, sy);
    // In every row, with or without a size bit, the scale is left at 1,1.
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(GetImageFont().get(), reinterpret_cast<TImageFont*>(row.bigFont ? &normal : &entry));
  }
  // No size bit: the scale in force on entry draws the text.
  SetScale(2, 3);
  // Even with no size bit, the scale on entry (2,3) is the one that draws the text; the checks
  // above show it is still reset to 1,1 afterwards.
  EXPECT_EQ(Record([] { MText(0, 0, 80, 20, 0, 0, u"a", 0); }), Lines{"text 0 0 \"a\" @255,255,255 a1 s2,3"});
  // Clears the token handles so that no later code finds them; they point at ints, not at fonts.
  ImageFont.reset();
  ImageFont2.reset();
}

// ---- glyphs on screen ----------------------------------------------------------

class TextPixels : public KitPixelsTest {
 protected:

  // The glyphs of text at (x, y), each font pixel a sx by sy block of colour
  // c; every block's centre pixel is probed.
  void ExpectGlyphs(const std::string& text, int x, int y, int sx, int sy, int r, int g, int b) {
    int wrong = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char* glyph = FontGlyph8x16(static_cast<unsigned char>(text[i]));
      for (int row = 0; row < kFontHeight; ++row)
        for (int col = 0; col < kFontWidth; ++col) {
          // Font rows are stored most significant bit first, so column 0 is bit 7.
          const bool bit = (glyph[row] >> (7 - col)) & 1;
          // The probe sits at the centre of each sx by sy block: with sx 1 the offset sx / 2 is 0,
          // and with sy 2 row r is probed at y + 2r + 1.
          const int px = x + static_cast<int>(i) * kFontWidth * sx + col * sx + sx / 2, py = y + row * sy + sy / 2;
          const Pixel p = At(px, py);
          const bool ok = bit ? Near(p, r, g, b) : Near(p, 0, 0, 0);
          // Every wrong pixel is counted, but only the first five are reported, to keep the
          // failure output short.
          if (!ok && ++wrong <= 5) ADD_FAILURE() << text[i] << " row " << row << " col " << col;
        }
    }
    EXPECT_EQ(wrong, 0);
  }
};

// Colour code 13 draws in 70,250,70, as in the placement table.
TEST_F(TextPixels, BigTallTextDrawsTheFontAtTwiceItsHeight) {
  // Y moves up by 2 + 16: the glyphs start at y 82, each font row two pixels.
  MText(40, 100, 0, 0, TextBig | TextTall | Code(13), 0, u"Hg", 0);
  // Sixteen font rows at two pixels each cover y 82 to 113, so y 81 and y 114 are the first rows
  // outside the glyphs.
  ExpectGlyphs("Hg", 40, 82, 1, 2, 70, 250, 70);
  EXPECT_TRUE(Near(At(40, 81), 0, 0, 0));
  EXPECT_TRUE(Near(At(40, 114), 0, 0, 0));
}

// "Ok" measures 16 pixels, and centring it in 60 places it at 20 + (60 − 16) / 2 = 42. The
// underline lies 16 rows below the top, at y 36.
TEST_F(TextPixels, PlainTextWithUnderlineAndShadow) {
  // The shadow (alpha 0.25) vanishes under the mask; the underline is w long.
  MText(20, 20, 60, 20, TextUnderline | TextShadow, AlignCenter, u"Ok", 0);
  ExpectGlyphs("Ok", 42, 20, 1, 1, 255, 255, 255);
  // The underline starts at the text's x and runs w long, so x 42 to 102 are lit and x 103 is the
  // first dark pixel.
  for (int x = 42; x <= 102; ++x) EXPECT_TRUE(Near(At(x, 36), 255, 255, 255)) << x;
  EXPECT_TRUE(Near(At(103, 36), 0, 0, 0));
}

}  // namespace
