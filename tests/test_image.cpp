#include "image.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files.h"
#include "imagefiles.h"
#include "tempdir.h"

using namespace imagefiles;

namespace {

using Bytes = std::vector<uint8_t>;

PixmapRef Decode(const std::string& file) {
  return DecodePixmap(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// The pixels of a map, rows without padding.
Bytes Tight(const TPixmap& m) {
  Bytes out;
  const size_t row = static_cast<size_t>(m.width) * BytesPerPixel(m.format);
  for (int32_t y = 0; y < m.height; ++y) out.insert(out.end(), m.Row(y), m.Row(y) + row);
  return out;
}

struct Expect {
  int width, height;
  PixelFormat format;
  Bytes pixels;
};

void CheckDecodes(const std::string& file, const Expect& e) {
  PixmapRef m = Decode(file);
  ASSERT_TRUE(m) << LastImageError();
  EXPECT_EQ(m->width, e.width);
  EXPECT_EQ(m->height, e.height);
  EXPECT_EQ(m->format, e.format);
  EXPECT_EQ(m->pitch, e.width * BytesPerPixel(e.format));
  EXPECT_EQ(Tight(*m), e.pixels);
  EXPECT_TRUE(LastImageError().empty());
}

void CheckFails(const std::string& file) {
  EXPECT_FALSE(Decode(file));
  EXPECT_FALSE(LastImageError().empty());
}

const Bytes kRgb3x2 = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};

}  // namespace

// ---- PNG -------------------------------------------------------------------

TEST(PngReader, DecodesEachForm) {
  Png palette = MakePng(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1});
  palette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  Png paletteAlpha = MakePng(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x1B});  // indices 0 1 2 3
  paletteAlpha.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  paletteAlpha.paletteAlpha = {0, 128};  // entries past the list are opaque
  Png keyed = MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {50, 60});
  keyed.keyColor = true;
  keyed.key.gray = 50;

  const struct {
    const char* name;
    Png png;
    Expect expect;
  } cases[] = {
      {"grey", MakePng(3, 2, PNG_COLOR_TYPE_GRAY, 8, {10, 20, 30, 40, 50, 60}),
       {3, 2, PixelFormat::I8, {10, 20, 30, 40, 50, 60}}},
      {"grey with alpha", MakePng(3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 100, 20, 200, 30, 255}),
       {3, 1, PixelFormat::RGBA8888, {10, 10, 10, 100, 20, 20, 20, 200, 30, 30, 30, 255}}},
      {"rgb, odd width", MakePng(3, 2, PNG_COLOR_TYPE_RGB, 8, kRgb3x2), {3, 2, PixelFormat::RGB888, kRgb3x2}},
      {"rgba, odd width", MakePng(3, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       {3, 1, PixelFormat::RGBA8888, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
      {"palette", palette, {3, 1, PixelFormat::RGB888, {70, 80, 90, 10, 20, 30, 40, 50, 60}}},
      {"2-bit palette with transparency", paletteAlpha,
       {4, 1, PixelFormat::RGBA8888, {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 10, 11, 12, 255}}},
      {"16-bit rgb", MakePng(2, 1, PNG_COLOR_TYPE_RGB, 16, {0xFF, 0xFF, 0, 0, 0x80, 0x80, 0x12, 0x34, 0xAB, 0xCD, 0, 0xFF}),
       {2, 1, PixelFormat::RGB888, {255, 0, 128, 18, 171, 1}}},
      {"16-bit grey with alpha", MakePng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x40, 0x40, 0xFF, 0xFF}),
       {1, 1, PixelFormat::RGBA8888, {64, 64, 64, 255}}},
      {"1-bit grey", MakePng(10, 1, PNG_COLOR_TYPE_GRAY, 1, {0xAC, 0xC0}),  // 1010110011
       {10, 1, PixelFormat::I8, {255, 0, 255, 0, 255, 255, 0, 0, 255, 255}}},
      {"2-bit grey", MakePng(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}), {4, 1, PixelFormat::I8, {0, 85, 170, 255}}},
      {"grey with a key colour", keyed, {2, 1, PixelFormat::RGBA8888, {50, 50, 50, 0, 60, 60, 60, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckDecodes(EncodePng(c.png), c.expect);
  }
}

TEST(PngReader, InterlacedMatchesPlain) {
  Bytes rows;
  for (int i = 0; i < 9 * 9; ++i) {
    rows.push_back(static_cast<uint8_t>(i * 3));
    rows.push_back(static_cast<uint8_t>(255 - i));
    rows.push_back(static_cast<uint8_t>(i * 7));
  }
  Png p = MakePng(9, 9, PNG_COLOR_TYPE_RGB, 8, rows);
  p.interlace = true;
  CheckDecodes(EncodePng(p), {9, 9, PixelFormat::RGB888, rows});
}

TEST(PngReader, CorruptOrTruncatedFails) {
  const std::string good = EncodePng(MakePng(3, 2, PNG_COLOR_TYPE_RGB, 8, kRgb3x2));
  ASSERT_TRUE(Decode(good));
  std::string badCrc = good;
  badCrc[good.size() - 20] ^= 0x55;  // inside the image data chunk
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"signature only", good.substr(0, 8)},
      {"cut in the header", good.substr(0, 20)},
      {"cut in the data", good.substr(0, good.size() / 2 + 10)},
      {"no end chunk", good.substr(0, good.size() - 12)},
      {"damaged data", badCrc},
      {"zero width", PatchPngSize(good, 0, 2)},
      {"side beyond the limit", PatchPngSize(good, kMaxImageSide + 1, 1)},
      {"too many pixels", PatchPngSize(good, kMaxImageSide, kMaxImageSide)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckFails(c.file);
  }
  Decode(PatchPngSize(good, kMaxImageSide, kMaxImageSide));
  EXPECT_NE(LastImageError().find("too large"), std::string::npos) << LastImageError();
}

