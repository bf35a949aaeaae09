/*
 * Keeps loaded PNG images in the numbered slots of one TMImages and draws them. A lookup by name
 * scans the slots' names, and when none matches it calls SetImage, which tries four paths, puts
 * the first image that loads into the next slot, and records each failed path with the file's
 * stamp so that an unchanged file is not read again. Every draw resolves a slot through Loaded,
 * cuts a source rectangle (the whole image, or a frame or band through FrameSource) and hands it
 * to DrawSubImageRect. The first MGetImage creates the global cache, so the name-based calls work
 * from the start, while the slot-based ones draw nothing until then. The image controls sit on top
 * and turn a caller's cache value into a slot once.
 */
#include "mimage.h"

#include <cstdint>

#include "image.h"

std::unique_ptr<TMImages> Images;

namespace {

// Halves by arithmetic shift, rounding down, so Half(5) is 2 and Half(-5) is -3.
int32_t Half(int32_t v) { return v >> 1; }

}  // namespace

// ---- TMImages ------------------------------------------------------------------

TMImages::TMImages() = default;

int32_t TMImages::Init() {
  // Covers slots 0 to MaxImages inclusive, which is all kSlots of them; images, frame widths,
  // nCount and the failure map are not touched.
  for (int32_t i = 0; i <= MaxImages; ++i) {
    nImageRef[i] = -1;
    strFile[i].clear();
    strTrueFile[i].clear();
  }
  return 0;
}

int32_t TMImages::SetFrameWidth(int32_t slot, int32_t width) {
  // A slot outside 0..MaxImages writes nothing.
  if (slot >= 0 && slot <= MaxImages) nFWidth[slot] = width;
  return 0;
}

int32_t TMImages::SetImage(const String& name) {
  // nCount starts at -1, so slots fill in order from 0; once slot 255 is filled, the next call
  // returns -1 at once.
  const int32_t slot = nCount + 1;
  if (slot > MaxImages) return -1;  // every slot is taken
  const String paths[] = {name, ExtractDir(AppPath()) + u"/../Resources/" + name, u"Resources/" + name,
                          u"../Resources/" + name};
  for (const String& path : paths) {
    // Only regular files are opened: a pipe or a device would block.
    TFileStamp stamp;
    // A path with no stamp is skipped, and the next path is tried.
    if (!GetFileStamp(path, stamp)) continue;
    const auto failed = failed_.find(path);
    // A recorded failure counts only while the stamp is unchanged.
    if (failed != failed_.end() && failed->second.stamp == stamp) {
      // Unchanged since it failed: the same answer without reading it.
      if (failed->second.decoded) return -1;
      continue;
    }
    const PixmapRef map = LoadPixmap(path, "png", &stamp);
    TImage2DRef image = map ? CreateImage2D(*map, DEFAULTIMAGEFLAGS) : nullptr;
    if (!image) {
      // A failure is recorded only when the stamp's size is not negative. A pixel map that cannot
      // become an image ends the whole search, while an undecodable file lets the later paths be
      // tried.
      if (stamp.size >= 0) failed_[path] = {stamp, map != nullptr};
      if (map) return -1;  // a pixel map, but no image can be made of it
      continue;
    }
    // On success the path's old failure is dropped, and nCount moves only now, so failed loads use
    // no slot; the frame width is left to GetImage.
    failed_.erase(path);
    Image[slot] = std::move(image);
    nImageRef[slot] = 1;
    strFile[slot] = name;
    strTrueFile[slot] = path;
    nCount = slot;
    return slot;
  }
  return -1;
}

int32_t TMImages::GetImage(const String& name, int32_t frameWidth) {
  // The first slot whose asked-for name matches wins; a match without an image stops the scan, and
  // the name is loaded again into a new slot.
  for (int32_t i = 0; i <= MaxImages; ++i) {
    if (strFile[i] != name) continue;
    if (Image[i]) return i;
    break;
  }
  const int32_t slot = SetImage(name);
  if (slot == -1) return -1;
  // The frame width is set only on a fresh load, and a slot found by the scan keeps its own; with
  // -1, a 32-high strip gets 32-wide frames.
  nFWidth[slot] = frameWidth == -1 ? ImageHeight(Image[slot]) : frameWidth;
  return slot;
}

