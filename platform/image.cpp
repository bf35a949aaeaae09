// Image readers (PNG through libpng, JPEG through libjpeg, BMP and TGA of our
// own) and pixel-format conversion. See image.h for the contract.
#include "image.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "files.h"

namespace {

// Each thread keeps its own message, so a decode on one thread does not overwrite the reason
// another thread is about to read through LastImageError.
thread_local std::string g_lastError;
// Bumped by DecodePixmap for every input whose format is recognised, whether or not the decode
// then succeeds.
int64_t g_decodes = 0;

// Records the reason and yields a null map, so every decoder can fail with a single return
// statement.
PixmapRef Fail(const std::string& why) {
  g_lastError = why;
  return nullptr;
}

// The product is taken in 64 bits, so two sides that each pass kMaxImageSide cannot overflow
// before the pixel-count limit is checked.
bool SizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

// Little-endian: the bytes {0x34, 0x12} give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// ---- PNG -------------------------------------------------------------------

struct PngSource {
  // The in-memory PNG being read; pos only grows and never passes size.
  const uint8_t* data;
  size_t size;
  size_t pos;
  // Filled by PngError before it jumps back, and read out by the code after setjmp.
  char message[200];
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // Written as n > size - pos rather than pos + n > size, which cannot wrap because pos <= size;
  // png_error does not return.
  if (n > src->size - src->pos) png_error(png, "truncated file");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

// Must not return to libpng: the message is saved and control jumps back to the setjmp of
// whichever call made the struct.
void PngError(png_structp png, png_const_charp msg) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(src->message, sizeof src->message, "%s", msg ? msg : "error");
  png_longjmp(png, 1);
}

// Warnings are dropped; only errors end a decode.
void PngWarning(png_structp, png_const_charp) {}

struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PixmapRef map;
  std::vector<png_bytep> rows;
  // Runs whether the decode ended normally or through the setjmp branch, because st itself is
  // never touched between setjmp and the jump.
  ~PngState() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

PixmapRef DecodePng(const uint8_t* data, size_t size) {
  // Everything that lives across setjmp is reached through this pointer,
  // which is not changed after setjmp.
  std::unique_ptr<PngSource> src(new PngSource{data, size, 0, {0}});
  std::unique_ptr<PngState> st(new PngState);
  // src.get() becomes the error pointer that PngError reads, and further down the I/O pointer that
  // PngRead reads.
  st->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, src.get(), PngError, PngWarning);
  if (!st->png) return Fail("png: out of memory");
  st->info = png_create_info_struct(st->png);
  if (!st->info) return Fail("png: out of memory");

  // A nonzero return means PngError (or a png_error raised from PngRead) jumped back here.
  if (setjmp(png_jmpbuf(st->png))) return Fail(std::string("png: ") + src->message);

  png_structp png = st->png;
  png_infop info = st->info;
  png_set_read_fn(png, src.get(), PngRead);
  // libpng then refuses a header whose sides exceed the limit before anything is allocated for it.
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
  // Also applies the total pixel-count limit, which the per-side limit alone does not.
  if (!SizeAllowed(width, height)) return Fail("png: image too large");

  // These transforms leave 1, 3 or 4 channels of 8 bits. Palette becomes RGB, or RGBA when tRNS is
  // present; grey without tRNS stays 1 channel; grey with tRNS or grey-alpha becomes RGBA.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (trns) png_set_tRNS_to_alpha(png);
  // 16-bit samples are reduced to 8 bits, so each channel fits one byte of the map.
  if (depth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA || (colorType == PNG_COLOR_TYPE_GRAY && trns)) {
    png_set_gray_to_rgb(png);
  }
  // With interlaced files png_read_image then runs all passes and still hands back complete rows.
  png_set_interlace_handling(png);
  // The info struct must be updated so that the channel count and row bytes below describe the
  // transformed output.
  png_read_update_info(png, info);

  PixelFormat format;
  switch (png_get_channels(png, info)) {
    case 1: format = PixelFormat::I8; break;
    case 3: format = PixelFormat::RGB888; break;
    case 4: format = PixelFormat::RGBA8888; break;
    default: return Fail("png: unsupported layout");
  }
  st->map = CreatePixmap(static_cast<int32_t>(width), static_cast<int32_t>(height), format, 1);
  if (!st->map) return Fail("png: out of memory");
  // With alignment 1 the pitch is width times channels; any other row size from libpng would
  // overrun or underfill the rows.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(st->map->pitch)) return Fail("png: unexpected row size");
  st->rows.resize(height);
  // The row pointers go straight into the map, so libpng decodes in place without an extra copy.
  for (png_uint_32 y = 0; y < height; ++y) st->rows[y] = st->map->Row(static_cast<int32_t>(y));
  png_read_image(png, st->rows.data());
  png_read_end(png, nullptr);
  return st->map;
}

struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  // An A8 map becomes grey 255 with the value as alpha: the byte 80 is written as the pair (255,
  // 80).
  std::vector<uint8_t> converted;  // A8 as grey-alpha pairs
  std::vector<png_bytep> rows;
  ~PngWriteState() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

bool EncodePngFile(const TPixmap& map, const std::string& path) {
  std::unique_ptr<PngSource> err(new PngSource{nullptr, 0, 0, {0}});
  std::unique_ptr<PngWriteState> st(new PngWriteState);
  st->rows.resize(static_cast<size_t>(map.height));
  if (map.format == PixelFormat::A8) {
    const size_t row = static_cast<size_t>(map.width) * 2;
    st->converted.resize(row * static_cast<size_t>(map.height));
    for (int32_t y = 0; y < map.height; ++y) {
      for (int32_t x = 0; x < map.width; ++x) {
        st->converted[row * y + 2 * x] = 255;
        st->converted[row * y + 2 * x + 1] = map.Row(y)[x];
      }
      st->rows[static_cast<size_t>(y)] = &st->converted[row * y];
    }
  } else {
    // Other formats are written from the map's own rows.
    for (int32_t y = 0; y < map.height; ++y) st->rows[static_cast<size_t>(y)] = const_cast<png_bytep>(map.Row(y));
  }
  st->file = std::fopen(path.c_str(), "wb");
  if (!st->file) return false;
  // During writing, PngError jumps back to the setjmp below, which turns any libpng error into
  // false; the state's destructor then closes the file and frees the struct.
  st->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, err.get(), PngError, PngWarning);
  if (!st->png) return false;
  st->info = png_create_info_struct(st->png);
  if (!st->info) return false;
  if (setjmp(png_jmpbuf(st->png))) return false;
  // A format outside the switch keeps RGBA.
  int colorType = PNG_COLOR_TYPE_RGBA;
  switch (map.format) {
    case PixelFormat::I8: colorType = PNG_COLOR_TYPE_GRAY; break;
    case PixelFormat::A8: colorType = PNG_COLOR_TYPE_GRAY_ALPHA; break;
    case PixelFormat::RGB888: colorType = PNG_COLOR_TYPE_RGB; break;
    case PixelFormat::RGBA8888: colorType = PNG_COLOR_TYPE_RGBA; break;
  }
  png_init_io(st->png, st->file);
  png_set_IHDR(st->png, st->info, static_cast<png_uint_32>(map.width), static_cast<png_uint_32>(map.height), 8,
               colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(st->png, st->info);
  png_write_image(st->png, st->rows.data());
  png_write_end(st->png, nullptr);
  // The handle is taken out of the state so the destructor does not close it again, and the fclose
  // result reports a failed final flush.
  std::FILE* f = st->file;
  st->file = nullptr;
  return std::fclose(f) == 0;
}

// ---- JPEG ------------------------------------------------------------------

struct JpegError {
  // It must stay the first member: libjpeg hands back a pointer to pub as cinfo->err, and the
  // handlers cast that pointer to the whole JpegError.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default, which ends the process: the text is formatted into message, then
// control jumps to DecodeJpeg's setjmp.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Silences libjpeg's warnings and trace output.
void JpegOutputMessage(j_common_ptr) {}

// The whole file is in memory: running out of data means the file is cut.
void JpegInitSource(j_decompress_ptr) {}
// libjpeg calls this only once the buffer holding the whole file is used up, so it raises
// end-of-input; ERREXIT jumps away and the return is never reached.
boolean JpegFillInput(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EOF);
  return FALSE;
}
// A skip past the remaining bytes counts as a cut file; zero or negative counts are ignored.
void JpegSkipInput(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<unsigned long>(n) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->next_input_byte += n;
  src->bytes_in_buffer -= static_cast<size_t>(n);
}
void JpegTermSource(j_decompress_ptr) {}

// A progressive file can hold any number of scans; a sane one has few.
constexpr int kMaxJpegScans = 1000;
// libjpeg calls this periodically during decoding; once the scan counter passes the limit the
// decode is abandoned through the same jump as an error.
void JpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxJpegScans) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "too many scans");
    std::longjmp(err->jump, 1);
  }
}

