// The kit's sheet: every shape, text style and image control on one page,
// written to build/pictures/kit-sheet.png for a person to look at and probed
// where it matters.
#include "kitsheet.h"

namespace {

// Shifts a colour code into the style bits MText reads, so it can be ORed with text style flags
// such as TextBig.
constexpr int32_t Code(int32_t n) { return n << ColorCodeShift; }

// Converts int coordinates for the drawing calls that take floats.
float F(int v) { return static_cast<float>(v); }

// A dim outline of a text box, so that placements can be seen.
void Box(int x, int y, int w, int h) {
  SetColor(80, 88, 104);
  MFrame(F(x), F(y), F(w), F(h));
}

// Each cell pairs a caption with a lambda that draws at the cell's top-left corner inside 130 by
// 80; the list order fixes the probe indices at the end of the test (0 is MRoundRect, 5 MRectFade,
// 9 and 10 the two MColorBox cells).
std::vector<KitSheet::Cell> ShapeCells() {
  return {
      {u"MRoundRect\nradii 4 10 18 26",
       [](int x, int y) {
         // The eight values are colour 1 and then colour 2, each as RGBA; the captions say which
         // end of a gradient each takes.
         MSetCols(110, 190, 240, 255, 20, 70, 140, 255);
         MRoundRect(x, y, 130, 80, 4, 10, 18, 26);
       }},
      {u"MRoundFrame\nline width 2",
       [](int x, int y) {
         MSetCols(250, 250, 250, 255, 120, 200, 120, 255);
         SetLineWidth(2);
         MRoundFrame(x + 1, y + 1, 128, 78, 12, 12, 12, 12);
       }},
      {u"MRectH\nleft 1, right 2",
       [](int x, int y) {
         MSetCols(250, 170, 40, 255, 120, 30, 10, 255);
         MRectH(x, y, 130, 80);
       }},
      {u"MFadeRect\ntop 1, bottom 2",
       [](int x, int y) {
         MSetCols(200, 230, 255, 255, 30, 40, 120, 255);
         MFadeRect(F(x), F(y), 130, 80);
       }},
      {u"MFadeHRect\nleft 1, right 2",
       [](int x, int y) {
         MSetCols(60, 200, 120, 255, 230, 240, 90, 255);
         MFadeHRect(F(x), F(y), 130, 80);
       }},
      {u"MRectFade\nalpha 255 to 0",
       [](int x, int y) {
         // Colour 2 has alpha 0, so the fade runs from opaque to transparent, and the probe
         // expects the lower part to be cut by the masked blend.
         MSetCols(250, 210, 60, 255, 240, 40, 30, 0);
         MRectFade(x, y, 130, 80);
       }},
      {u"MRectHFade\nalpha 0 to 255",
       [](int x, int y) {
         MSetCols(240, 40, 200, 0, 90, 120, 250, 255);
         MRectHFade(x, y, 130, 80);
       }},
      {u"MAlphaGrid\ncell 10", [](int x, int y) { MAlphaGrid(F(x), F(y), 130, 80, 10); }},
      {u"MNullBox", [](int x, int y) { MNullBox(F(x), F(y), 130, 80); }},
      {u"MColorBox\na 127: grid only",
       [](int x, int y) { MColorBox(F(x), F(y), 130, 80, 10, 40, 170, 250, 127); }},
      {u"MColorBox\na 128: covers",
       [](int x, int y) { MColorBox(F(x), F(y), 130, 80, 10, 40, 170, 250, 128); }},
      {u"MFrame",
       [](int x, int y) {
         SetColor(240, 240, 240);
         MFrame(F(x), F(y), 130, 80);
         SetColor(240, 120, 60);
         MFrame(F(x + 20), F(y + 20), 90, 40);
       }},
      {u"MFrame3d alpha 1\nthen 2: up, down",
       [](int x, int y) {
         SetColor(120, 126, 140);
         DrawRect(F(x), F(y), 130, 80);
         MFrame3d(x + 5, y + 10, 55, 60, 0);  // kit alpha 1: the bevel vanishes
         MSetAlpha(2);
         MFrame3d(x + 70, y + 10, 25, 60, 0);
         MFrame3d(x + 100, y + 10, 25, 60, 1);
         // Alpha goes back to 1 after the two bevelled frames, so later cells draw with the kit's
         // usual alpha.
         MSetAlpha(1);
       }},
      {u"MAngleLine\nevery 30 degrees",
       [](int x, int y) {
         SetColor(200, 230, 255);
         for (int a = 0; a < 360; a += 30) MAngleLine(x + 65, y + 40, 38, a);
         SetColor(255, 90, 60);
         // Redrawn in red so the 90-degree line stands out from the others.
         MAngleLine(x + 65, y + 40, 38, 90);  // 90 points down
       }},
      {u"MPie\n0-90, 180-300",
       [](int x, int y) {
         SetColor(255, 200, 60);
         MPie(x + 45, y + 30, 38, 0, 90);
         SetColor(90, 220, 255);
         MPie(x + 90, y + 50, 28, 300, 180);
       }},
      {u"MCircle\n0-360, 200-340",
       [](int x, int y) {
         SetColor(240, 240, 240);
         MCircle(x + 40, y + 40, 36, 0, 360);
         SetColor(120, 250, 120);
         SetLineWidth(3);
         MCircle(x + 100, y + 60, 26, 200, 340);
       }},
      {u"MDrawDiamond\nfilled, In, Out",
       [](int x, int y) {
         MDrawDiamond(x + 20, y + 40, 14, 1);
         MDrawDiamond(x + 55, y + 40, 14, 0);
         MDrawDiamondIn(x + 88, y + 34, 14);
         MDrawDiamondOut(x + 116, y + 34, 14);
       }},
      {u"MUpArrow\nMRightArrow",
       [](int x, int y) {
         SetColor(250, 250, 120);
         MUpArrow(x + 12, y + 78, u"up");
         MRightArrow(x + 52, y + 60, u"right");
       }},
      {u"MRectUp tip 65\n(all below 0.5)",
       [](int x, int y) {
         SetColor(70, 76, 90);
         MFrame(F(x), F(y), 130, 80);
         MRectUp(x + 5, y + 5, 120, 70, x + 65);
       }},
  };
}

// One row of the text table: caption, style bits, alignment bits and the string to draw.
struct TextCase {
  const char16_t* caption;
  int32_t style, align;
  const char16_t* text;
};

std::vector<KitSheet::Cell> TextCells() {
  // mid centres both ways and is the alignment of most cases.
  const int32_t mid = AlignCenter | AlignMiddle;
  const TextCase cases[] = {
      {u"plain", 0, mid, u"Plain text"},
      {u"TextShadow (0.25:\nmasked out)", TextShadow, mid, u"Shadow"},
      {u"TextSmall", TextSmall, mid, u"Small text 0.75"},
      {u"TextPrefix", TextPrefix, AlignCenter | AlignBottom, u"P1Prefixed"},
      {u"TextStackedPrefix", TextStackedPrefix, AlignMiddle, u"AB  stacked"},
      {u"TextBig (fonts unset)", TextBig, mid, u"Big"},
      {u"TextDouble", TextDouble, mid, u"Double"},
      {u"TextTall", TextTall, mid, u"Tall text"},
      {u"TextBig+TextTall", TextBig | TextTall, AlignCenter | AlignMiddle | AlignSingleHeight, u"Big tall"},
      {u"TextBig+BigNarrow", TextBig | TextBigNarrow, mid, u"Narrow"},
      {u"TextBig+BigHigh", TextBig | TextBigHigh, mid, u"High"},
      {u"TextRaise", TextRaise, mid, u"Raised 8"},
      {u"TextUnderline", TextUnderline, AlignMiddle, u"Underlined"},
      {u"Underline+Small", TextUnderline | TextSmall, AlignMiddle, u"Small underlined"},
      {u"code 5, AlignRight", Code(5), AlignRight | AlignMiddle, u"Red right"},
  };
  std::vector<KitSheet::Cell> cells;
  for (const TextCase& c : cases)
    cells.push_back({c.caption, [c](int x, int y) {
                       Box(x, y, 190, 44);
                       MText(x, y, 190, 44, c.style, c.align, c.text, 0);
                     }});
  // Drawn first one pixel lower in code 41 and then in code 17 on top, so the lower copy shows as
  // an edge under the text.
  cells.push_back({u"embossed: code 41\nthen 17, 1 up", [](int x, int y) {
                     SetColor(120, 126, 140);
                     DrawRect(F(x), F(y), 190, 44);
                     MText(x, y + 1, 190, 44, Code(41) | TextBig, AlignCenter | AlignMiddle, u"Embossed", 0);
                     MText(x, y, 190, 44, Code(17) | TextBig, AlignCenter | AlignMiddle, u"Embossed", 0);
                   }});
  cells.push_back({u"align bits\nright, centre, bottom", [](int x, int y) {
                     Box(x, y, 190, 44);
                     // Three horizontal and three vertical alignments make nine labels in one box;
                     // j picks the row, and the middle row uses code 13 to set it apart from the
                     // code 15 rows.
                     const int32_t h[] = {0, AlignCenter, AlignRight}, v[] = {0, AlignMiddle, AlignBottom};
                     const char16_t* names[] = {u"TL", u"TC", u"TR", u"ML", u"MC", u"MR", u"BL", u"BC", u"BR"};
                     for (int j = 0; j < 3; ++j)
                       for (int i = 0; i < 3; ++i)
                         MText(x, y, 190, 44, TextSmall | Code(j == 1 ? 13 : 15), h[i] | v[j], names[j * 3 + i], 0);
                   }});
  return cells;
}

// The 48 colour codes: each MText leaves its code's colour set, which fills
// the swatch under its number.
void ColourCodes(int x, int y) {
  for (int32_t n = 1; n <= ColorCodeCount; ++n) {
    // 24 swatches a row, 46 pixels apart across and 44 down: code 25 starts the second row at x, y
    // + 44, so the 48 codes take two rows.
    const int cx = x + ((n - 1) % 24) * 46, cy = y + ((n - 1) / 24) * 44;
    // An empty string draws nothing but still sets the code's colour, which DrawRect then uses for
    // the swatch.
    MText(cx, cy, 44, 16, Code(n), 0, u"", 0);
    DrawRect(F(cx), F(cy + 16), 42, 20);
    MText(cx, cy, 44, 16, 0, 0, IntToString(n), 0);
  }
}

// The slots are references, so the slot each call returns is kept for later cells and for the
// checks after the sheet is drawn; they come in as ImageUnknown.
std::vector<KitSheet::Cell> ImageCells(int32_t& pedal, int32_t& routing, int32_t& ergo, int32_t& missing) {
  return {
      {u"MImage\nergo.png whole", [&](int x, int y) { ergo = MImage(x + 10, y, 104, 110, ergo, u"ergo"); }},
      {u"MDrawImageControl\nicon, black copy",
       [&](int x, int y) {
         SetColor(120, 126, 140);
         DrawRect(F(x), F(y), 130, 110);
         ergo = MDrawImageControl(x, y, 130, 110, ergo, u"ergo", 1, 0);
       }},
      {u"MDrawImageControl-\nFrame: pedal 2",
       [&](int x, int y) { pedal = MDrawImageControlFrame(x + 32, y, 66, 110, pedal, u"pedal", 180, 2); }},
      {u"...ControlFrameCol\npedal 0, tinted",
       [&](int x, int y) {
         SetColor(230, 60, 40);
         pedal = MDrawImageControlFrameCol(x + 32, y, 66, 110, pedal, u"pedal", 180, 0);
       }},
      {u"MImageFrameCol\n+ MImageFrame",
       [&](int x, int y) {
         SetColor(60, 150, 240);
         pedal = MImageFrameCol(x + 32, y, 66, 110, pedal, u"pedal", 180, 1);
         SetColor(250, 230, 60);
         // Its returned slot is not kept; the next call reuses pedal as it stands.
         MDrawImageControlFrameCol(x + 32, y, 66, 110, pedal, u"pedal", 180, 9);
         pedal = MImageFrame(x + 32, y, 66, 110, pedal, u"pedal", 180, 4);
       }},
      {u"MImageFramePart\ntop half of 2",
       [&](int x, int y) { pedal = MImageFramePart(x + 32, y, 66, 110, pedal, u"pedal", 180, 2, 0, 0.5f); }},
      {u"MImageFrame\nfxrouting 3",
       [&](int x, int y) { routing = MImageFrame(x + 10, y, 110, 110, routing, u"fxrouting", 117, 3); }},
      {u"MDrawImageFrame-\nWidth, alpha 0.6",
       [&](int x, int y) {
         SetColor(118, 118, 118);
         DrawRect(F(x + 10), F(y), 110, 110);
         SetColor(255, 255, 255);
         SetAlpha(0.6f);  // the routing button's look: the grey parts vanish
         MDrawImageFrameWidth(x + 10, y, 110, 110, u"fxrouting.png", 6, 117);
       }},
      {u"MDrawImageNum-\nFramePart x2",
       [&](int x, int y) {
         // Two halves of the same frame go into the same box, the second one tinted.
         MDrawImageNumFramePart(x + 10, y, 110, 110, routing, 8, 0, 0.5f);
         SetColor(255, 200, 120);
         MDrawImageNumFramePart(x + 10, y, 110, 110, routing, 8, 0.5f, 1);
       }},
      {u"MDrawCImageNum-\nFrame: centred",
       [&](int x, int y) {
         MDrawCImageNumFrame(x + 65, y + 55, 100, 100, routing, 0);
         SetColor(255, 80, 80);
         // A red dot marks the given centre so the centring can be checked by eye.
         Plot(F(x + 65), F(y + 55));
       }},
      {u"MDrawSubImageRect\nmirrored side",
       [&](int x, int y) {
         SetColor(180, 205, 235);
         const TImage2DRef& image = Images->Image[ergo];
         // Going by the caption, the negative width draws the same sub-rectangle mirrored, left of
         // x + 60, beside the copy drawn normally from x + 70.
         Images->MDrawSubImageRect(image, F(x + 60), F(y), -30, 110, 1036, 0, 421, 1552, 0, 0, 0);
         Images->MDrawSubImageRect(image, F(x + 70), F(y), 30, 110, 1036, 0, 421, 1552, 0, 0, 0);
       }},
      {u"MImage missing:\nnothing drawn",
       [&](int x, int y) {
         SetColor(70, 76, 90);
         MFrame(F(x), F(y), 130, 110);
         // The slot goes back into missing, which the test later expects to be ImageMissing.
         missing = MImage(x, y, 130, 110, missing, u"no-such-image");
       }},
  };
}

TEST_F(KitSheet, ShapesTextAndImages) {
  // The page is 1160 by 1300 pixels; the check against height_ below makes sure all four sections
  // fit.
  OpenPage(1160, 1300);
  int y = Title(10, 8, u"Shapes: gradient colour 1 and 2, masked blend (alpha below 0.5 is not drawn)");
  // Seven columns of 150 by 80 cells; Cells returns the y below its last row, where the next title
  // goes.
  y = Cells(10, y, 150, 80, 7, ShapeCells());
  y = Title(10, y, u"MText: style and align bits (dim box: the text's box)");
  const int textY = y;
  y = Cells(10, y, 190, 44, 5, TextCells());
  y = Title(10, y, u"Colour codes 1-48: the colour each MText leaves set");
  // The colour codes start from a fresh drawing state, so nothing left set by the text cells
  // affects them.
  FreshState();
  ColourCodes(10, y);
  // Two rows of 44 plus a 6-pixel gap.
  y += 2 * 44 + 6;
  y = Title(10, y, u"Image controls: pedal.png, fxrouting.png, ergo.png");
  const int imageY = y;
  int32_t pedal = ImageUnknown, routing = ImageUnknown, ergo = ImageUnknown, missing = ImageUnknown;
  // The routing slot is used by slot number in some cells: look it up first.
  routing = MGetImage(u"fxrouting.png", 117);
  // Without the strips the image cells would be empty, so the test stops here instead of probing
  // them.
  ASSERT_GE(routing, 0) << "the image strips (strips target) are missing";
  ergo = MGetImage(u"ergo.png", -1);
  y = Cells(10, y, 150, 110, 7, ImageCells(pedal, routing, ergo, missing));
  EXPECT_LT(y, height_);
  // The page is saved before the probes, so a failing check still leaves the picture to look at.
  SavePage("kit-sheet");

  // Probes; shape and image cells are 164 apart, rows 128 and 158 apart.
  const int shapeY = 8 + 26;
  // Cell i sits in column i % 7 and row i / 7: shape 9 is column 2 of row 1, at x = 10 + 328 + dx
  // and y = shapeY + 128 + dy.
  auto shape = [&](int i, int dx, int dy) { return At(10 + (i % 7) * 164 + dx, shapeY + (i / 7) * 128 + dy); };
  auto image = [&](int i, int dx, int dy) { return At(10 + (i % 7) * 164 + dx, imageY + (i / 7) * 158 + dy); };
  // Within 2 of the background in each channel means nothing was drawn there.
  auto background = [](const Pixel& p) { return Near(p, kBgR, kBgG, kBgB, 2); };
  // The round rectangle's centre mixes its two blues; its top-left corner is cut.
  EXPECT_GT(shape(0, 65, 40).b, 150);
  // The radius of 4 at the top left leaves the very corner pixel unpainted.
  EXPECT_TRUE(background(shape(0, 0, 0))) << "cut corner";
  // MRectFade with alpha 255 to 0: drawn near the top, cut at half height.
  EXPECT_TRUE(Near(shape(5, 65, 2), 250, 207, 59, 6));
  // Near the top MRectFade draws close to colour 1 (250, 210, 60); at y + 60 the alpha has dropped
  // below the 0.5 cut, so only background shows.
  EXPECT_TRUE(background(shape(5, 65, 60)));
  // MColorBox: alpha 127 shows the grid, 128 the colour.
  EXPECT_TRUE(Near(shape(9, 5, 5), 128, 128, 128, 2));
  // With alpha 128 the box shows its own colour (40, 170, 250), while 127 shows only the grey
  // grid.
  EXPECT_TRUE(Near(shape(10, 5, 5), 40, 170, 250, 2));
  // The plain text cell has white glyph pixels inside its box.
  int white = 0;
  // Counts exactly white pixels in the first text cell, the plain case, from x 10 to 199.
  for (int py = textY; py < textY + 44; ++py)
    for (int px = 10; px < 200; ++px) white += Near(At(px, py), 255, 255, 255, 0);
  EXPECT_GT(white, 40);
  // The front figure of ergo.png stands in the left 0.7 of MImage's cell.
  EXPECT_FALSE(background(image(0, 10 + 37, 45)));
  EXPECT_TRUE(background(image(0, 10 + 1, 45)));
  // The tinted pedal body is red.
  const Pixel body = image(3, 32 + 33, 55);
  // Cell 3 is the frame tinted with (230, 60, 40): strong red, low green.
  EXPECT_GT(body.r, 150);
  EXPECT_LT(body.g, 90);
  // The missing image left its cell empty.
  EXPECT_EQ(missing, ImageMissing);
  EXPECT_TRUE(background(image(11, 65, 55)));
}

}  // namespace