// ---- JPEG ------------------------------------------------------------------

namespace {

Bytes Gradient(int w, int h, int comps) {
  Bytes px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < comps; ++c) px.push_back(static_cast<uint8_t>(40 + x * 8 + y * 4 + c * 30));
    }
  }
  return px;
}

void ExpectClose(const Bytes& got, const Bytes& want, int tol) {
  ASSERT_EQ(got.size(), want.size());
  int worst = 0;
  for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
  EXPECT_LE(worst, tol);
}

}  // namespace

TEST(JpegReader, DecodesWithinTolerance) {
  const struct {
    const char* name;
    int comps;
    bool progressive;
    PixelFormat format;
  } cases[] = {
      {"rgb", 3, false, PixelFormat::RGB888},
      {"progressive rgb", 3, true, PixelFormat::RGB888},
      {"grey", 1, false, PixelFormat::I8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes px = Gradient(13, 7, c.comps);
    PixmapRef m = Decode(EncodeJpeg(13, 7, c.comps, px, 95, c.progressive));
    ASSERT_TRUE(m) << LastImageError();
    EXPECT_EQ(m->width, 13);
    EXPECT_EQ(m->height, 7);
    EXPECT_EQ(m->format, c.format);
    ExpectClose(Tight(*m), px, 12);
  }
}

TEST(JpegReader, AdobeCmykBecomesRgb) {
  // Stored inverted: 255 is no ink. Cyan-free, full magenta, no yellow, no black.
  Bytes px;
  for (int i = 0; i < 64; ++i) px.insert(px.end(), {255, 0, 255, 255});
  PixmapRef m = Decode(EncodeJpeg(8, 8, 4, px));
  ASSERT_TRUE(m) << LastImageError();
  ASSERT_EQ(m->format, PixelFormat::RGB888);
  Bytes want;
  for (int i = 0; i < 64; ++i) want.insert(want.end(), {255, 0, 255});
  ExpectClose(Tight(*m), want, 8);
}

TEST(JpegReader, CorruptOrTruncatedFails) {
  const std::string good = EncodeJpeg(16, 16, 3, Gradient(16, 16, 3));
  std::string garbage = good.substr(0, 3) + std::string(200, '\x5A');
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"markers only", good.substr(0, 3)},
      {"cut in the headers", good.substr(0, 100)},
      {"cut in the scan", good.substr(0, good.size() - 40)},
      {"garbage after the start", garbage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckFails(c.file);
  }
}

// ---- BMP -------------------------------------------------------------------

namespace {

const Bytes kPalette4 = {30, 20, 10, 0, 60, 50, 40, 0, 90, 80, 70, 0, 255, 255, 255, 0};  // B G R 0

}  // namespace

