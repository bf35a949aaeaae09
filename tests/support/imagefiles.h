// Writers of small image files for tests and fuzz seeds: PNG and JPEG
// through libpng and libjpeg, BMP and TGA put together byte by byte.
// Header-only, so that the fuzz targets can use it without the test library.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <png.h>
#include <jpeglib.h>
#include <zlib.h>

namespace imagefiles {

// Appends the low 16 bits of v low byte first and drops anything higher; 0x1234 becomes the bytes
// 0x34, 0x12.
inline void PutU16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// Little-endian as well, built from two PutU16 calls: 0x00012345 becomes 0x45, 0x23, 0x01, 0x00.
inline void PutU32(std::string& s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

// ---- PNG -------------------------------------------------------------------

// Rewrites IHDR's width and height and mends its checksum.
inline std::string PatchPngSize(std::string png, uint32_t w, uint32_t h) {
  // Writes v most significant byte first, as PNG stores its numbers; png must already hold at
  // least 33 bytes, because the last write ends at offset 32.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
  };
  // The 8-byte signature is followed by IHDR's 4-byte length and 4-byte type at offsets 8 to 15,
  // so the width starts at 16 and the height at 20.
  put(16, w);
  put(20, h);
  // zlib's crc32 runs over the chunk type and data, from offset 12 for 4 + 13 = 17 bytes, so the
  // checksum sits right after them at 12 + 17 = 29.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
  put(29, crc);
  return png;
}

// Describes one image for EncodePng; whether a PLTE or tRNS chunk is written is chosen by which of
// the palette and transparency fields are filled.
struct Png {
  int width = 1, height = 1;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlace = false;
  // Rows as PNG stores them: packed, 16-bit samples big-endian.
  std::vector<uint8_t> rows;
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;  // tRNS of a palette image
  bool keyColor = false;              // tRNS of a grey or RGB image
  png_color_16 key{};
};

// Leaves palette, transparency and interlace at their defaults; rows must hold height rows of the
// row size libpng derives, because EncodePng reads that many bytes.
inline Png MakePng(int w, int h, int colorType, int depth, std::vector<uint8_t> rows) {
  Png p;
  p.width = w;
  p.height = h;
  p.colorType = colorType;
  p.bitDepth = depth;
  p.rows = std::move(rows);
  return p;
}

// libpng's write callback: the I/O pointer is the std::string given to png_set_write_fn, so each
// chunk libpng emits is appended to it, and PngFlush has nothing to do.
inline void PngWriteData(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
inline void PngFlush(png_structp) {}

// Any libpng error longjmps back to the setjmp below, which frees both structures and aborts the
// process, so a bad description ends the run instead of returning partial bytes.
inline std::string EncodePng(const Png& img) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rowPointers(static_cast<size_t>(img.height));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fprintf(stderr, "EncodePng failed\n");
    std::abort();
  }
  png_set_write_fn(png, &out, PngWriteData, PngFlush);
  png_set_IHDR(png, info, img.width, img.height, img.bitDepth, img.colorType,
               img.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!img.palette.empty()) {
    png_set_PLTE(png, info, img.palette.data(), static_cast<int>(img.palette.size()));
  }
  // A palette's alpha list wins over a key colour, so at most one tRNS chunk is set.
  if (!img.paletteAlpha.empty()) {
    png_set_tRNS(png, info, img.paletteAlpha.data(), static_cast<int>(img.paletteAlpha.size()), nullptr);
  } else if (img.keyColor) {
    png_set_tRNS(png, info, nullptr, 0, &img.key);
  }
  png_write_info(png, info);
  // Taken from info after IHDR is set, so it follows width, depth and colour type: 3 pixels of
  // 8-bit RGB give 9 bytes, 3 pixels of 16-bit grey give 6; rows are read back to back with no
  // padding.
  const size_t rowBytes = png_get_rowbytes(png, info);
  for (int y = 0; y < img.height; ++y) {
    rowPointers[static_cast<size_t>(y)] = const_cast<png_bytep>(img.rows.data() + rowBytes * static_cast<size_t>(y));
  }
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- JPEG ------------------------------------------------------------------

// components 1 (grey), 3 (RGB) or 4 (CMYK, stored as given).
inline std::string EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels,
                              int quality = 95, bool progressive = false) {
  // Pixels are row-major with width * components bytes per row, so row y of a 4-wide RGB image
  // starts at y * 12; libjpeg's standard error manager ends the process on a fatal error.
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  // Any count other than 1 or 3 is treated as CMYK.
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() +
                                        static_cast<size_t>(cinfo.next_scanline) * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // size is set once jpeg_finish_compress has run; the library-allocated buffer is copied out and
  // then released with free.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

// ---- BMP -------------------------------------------------------------------

struct Bmp {
  int32_t width = 1, height = 1;  // negative height: rows top-down
  int bpp = 24;
  uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  uint32_t headerSize = 40;  // 12 (OS/2), 40, 108 or 124
  uint32_t masks[4] = {0, 0, 0, 0};
  std::vector<uint8_t> palette;  // B G R (and 0 unless headerSize is 12) per entry
  uint32_t colorsUsed = 0;
  std::vector<uint8_t> data;  // pixel data as stored
};

inline Bmp MakeBmp(int32_t w, int32_t h, int bpp, std::vector<uint8_t> data, uint32_t compression = 0) {
  Bmp b;
  b.width = w;
  b.height = h;
  b.bpp = bpp;
  b.compression = compression;
  b.data = std::move(data);
  return b;
}

inline void SetMasks(Bmp& b, uint32_t r, uint32_t g, uint32_t bl, uint32_t a = 0) {
  b.masks[0] = r;
  b.masks[1] = g;
  b.masks[2] = bl;
  b.masks[3] = a;
}

// The info header, masks and palette are built first in h, because the 14-byte file header in
// front needs their total length.
inline std::string EncodeBmp(const Bmp& b) {
  std::string h;
  PutU32(h, b.headerSize);
  // The 12-byte OS/2 header has only 16-bit width, height, planes and bit count, and no
  // compression or mask fields.
  if (b.headerSize == 12) {
    PutU16(h, static_cast<uint32_t>(b.width));
    PutU16(h, static_cast<uint32_t>(b.height));
    PutU16(h, 1);
    PutU16(h, static_cast<uint32_t>(b.bpp));
  } else {
    PutU32(h, static_cast<uint32_t>(b.width));
    PutU32(h, static_cast<uint32_t>(b.height));
    PutU16(h, 1);
    PutU16(h, static_cast<uint32_t>(b.bpp));
    PutU32(h, b.compression);
    // The image size field is the length of the stored data; 2835 pixels per metre follow for both
    // axes, then colorsUsed and 0 important colours.
    PutU32(h, static_cast<uint32_t>(b.data.size()));
    PutU32(h, 2835);
    PutU32(h, 2835);
    PutU32(h, b.colorsUsed);
    PutU32(h, 0);
    // Headers longer than 40 bytes carry all four masks inside them, while a 40-byte header with
    // bit fields gets three masks after it; h is then zero-padded to headerSize, plus those 12
    // bytes. For example, a 108-byte header holds 40 + 16 = 56 bytes and gets 52 zeros, and 40
    // with bit fields ends at exactly 52.
    if (b.headerSize > 40) {
      for (uint32_t m : b.masks) PutU32(h, m);
    } else if (b.compression == 3) {
      for (int i = 0; i < 3; ++i) PutU32(h, b.masks[i]);
    }
    while (h.size() < b.headerSize + (b.headerSize == 40 && b.compression == 3 ? 12u : 0u)) h += '\0';
  }
  h.append(b.palette.begin(), b.palette.end());
  std::string out = "BM";
  // The file size counts the 14-byte file header, h and the data: a 2 by 2, 24-bit image with a
  // 40-byte header and 16 data bytes gives 70, with pixels at offset 54.
  PutU32(out, static_cast<uint32_t>(14 + h.size() + b.data.size()));
  PutU32(out, 0);
  PutU32(out, static_cast<uint32_t>(14 + h.size()));
  out += h;
  out.append(b.data.begin(), b.data.end());
  return out;
}

// ---- TGA -------------------------------------------------------------------

struct Tga {
  std::string id;
  // mapType 0 means no colour map; type 2 is uncompressed true colour.
  int mapType = 0, type = 2;
  int mapFirst = 0, mapLength = 0, mapDepth = 0;
  std::vector<uint8_t> colorMap;
  int width = 1, height = 1, depth = 24, descriptor = 0;
  std::vector<uint8_t> data;  // pixel data as stored
};

// Leaves the ID and the colour map empty.
inline Tga MakeTga(int type, int w, int h, int depth, std::vector<uint8_t> data, int descriptor = 0) {
  Tga t;
  t.type = type;
  t.width = w;
  t.height = h;
  t.depth = depth;
  t.data = std::move(data);
  t.descriptor = descriptor;
  return t;
}

// Writes the 18-byte header in little-endian order: ID length in one byte, map type, image type,
// map first, map length and map depth, an x and y origin of 0, width, height, depth and
// descriptor. The ID, colour map and data follow exactly as given.
inline std::string EncodeTga(const Tga& t) {
  std::string out;
  out += static_cast<char>(t.id.size());
  out += static_cast<char>(t.mapType);
  out += static_cast<char>(t.type);
  PutU16(out, static_cast<uint32_t>(t.mapFirst));
  PutU16(out, static_cast<uint32_t>(t.mapLength));
  out += static_cast<char>(t.mapDepth);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, static_cast<uint32_t>(t.width));
  PutU16(out, static_cast<uint32_t>(t.height));
  out += static_cast<char>(t.depth);
  out += static_cast<char>(t.descriptor);
  out += t.id;
  out.append(t.colorMap.begin(), t.colorMap.end());
  out.append(t.data.begin(), t.data.end());
  return out;
}

}  // namespace imagefiles
