// Panel kit: the effects pedal.
#include "mpedal.h"

#include <algorithm>

#include "mgraphics.h"
#include "mimage.h"

namespace {

// Kept so that drawing a pedal makes no string.
const String& PedalStrip() {
  static const String name = u"pedal.png";
  return name;
}

constexpr int32_t kPedalFrameWidth = 180;

// The strip frame of a decal number above 0.
int32_t DecalFrame(int32_t decal) { return Sat(int64_t{decal} + 6); }

// The box in which every frame of a pedal is drawn.
struct PedalBox {
  int32_t x, y, w, h;
};

PedalBox BoxOf(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t fw = TruncToInt(static_cast<double>(h) / 5 * 3);
  const int32_t half = TruncToInt(fw * 0.5);
  return {TruncToInt(x + w * 0.5 - half + 2), TruncToInt(static_cast<double>(y) + 4),
          TruncToInt(static_cast<double>(fw) - 4), TruncToInt(static_cast<double>(h) - 8)};
}

void Frame(const PedalBox& b, int32_t frame) {
  MDrawImageFrameWidth(b.x, b.y, b.w, b.h, PedalStrip(), frame, kPedalFrameWidth);
}

// Frame numbers read from the effect tables.
struct TableFrames {
  int32_t body, overlay, decal;
};

bool InTable(const std::vector<int32_t>& table, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < table.size();
}

// False when an index has no table entry.
bool FramesFromTables(int32_t body, int32_t overlay, int32_t decal, TableFrames& f) {
  if (!InTable(FXBase, body) || !InTable(FXBase, overlay) || !InTable(FXDecal, decal)) return false;
  f.body = FXBase[body] & 1;
  f.overlay = ((FXBase[overlay] & 14) >> 1) + 2;
  f.decal = FXDecal[decal];  // above 0: frame decal + 6
  return true;
}

}  // namespace

int32_t MPedal(int32_t x, int32_t y, int32_t w, int32_t h, int32_t /*lit*/, int32_t selected, int32_t body,
               int32_t overlay, int32_t decal, int32_t colour, int32_t decalColour, const String& label) {
  if (selected != 0) {
    MSetCols(0, 0, 0, 30, 255, 255, 255, 70);
    MRoundFrame(x, y, w, h, 6, 6, 6, 6);
    const int32_t r = AppHL->GetRed(), g = AppHL->GetGreen(), b = AppHL->GetBlue();
    MSetCols(r, g, b, 100, r, g, b, 100);
    MRoundRect(x, y, w, h, 6, 6, 6, 6);
  }

  const PedalBox box = BoxOf(x, y, w, h);
  SetColor(200, 200, 200);
  SetTovaColor(colour, 1);
  SetAlpha(1);

  if (decalColour == -1) {
    if (decal > 0) {
      SetColor(255, 255, 255);
      Frame(box, DecalFrame(decal));
    } else {
      Frame(box, body);
      SetColor(255, 255, 255);
      Frame(box, overlay);
    }
  } else {
    // Indices without a table entry draw no pedal.
    TableFrames f;
    if (FramesFromTables(body, overlay, decal, f)) {
      Frame(box, f.body);
      if (f.decal > 0) {
        SetTovaColor(decalColour, 1);
        Frame(box, DecalFrame(f.decal));
      }
      SetColor(255, 255, 255);
      Frame(box, f.overlay);
    }
  }

  if (!label.empty()) {
    SetAlpha(1);
    MText(x, Sat(int64_t{y} + 1), w, h, 41 << ColorCodeShift, AlignCenter + AlignMiddle, label, selected);
    MText(x, y, w, h, 32 << ColorCodeShift, AlignCenter + AlignMiddle, label, selected);
  }
  return 0;
}
