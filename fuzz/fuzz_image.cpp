// Feeds arbitrary bytes to the image readers (the reader is chosen by the
// content, as for files) and converts what decodes into every pixel format.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/imagefiles.h"
#include "image.h"

using namespace imagefiles;

namespace {

// The bytes are written as they are; if the file cannot be opened, nothing is written and nothing
// is reported.
void WriteSeed(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

// Values wrap at 256: with step 37 the ramp runs 0, 37, 74, … 222, 3.
std::vector<uint8_t> Ramp(size_t n, int step) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * static_cast<size_t>(step));
  return v;
}

// Each row takes w·channels·depth bits rounded up to whole bytes: 7 pixels of 2-bit grey make 2
// bytes a row, 4 bytes in all.
Png SeedPng(int w, int h, int colorType, int depth, int channels) {
  return MakePng(w, h, colorType, depth,
                 Ramp(static_cast<size_t>(h) * ((static_cast<size_t>(w) * channels * depth + 7) / 8), 37));
}

// One small image per reader path: PNG colour types and depths, interlacing and palette
// transparency; baseline, progressive, grey and four-channel JPEG; BMP header forms, bit masks,
// palettes and both run-length codings; TGA raw, run-length and colour-mapped.
void WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "grey.png", EncodePng(SeedPng(5, 3, PNG_COLOR_TYPE_GRAY, 8, 1)));
  WriteSeed(dir, "grey2.png", EncodePng(SeedPng(7, 2, PNG_COLOR_TYPE_GRAY, 2, 1)));
  WriteSeed(dir, "greyalpha.png", EncodePng(SeedPng(3, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2)));
  WriteSeed(dir, "rgb16.png", EncodePng(SeedPng(3, 2, PNG_COLOR_TYPE_RGB, 16, 3)));
  Png rgba = SeedPng(9, 9, PNG_COLOR_TYPE_RGBA, 8, 4);
  rgba.interlace = true;
  WriteSeed(dir, "rgba-interlaced.png", EncodePng(rgba));
  Png pal = SeedPng(6, 2, PNG_COLOR_TYPE_PALETTE, 4, 1);
  // Sixteen entries fill a 4-bit palette; paletteAlpha covers only the first three, so the rest
  // stay opaque.
  for (int i = 0; i < 16; ++i) {
    pal.palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i), static_cast<png_byte>(i)});
  }
  pal.paletteAlpha = {0, 64, 128};
  WriteSeed(dir, "palette.png", EncodePng(pal));

  WriteSeed(dir, "rgb.jpg", EncodeJpeg(11, 9, 3, Ramp(11 * 9 * 3, 5)));
  WriteSeed(dir, "grey.jpg", EncodeJpeg(8, 8, 1, Ramp(64, 3)));
  WriteSeed(dir, "progressive.jpg", EncodeJpeg(17, 5, 3, Ramp(17 * 5 * 3, 7), 80, true));
  WriteSeed(dir, "cmyk.jpg", EncodeJpeg(8, 8, 4, Ramp(8 * 8 * 4, 11)));

  // BMP rows pad to four bytes: 3 pixels of 24 bits take 9 bytes padded to 12, and two rows make
  // the 24 bytes.
  const Bmp b24 = MakeBmp(3, 2, 24, Ramp(24, 9));
  WriteSeed(dir, "rgb24.bmp", EncodeBmp(b24));
  // The negative height stores the rows top-down.
  Bmp b32 = MakeBmp(3, -2, 32, Ramp(24, 13), 3);
  b32.headerSize = 124;
  SetMasks(b32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
  WriteSeed(dir, "argb32.bmp", EncodeBmp(b32));
  Bmp b16 = MakeBmp(3, 2, 16, Ramp(16, 17), 3);
  SetMasks(b16, 0xF800, 0x07E0, 0x001F);
  WriteSeed(dir, "rgb565.bmp", EncodeBmp(b16));
  Bmp b8 = MakeBmp(3, 2, 8, {0, 1, 2, 0, 3, 2, 1, 0});
  b8.palette = Ramp(16, 21);
  WriteSeed(dir, "pal8.bmp", EncodeBmp(b8));
  Bmp rle8 = b8;
  rle8.width = 4;
  rle8.compression = 1;
  // Row one is a run of three pixels of index 1, then end of line; row two is an absolute run of
  // 2, 3, 1 padded to an even count, then end of bitmap.
  rle8.data = {3, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 1};
  WriteSeed(dir, "rle8.bmp", EncodeBmp(rle8));
  Bmp rle4 = b8;
  rle4.width = 5;
  rle4.height = 1;
  rle4.bpp = 4;
  rle4.compression = 2;
  // A run of three alternating 1 and 2, a delta that skips one pixel right, a run of one 3, then
  // end of bitmap, which spans the 5 pixels.
  rle4.data = {3, 0x12, 0, 2, 1, 0, 1, 0x30, 0, 1};
  WriteSeed(dir, "rle4.bmp", EncodeBmp(rle4));
  Bmp os2 = b8;
  os2.headerSize = 12;
  // This header form takes 3-byte palette entries, so four colours fill 12 bytes.
  os2.palette = Ramp(12, 23);
  WriteSeed(dir, "os2.bmp", EncodeBmp(os2));

  const Tga t24 = MakeTga(2, 3, 2, 24, Ramp(18, 7));
  WriteSeed(dir, "rgb24.tga", EncodeTga(t24));
  WriteSeed(dir, "rgba32.tga", EncodeTga(MakeTga(2, 3, 2, 32, Ramp(24, 5), 0x28)));
  // A run packet repeats one pixel four times and a raw packet carries two, which fills 3 by 2.
  WriteSeed(dir, "rle24.tga", EncodeTga(MakeTga(10, 3, 2, 24, {0x83, 3, 2, 1, 0x01, 6, 5, 4, 9, 8, 7})));
  WriteSeed(dir, "greyrle.tga", EncodeTga(MakeTga(11, 3, 2, 8, {0x81, 5, 0x03, 6, 7, 8, 9})));
  Tga mapped = MakeTga(9, 3, 2, 8, {0x82, 1, 0x02, 0, 2, 1}, 1);
  mapped.mapType = 1;
  mapped.mapLength = 3;
  mapped.mapDepth = 16;
  mapped.colorMap = Ramp(6, 41);
  WriteSeed(dir, "mappedrle.tga", EncodeTga(mapped));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Seeds are written only when this variable names a folder; plain fuzzing writes nothing.
  if (const char* dir = std::getenv("FUZZ_WRITE_SEEDS")) WriteSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PixmapRef map = DecodePixmap(data, size);
  if (!map) return 0;
  // Keep the conversions cheap on the large images a few bytes can declare.
  if (static_cast<int64_t>(map->width) * map->height > (1 << 16)) return 0;
  for (PixelFormat f : {PixelFormat::I8, PixelFormat::A8, PixelFormat::RGB888, PixelFormat::RGBA8888}) {
    PixmapRef out = ConvertPixmap(*map, f, 4);
    // Every format must convert and keep the size; abort turns any mismatch into a crash the
    // fuzzer reports.
    if (!out || out->width != map->width || out->height != map->height) std::abort();
  }
  return 0;
}