const TImage2DRef* TMImages::Loaded(int32_t slot) const {
  if (slot < 0 || slot > MaxImages || !Image[slot]) return nullptr;
  return &Image[slot];
}

bool TMImages::FrameSource(int32_t slot, int32_t frame, float from, float to, Source& source) const {
  const TImage2DRef* image = Loaded(slot);
  if (!image || nFWidth[slot] == 0 || to == from) return false;
  const float fw = static_cast<float>(nFWidth[slot]);
  const float height = static_cast<float>(ImageHeight(*image));
  // For frame width 32, height 64, frame 2, from 0.25 and to 0.75, the source is x 64, y 16, 32
  // wide and 32 high.
  source = {image, fw * static_cast<float>(frame), height * from, fw, height * (to - from)};
  return true;
}

void TMImages::DrawSource(int32_t slot, const Source& source, float x, float y, float w, float h) {
  // The slot's time is stamped before drawing; each caller has already checked the slot through
  // Loaded.
  time[slot] = MilliSecs();
  DrawSubImageRect(*source.image, x, y, w, h, source.x, source.y, source.w, source.h, 0, 0, true);
}

void TMImages::DrawWhole(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h) {
  const TImage2DRef* image = Loaded(slot);
  if (!image) return;
  // The source is the whole image, so draw and drawCustom stretch all of it to w by h.
  const Source whole{image, 0, 0, static_cast<float>(ImageWidth(*image)), static_cast<float>(ImageHeight(*image))};
  DrawSource(slot, whole, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

int32_t TMImages::draw(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot) {
  DrawWhole(slot, x, y, w, h);
  return 0;
}

int32_t TMImages::drawCenter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot) {
  // With w = 11, h = 8 and x = y = 100, the top-left corner lands at (95, 96).
  DrawWhole(slot, x - Half(w), y - Half(h), w, h);
  return 0;
}

int32_t TMImages::drawCustom(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot) {
  DrawWhole(slot, x, y, w, h);
  return 0;
}

int32_t TMImages::drawFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame) {
  Source s;
  // Goes through MDrawSubImageRect, so unlike the other frame draws it leaves the slot's time
  // unchanged.
  if (!FrameSource(slot, frame, 0, 1, s)) return 0;
  return MDrawSubImageRect(*s.image, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                           static_cast<float>(h), s.x, s.y, s.w, s.h, 0, 0, 0);
}

int32_t TMImages::drawCustomFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t, int32_t, int32_t slot,
                                  int32_t frame) {
  Source s;
  if (FrameSource(slot, frame, 0, 1, s))
    DrawSource(slot, s, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
  return 0;
}

int32_t TMImages::drawFrameCenter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame) {
  Source s;
  if (FrameSource(slot, frame, 0, 1, s))
    DrawSource(slot, s, static_cast<float>(x - Half(w)), static_cast<float>(y - Half(h)), static_cast<float>(w),
               static_cast<float>(h));
  return 0;
}

int32_t TMImages::drawFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame, float from,
                                float to) {
  Source s;
  if (FrameSource(slot, frame, from, to, s))
    DrawSource(slot, s, static_cast<float>(x), static_cast<float>(y) + static_cast<float>(h) * from,
               static_cast<float>(w), static_cast<float>(h) * (to - from));
  return 0;
}