TEST(BmpReader, DecodesEachForm) {
  // Rows bottom-up unless the height is negative; each row padded to 4 bytes.
  Bmp rgb24 = MakeBmp(3, 2, 24, {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0,  // bottom row
                                 30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0});
  Bmp topDown = rgb24;
  topDown.height = -2;
  Bmp rgb32 = MakeBmp(2, 1, 32, {3, 2, 1, 99, 6, 5, 4, 99});
  Bmp argb = MakeBmp(2, 1, 32, {3, 2, 1, 40, 6, 5, 4, 200}, 3);
  argb.headerSize = 124;
  SetMasks(argb, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
  Bmp rgb555 = MakeBmp(2, 1, 16, {0x00, 0x7C, 0x1F, 0x00});  // red, blue
  Bmp rgb565 = MakeBmp(2, 1, 16, {0xE0, 0x07, 0x10, 0x80}, 3);  // green; r=16 b=16
  SetMasks(rgb565, 0xF800, 0x07E0, 0x001F);
  Bmp pal8 = MakeBmp(3, 2, 8, {3, 2, 1, 0, 0, 1, 2, 0});
  pal8.palette = kPalette4;
  Bmp pal4 = MakeBmp(3, 1, 4, {0x12, 0x30, 0, 0});
  pal4.palette = kPalette4;
  Bmp pal1 = MakeBmp(9, 1, 1, {0xA5, 0x80, 0, 0});
  pal1.palette = {0, 0, 0, 0, 255, 255, 255, 0};
  Bmp os2 = MakeBmp(2, 1, 8, {1, 0, 0, 0});
  os2.headerSize = 12;
  os2.palette = {30, 20, 10, 60, 50, 40};
  // RLE8: a run of 3 of index 1 then end of line; then absolute 2, 3, 1 and end
  // of bitmap; pixels never written keep index 0.
  Bmp rle8 = MakeBmp(4, 2, 8, {3, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 1}, 1);
  rle8.palette = kPalette4;
  // RLE4: a run of 3 alternating 1 and 2, a delta of one pixel, end of bitmap.
  Bmp rle4 = MakeBmp(5, 1, 4, {3, 0x12, 0, 2, 1, 0, 1, 0x30, 0, 1}, 2);
  rle4.palette = kPalette4;

  const Bytes c0 = {10, 20, 30}, c1 = {40, 50, 60}, c2 = {70, 80, 90}, c3 = {255, 255, 255};
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Bytes rgb3x2 = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const struct {
    const char* name;
    Bmp bmp;
    Expect expect;
  } cases[] = {
      {"24-bit, odd width", rgb24, {3, 2, PixelFormat::RGB888, rgb3x2}},
      {"24-bit top-down", topDown, {3, 2, PixelFormat::RGB888, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90}}},
      {"32-bit", rgb32, {2, 1, PixelFormat::RGB888, {1, 2, 3, 4, 5, 6}}},
      {"32-bit with alpha mask", argb, {2, 1, PixelFormat::RGBA8888, {1, 2, 3, 40, 4, 5, 6, 200}}},
      {"16-bit 555", rgb555, {2, 1, PixelFormat::RGB888, {255, 0, 0, 0, 0, 255}}},
      {"16-bit 565 bit fields", rgb565, {2, 1, PixelFormat::RGB888, {0, 255, 0, 132, 0, 132}}},
      {"8-bit palette", pal8, {3, 2, PixelFormat::RGB888, cat({c0, c1, c2, c3, c2, c1})}},
      {"4-bit palette", pal4, {3, 1, PixelFormat::RGB888, cat({c1, c2, c3})}},
      {"1-bit palette", pal1,
       {9, 1, PixelFormat::RGB888, cat({c3, {0, 0, 0}, c3, {0, 0, 0}, {0, 0, 0}, c3, {0, 0, 0}, c3, c3})}},
      {"OS/2 header", os2, {2, 1, PixelFormat::RGB888, cat({c1, c0})}},
      {"RLE8", rle8, {4, 2, PixelFormat::RGB888, cat({c2, c3, c1, c0, c1, c1, c1, c0})}},
      {"RLE4", rle4, {5, 1, PixelFormat::RGB888, cat({c1, c2, c1, c0, c3})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckDecodes(EncodeBmp(c.bmp), c.expect);
  }
}

TEST(BmpReader, CorruptOrTruncatedFails) {
  const Bmp good = MakeBmp(3, 2, 24, Bytes(24, 7));
  const std::string file = EncodeBmp(good);
  ASSERT_TRUE(Decode(file));
  auto with = [&](auto change) {
    Bmp b = good;
    change(b);
    return EncodeBmp(b);
  };
  std::string headerPastEnd = file;
  headerPastEnd[14] = '\x7F';  // header size far beyond the file
  std::string offsetPastEnd = file;
  offsetPastEnd[13] = '\x40';
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"magic only", "BM"},
      {"cut in the header", file.substr(0, 30)},
      {"cut in the pixels", file.substr(0, file.size() - 1)},
      {"header past the end", headerPastEnd},
      {"pixels past the end", offsetPastEnd},
      {"zero width", with([](Bmp& b) { b.width = 0; })},
      {"negative width", with([](Bmp& b) { b.width = -3; })},
      {"huge size", with([](Bmp& b) { b.width = 0x7FFFFFFF; b.height = 0x7FFFFFFF; })},
      {"most negative height", with([](Bmp& b) { b.height = INT32_MIN; })},
      {"odd bit depth", with([](Bmp& b) { b.bpp = 7; })},
      {"embedded jpeg", with([](Bmp& b) { b.compression = 4; })},
      {"RLE8 at 24 bits", with([](Bmp& b) { b.compression = 1; })},
      {"palette missing", with([](Bmp& b) { b.bpp = 8; b.data.resize(8); })},
      {"RLE8 without its end", with([](Bmp& b) {
         b.bpp = 8;
         b.compression = 1;
         b.palette = kPalette4;
         b.data = {3, 1, 0, 0};  // one row of two
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckFails(c.file);
  }
}

// ---- TGA -------------------------------------------------------------------

TEST(TgaReader, DecodesEachForm) {
  // Rows bottom-up unless descriptor bit 5 is set; colours stored B G R (A).
  const Bytes bgr3x2 = {3, 2, 1, 6, 5, 4, 9, 8, 7, 30, 20, 10, 60, 50, 40, 90, 80, 70};
  const Bytes rgb3x2 = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  Tga withId = MakeTga(2, 3, 2, 24, bgr3x2);
  withId.id = "made by a test";
  Tga mapped = MakeTga(1, 3, 1, 8, {2, 0, 1});
  mapped.mapType = 1;
  mapped.mapLength = 3;
  mapped.mapDepth = 24;
  mapped.colorMap = {30, 20, 10, 60, 50, 40, 90, 80, 70};
  Tga mappedRle = mapped;
  mappedRle.type = 9;
  mappedRle.data = {0x82, 1};  // a run of three of entry 1
  const struct {
    const char* name;
    Tga tga;
    Expect expect;
  } cases[] = {
      {"24-bit", MakeTga(2, 3, 2, 24, bgr3x2), {3, 2, PixelFormat::RGB888, rgb3x2}},
      {"with an id field", withId, {3, 2, PixelFormat::RGB888, rgb3x2}},
      {"32-bit top-down", MakeTga(2, 2, 1, 32, {3, 2, 1, 4, 6, 5, 4, 250}, 0x28),
       {2, 1, PixelFormat::RGBA8888, {1, 2, 3, 4, 4, 5, 6, 250}}},
      {"right to left", MakeTga(2, 2, 1, 24, {3, 2, 1, 6, 5, 4}, 0x10), {2, 1, PixelFormat::RGB888, {4, 5, 6, 1, 2, 3}}},
      {"16-bit with alpha bit", MakeTga(2, 2, 1, 16, {0x00, 0xFC, 0x1F, 0x00}, 1),  // red opaque, blue clear
       {2, 1, PixelFormat::RGBA8888, {255, 0, 0, 255, 0, 0, 255, 0}}},
      {"15-bit", MakeTga(2, 1, 1, 15, {0xE0, 0x03}), {1, 1, PixelFormat::RGB888, {0, 255, 0}}},
      {"grey", MakeTga(3, 2, 2, 8, {1, 2, 3, 4}), {2, 2, PixelFormat::I8, {3, 4, 1, 2}}},
      {"grey with alpha", MakeTga(3, 1, 1, 16, {9, 99}), {1, 1, PixelFormat::RGBA8888, {9, 9, 9, 99}}},
      {"colour-mapped", mapped, {3, 1, PixelFormat::RGB888, {70, 80, 90, 10, 20, 30, 40, 50, 60}}},
      // A run of four crossing into the next row, then two raw pixels.
      {"RLE 24-bit", MakeTga(10, 3, 2, 24, {0x83, 3, 2, 1, 0x01, 6, 5, 4, 9, 8, 7}),
       {3, 2, PixelFormat::RGB888, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 1, 2, 3, 1, 2, 3}}},
      {"RLE grey", MakeTga(11, 4, 1, 8, {0x81, 5, 0x01, 6, 7}), {4, 1, PixelFormat::I8, {5, 5, 6, 7}}},
      {"RLE colour-mapped", mappedRle, {3, 1, PixelFormat::RGB888, {40, 50, 60, 40, 50, 60, 40, 50, 60}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckDecodes(EncodeTga(c.tga), c.expect);
  }
}

TEST(TgaReader, CorruptOrTruncatedFails) {
  const Tga good = MakeTga(2, 3, 2, 24, Bytes(18, 7));
  const std::string file = EncodeTga(good);
  ASSERT_TRUE(Decode(file));
  auto with = [&](auto change) {
    Tga t = good;
    change(t);
    return EncodeTga(t);
  };
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"cut in the header", file.substr(0, 17)},
      {"cut in the pixels", file.substr(0, file.size() - 1)},
      {"unknown type", with([](Tga& t) { t.type = 4; })},
      {"odd depth", with([](Tga& t) { t.depth = 12; })},
      {"zero height", with([](Tga& t) { t.height = 0; })},
      {"colour map past the end", with([](Tga& t) {
         t.mapType = 1;
         t.mapLength = 1000;
         t.mapDepth = 24;
       })},
      {"RLE cut in a raw packet", with([](Tga& t) {
         t.type = 10;
         t.data = {0x05, 1, 2, 3};
       })},
      {"RLE cut before the last packet", with([](Tga& t) {
         t.type = 10;
         t.data = {0x80, 1, 2, 3};
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckFails(c.file);
  }
}

// ---- files and content sniffing ------------------------------------------------

TEST(LoadPixmap, PicksTheReaderByContent) {
  TempDir dir;
  const std::string png = EncodePng(MakePng(3, 2, PNG_COLOR_TYPE_RGB, 8, kRgb3x2));
  const std::string jpeg = EncodeJpeg(4, 4, 1, Bytes(16, 128));
  EXPECT_EQ(SniffImageFormat(reinterpret_cast<const uint8_t*>(png.data()), png.size()), "png");
  EXPECT_EQ(SniffImageFormat(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()), "jpeg");

  PixmapRef a = LoadPixmap(dir.Write(S("really a png.jpg"), png));
  ASSERT_TRUE(a) << LastImageError();
  EXPECT_EQ(Tight(*a), kRgb3x2);
  PixmapRef b = LoadPixmap(dir.Write(S("really a jpeg.bmp"), jpeg));
  ASSERT_TRUE(b) << LastImageError();
  EXPECT_EQ(b->format, PixelFormat::I8);
  // Non-ASCII names pass through as UTF-8.
  EXPECT_TRUE(LoadPixmap(dir.Write(S("bild \xC3\xA4.png"), png)));
}

TEST(LoadPixmap, FailsCleanlyOnWhatIsNoImage) {
  TempDir dir;
  mkdir(Utf8(dir.Path(S("folder.png"))).c_str(), 0700);
  ASSERT_EQ(mkfifo(Utf8(dir.Path(S("pipe.png"))).c_str(), 0600), 0);
  const String paths[] = {
      dir.Path(S("missing.png")),
      dir.Path(S("folder.png")),
      dir.Path(S("pipe.png")),  // no writer: must not wait for one
      dir.Write(S("empty.png"), ""),
      dir.Write(S("text.tga"), "just some words, not an image at all"),
  };
  for (const String& p : paths) {
    SCOPED_TRACE(Utf8(p));
    EXPECT_FALSE(LoadPixmap(p));
    EXPECT_FALSE(LastImageError().empty());
  }
}

// A load for one format decodes only that format and gives the stamp of the
// regular file it opened; every decode started is counted.
TEST(LoadPixmap, OneFormatOnlyWithTheStampOfTheFileRead) {
  TempDir dir;
  const std::string png = EncodePng(MakePng(3, 2, PNG_COLOR_TYPE_RGB, 8, kRgb3x2));
  const std::string broken = png.substr(0, png.size() - 1);
  const std::string jpeg = EncodeJpeg(4, 4, 1, Bytes(16, 128));
  ASSERT_EQ(mkfifo(Utf8(dir.Path(S("pipe.png"))).c_str(), 0600), 0);
  const struct {
    const char* name;
    String path;
    bool loads;
    int64_t decodes;
    int64_t size;  // of the stamp; -1: no regular file was opened
  } cases[] = {
      {"png", dir.Write(S("a.png"), png), true, 1, static_cast<int64_t>(png.size())},
      {"broken png", dir.Write(S("b.png"), broken), false, 1, static_cast<int64_t>(broken.size())},
      {"jpeg", dir.Write(S("c.png"), jpeg), false, 0, static_cast<int64_t>(jpeg.size())},
      {"pipe", dir.Path(S("pipe.png")), false, 0, -1},
      {"missing", dir.Path(S("missing.png")), false, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFileStamp stamp;
    stamp.size = 12345;
    const int64_t before = ImageDecodes();
    EXPECT_EQ(LoadPixmap(c.path, "png", &stamp) != nullptr, c.loads) << LastImageError();
    EXPECT_EQ(ImageDecodes() - before, c.decodes);
    EXPECT_EQ(stamp.size, c.size);
    TFileStamp byName;
    EXPECT_EQ(GetFileStamp(c.path, byName), c.size >= 0);
    if (c.size >= 0) {
      EXPECT_EQ(byName, stamp);
    }
  }
  // Any format without one named.
  const int64_t before = ImageDecodes();
  EXPECT_TRUE(LoadPixmap(dir.Path(S("c.png")), "", nullptr));
  EXPECT_EQ(ImageDecodes() - before, 1);
}

// ---- pixel maps and conversion ---------------------------------------------------

TEST(ConvertPixmap, EveryPairOfFormats) {
  const PixelFormat formats[] = {PixelFormat::I8, PixelFormat::A8, PixelFormat::RGB888, PixelFormat::RGBA8888};
  // One pixel of each source format, and what each target format makes of it
  // (intensity of 200, 100, 50 is 124).
  const struct {
    PixelFormat from;
    Bytes pixel;
    Bytes to[4];  // I8, A8, RGB888, RGBA8888
  } cases[] = {
      {PixelFormat::I8, {100}, {{100}, {100}, {100, 100, 100}, {100, 100, 100, 255}}},
      {PixelFormat::A8, {100}, {{100}, {100}, {100, 100, 100}, {255, 255, 255, 100}}},
      {PixelFormat::RGB888, {200, 100, 50}, {{124}, {124}, {200, 100, 50}, {200, 100, 50, 255}}},
      {PixelFormat::RGBA8888, {200, 100, 50, 30}, {{124}, {30}, {200, 100, 50}, {200, 100, 50, 30}}},
  };
  for (const auto& c : cases) {
    PixmapRef src = CreatePixmap(1, 1, c.from);
    ASSERT_TRUE(src);
    std::copy(c.pixel.begin(), c.pixel.end(), src->pixels.begin());
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "from " << int(c.from) << " to " << int(formats[i]));
      PixmapRef out = ConvertPixmap(*src, formats[i]);
      ASSERT_TRUE(out);
      EXPECT_EQ(out->format, formats[i]);
      EXPECT_EQ(Tight(*out), c.to[i]);
    }
  }
}

TEST(ConvertPixmap, PadsRowsToTheAlignment) {
  PixmapRef src = CreatePixmap(3, 2, PixelFormat::RGB888);
  ASSERT_TRUE(src);
  EXPECT_EQ(src->pitch, 9);
  for (size_t i = 0; i < src->pixels.size(); ++i) src->pixels[i] = static_cast<uint8_t>(i + 1);
  const struct {
    PixelFormat format;
    int32_t align, pitch;
  } cases[] = {
      {PixelFormat::RGB888, 4, 12}, {PixelFormat::I8, 4, 4},  {PixelFormat::RGBA8888, 4, 12},
      {PixelFormat::RGB888, 1, 9},  {PixelFormat::A8, 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.format) << " aligned " << c.align);
    PixmapRef out = ConvertPixmap(*src, c.format, c.align);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pitch, c.pitch);
    ASSERT_EQ(out->pixels.size(), static_cast<size_t>(c.pitch) * 2);
    PixmapRef back = ConvertPixmap(*out, PixelFormat::RGB888, 1);
    if (c.format == PixelFormat::RGB888 || c.format == PixelFormat::RGBA8888) {
      EXPECT_EQ(back->pixels, src->pixels);
    }
    // Padding bytes stay zero.
    const int32_t used = 3 * BytesPerPixel(c.format);
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = used; x < c.pitch; ++x) EXPECT_EQ(out->Row(y)[x], 0);
    }
  }
}