struct JpegState {
  jpeg_decompress_struct cinfo;
  JpegError err;
  jpeg_source_mgr src;
  jpeg_progress_mgr progress;
  // Set only after jpeg_create_decompress, so an error before it does not destroy an uncreated
  // struct.
  bool created = false;
  PixmapRef map;
  std::vector<uint8_t> line;
  ~JpegState() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

PixmapRef DecodeJpeg(const uint8_t* data, size_t size) {
  // All state that outlives setjmp sits in this heap block, reached through st, which does not
  // change after setjmp.
  std::unique_ptr<JpegState> st(new JpegState);
  // Zeroed first so the struct is in a known state before create runs.
  std::memset(&st->cinfo, 0, sizeof st->cinfo);
  st->cinfo.err = jpeg_std_error(&st->err.pub);
  st->err.pub.error_exit = JpegErrorExit;
  st->err.pub.output_message = JpegOutputMessage;
  st->err.message[0] = 0;

  // A nonzero return means JpegErrorExit or JpegProgress jumped here; message holds the reason.
  if (setjmp(st->err.jump)) return Fail(std::string("jpeg: ") + st->err.message);

  jpeg_decompress_struct& cinfo = st->cinfo;
  jpeg_create_decompress(&cinfo);
  st->created = true;
  // Caps libjpeg's working memory at 512 MiB (536870912 bytes).
  cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
  // The whole file is handed over as one buffer, so fill_input_buffer is only reached at the true
  // end of the data.
  st->src.next_input_byte = data;
  st->src.bytes_in_buffer = size;
  st->src.init_source = JpegInitSource;
  st->src.fill_input_buffer = JpegFillInput;
  st->src.skip_input_data = JpegSkipInput;
  st->src.resync_to_restart = jpeg_resync_to_restart;
  st->src.term_source = JpegTermSource;
  cinfo.src = &st->src;
  st->progress.progress_monitor = JpegProgress;
  cinfo.progress = &st->progress;

  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return Fail("jpeg: no image");
  if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) return Fail("jpeg: image too large");
  // CMYK and YCCK files are both decoded to CMYK and turned into RGB below, since libjpeg is not
  // asked to produce RGB from them.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
    cinfo.out_color_space = JCS_GRAYSCALE;
  } else if (cmyk) {
    cinfo.out_color_space = JCS_CMYK;
  } else {
    cinfo.out_color_space = JCS_RGB;
  }
  jpeg_start_decompress(&cinfo);
  const int comps = cinfo.output_components;
  // Any other component count for the chosen output space is refused, so the line buffer and map
  // rows always match what libjpeg writes.
  if (comps != (cmyk ? 4 : cinfo.out_color_space == JCS_GRAYSCALE ? 1 : 3)) return Fail("jpeg: unsupported layout");

  const PixelFormat format = comps == 1 ? PixelFormat::I8 : PixelFormat::RGB888;
  st->map = CreatePixmap(static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height),
                         format, 1);
  if (!st->map) return Fail("jpeg: out of memory");
  st->line.resize(static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(comps));
  while (cinfo.output_scanline < cinfo.output_height) {
    const int32_t y = static_cast<int32_t>(cinfo.output_scanline);
    // CMYK rows go to a 4-byte-per-pixel scratch line for conversion; grey and RGB rows are
    // decoded straight into the map.
    JSAMPROW row = cmyk ? st->line.data() : st->map->Row(y);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return Fail("jpeg: truncated file");
    if (cmyk) {
      // Adobe writes the inks inverted.
      const bool inverted = cinfo.saw_Adobe_marker;
      uint8_t* out = st->map->Row(y);
      for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
        const uint8_t* p = &st->line[x * 4];
        // Each channel is ink-free value times key over 255, rounded: with Adobe inversion the
        // bytes (255, 0, 255, 128) give R = (255*128+127)/255 = 128, G = 0, B = 128.
        const int k = inverted ? p[3] : 255 - p[3];
        for (int c = 0; c < 3; ++c) {
          const int v = inverted ? p[c] : 255 - p[c];
          out[x * 3 + c] = static_cast<uint8_t>((v * k + 127) / 255);
        }
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  return st->map;
}

// ---- BMP -------------------------------------------------------------------

struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  // For the mask 0x7C00, shift is 10 and max is 31.
  uint32_t max = 0;  // mask >> shift
};

Channel MakeChannel(uint32_t mask) {
  Channel c;
  c.mask = mask;
  // A zero mask leaves max at 0, which Extract reads as an absent channel.
  if (mask == 0) return c;
  while (((mask >> c.shift) & 1u) == 0) ++c.shift;
  c.max = mask >> c.shift;
  return c;
}

// Scales the field to 0..255 with rounding: 31 of 31 gives 255, 16 of 31 gives (4080+15)/31 = 132.
// The product is 64-bit because a 32-bit field times 255 overflows 32 bits.
uint8_t Extract(const Channel& c, uint32_t v, uint8_t none) {
  if (c.max == 0) return none;
  const uint64_t x = (v & c.mask) >> c.shift;
  return static_cast<uint8_t>((x * 255 + c.max / 2) / c.max);
}