int32_t TMImages::drawCustomFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t, int32_t, int32_t slot,
                                      int32_t frame, float from, float to) {
  Source s;
  // Here the band fills the whole target rather than its fraction of it.
  if (FrameSource(slot, frame, from, to, s))
    DrawSource(slot, s, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
  return 0;
}

int32_t TMImages::MDrawSubImageRect(const TImage2DRef& image, float x, float y, float w, float h, float sx, float sy,
                                    float sw, float sh, float hx, float hy, int32_t) {
  // An empty source rectangle has no pixels to stretch.
  if (!image || sw == 0 || sh == 0) return 0;
  // Passes false as the last argument, where DrawSource passes true.
  DrawSubImageRect(image, x, y, w, h, sx, sy, sw, sh, hx, hy, false);
  return 0;
}

// ---- module functions ----------------------------------------------------------

int32_t MGetImage(const String& name, int32_t frameWidth) {
  // The first call builds the cache and marks every slot free.
  if (!Images) {
    Images = std::make_unique<TMImages>();
    Images->Init();
    Print("initalize images");
  }
  int32_t slot = Images->GetImage(name, frameWidth);
  // A name found only as "../" + name is kept under that longer name. Later lookups of the short
  // name therefore repeat SetImage's path checks before the second GetImage finds the slot.
  if (slot == -1) slot = Images->GetImage(u"../" + name, frameWidth);
  return slot;
}

int32_t MGetImageHeight(const String& name, int32_t slot) {
  // Mapping -1 to ImageMissing makes the range check below return 0. The slot found is not handed
  // back, so each call with ImageUnknown looks the name up again.
  if (slot == ImageUnknown) {
    slot = MGetImage(name + u".png", -1);
    if (slot == -1) slot = ImageMissing;
  }
  if (!Images || slot < 0 || slot > Images->MaxImages || !Images->Image[slot]) return 0;
  return ImageHeight(Images->Image[slot]);
}

int32_t MSetFrameWidth(int32_t slot, int32_t width) {
  // Before the cache exists, the width is dropped.
  if (Images) Images->SetFrameWidth(slot, width);
  return 0;
}

int32_t MDrawImage(int32_t x, int32_t y, int32_t w, int32_t h, const String& name) {
  const int32_t slot = MGetImage(name, -1);
  // MGetImage has created Images by this point; a slot of -1 fails Loaded, and nothing is drawn.
  return Images->draw(x, y, w, h, slot);
}

int32_t MDrawImageFrame(int32_t x, int32_t y, int32_t w, int32_t h, const String& name, int32_t frame) {
  const int32_t slot = MGetImage(name, -1);
  return Images->drawFrame(x, y, w, h, slot, frame);
}

int32_t MDrawImageFrameWidth(int32_t x, int32_t y, int32_t w, int32_t h, const String& name, int32_t frame,
                             int32_t frameWidth) {
  const int32_t slot = MGetImage(name, -1);
  // The frame width is set on every call, so it overrides the one chosen at load.
  if (slot != -1) Images->SetFrameWidth(slot, frameWidth);
  return Images->drawFrame(x, y, w, h, slot, frame);
}

int32_t MDrawImageNum(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot) {
  // The slot-based calls draw nothing and return 0 while no cache exists.
  return Images ? Images->draw(x, y, w, h, slot) : 0;
}

int32_t MDrawImageNumFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame) {
  return Images ? Images->drawFrame(x, y, w, h, slot, frame) : 0;
}

int32_t MDrawImageNumFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame, float from,
                               float to) {
  return Images ? Images->drawFramePart(x, y, w, h, slot, frame, from, to) : 0;
}

int32_t MDrawCustomImageNum(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot) {
  return Images ? Images->drawCustom(x, y, w, h, slot) : 0;
}

int32_t MDrawCustomImageNumFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a5, int32_t a6, int32_t slot,
                                 int32_t frame) {
  return Images ? Images->drawCustomFrame(x, y, w, h, a5, a6, slot, frame) : 0;
}

int32_t MDrawCustomImageNumFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a5, int32_t a6,
                                     int32_t slot, int32_t frame, float from, float to) {
  return Images ? Images->drawCustomFramePart(x, y, w, h, a5, a6, slot, frame, from, to) : 0;
}

int32_t MDrawCImageNumFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame) {
  return Images ? Images->drawFrameCenter(x, y, w, h, slot, frame) : 0;
}

// ---- image controls --------------------------------------------------------------

