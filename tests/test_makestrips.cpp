// The image strips drawn at build time into the bundle's Resources folder.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "image.h"

namespace {

// The tests assert the returned ref is non-null before using it, so a strip that is missing from
// the build's Resources folder fails at that assertion.
PixmapRef LoadStrip(const char* name) {
  return LoadPixmap(FromUtf8(std::string(TEST_BUILD_DIR) + "/Resources/" + name));
}

// Byte 3 of a pixel is alpha in the RGBA8888 layout, which every test checks before calling this.
uint8_t Alpha(const TPixmap& map, int32_t x, int32_t y) { return map.At(x, y)[3]; }

// Opaque pixels in the rectangle.
int64_t Covered(const TPixmap& map, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  // The count is kept in 64 bits. Callers keep the rectangle inside the pixmap, and nothing here
  // clips it.
  int64_t n = 0;
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x) n += Alpha(map, x, y) != 0;
  return n;
}

void ExpectBinaryAlpha(const TPixmap& map) {
  // This counts partly transparent pixels. A single one fails the test, so soft anti-aliased edges
  // are not allowed in any strip.
  int64_t other = 0;
  for (int32_t y = 0; y < map.height; ++y)
    for (int32_t x = 0; x < map.width; ++x) {
      const uint8_t a = Alpha(map, x, y);
      other += a != 0 && a != 255;
    }
  EXPECT_EQ(other, 0) << "alpha other than 0 and 255";
}

// Every frame of a strip: an empty margin on all four sides, something inside.
void ExpectFramesWithMargins(const TPixmap& map, int32_t frameWidth, int32_t margin) {
  // A width that is not a whole number of frames stops this helper before any per-frame check.
  ASSERT_EQ(map.width % frameWidth, 0);
  for (int32_t f = 0; f < map.width / frameWidth; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const int32_t x = f * frameWidth;
    // The left, right, top and bottom bands of `margin` pixels, in that order, must hold no opaque
    // pixel.
    EXPECT_EQ(Covered(map, x, 0, margin, map.height), 0);
    EXPECT_EQ(Covered(map, x + frameWidth - margin, 0, margin, map.height), 0);
    EXPECT_EQ(Covered(map, x, 0, frameWidth, margin), 0);
    EXPECT_EQ(Covered(map, x, map.height - margin, frameWidth, margin), 0);
    // More than 2% of the frame must be opaque. For the pedal's 180 by 300 frames, that is over
    // 1080 pixels.
    EXPECT_GT(Covered(map, x, 0, frameWidth, map.height), frameWidth * map.height / 50);
  }
}

// No two frames are alike.
void ExpectFramesDiffer(const TPixmap& map, int32_t frameWidth) {
  std::set<std::vector<uint8_t>> seen;
  const int32_t frames = map.width / frameWidth;
  for (int32_t f = 0; f < frames; ++f) {
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < map.height; ++y) {
      const uint8_t* row = map.At(f * frameWidth, y);
      // Each row slice is frameWidth * 4 bytes, four per RGBA8888 pixel. A frame's key is
      // therefore all of its bytes, colour as well as alpha.
      pixels.insert(pixels.end(), row, row + frameWidth * 4);
    }
    seen.insert(std::move(pixels));
  }
  // The set drops byte-identical frames, so its size equals the frame count only when every frame
  // is distinct.
  EXPECT_EQ(static_cast<int32_t>(seen.size()), frames);
}

TEST(Strips, PedalHasFifteenFramesOf180) {
  const PixmapRef map = LoadStrip("pedal.png");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->format, PixelFormat::RGBA8888);
  EXPECT_EQ(map->width, 15 * 180);  // bodies 0-1, overlays 2-6, decals 7-14
  EXPECT_EQ(map->height, 300);
  ExpectBinaryAlpha(*map);
  ExpectFramesWithMargins(*map, 180, 4);
  ExpectFramesDiffer(*map, 180);
  // Bodies and decals are light, for tinting.
  for (int32_t f : {0, 1, 7, 14}) {
    // The sample is taken at the frame's horizontal centre, f * 180 + 90. It is at y 150 for the
    // bodies (frames 0 and 1) and at y 160 for the decals.
    const uint8_t* centre = map->At(f * 180 + 90, f < 2 ? 150 : 160);
    EXPECT_EQ(centre[3], 255);
    // A channel sum of at least 600 means the mean channel is 200 or more.
    EXPECT_GE(centre[0] + centre[1] + centre[2], 3 * 200) << "frame " << f;
  }
}

TEST(Strips, RoutingHasTenFramesOf117) {
  const PixmapRef map = LoadStrip("fxrouting.png");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->format, PixelFormat::RGBA8888);
  EXPECT_EQ(map->width, 10 * 117);
  EXPECT_EQ(map->height, 117);
  ExpectBinaryAlpha(*map);
  ExpectFramesWithMargins(*map, 117, 4);
  ExpectFramesDiffer(*map, 117);
}

TEST(Strips, ReferenceFigureHasItsFrontAndSideParts) {
  const PixmapRef map = LoadStrip("ergo.png");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->format, PixelFormat::RGBA8888);
  EXPECT_EQ(map->width, 1457);
  EXPECT_EQ(map->height, 1552);
  ExpectBinaryAlpha(*map);
  // Front part x 0-1034, side part x 1036-1456, each with an empty margin.
  const struct {
    int32_t x, w;
  } parts[] = {{0, 1035}, {1036, 421}};
  for (const auto& p : parts) {
    SCOPED_TRACE(p.x);
    EXPECT_EQ(Covered(*map, p.x, 0, 4, map->height), 0);
    EXPECT_EQ(Covered(*map, p.x + p.w - 4, 0, 4, map->height), 0);
    EXPECT_EQ(Covered(*map, p.x, 0, p.w, 4), 0);
    EXPECT_EQ(Covered(*map, p.x, map->height - 4, p.w, 4), 0);
    // Over a tenth of each part must be covered. For the front part, that is 1035 * 1552 / 10 =
    // 160632 pixels.
    EXPECT_GT(Covered(*map, p.x, 0, p.w, map->height), int64_t(p.w) * map->height / 10);
    // The figure stands the whole height: head near the top, feet near the bottom.
    EXPECT_GT(Covered(*map, p.x, 0, p.w, 60), 0);
    EXPECT_GT(Covered(*map, p.x, map->height - 60, p.w, 60), 0);
  }
  // Column 1035, the one between the two parts, must be fully transparent.
  EXPECT_EQ(Covered(*map, 1035, 0, 1, map->height), 0);
}

}  // namespace