PixmapRef DecodeBmp(const uint8_t* data, size_t size) {
  // The file header ends at 14 bytes, and the info header's own size field follows at 14, so 18
  // bytes are needed to read both offsets.
  if (size < 18) return Fail("bmp: truncated header");
  const uint32_t pixelOffset = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);
  // size - 14 cannot wrap because size >= 18 here.
  if (headerSize < 12 || headerSize > size - 14) return Fail("bmp: truncated header");
  const uint8_t* h = data + 14;
  int64_t width, height;
  uint32_t bpp, compression = 0, colorsUsed = 0;
  size_t paletteEntry = 4;
  // A 12-byte header has 16-bit sizes and 3-byte palette entries; every other header is read in
  // the 40-byte layout with 4-byte entries.
  if (headerSize == 12) {
    width = U16(h + 4);
    height = static_cast<int16_t>(U16(h + 6));
    bpp = U16(h + 10);
    paletteEntry = 3;
  } else {
    if (headerSize < 40) return Fail("bmp: unsupported header");
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    bpp = U16(h + 14);
    compression = U32(h + 16);
    colorsUsed = U32(h + 32);
  }
  // A negative height means the rows are stored top row first; height is 64-bit, so negating even
  // the most negative 32-bit value is exact.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!SizeAllowed(width, height)) return Fail("bmp: bad or too large size");

  // Channel masks: in the header from 52 bytes on, else after a 40-byte one.
  size_t paletteStart = 14 + headerSize;
  uint32_t masks[4] = {0, 0, 0, 0};
  // The bitfield modes read three colour masks, or four with alpha for mode 6, from inside a
  // header of at least 52 or 56 bytes, or else from just after a 40-byte header, which moves the
  // palette start past them.
  const bool bitfields = compression == 3 || compression == 6;
  if (bitfields) {
    const int count = compression == 6 ? 4 : 3;
    if (headerSize >= 40 + 4u * count) {
      for (int i = 0; i < count; ++i) masks[i] = U32(h + 40 + 4 * i);
    } else {
      if (paletteStart + 4u * count > size) return Fail("bmp: truncated header");
      for (int i = 0; i < count; ++i) masks[i] = U32(data + paletteStart + 4 * i);
      paletteStart += 4u * count;
    }
    // A header of 56 bytes or more also carries an alpha mask at offset 52.
    if (headerSize >= 56 && compression == 3) masks[3] = U32(h + 52);
  } else if (bpp == 16) {
    // Without masks, 16-bit pixels are 5-5-5 and 32-bit pixels 8-8-8 with no alpha mask, so they
    // decode as RGB888.
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }

  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  // Mode 1 is the 8-bit run-length form and mode 2 the 4-bit one, as the decoding below treats
  // them.
  if (compression == 1 && bpp != 8) return Fail("bmp: bad compression");
  if (compression == 2 && bpp != 4) return Fail("bmp: bad compression");
  if (bitfields && bpp != 16 && bpp != 32) return Fail("bmp: bad compression");
  if (compression > 3 && compression != 6) return Fail("bmp: unsupported compression");
  if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) return Fail("bmp: unsupported bit depth");
  // After this, size - pixelOffset cannot wrap.
  if (pixelOffset > size) return Fail("bmp: truncated file");

  uint8_t palette[256][3] = {};
  if (paletted) {
    // The palette lies between the headers and the pixels; some writers
    // store fewer entries than the bit depth allows.
    uint64_t count = colorsUsed ? colorsUsed : (1u << bpp);
    if (count > 256) count = 256;
    const uint64_t room = pixelOffset > paletteStart ? (pixelOffset - paletteStart) / paletteEntry : 0;
    if (count > room) count = room;
    if (count == 0) return Fail("bmp: no palette");
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* p = data + paletteStart + i * paletteEntry;
      // Entries are stored B, G, R, and are swapped into RGB order.
      palette[i][0] = p[2];
      palette[i][1] = p[1];
      palette[i][2] = p[0];
    }
  }

  const Channel r = MakeChannel(masks[0]), g = MakeChannel(masks[1]), b = MakeChannel(masks[2]),
                a = MakeChannel(masks[3]);
  // Paletted images never get alpha; other depths get it only when an alpha mask exists.
  const bool alpha = !paletted && a.max != 0;
  PixmapRef map = CreatePixmap(static_cast<int32_t>(width), static_cast<int32_t>(height),
                               alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888, 1);
  if (!map) return Fail("bmp: out of memory");
  const int32_t w = map->width, hgt = map->height;
  const int bppOut = alpha ? 4 : 3;
  // Bottom-up files put file row 0 in the last output row.
  auto outRow = [&](int64_t fileRow) { return map->Row(static_cast<int32_t>(topDown ? fileRow : hgt - 1 - fileRow)); };
  const uint8_t* pixels = data + pixelOffset;
  const size_t avail = size - pixelOffset;

  if (compression == 1 || compression == 2) {
    // Run-length data into palette indices; pixels it skips keep index 0.
    std::vector<uint8_t> index(static_cast<size_t>(w) * static_cast<size_t>(hgt), 0);
    const bool four = compression == 2;
    size_t pos = 0;
    int64_t x = 0, y = 0;
    // Pixels past the width or height are counted but dropped, so a bad run or delta cannot write
    // outside the index buffer.
    auto put = [&](uint8_t v) {
      if (x < w && y < hgt) index[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = v;
      ++x;
    };
    bool ended = false;
    while (y < hgt) {
      if (avail - pos < 2) break;
      const uint8_t n = pixels[pos], v = pixels[pos + 1];
      pos += 2;
      // A run of n copies; in 4-bit mode the byte's high and low nibbles alternate, so n=5, v=0x3A
      // gives 3, A, 3, A, 3.
      if (n > 0) {
        for (int i = 0; i < n; ++i) put(four ? static_cast<uint8_t>(i & 1 ? v & 15 : v >> 4) : v);
      } else if (v == 0) {
        x = 0;
        ++y;
      } else if (v == 1) {
        ended = true;
        break;
      } else if (v == 2) {
        if (avail - pos < 2) break;
        x += pixels[pos];
        y += pixels[pos + 1];
        pos += 2;
      } else {
        const size_t bytes = four ? (v + 1u) / 2 : v;
        // Literal runs are padded to an even byte count: 3 pixels take 2 bytes in 4-bit mode
        // (padded 2) and 3 bytes in 8-bit mode (padded 4).
        const size_t padded = (bytes + 1) & ~size_t(1);
        if (avail - pos < bytes) break;
        for (int i = 0; i < v; ++i) {
          const uint8_t c = four ? pixels[pos + i / 2] : pixels[pos + i];
          put(four ? static_cast<uint8_t>(i & 1 ? c & 15 : c >> 4) : c);
        }
        // When the data ends inside the padding, pos stops at the end instead of passing it.
        pos += avail - pos < padded ? avail - pos : padded;
      }
    }
    // The data counts as complete when an end-of-image escape was seen or every row was reached.
    if (!ended && y < hgt) return Fail("bmp: truncated file");
    for (int32_t row = 0; row < hgt; ++row) {
      uint8_t* out = outRow(row);
      for (int32_t col = 0; col < w; ++col) {
        std::memcpy(out + col * 3, palette[index[static_cast<size_t>(row) * w + col]], 3);
      }
    }
    return map;
  }

  // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, so (72+31)/32 = 3
  // words, 12 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(w) * bpp + 31) / 32) * 4;
  // All rows are checked to lie inside the file before any is read.
  if (stride * static_cast<uint64_t>(hgt) > avail) return Fail("bmp: truncated file");
  for (int32_t row = 0; row < hgt; ++row) {
    const uint8_t* in = pixels + stride * row;
    uint8_t* out = outRow(row);
    for (int32_t col = 0; col < w; ++col) {
      uint8_t* o = out + col * bppOut;
      if (paletted) {
        const int bit = col * static_cast<int>(bpp);
        // Pixels are packed from the high bits down: at 4 bits, column 3 starts at bit 12, byte 1,
        // shift 8-4-4 = 0, which is the low nibble.
        const int v = (in[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
        std::memcpy(o, palette[v], 3);
      } else if (bpp == 24) {
        o[0] = in[col * 3 + 2];
        o[1] = in[col * 3 + 1];
        o[2] = in[col * 3];
      } else {
        // 16- and 32-bit pixels are little-endian words split through the channel masks; a missing
        // alpha reads as opaque.
        const uint32_t v = bpp == 16 ? U16(in + col * 2) : U32(in + col * 4);
        o[0] = Extract(r, v, 0);
        o[1] = Extract(g, v, 0);
        o[2] = Extract(b, v, 0);
        if (alpha) o[3] = Extract(a, v, 255);
      }
    }
  }
  return map;
}

// ---- TGA -------------------------------------------------------------------

struct TgaHeader {
  uint8_t idLength, mapType, type;
  uint16_t mapFirst, mapLength;
  uint8_t mapDepth;
  uint16_t width, height;
  uint8_t depth, descriptor;
};

// Also used to sniff TGA, which has no signature, so everything implausible is refused to keep
// other data from being taken for TGA.
bool ParseTgaHeader(const uint8_t* d, size_t size, TgaHeader& t) {
  if (size < 18) return false;
  t = {d[0], d[1], d[2], U16(d + 3), U16(d + 5), d[7], U16(d + 12), U16(d + 14), d[16], d[17]};
  if (t.mapType > 1 || t.width == 0 || t.height == 0) return false;
  // The two top descriptor bits must be clear.
  if (t.descriptor & 0xC0) return false;
  const int base = t.type & ~8;
  // Only type bits 1, 2 and 8 may be set, and the low part must be 1 to 3: type 10 is base 2 with
  // run-length coding, type 9 is base 1 with run-length coding.
  if (t.type & ~0x0B || base < 1 || base > 3) return false;
  const bool mapDepthOk = t.mapDepth == 15 || t.mapDepth == 16 || t.mapDepth == 24 || t.mapDepth == 32;
  if (t.mapType == 1 && !mapDepthOk) return false;
  // Base 1 is colour-mapped, base 2 stores colours directly, and base 3 is grey, optionally with
  // an alpha byte at 16 bits.
  if (base == 1) return t.mapType == 1 && (t.depth == 8 || t.depth == 16);
  if (base == 2) return t.depth == 15 || t.depth == 16 || t.depth == 24 || t.depth == 32;
  return t.depth == 8 || t.depth == 16;
}

// One stored colour (15/16, 24 or 32 bits, little-endian B G R A) to RGBA.
void TgaColor(const uint8_t* p, int depth, bool alpha16, uint8_t out[4]) {
  if (depth <= 16) {
    const uint16_t v = U16(p);
    const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    // Five bits are widened by repeating their top bits: 31 gives 248|7 = 255, 16 gives 128|4 =
    // 132.
    out[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    out[1] = static_cast<uint8_t>((g << 3) | (g >> 2));
    out[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    // The top bit is alpha only when the descriptor says so; otherwise the pixel is opaque.
    out[3] = alpha16 ? ((v & 0x8000) ? 255 : 0) : 255;
  } else {
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
    out[3] = depth == 32 ? p[3] : 255;
  }
}

PixmapRef DecodeTga(const uint8_t* data, size_t size) {
  TgaHeader t;
  if (!ParseTgaHeader(data, size, t)) return Fail(size < 18 ? "tga: truncated header" : "tga: bad header");
  if (!SizeAllowed(t.width, t.height)) return Fail("tga: image too large");
  const int base = t.type & ~8;
  const bool rle = (t.type & 8) != 0;
  // 15-bit pixels still take 2 bytes.
  const size_t pixelBytes = (t.depth + 7u) / 8;
  const size_t mapBytes = t.mapType ? t.mapLength * ((t.mapDepth + 7u) / 8) : 0;
  // Skips the 18-byte header and the image-id field.
  size_t pos = 18 + t.idLength;
  if (pos + mapBytes > size) return Fail("tga: truncated colour map");
  const uint8_t* colorMap = data + pos;
  pos += mapBytes;

  // The pixels in file order, unpacked.
  const size_t count = static_cast<size_t>(t.width) * t.height;
  std::vector<uint8_t> raw;
  const uint8_t* src;
  if (!rle) {
    if (count * pixelBytes > size - pos) return Fail("tga: truncated file");
    src = data + pos;
  } else {
    // A packet of at least two bytes gives at most 128 pixels.
    if (count > 64 * (size - pos)) return Fail("tga: truncated file");
    raw.resize(count * pixelBytes);
    size_t done = 0;
    while (done < count) {
      if (pos >= size) return Fail("tga: truncated file");
      const uint8_t head = data[pos++];
      // The low 7 bits plus one give 1 to 128 pixels; the last packet is cut to what the image
      // still needs.
      size_t n = (head & 0x7Fu) + 1;
      if (n > count - done) n = count - done;
      // A run packet repeats one stored pixel n times; a raw packet carries n pixels in turn.
      if (head & 0x80) {
        if (pixelBytes > size - pos) return Fail("tga: truncated file");
        for (size_t i = 0; i < n; ++i) std::memcpy(&raw[(done + i) * pixelBytes], data + pos, pixelBytes);
        pos += pixelBytes;
      } else {
        if (n * pixelBytes > size - pos) return Fail("tga: truncated file");
        std::memcpy(&raw[done * pixelBytes], data + pos, n * pixelBytes);
        pos += n * pixelBytes;
      }
      done += n;
    }
    src = raw.data();
  }

  // The descriptor's low nibble counts attribute bits; exactly one makes the top bit of 16-bit
  // colours alpha.
  const bool alpha16 = (t.descriptor & 0x0F) == 1;
  PixelFormat format;
  if (base == 3) {
    format = t.depth == 8 ? PixelFormat::I8 : PixelFormat::RGBA8888;
  } else if (base == 1) {
    format = t.mapDepth == 32 || (t.mapDepth == 16 && alpha16) ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
  } else {
    format = t.depth == 32 || (t.depth == 16 && alpha16) ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
  }
  PixmapRef map = CreatePixmap(t.width, t.height, format, 1);
  if (!map) return Fail("tga: out of memory");
  const int outBytes = BytesPerPixel(format);
  const bool rightToLeft = (t.descriptor & 0x10) != 0, topDown = (t.descriptor & 0x20) != 0;
  const size_t mapEntry = (t.mapDepth + 7u) / 8;
  for (int32_t y = 0; y < t.height; ++y) {
    // Rows are bottom-up unless the descriptor sets the top-down bit.
    uint8_t* out = map->Row(topDown ? y : t.height - 1 - y);
    for (int32_t x = 0; x < t.width; ++x) {
      const uint8_t* p = src + (static_cast<size_t>(y) * t.width + x) * pixelBytes;
      uint8_t rgba[4] = {0, 0, 0, 255};
      if (base == 3) {
        rgba[0] = rgba[1] = rgba[2] = p[0];
        if (t.depth == 16) rgba[3] = p[1];
      } else if (base == 1) {
        // Stored indices start at mapFirst; an index outside the map leaves the pixel opaque
        // black.
        const int index = (t.depth == 8 ? p[0] : U16(p)) - t.mapFirst;
        if (index >= 0 && index < t.mapLength) {
          TgaColor(colorMap + static_cast<size_t>(index) * mapEntry, t.mapDepth, alpha16, rgba);
        }
      } else {
        TgaColor(p, t.depth, alpha16, rgba);
      }
      // Right-to-left images are mirrored into left-to-right order.
      std::memcpy(out + (rightToLeft ? t.width - 1 - x : x) * outBytes, rgba, static_cast<size_t>(outBytes));
    }
  }
  return map;
}

// ---- conversion --------------------------------------------------------------

uint8_t Luma(const uint8_t* p) { return static_cast<uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000); }

}  // namespace

int32_t BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::I8:
    case PixelFormat::A8: return 1;
    case PixelFormat::RGB888: return 3;
    case PixelFormat::RGBA8888: return 4;
  }
  // Reached only by a value outside the listed formats.
  return 4;
}