TEST(CreatePixmap, RefusesBadSizes) {
  EXPECT_FALSE(CreatePixmap(-1, 1, PixelFormat::I8));
  EXPECT_FALSE(CreatePixmap(1, -1, PixelFormat::I8));
  EXPECT_FALSE(CreatePixmap(kMaxImageSide + 1, 1, PixelFormat::I8));
  EXPECT_FALSE(CreatePixmap(kMaxImageSide, kMaxImageSide, PixelFormat::I8));
  EXPECT_FALSE(CreatePixmap(4, 4, PixelFormat::I8, 3));
  TPixmap broken;
  broken.width = 4;
  broken.height = 4;
  broken.pitch = 4;
  broken.format = PixelFormat::RGB888;
  broken.pixels.resize(16);
  EXPECT_FALSE(ConvertPixmap(broken, PixelFormat::I8));
}

TEST(SavePixmapPNG, WritesWhatLoadsBack) {
  TempDir dir;
  const struct {
    PixelFormat format;
    PixelFormat loadsAs;
    Bytes pixels;  // 3 by 1
    Bytes loaded;
  } cases[] = {
      {PixelFormat::I8, PixelFormat::I8, {0, 128, 255}, {0, 128, 255}},
      {PixelFormat::A8, PixelFormat::RGBA8888, {0, 128, 255}, {255, 255, 255, 0, 255, 255, 255, 128, 255, 255, 255, 255}},
      {PixelFormat::RGB888, PixelFormat::RGB888, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {PixelFormat::RGBA8888, PixelFormat::RGBA8888, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.format));
    PixmapRef tight = CreatePixmap(3, 2, c.format);
    std::copy(c.pixels.begin(), c.pixels.end(), tight->pixels.begin());
    std::copy(c.pixels.begin(), c.pixels.end(), tight->pixels.begin() + tight->pitch);
    PixmapRef padded = ConvertPixmap(*tight, c.format, 8);  // rows as stored, with padding
    const String path = dir.Path(S("saved.png"));
    ASSERT_TRUE(SavePixmapPNG(*padded, path));
    PixmapRef back = LoadPixmap(path);
    ASSERT_TRUE(back) << LastImageError();
    EXPECT_EQ(back->format, c.loadsAs);
    Bytes twice = c.loaded;
    twice.insert(twice.end(), c.loaded.begin(), c.loaded.end());
    EXPECT_EQ(Tight(*back), twice);
  }
}

TEST(SavePixmapPNG, FailureKeepsTheOldFile) {
  TempDir dir;
  PixmapRef map = CreatePixmap(2, 2, PixelFormat::RGB888);
  const String path = dir.Write(S("old.png"), "old contents");
  // The file beside it cannot be made, so the write fails.
  ASSERT_EQ(mkdir(Utf8(path + S(".part")).c_str(), 0700), 0);
  EXPECT_FALSE(SavePixmapPNG(*map, path));
  EXPECT_FALSE(SavePixmapPNG(*map, dir.Path(S("no folder/x.png"))));
  EXPECT_FALSE(SavePixmapPNG(TPixmap{}, dir.Path(S("empty.png"))));
  std::string contents;
  if (std::FILE* f = std::fopen(Utf8(path).c_str(), "rb")) {
    char buf[64];
    contents.assign(buf, std::fread(buf, 1, sizeof buf, f));
    std::fclose(f);
  }
  EXPECT_EQ(contents, "old contents");
}
