// The 2D layer's recording as short text lines, for tests that compare what
// a drawer sent with a table:
//   begin polygon | end | color r g b a (colorb, colorf) | vi x y | vf x y | enable texture |
//   disable smooth | linewidth w                              (raw GL calls)
//   line x1 y1 x2 y2 [nolast] @r,g,b a | rect x y w h @r,g,b a |
//   plot x y @r,g,b a | text x y "..." @r,g,b a s sx,sy        (layer draws)
// Numbers are written with up to 9 significant digits.
#pragma once

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "draw2d.h"

namespace draw2dlog {

inline std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

inline std::string Nums(const std::vector<float>& args) {
  std::string s;
  for (float a : args) s += " " + Num(a);
  return s;
}

inline std::string Cap(float cap) {
  const auto c = static_cast<uint32_t>(cap);
  if (c == GL_TEXTURE_2D) return "texture";
  if (c == GL_LINE_SMOOTH) return "smooth";
  if (c == GL_BLEND) return "blend";
  return Num(cap);
}

inline std::string Mode(float mode) {
  switch (static_cast<uint32_t>(mode)) {
    case GL_POLYGON: return "polygon";
    case GL_LINE_STRIP: return "linestrip";
    case GL_LINES: return "lines";
    case GL_TRIANGLES: return "triangles";
    case GL_QUADS: return "quads";
    default: return Num(mode);
  }
}

inline std::string State(const Draw2DOp& op) {
  return " @" + std::to_string(op.r) + "," + std::to_string(op.g) + "," + std::to_string(op.b) + " a" + Num(op.alpha);
}

inline std::string Line(const Draw2DOp& op) {
  switch (op.kind) {
    case Draw2DKind::GLBegin: return "begin " + Mode(op.args.at(0));
    case Draw2DKind::GLEnd: return "end";
    case Draw2DKind::GLColor4ub: return "color" + Nums(op.args);
    case Draw2DKind::GLColor4b: return "colorb" + Nums(op.args);
    case Draw2DKind::GLColor4f: return "colorf" + Nums(op.args);
    case Draw2DKind::GLVertex2i: return "vi" + Nums(op.args);
    case Draw2DKind::GLVertex2f: return "vf" + Nums(op.args);
    case Draw2DKind::GLEnable: return "enable " + Cap(op.args.at(0));
    case Draw2DKind::GLDisable: return "disable " + Cap(op.args.at(0));
    case Draw2DKind::GLLineWidth: return "linewidth" + Nums(op.args);
    case Draw2DKind::Plot: return "plot" + Nums(op.args) + State(op);
    case Draw2DKind::Line: return "line" + Nums(op.args) + (op.lastPixel ? "" : " nolast") + State(op);
    case Draw2DKind::Rect: return "rect" + Nums(op.args) + State(op);
    case Draw2DKind::Text:
      return "text" + Nums(op.args) + " \"" + Utf8(op.text) + "\"" + State(op) + " s" + Num(op.scaleX) + "," +
             Num(op.scaleY);
    case Draw2DKind::Image: return "image" + Nums(op.args) + State(op);
    case Draw2DKind::ImageRect: return "imagerect" + Nums(op.args) + State(op);
    case Draw2DKind::SubImageRect: return "subimage" + Nums(op.args) + State(op);
  }
  return "?";
}

// The whole log as lines.
inline std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  for (const Draw2DOp& op : Draw2DLog()) lines.push_back(Line(op));
  return lines;
}

// Records what f draws and gives it back as lines; the log starts empty.
template <typename F>
std::vector<std::string> Record(F f) {
  Draw2DRecord(true);
  ClearDraw2DLog();
  f();
  std::vector<std::string> lines = Lines();
  Draw2DRecord(false);
  return lines;
}

}  // namespace draw2dlog