PixmapRef CreatePixmap(int32_t width, int32_t height, PixelFormat format, int32_t align) {
  // Zero sizes are allowed and give an empty map.
  if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide ||
      int64_t(width) * height > kMaxImagePixels) {
    return nullptr;
  }
  // Alignment must be a power of two for the mask arithmetic: width 5 RGB at alignment 4 gives 15
  // rounded up to a pitch of 16.
  if (align < 1 || (align & (align - 1)) != 0) return nullptr;
  try {
    auto map = std::make_shared<TPixmap>();
    map->width = width;
    map->height = height;
    map->format = format;
    map->pitch = (width * BytesPerPixel(format) + align - 1) & ~(align - 1);
    // New maps start zeroed, which the BMP and TGA decoders rely on for pixels they never write.
    map->pixels.assign(static_cast<size_t>(map->pitch) * static_cast<size_t>(height), 0);
    return map;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::string SniffImageFormat(const uint8_t* data, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Fixed signatures are tested first; TGA comes last because it can only be recognised by a
  // plausible header.
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return "png";
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return "jpeg";
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return "bmp";
  TgaHeader t;
  if (ParseTgaHeader(data, size, t)) return "tga";
  // An empty result means unrecognised.
  return "";
}

PixmapRef DecodePixmap(const uint8_t* data, size_t size) {
  // Cleared first, so after a success LastImageError is empty.
  g_lastError.clear();
  // Null data is treated as empty input and ends as an unknown format.
  if (!data) size = 0;
  const std::string kind = SniffImageFormat(data, size);
  if (!kind.empty()) ++g_decodes;
  // Allocation failures anywhere in a decoder become a failed load instead of an exception.
  try {
    if (kind == "png") return DecodePng(data, size);
    if (kind == "jpeg") return DecodeJpeg(data, size);
    if (kind == "bmp") return DecodeBmp(data, size);
    if (kind == "tga") return DecodeTga(data, size);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
  return Fail("unknown image format");
}

// No format check and no file stamp.
PixmapRef LoadPixmap(const String& path) { return LoadPixmap(path, std::string(), nullptr); }

PixmapRef LoadPixmap(const String& path, const std::string& format, TFileStamp* stamp) {
  g_lastError.clear();
  // Reset first, so a failure before the stamp is read leaves a default stamp.
  if (stamp) *stamp = TFileStamp();
  // Non-blocking, so that a named pipe is refused instead of waited on.
  const int fd = open(SystemName(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail("cannot open file");
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } closer{fd};
  TFileStamp info;
  // A stamp that cannot be read is reported as not a file.
  if (!GetFileStamp(fd, info)) return Fail("not a file");
  if (stamp) *stamp = info;
  // Files above 1 GiB are refused before any buffer is allocated.
  constexpr int64_t kMaxFileSize = int64_t(1) << 30;
  if (info.size > kMaxFileSize) return Fail("file too large");
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(info.size));
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
  size_t got = 0;
  // Short reads are continued and EINTR retried; an error or an early end stops the loop, and the
  // size check below then fails the load.
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got != bytes.size()) return Fail("cannot read file");
  // The wanted format is compared with the sniffed name, such as "png" or "jpeg".
  if (!format.empty() && SniffImageFormat(bytes.data(), bytes.size()) != format) {
    return Fail("not a " + format + " file");
  }
  return DecodePixmap(bytes.data(), bytes.size());
}

int64_t ImageDecodes() { return g_decodes; }

bool SavePixmapPNG(const TPixmap& map, const String& path) {
  // The map must have a positive size, room for a full row in each pitch, and enough pixel bytes
  // for every row.
  if (map.width <= 0 || map.height <= 0 || map.pitch < map.width * BytesPerPixel(map.format) ||
      map.pixels.size() < static_cast<size_t>(map.pitch) * static_cast<size_t>(map.height)) {
    return false;
  }
  const std::string target = SystemName(path);
  // Written to a neighbouring file first and renamed over the target only when complete, so a
  // failed write leaves the target unchanged.
  const std::string temp = target + ".part";
  bool ok = false;
  try {
    ok = EncodePngFile(map, temp);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

// The reason for the latest failure on this thread.
const std::string& LastImageError() { return g_lastError; }

// Converts each pixel through an RGBA form. A8 counts as white with that alpha, except that A8 to
// RGB888 repeats the value as grey; RGB to I8 or A8 takes luma: (255, 0, 0) gives (76245+500)/1000
// = 76.
PixmapRef ConvertPixmap(const TPixmap& source, PixelFormat format, int32_t align) {
  // Rejects a source whose pitch or pixel storage is too small for its size.
  if (source.width < 0 || source.height < 0 || source.pitch < source.width * BytesPerPixel(source.format) ||
      source.pixels.size() < static_cast<size_t>(source.pitch) * static_cast<size_t>(source.height)) {
    return nullptr;
  }
  // Sizes and alignment are checked by CreatePixmap.
  PixmapRef out = CreatePixmap(source.width, source.height, format, align);
  if (!out) return nullptr;
  const int inBytes = BytesPerPixel(source.format), outBytes = BytesPerPixel(format);
  for (int32_t y = 0; y < source.height; ++y) {
    const uint8_t* in = source.Row(y);
    uint8_t* o = out->Row(y);
    for (int32_t x = 0; x < source.width; ++x, in += inBytes, o += outBytes) {
      // The source pixel as RGBA, with its intensity and its "alpha or grey" value.
      uint8_t rgba[4];
      uint8_t intensity, alphaView;
      switch (source.format) {
        case PixelFormat::I8:
          rgba[0] = rgba[1] = rgba[2] = intensity = alphaView = in[0];
          rgba[3] = 255;
          break;
        case PixelFormat::A8:
          rgba[0] = rgba[1] = rgba[2] = 255;
          rgba[3] = intensity = alphaView = in[0];
          break;
        case PixelFormat::RGB888:
          std::memcpy(rgba, in, 3);
          rgba[3] = 255;
          intensity = alphaView = Luma(in);
          break;
        case PixelFormat::RGBA8888:
        default:
          std::memcpy(rgba, in, 4);
          intensity = Luma(in);
          alphaView = in[3];
          break;
      }
      switch (format) {
        case PixelFormat::I8: o[0] = intensity; break;
        case PixelFormat::A8: o[0] = alphaView; break;
        case PixelFormat::RGB888:
          if (source.format == PixelFormat::A8) {
            o[0] = o[1] = o[2] = in[0];
          } else {
            std::memcpy(o, rgba, 3);
          }
          break;
        case PixelFormat::RGBA8888: std::memcpy(o, rgba, 4); break;
      }
    }
  }
  return out;
}
