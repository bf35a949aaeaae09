// Image loading into pixel maps, and conversion between pixel formats.
//
// Contract:
// - A TPixmap holds width x height pixels in one of four formats: 8-bit
//   intensity (I8), 8-bit alpha (A8), 24-bit RGB (RGB888, bytes R G B) or
//   32-bit RGBA (RGBA8888, bytes R G B A). Rows are stored top row first,
//   `pitch` bytes apart (pitch >= width x bytes per pixel).
// - LoadPixmap reads PNG, JPEG, BMP and TGA files; the reader is picked by
//   the file's content, never by its name. It returns null on any failure
//   (missing file, not a regular file, unknown format, corrupt or truncated
//   data, an image wider or higher than kMaxImageSide or with more than
//   kMaxImagePixels pixels) and never prints, ends the program or reads or writes out of bounds.
//   The reason of the last failure is kept for LastImageError.
// - Formats of a loaded map: grey images without alpha load as I8; grey with
//   alpha loads as RGBA (R = G = B = grey); colour images load as RGB888 or,
//   with an alpha channel or a transparency table, as RGBA8888; palette
//   images load as colour. PNG samples of 16 bits are reduced to 8, palettes
//   and bit depths below 8 expanded. BMP: 1/4/8-bit palettes (plain, RLE8,
//   RLE4), 16/24/32-bit (32-bit has alpha only with an alpha mask); TGA:
//   colour-mapped, true-colour and grey, plain or run-length, any origin.
//   A loaded map is stored with rows of exactly width x bytes per pixel.
// - ConvertPixmap makes a new map in another format with rows padded to a
//   multiple of `align` bytes (4 by default, OpenGL's unpack alignment):
//     to A8:  the alpha of a source that has alpha (A8, RGBA8888), else the
//             source's intensity;
//     to I8:  the intensity of a colour source (RGB: (299 R + 587 G + 114 B)
//             / 1000, rounded), the value of an I8 source, the alpha of A8;
//     to RGB: grey or alpha values become R = G = B, RGBA drops alpha;
//     to RGBA: I8 becomes grey with alpha 255, A8 white with that alpha,
//             RGB opaque.
// - SavePixmapPNG writes a map as an 8-bit PNG file: I8 as grey, A8 as white
//   with that alpha (so it loads back as RGBA), RGB888 and RGBA8888 as
//   colour. The file is written beside its final name and renamed, so a
//   failed write leaves an existing file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime.h"

enum class PixelFormat : int32_t {
  I8 = 1,        // intensity
  A8 = 2,        // alpha
  RGB888 = 3,    // R, G, B
  RGBA8888 = 4,  // R, G, B, A
};

int32_t BytesPerPixel(PixelFormat format);

// Largest side and pixel count a loader accepts.
constexpr int32_t kMaxImageSide = 32768;
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

struct TPixmap {
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
  PixelFormat format = PixelFormat::RGBA8888;

  uint8_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch); }
  const uint8_t* Row(int32_t y) const {
    return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch);
  }
  uint8_t* At(int32_t x, int32_t y) { return Row(y) + static_cast<size_t>(x) * BytesPerPixel(format); }
  const uint8_t* At(int32_t x, int32_t y) const {
    return Row(y) + static_cast<size_t>(x) * BytesPerPixel(format);
  }
};

using PixmapRef = std::shared_ptr<TPixmap>;

// A zero-filled map; rows padded to a multiple of align bytes (1 = tight).
// Null when the size is negative or beyond the limits above.
PixmapRef CreatePixmap(int32_t width, int32_t height, PixelFormat format, int32_t align = 1);

struct TFileStamp;

// Load an image file (PNG, JPEG, BMP, TGA); null on failure.
PixmapRef LoadPixmap(const String& path);
// The same for files of one format only ("png", as SniffImageFormat names
// it; empty for any): a file of another format fails undecoded. stamp, when
// given, receives the stamp of the regular file that was opened (size -1
// when none was).
PixmapRef LoadPixmap(const String& path, const std::string& format, TFileStamp* stamp);
// Decode an image held in memory; null on failure.
PixmapRef DecodePixmap(const uint8_t* data, size_t size);

// Which reader the content selects: "png", "jpeg", "bmp", "tga" or "" for none.
std::string SniffImageFormat(const uint8_t* data, size_t size);

// Why the last LoadPixmap or DecodePixmap of this thread failed (empty after success).
const std::string& LastImageError();

// Number of decodes started (content of a known format handed to its
// reader), for tests and benchmarks that check what a lookup decodes.
int64_t ImageDecodes();

// False when the map is empty or malformed or the file cannot be written.
bool SavePixmapPNG(const TPixmap& map, const String& path);

// A copy in another format with rows padded to a multiple of align bytes.
PixmapRef ConvertPixmap(const TPixmap& source, PixelFormat format, int32_t align = 4);