namespace {

// The image index cache protocol: look up once; a failed lookup is kept as
// ImageMissing and never retried.
int32_t LookUp(int32_t cache, const String& name) {
  // ImageUnknown is -1, the same value MGetImage returns on failure, so a failure is stored as
  // ImageMissing; a caller holding -2 never looks the name up again.
  if (cache == ImageUnknown) {
    cache = MGetImage(name + u".png", -1);
    if (cache == -1) cache = ImageMissing;
  }
  return cache;
}

// A caller with no slot and an empty name is left alone, while a non-empty name with ImageMissing
// passes here and stops in LookUp.
bool Wanted(int32_t cache, const String& name) { return cache >= 0 || !name.empty(); }

}  // namespace

int32_t MDrawImageControl(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                          int32_t asIcon, int32_t narrow) {
  cache = LookUp(cache, name);
  // A negative value, ImageMissing, goes back to the caller as the new cache.
  if (cache < 0) return cache;
  if (asIcon == 0) {
    SetColor(255, 255, 255);
    MDrawCustomImageNum(x, y, w, h, cache);
    return cache;
  }
  // Formed wide and held to the range: rectangles at the ends of it draw
  // at their end.
  const int32_t side = Sat(int64_t{h} - 18);
  const int64_t inset = narrow != 0 ? 12 : 18;
  // For w = 60, h = 38 and narrow 0, side is 20 and ix is x + 18 + (40 - 24) / 2 = x + 26.
  const int32_t ix = Sat(x + inset + ((int64_t{w} - 20) - (int64_t{h} - 14)) / 2);
  // The black copy is drawn first and 2 pixels lower, so the white copy drawn after it lies on
  // top.
  SetColor(0, 0, 0);
  MDrawImageNum(ix, Sat(int64_t{y} + 5), side, side, cache);
  SetColor(255, 255, 255);
  MDrawImageNum(ix, Sat(int64_t{y} + 3), side, side, cache);
  return cache;
}

int32_t MImage(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name) {
  if (!Wanted(cache, name)) return cache;
  return MDrawImageControl(x, y, w, h, cache, name, 0, 0);
}

int32_t MDrawImageControlFrameCol(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                                  int32_t frameWidth, int32_t frame) {
  cache = LookUp(cache, name);
  if (cache < 0) return cache;
  // Stores frameWidth in the slot on each call, then passes it and 10 as the two unused arguments.
  MSetFrameWidth(cache, frameWidth);
  MDrawCustomImageNumFrame(x, y, w, h, frameWidth, 10, cache, frame);
  return cache;
}

int32_t MDrawImageControlFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                               int32_t frameWidth, int32_t frame) {
  cache = LookUp(cache, name);
  if (cache < 0) return cache;
  SetColor(255, 255, 255);
  // Passes the resolved slot, so the inner LookUp returns it unchanged.
  return MDrawImageControlFrameCol(x, y, w, h, cache, name, frameWidth, frame);
}

int32_t MImageFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                    int32_t frameWidth, int32_t frame) {
  if (!Wanted(cache, name)) return cache;
  return MDrawImageControlFrame(x, y, w, h, cache, name, frameWidth, frame);
}

int32_t MImageFrameCol(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                       int32_t frameWidth, int32_t frame) {
  if (!Wanted(cache, name)) return cache;
  return MDrawImageControlFrameCol(x, y, w, h, cache, name, frameWidth, frame);
}

int32_t MImageFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                        int32_t frameWidth, int32_t frame, float from, float to) {
  if (!Wanted(cache, name)) return cache;
  cache = LookUp(cache, name);
  if (cache < 0) return cache;
  // The band form of MDrawImageControlFrame, done inline: it draws in white, stores the frame
  // width and stretches the band over the whole rectangle.
  SetColor(255, 255, 255);
  MSetFrameWidth(cache, frameWidth);
  MDrawCustomImageNumFramePart(x, y, w, h, frameWidth, 10, cache, frame, from, to);
  return cache;
}

int32_t InitMImageUnit() {
  // Only the first call sets the flag; every call returns 0 and does nothing else.
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}
