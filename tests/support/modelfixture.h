// Models made directly in the store's arrays for renderer tests, and the
// recording stream with a fixed animation clock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "modeldefine.h"
#include "modelgl.h"
#include "models.h"
#include "runtime.h"
#include "vertexstream.h"

namespace modelfixture {

struct Geometry {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<int32_t, 3>> faces;  // corners counted from the model's first vertex
};

// Ranges far above what the built-in models use.
inline int32_t& NextVertex() {
  static int32_t next = 12000;
  return next;
}
inline int32_t& NextFace() {
  static int32_t next = 6000;
  return next;
}

// An object model in slot with every corner in palette colour col.
inline TModel& MakeObject(int32_t slot, const Geometry& geo, int32_t col) {
  Models[slot] = std::make_unique<TModel>();
  TModel& m = *Models[slot];
  m.nType = ModelObject;
  for (auto& a : m.AnimModel) a = TAnim();
  m.VertexStart = NextVertex();
  for (const auto& v : geo.vertices) {
    TVertexSel& s = Vertexes[NextVertex()++];
    s.x = v[0], s.y = v[1], s.z = v[2];
  }
  m.VertexEnd = NextVertex() - 1;
  m.FaceStart = NextFace();
  for (const auto& f : geo.faces) {
    TFaceVertex& fv = FaceVerts[NextFace()];
    fv.v1 = m.VertexStart + f[0];
    fv.v2 = m.VertexStart + f[1];
    fv.v3 = m.VertexStart + f[2];
    FaceCols[NextFace()] = TFaceColor{col, col, col};
    ++NextFace();
  }
  m.FaceEnd = NextFace() - 1;
  return m;
}

// One triangle, counter-clockwise as sent (z negated) when seen from +z.
inline Geometry Triangle(float x0, float y0, float x1, float y1, float x2, float y2, float z = 0) {
  return Geometry{{{x0, y0, -z}, {x1, y1, -z}, {x2, y2, -z}}, {{0, 1, 2}}};
}

// A group model in slot; its entries are set by the caller.
inline TModel& MakeGroup(int32_t slot) {
  Models[slot] = std::make_unique<TModel>();
  TModel& m = *Models[slot];
  m.nType = ModelGroup;
  m.VertexStart = 0;
  m.VertexEnd = -1;
  m.FaceStart = 0;
  m.FaceEnd = -1;
  return m;
}

// A plain instance of an object model: no turn, unit scale, no offset.
inline TGroup Instance(int32_t model) {
  TGroup g;
  g.Model = model;
  for (auto& a : g.AnimGroup) a = TAnim();
  g.Scale = TVertex(1, 1, 1);
  g.Rotate = TVertex(0, 0, 0);
  g.BRotate = TVertex(0, 0, 0);
  g.Move = TVertex(0, 0, 0);
  return g;
}

inline int32_t& Clock() {
  static int32_t now = 0;
  return now;
}

// Store started, recording stream, animation time t.
inline void Start(int32_t t = 0) {
  InitModelsUnit();
  GlobalTime = 0;
  Clock() = t;
  SetClockHook([] { return Clock(); });
  VStream().SetMode(VertexStream::kRecord);
  VStream().ClearEvents();
}

inline std::vector<VertexStream::Vertex> Vertices() {
  std::vector<VertexStream::Vertex> out;
  for (const auto& e : VStream().Events())
    if (e.kind == VertexStream::Event::kVertex) out.push_back(e.v);
  return out;
}

inline int CountEvents(VertexStream::Event::Kind kind) {
  int n = 0;
  for (const auto& e : VStream().Events()) n += e.kind == kind;
  return n;
}

}  // namespace modelfixture
