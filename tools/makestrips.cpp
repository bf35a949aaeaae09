// Draws the panel kit's image strips and writes them with the library's PNG
// writer:  makestrips <output folder>
//
//   pedal.png      15 frames of 180 x 300: bodies 0-1 (light, for tinting),
//                  overlays 2-6 (knobs, switches, lamp in their own colours),
//                  decals 7-14 (light symbols, for tinting)
//   fxrouting.png  10 frames of 117 x 117, one effect-routing diagram each
//   ergo.png       1457 x 1552: a front figure in (0, 0)-(1034, 1551) and a
//                  side figure in (1036, 0)-(1456, 1551)
//
// Shapes are signed-distance functions sampled at pixel centres, so every
// pixel is either fully covered (alpha 255) or empty (alpha 0). Each frame
// keeps a transparent margin so that filtered drawing does not bleed into
// its neighbours, and strokes are thick enough to stay visible when the
// kit draws the frames at a third of their size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image.h"
#include "runtime.h"

namespace {

struct Rgb {
  int r, g, b;
};

struct Pt {
  float x, y;
};

// Signed distance in pixels: negative inside, positive outside.
using Sdf = std::function<float(float, float)>;
// Colour of a point inside a shape.
using Paint = std::function<Rgb(float, float)>;

// ---- shapes ------------------------------------------------------------------

Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// Close to a true distance near the outline, which is all the painting needs.
Sdf Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
  };
}

float SegmentDistance(float x, float y, Pt a, Pt b) {
  const float vx = b.x - a.x, vy = b.y - a.y;
  const float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(x - (a.x + t * vx), y - (a.y + t * vy));
}

// A thick line with round ends.
Sdf Capsule(Pt a, Pt b, float r) {
  return [=](float x, float y) { return SegmentDistance(x, y, a, b) - r; };
}

Sdf Polyline(std::vector<Pt> pts, float r) {
  return [=](float x, float y) {
    float d = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(x, y, pts[i], pts[i + 1]));
    return d - r;
  };
}

