// Panel kit images: a cache of PNG images in numbered slots, drawn whole, as
// one frame of a horizontal strip (frames of equal width, each the full
// height of the image) or as a horizontal band of a frame; the module
// functions that look an image up by name and draw it; and the image
// controls, which keep a caller's image index cache so that a control looks
// its file up once.
//
// Lookup of a name N: N itself (relative to the current folder), the
// executable's folder + "/../Resources/" + N, "Resources/" + N,
// "../Resources/" + N; then the same four for "../" + N, which is the name
// an image found that way is kept under. Slots are filled from 0 and never
// freed. Only regular files are opened; a file that failed to load is not
// read again until its size or modification time changes. Every draw places
// its source rectangle's top-left corner at the target's (the layer's handle
// does not move it), tints with the 2D layer's colour and uses its alpha,
// scale and rotation; a slot outside the cache, a free slot, a frame width
// of 0 or a cache that does not exist yet draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "draw2d.h"
#include "files.h"
#include "runtime.h"

// Image index cache values kept by the callers of the image controls.
constexpr int32_t ImageUnknown = -1;  // not looked up yet
constexpr int32_t ImageMissing = -2;  // looked up and not found

class TMImages {
 public:
  static constexpr int32_t kSlots = 256;

  TMImages();
  virtual ~TMImages() = default;

  int32_t MaxImages = kSlots - 1;  // last slot
  int32_t nCount = -1;             // last slot filled; -1 while empty
  std::array<int32_t, kSlots> nFWidth{};
  std::array<int32_t, kSlots> nImageRef{};  // -1 free, 1 loaded
  std::array<String, kSlots> strFile;       // name the image was asked for
  std::array<String, kSlots> strTrueFile;   // path it was read from
  std::array<TImage2DRef, kSlots> Image;
  std::array<int32_t, kSlots> time{};  // MilliSecs of the slot's last draw

  // Marks every slot free.
  virtual int32_t Init();
  // Out-of-range slots are ignored.
  virtual int32_t SetFrameWidth(int32_t slot, int32_t width);
  // Loads a PNG into the next slot; that slot, or -1 (not found, not a PNG,
  // too large for an image, no slot left).
  virtual int32_t SetImage(const String& name);
  // The slot holding name (case-sensitive), loading it when needed with the
  // given frame width (-1: the image's height); -1 when it cannot be loaded.
  virtual int32_t GetImage(const String& name, int32_t frameWidth);

  virtual int32_t draw(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot);
  virtual int32_t drawCenter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot);
  // The band from..to (fractions of the height) of a frame, drawn at the same
  // fraction of the target.
  virtual int32_t drawFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame, float from,
                                float to);
  // A frame, without the 2D origin.
  virtual int32_t drawFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame);
  // Source rectangle (sx, sy, sw, sh) of the image stretched to w by h; the
  // source point (hx, hy), relative to the rectangle, lands on (x, y); the 2D
  // origin is not added; a negative w or h mirrors. frame is the image's
  // platform frame, always 0 here.
  virtual int32_t MDrawSubImageRect(const TImage2DRef& image, float x, float y, float w, float h, float sx, float sy,
                                    float sw, float sh, float hx, float hy, int32_t frame);
  // The band from..to of a frame stretched over the whole target; a5 and a6
  // are not used.
  virtual int32_t drawCustomFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a5, int32_t a6, int32_t slot,
                                      int32_t frame, float from, float to);
  virtual int32_t drawCustomFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a5, int32_t a6, int32_t slot,
                                  int32_t frame);
  virtual int32_t drawCustom(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot);
  virtual int32_t drawFrameCenter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame);

 private:
  // The slot's image, or null when the slot is outside the cache or holds none.
  const TImage2DRef* Loaded(int32_t slot) const;
  // A source rectangle of a slot's image.
  struct Source {
    const TImage2DRef* image = nullptr;
    float x = 0, y = 0, w = 0, h = 0;
  };
  // The band from..to (fractions of the height) of a frame; false when it has
  // no pixels (no image, frame width 0, an empty band).
  bool FrameSource(int32_t slot, int32_t frame, float from, float to, Source& source) const;
  // Draws a source rectangle with the 2D origin and records the draw's time.
  void DrawSource(int32_t slot, const Source& source, float x, float y, float w, float h);
  // The whole image of a slot stretched to (x, y, w, h).
  void DrawWhole(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h);

  // Paths that failed to load: the stamp of the file that failed, and
  // whether it gave a pixel map (of which no image could be made).
  struct Failure {
    TFileStamp stamp;
    bool decoded = false;
  };
  std::map<String, Failure> failed_;
};

// Created by the first MGetImage; lives until the program ends.
extern std::unique_ptr<TMImages> Images;

// ---- module functions ----------------------------------------------------------
int32_t MGetImage(const String& name, int32_t frameWidth);
// Height of the slot's image (0 when there is none); with ImageUnknown it
// first looks up name + ".png".
int32_t MGetImageHeight(const String& name, int32_t slot);
int32_t MSetFrameWidth(int32_t slot, int32_t width);
int32_t MDrawImage(int32_t x, int32_t y, int32_t w, int32_t h, const String& name);
int32_t MDrawImageFrame(int32_t x, int32_t y, int32_t w, int32_t h, const String& name, int32_t frame);
int32_t MDrawImageFrameWidth(int32_t x, int32_t y, int32_t w, int32_t h, const String& name, int32_t frame,
                             int32_t frameWidth);
int32_t MDrawImageNum(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot);
int32_t MDrawImageNumFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame);
int32_t MDrawImageNumFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame, float from,
                               float to);
int32_t MDrawCustomImageNum(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot);
int32_t MDrawCustomImageNumFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a5, int32_t a6, int32_t slot,
                                 int32_t frame);
int32_t MDrawCustomImageNumFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a5, int32_t a6,
                                     int32_t slot, int32_t frame, float from, float to);
int32_t MDrawCImageNumFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t frame);

// ---- image controls: each returns the image index cache, updated -----------------
// The whole image stretched to the rectangle in white; with asIcon a square
// icon with a black copy 2 pixels below it (narrow: smaller inset).
int32_t MDrawImageControl(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                          int32_t asIcon, int32_t narrow);
int32_t MImage(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name);
int32_t MDrawImageControlFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                               int32_t frameWidth, int32_t frame);
// As MDrawImageControlFrame, in the current 2D colour.
int32_t MDrawImageControlFrameCol(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                                  int32_t frameWidth, int32_t frame);
int32_t MImageFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                    int32_t frameWidth, int32_t frame);
int32_t MImageFrameCol(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                       int32_t frameWidth, int32_t frame);
int32_t MImageFramePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cache, const String& name,
                        int32_t frameWidth, int32_t frame, float from, float to);

// Unit start-up; creates no cache.
int32_t InitMImageUnit();