Sdf RoundBox(float x0, float y0, float w, float h, float r) {
  return [=](float x, float y) {
    const float cx = x0 + w * 0.5f, cy = y0 + h * 0.5f;
    const float qx = std::fabs(x - cx) - (w * 0.5f - r), qy = std::fabs(y - cy) - (h * 0.5f - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

// A closed polygon (even-odd rule), grown by `round` pixels for soft corners.
Sdf Polygon(std::vector<Pt> pts, float round = 0) {
  return [=](float x, float y) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      d = std::min(d, SegmentDistance(x, y, pts[j], pts[i]));
      if ((pts[i].y > y) != (pts[j].y > y) &&
          x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        inside = !inside;
    }
    return (inside ? -d : d) - round;
  };
}

Sdf Union(std::vector<Sdf> parts) {
  return [=](float x, float y) {
    float d = 1e9f;
    for (const Sdf& p : parts) d = std::min(d, p(x, y));
    return d;
  };
}

// A band of the given half-width around a shape's outline.
Sdf Outline(Sdf a, float halfWidth) {
  return [=](float x, float y) { return std::fabs(a(x, y)) - halfWidth; };
}

// ---- paints ------------------------------------------------------------------

Paint Solid(Rgb c) {
  return [=](float, float) { return c; };
}

// From `top` at y0 to `bottom` at y1.
Paint VGradient(Rgb top, Rgb bottom, float y0, float y1) {
  return [=](float, float y) {
    const float t = std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f);
    return Rgb{static_cast<int>(top.r + (bottom.r - top.r) * t), static_cast<int>(top.g + (bottom.g - top.g) * t),
               static_cast<int>(top.b + (bottom.b - top.b) * t)};
  };
}

// Lit from the top left: lighter towards (cx - r, cy - r).
Paint Dome(Rgb c, float cx, float cy, float r, int lift) {
  return [=](float x, float y) {
    const float d = std::hypot(x - (cx - r * 0.45f), y - (cy - r * 0.45f)) / (r * 1.6f);
    const int k = static_cast<int>(lift * (1.0f - std::clamp(d, 0.0f, 1.0f)));
    return Rgb{c.r + k, c.g + k, c.b + k};
  };
}

// ---- canvas ------------------------------------------------------------------

struct Box {
  int x, y, w, h;
};

class Canvas {
 public:
  Canvas(int32_t width, int32_t height) : map_(CreatePixmap(width, height, PixelFormat::RGBA8888)) {}

  bool Ok() const { return map_ != nullptr; }
  const TPixmap& Map() const { return *map_; }

  // Frame `index` of a strip of frames `fw` by `fh`, less a margin.
  static Box Frame(int index, int fw, int fh, int margin) {
    return {index * fw + margin, margin, fw - 2 * margin, fh - 2 * margin};
  }

  // Paints the pixels of `clip` whose centres lie inside `shape`; shape and
  // paint see coordinates relative to (ox, oy). Pixels within `edge` of the
  // outline take `edgeColour`.
  void Fill(const Box& clip, float ox, float oy, const Sdf& shape, const Paint& paint, float edge = 0,
            Rgb edgeColour = {0, 0, 0}) {
    const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
    const int x1 = std::min(clip.x + clip.w, map_->width), y1 = std::min(clip.y + clip.h, map_->height);
    for (int py = y0; py < y1; ++py) {
      for (int px = x0; px < x1; ++px) {
        const float x = px + 0.5f - ox, y = py + 0.5f - oy;
        const float d = shape(x, y);
        if (d > 0) continue;
        const Rgb c = d > -edge ? edgeColour : paint(x, y);
        uint8_t* p = map_->At(px, py);
        p[0] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
        p[3] = 255;
      }
    }
  }

 private:
  PixmapRef map_;
};

// A strip frame: fills in frame-local coordinates, clipped to the frame less its margin.
struct FrameDraw {
  Canvas& canvas;
  Box clip;
  float ox, oy;
  void Fill(const Sdf& shape, const Paint& paint, float edge = 0, Rgb edgeColour = {0, 0, 0}) {
    canvas.Fill(clip, ox, oy, shape, paint, edge, edgeColour);
  }
  void Fill(const Sdf& shape, Rgb colour, float edge = 0, Rgb edgeColour = {0, 0, 0}) {
    Fill(shape, Solid(colour), edge, edgeColour);
  }
};

FrameDraw StripFrame(Canvas& canvas, int index, int fw, int fh, int margin) {
  const Box b = Canvas::Frame(index, fw, fh, margin);
  return {canvas, b, static_cast<float>(index * fw), 0.0f};
}

// ---- pedal.png ---------------------------------------------------------------

constexpr int kPedalW = 180, kPedalH = 300, kPedalFrames = 15, kPedalMargin = 6;

const Rgb kEdgeGrey{120, 120, 120};
const Rgb kKnobDark{34, 34, 38};
const Rgb kChromeEdge{60, 60, 64};

// The pedal's box within its frame: x 12-168, y 12-288.
void PedalBody0(FrameDraw f) {
  f.Fill(RoundBox(12, 12, 156, 276, 18), VGradient({255, 255, 255}, {214, 214, 214}, 12, 288), 7, kEdgeGrey);
  // Bevel line and four screws.
  f.Fill(Outline(RoundBox(24, 24, 132, 252, 10), 2), Rgb{196, 196, 196});
  for (Pt s : {Pt{30, 30}, Pt{150, 30}, Pt{30, 270}, Pt{150, 270}})
    f.Fill(Circle(s.x, s.y, 7), Rgb{232, 232, 232}, 3, Rgb{140, 140, 140});
}

// Chamfered top, ribbed foot plate.
void PedalBody1(FrameDraw f) {
  const Sdf body = Polygon({{52, 14}, {128, 14}, {166, 52}, {166, 286}, {14, 286}, {14, 52}}, 2);
  f.Fill(body, VGradient({248, 248, 248}, {222, 222, 222}, 14, 286), 7, kEdgeGrey);
  f.Fill(RoundBox(24, 196, 132, 82, 8), Rgb{206, 206, 206}, 4, Rgb{150, 150, 150});
  for (int i = 0; i < 4; ++i) f.Fill(RoundBox(34, 208 + i * 17.0f, 112, 6, 3), Rgb{160, 160, 160});
}

void Knob(FrameDraw& f, float cx, float cy, float r, float pointerDeg) {
  f.Fill(Circle(cx, cy + 3, r), Rgb{90, 90, 90});  // shadow below
  f.Fill(Circle(cx, cy, r), Dome(kKnobDark, cx, cy, r, 60), 3, Rgb{10, 10, 10});
  const float a = static_cast<float>(pointerDeg * 3.14159265 / 180.0);
  const Pt tip{cx + std::sin(a) * (r - 5), cy - std::cos(a) * (r - 5)};
  f.Fill(Capsule({cx + std::sin(a) * r * 0.2f, cy - std::cos(a) * r * 0.2f}, tip, std::max(3.0f, r * 0.14f)),
         Rgb{250, 250, 250});
}

void FootSwitch(FrameDraw& f, float cx, float cy, float r) {
  f.Fill(Circle(cx, cy, r + 6), Rgb{150, 150, 154}, 4, kChromeEdge);  // nut
  f.Fill(Circle(cx, cy, r), Dome({170, 170, 176}, cx, cy, r, 80), 4, kChromeEdge);
}

void Lamp(FrameDraw& f, float cx, float cy) {
  f.Fill(Circle(cx, cy, 9), Dome({200, 20, 20}, cx, cy, 9, 55), 3, Rgb{70, 0, 0});
}

void Toggle(FrameDraw& f, float cx, float cy) {
  f.Fill(Circle(cx, cy, 11), Rgb{160, 160, 166}, 3, kChromeEdge);
  f.Fill(Capsule({cx, cy}, {cx + 7, cy - 22}, 5), Rgb{225, 225, 230}, 2, kChromeEdge);
}

// Overlays keep the middle band (y 120-200) free for the decal and label.
void PedalOverlay(FrameDraw f, int kind) {
  switch (kind) {
    case 0:  // two knobs
      Knob(f, 55, 72, 22, -40);
      Knob(f, 125, 72, 22, 50);
      Lamp(f, 90, 36);
      FootSwitch(f, 90, 244, 20);
      break;
    case 1:  // three knobs in a row
      Knob(f, 44, 72, 17, -60);
      Knob(f, 90, 72, 17, 0);
      Knob(f, 136, 72, 17, 60);
      Lamp(f, 90, 34);
      FootSwitch(f, 90, 244, 20);
      break;
    case 2:  // one big knob, lamp at the side
      Knob(f, 90, 78, 36, 30);
      Lamp(f, 148, 34);
      FootSwitch(f, 90, 244, 20);
      break;
    case 3:  // four knobs
      Knob(f, 55, 50, 16, -30);
      Knob(f, 125, 50, 16, 30);
      Knob(f, 55, 98, 16, 90);
      Knob(f, 125, 98, 16, -90);
      Lamp(f, 90, 74);
      FootSwitch(f, 90, 244, 20);
      break;
    default:  // two knobs, toggle switch, two foot switches
      Knob(f, 48, 70, 19, -45);
      Knob(f, 132, 70, 19, 45);
      Toggle(f, 90, 80);
      Lamp(f, 55, 214);
      Lamp(f, 125, 214);
      FootSwitch(f, 55, 250, 15);
      FootSwitch(f, 125, 250, 15);
      break;
  }
}

// Decals are light symbols centred at (90, 160), about 110 by 76.
void PedalDecal(FrameDraw f, int kind) {
  const Rgb fill{246, 246, 246}, edge{110, 110, 110};
  const float e = 5;
  switch (kind) {
    case 0:  // lightning bolt
      f.Fill(Polygon({{100, 118}, {58, 166}, {86, 166}, {72, 204}, {122, 148}, {94, 148}, {112, 118}}, 2), fill, e,
             edge);
      break;
    case 1: {  // sine wave
      std::vector<Pt> pts;
      for (int i = 0; i <= 40; ++i) {
        const float t = i / 40.0f;
        pts.push_back({38 + 104 * t, 160 - 28 * static_cast<float>(std::sin(t * 2 * 3.14159265 * 1.5))});
      }
      f.Fill(Polyline(pts, 9), fill, e, edge);
      break;
    }
    case 2: {  // five-pointed star
      std::vector<Pt> pts;
      for (int i = 0; i < 10; ++i) {
        const double a = i * 3.14159265 / 5;
        const float r = (i % 2) ? 18.0f : 44.0f;
        pts.push_back({90 + r * static_cast<float>(std::sin(a)), 164 - r * static_cast<float>(std::cos(a))});
      }
      f.Fill(Polygon(pts, 1), fill, e, edge);
      break;
    }
    case 3:  // echo dots, fading away
      f.Fill(Circle(52, 160, 22), fill, e, edge);
      f.Fill(Circle(98, 160, 16), fill, e, edge);
      f.Fill(Circle(134, 160, 11), fill, e, edge);
      break;
    case 4:  // rings (space)
      f.Fill(Circle(90, 160, 12), fill, e, edge);
      f.Fill(Outline(Circle(90, 160, 26), 6), fill, 4, edge);
      f.Fill(Outline(Circle(90, 160, 42), 6), fill, 4, edge);
      break;
    case 5:  // two arrows pressing inwards
      f.Fill(Polygon({{34, 130}, {80, 160}, {34, 190}}, 2), fill, e, edge);
      f.Fill(Polygon({{146, 130}, {100, 160}, {146, 190}}, 2), fill, e, edge);
      break;
    case 6:  // saw tooth
      f.Fill(Polyline({{36, 186}, {70, 134}, {70, 186}, {106, 134}, {106, 186}, {142, 134}, {142, 186}}, 7), fill, e,
             edge);
      break;
    default:  // heart
      f.Fill(Union({Circle(72, 146, 22), Circle(108, 146, 22), Polygon({{51, 154}, {90, 128}, {129, 154}, {90, 200}}, 2)}), fill,
             e, edge);
      break;
  }
}

bool MakePedal(const String& path) {
  Canvas c(kPedalW * kPedalFrames, kPedalH);
  if (!c.Ok()) return false;
  const auto frame = [&](int i) { return StripFrame(c, i, kPedalW, kPedalH, kPedalMargin); };
  PedalBody0(frame(0));
  PedalBody1(frame(1));
  for (int i = 2; i <= 6; ++i) PedalOverlay(frame(i), i - 2);
  for (int i = 7; i < kPedalFrames; ++i) PedalDecal(frame(i), i - 7);
  return SavePixmapPNG(c.Map(), path);
}

// ---- fxrouting.png -----------------------------------------------------------

constexpr int kRouteSize = 117, kRouteFrames = 10, kRouteMargin = 5;

const Rgb kWire{46, 46, 50};
const Rgb kBlockA{242, 152, 40}, kBlockB{40, 182, 172}, kBlockC{156, 104, 224};

void Wire(FrameDraw& f, std::vector<Pt> pts) { f.Fill(Polyline(std::move(pts), 3), kWire); }

void Block(FrameDraw& f, float cx, float cy, Rgb colour, float size = 26) {
  f.Fill(RoundBox(cx - size / 2, cy - size / 2, size, size, 5), colour, 3.5f, kWire);
}

void Input(FrameDraw& f, float y) { f.Fill(Circle(13, y, 7), kWire); }

void Output(FrameDraw& f, float y) { f.Fill(Polygon({{94, y - 10}, {110, y}, {94, y + 10}}, 1), kWire); }

// A split or merge point.
void Node(FrameDraw& f, float x, float y) { f.Fill(Circle(x, y, 5.5f), kWire); }

void Routing(FrameDraw f, int kind) {
  const float mid = 58.5f, top = 33, bottom = 84;
  switch (kind) {
    case 0:  // A then B
      Wire(f, {{13, mid}, {100, mid}});
      Input(f, mid);
      Block(f, 40, mid, kBlockA);
      Block(f, 75, mid, kBlockB);
      Output(f, mid);
      break;
    case 1:  // A then B then C
      Wire(f, {{13, mid}, {100, mid}});
      Input(f, mid);
      Block(f, 33, mid, kBlockA, 20);
      Block(f, 58, mid, kBlockB, 20);
      Block(f, 83, mid, kBlockC, 20);
      Output(f, mid);
      break;
    case 2:  // A beside B
      Wire(f, {{13, mid}, {26, mid}, {26, top}, {88, top}, {88, mid}, {100, mid}});
      Wire(f, {{26, mid}, {26, bottom}, {88, bottom}, {88, mid}});
      Input(f, mid);
      Node(f, 26, mid);
      Node(f, 88, mid);
      Block(f, 57, top, kBlockA);
      Block(f, 57, bottom, kBlockB);
      Output(f, mid);
      break;
    case 3:  // A, B and C side by side
      Wire(f, {{13, mid}, {100, mid}});
      Wire(f, {{26, 24}, {26, 93}});
      Wire(f, {{88, 24}, {88, 93}});
      Wire(f, {{26, 24}, {88, 24}});
      Wire(f, {{26, 93}, {88, 93}});
      Input(f, mid);
      Block(f, 57, 24, kBlockA, 20);
      Block(f, 57, mid, kBlockB, 20);
      Block(f, 57, 93, kBlockC, 20);
      Output(f, mid);
      break;
    case 4:  // A, then B beside C
      Wire(f, {{13, mid}, {50, mid}});
      Wire(f, {{50, top}, {50, bottom}});
      Wire(f, {{50, top}, {94, top}, {94, bottom}, {50, bottom}});
      Wire(f, {{94, mid}, {100, mid}});
      Input(f, mid);
      Block(f, 30, mid, kBlockA, 22);
      Node(f, 50, mid);
      Block(f, 72, top, kBlockB, 22);
      Block(f, 72, bottom, kBlockC, 22);
      Output(f, mid);
      break;
    case 5:  // A beside B, then C
      Wire(f, {{13, mid}, {22, mid}});
      Wire(f, {{22, top}, {22, bottom}});
      Wire(f, {{22, top}, {64, top}, {64, bottom}, {22, bottom}});
      Wire(f, {{64, mid}, {100, mid}});
      Input(f, mid);
      Block(f, 43, top, kBlockA, 22);
      Block(f, 43, bottom, kBlockB, 22);
      Node(f, 64, mid);
      Block(f, 84, mid, kBlockC, 22);
      Output(f, mid);
      break;
    case 6:  // A beside B-then-C
      Wire(f, {{13, mid}, {22, mid}});
      Wire(f, {{22, top}, {22, bottom}});
      Wire(f, {{22, top}, {94, top}, {94, bottom}, {22, bottom}});
      Wire(f, {{94, mid}, {100, mid}});
      Input(f, mid);
      Block(f, 58, top, kBlockA, 22);
      Block(f, 44, bottom, kBlockB, 22);
      Block(f, 72, bottom, kBlockC, 22);
      Output(f, mid);
      break;
    case 7:  // A then B with a feedback loop
      Wire(f, {{13, 70}, {100, 70}});
      Wire(f, {{88, 70}, {88, 26}, {26, 26}, {26, 70}});
      f.Fill(Polygon({{26, 52}, {17, 38}, {35, 38}}, 1), kWire);  // arrow back into the chain
      Input(f, 70);
      Block(f, 45, 70, kBlockA);
      Block(f, 72, 70, kBlockB);
      Output(f, 70);
      break;
    case 8:  // dry path beside A (wet)
      Wire(f, {{13, mid}, {26, mid}, {26, top}, {88, top}, {88, mid}, {100, mid}});
      Wire(f, {{26, mid}, {26, bottom}, {88, bottom}, {88, mid}});
      Input(f, mid);
      Node(f, 26, mid);
      Node(f, 88, mid);
      Block(f, 57, bottom, kBlockA);
      Output(f, mid);
      break;
    default:  // two separate chains: A on one side, B on the other
      Wire(f, {{13, top}, {100, top}});
      Wire(f, {{13, bottom}, {100, bottom}});
      Input(f, top);
      Input(f, bottom);
      Block(f, 57, top, kBlockA);
      Block(f, 57, bottom, kBlockB);
      Output(f, top);
      Output(f, bottom);
      break;
  }
}

bool MakeRouting(const String& path) {
  Canvas c(kRouteSize * kRouteFrames, kRouteSize);
  if (!c.Ok()) return false;
  for (int i = 0; i < kRouteFrames; ++i) Routing(StripFrame(c, i, kRouteSize, kRouteSize, kRouteMargin), i);
  return SavePixmapPNG(c.Map(), path);
}

// ---- ergo.png ----------------------------------------------------------------

constexpr int kErgoW = 1457, kErgoH = 1552;
constexpr int kFrontW = 1035;  // front part: x 0-1034; x 1035 stays empty
constexpr int kSideX = 1036;   // side part: x 1036-1456
constexpr int kErgoMargin = 8;

const Rgb kSkinEdge{112, 112, 112}, kJoint{150, 150, 150};
constexpr float kErgoEdge = 14;

Sdf Mirror(Sdf a, float axis) {
  return [=](float x, float y) { return std::min(a(x, y), a(2 * axis - x, y)); };
}

void FrontFigure(FrameDraw f) {
  const float c = 517;
  const Sdf half = Union({
      Capsule({c - 70, 290}, {c, 290}, 46),                                                          // shoulder
      Polygon({{c - 120, 280}, {c, 280}, {c, 770}, {c - 106, 770}, {c - 80, 640}, {c - 96, 520}}, 22),  // trunk
      Capsule({c - 140, 305}, {c - 180, 560}, 42),                                                   // upper arm
      Capsule({c - 180, 560}, {c - 200, 800}, 35),                                                   // forearm
      Ellipse(c - 205, 862, 33, 60),                                                                 // hand
      Capsule({c - 60, 780}, {c - 68, 1130}, 62),                                                    // thigh
      Capsule({c - 68, 1130}, {c - 74, 1440}, 44),                                                   // shin
      Ellipse(c - 84, 1494, 58, 34),                                                                 // foot
  });
  const Sdf body = Union({Mirror(half, c), Ellipse(c, 120, 80, 102), Capsule({c, 190}, {c, 260}, 40)});
  f.Fill(body, VGradient({244, 244, 244}, {222, 222, 222}, 0, kErgoH), kErgoEdge, kSkinEdge);
  // Joint marks: shoulders, elbows, wrists, hips, knees, ankles.
  for (float side : {-1.0f, 1.0f}) {
    for (Pt j : {Pt{140, 305}, Pt{180, 560}, Pt{200, 800}, Pt{66, 800}, Pt{68, 1130}, Pt{74, 1440}})
      f.Fill(Outline(Circle(c + side * j.x, j.y, 16), 5), kJoint);
  }
  f.Fill(Outline(Circle(c, 120, 14), 5), kJoint);  // eye line centre
  f.Fill(Capsule({c - 40, 120}, {c + 40, 120}, 4), kJoint);
}

void SideFigure(FrameDraw f) {
  // Facing +x; local x 0-420.
  const Sdf trunk = Union({
      Ellipse(215, 118, 86, 102),                  // head
      Ellipse(300, 132, 16, 22),                   // nose
      Capsule({196, 200}, {204, 262}, 38),         // neck
      Polygon({{182, 250}, {150, 300}, {138, 450}, {156, 600}, {126, 720}, {148, 820}, {250, 810},
               {276, 640}, {290, 470}, {290, 350}, {238, 255}},
              20),                                // trunk
      Capsule({196, 770}, {212, 1130}, 62),        // thigh
      Capsule({212, 1130}, {198, 1440}, 44),       // shin
      Capsule({170, 1498}, {292, 1504}, 30),       // foot, toes forward
  });
  f.Fill(trunk, VGradient({244, 244, 244}, {222, 222, 222}, 0, kErgoH), kErgoEdge, kSkinEdge);
  const Sdf arm = Union({
      Capsule({208, 300}, {200, 560}, 36),  // upper arm
      Capsule({200, 560}, {226, 790}, 30),  // forearm
      Ellipse(230, 852, 25, 52),            // hand
  });
  f.Fill(arm, VGradient({250, 250, 250}, {230, 230, 230}, 0, kErgoH), kErgoEdge, kSkinEdge);
  for (Pt j : {Pt{208, 300}, Pt{200, 560}, Pt{226, 790}, Pt{196, 770}, Pt{212, 1130}, Pt{198, 1440}})
    f.Fill(Outline(Circle(j.x, j.y, 16), 5), kJoint);
  f.Fill(Circle(262, 104, 9), kJoint);  // eye
}

bool MakeErgo(const String& path) {
  Canvas c(kErgoW, kErgoH);
  if (!c.Ok()) return false;
  FrontFigure({c, {kErgoMargin, kErgoMargin, kFrontW - 2 * kErgoMargin, kErgoH - 2 * kErgoMargin}, 0, 0});
  SideFigure({c,
              {kSideX + kErgoMargin, kErgoMargin, kErgoW - kSideX - 2 * kErgoMargin, kErgoH - 2 * kErgoMargin},
              static_cast<float>(kSideX),
              0});
  return SavePixmapPNG(c.Map(), path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makestrips <output folder>\n");
    return 2;
  }
  const String dir = FromSystemName(argv[1]);
  bool ok = true;
  const auto make = [&](bool (*maker)(const String&), const char* name) {
    if (!maker(dir + FromUtf8(name))) {
      std::fprintf(stderr, "makestrips: cannot write %s%s\n", argv[1], name);
      ok = false;
    }
  };
  make(MakePedal, "/pedal.png");
  make(MakeRouting, "/fxrouting.png");
  make(MakeErgo, "/ergo.png");
  return ok ? 0 : 1;
}
