// Small models placed directly in the store's arrays for the editor tests,
// and a snapshot of the arrays the editor operations write.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "modeldefine.h"

// Field-wise equality of the store records, for comparing arrays.
inline bool operator==(const TVertexSel& a, const TVertexSel& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.sel == b.sel && a.sel2 == b.sel2 && a.weight == b.weight &&
         a.xtra == b.xtra;
}
inline bool operator==(const TVertex& a, const TVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(const TFaceVertex& a, const TFaceVertex& b) {
  return a.v1 == b.v1 && a.v2 == b.v2 && a.v3 == b.v3;
}
inline bool operator==(const TFaceColor& a, const TFaceColor& b) {
  return a.col1 == b.col1 && a.col2 == b.col2 && a.col3 == b.col3;
}
inline bool operator==(const TRGBAColor& a, const TRGBAColor& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

namespace editfixture {

// Where the tests place their model: its slot, first vertex and first face.
constexpr int32_t kSlot = 7;
constexpr int32_t kV = 100;
constexpr int32_t kF = 50;

struct Mesh {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<int32_t, 3>> faces;  // corners counted from the model's first vertex
};

// An object model in slot whose vertices start at firstVertex and faces at
// firstFace; every corner takes palette entry col. FaceVisible is 1, as the
// builder leaves it.
inline TModel& MakeObject(int32_t slot, int32_t firstVertex, int32_t firstFace, const Mesh& mesh, int32_t col = 0) {
  Models[slot] = std::make_unique<TModel>();
  TModel& m = *Models[slot];
  m.nType = ModelObject;
  m.VertexStart = firstVertex;
  m.VertexEnd = firstVertex + static_cast<int32_t>(mesh.vertices.size()) - 1;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    TVertexSel& s = Vertexes[firstVertex + i];
    s = TVertexSel();
    s.x = mesh.vertices[i][0], s.y = mesh.vertices[i][1], s.z = mesh.vertices[i][2];
  }
  m.FaceStart = firstFace;
  m.FaceEnd = firstFace + static_cast<int32_t>(mesh.faces.size()) - 1;
  for (size_t j = 0; j < mesh.faces.size(); ++j) {
    const int32_t f = firstFace + static_cast<int32_t>(j);
    FaceVerts[f] = TFaceVertex();
    FaceVerts[f].v1 = firstVertex + mesh.faces[j][0];
    FaceVerts[f].v2 = firstVertex + mesh.faces[j][1];
    FaceVerts[f].v3 = firstVertex + mesh.faces[j][2];
    FaceSelect[f] = TFaceVertex();
    FaceVisible[f] = 1;
    FaceCols[f] = TFaceColor{col, col, col};
  }
  if (FaceCount < m.FaceEnd + 1) FaceCount = m.FaceEnd + 1;
  if (ObjectCount < slot + 1) ObjectCount = slot + 1;
  return m;
}

// The editor's selection fixture: a unit square of two faces sharing the
// vertices 0 and 2, a hidden face (1, 4, 2) whose vertex 4 lies on no
// visible face, and a vertex 5 that no face uses.
//
//   3 ---- 2
//   | f1 / | .   f2 (hidden)
//   |  / f0|   .
//   0 ---- 1 --- 4        5 at (5, 5, 5)
inline Mesh SelectionMesh() {
  return Mesh{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {5, 5, 5}}, {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}}};
}

// What the editor operations can change, over the first vertices and faces
// of the store (where the fixtures live) and the whole palette.
constexpr size_t kSnapshotVertices = 400;
constexpr size_t kSnapshotFaces = 200;

template <class T>
std::vector<T> Head(const std::vector<T>& v, size_t n) {
  return std::vector<T>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

struct Snapshot {
  std::vector<TVertexSel> vertexes, uvertexes;
  std::vector<TVertex> tvertexes, avertexes;
  std::vector<TFaceVertex> faceSelect;
  std::vector<int32_t> faceVisible;
  std::vector<TFaceColor> faceCols, ufaceCols;
  std::vector<TRGBAColor> colors;
  std::vector<int32_t> colorInUse;
  int32_t colorCount, undoModel, undoColModel, vertexSelect;

  static Snapshot Take() {
    const size_t nv = kSnapshotVertices, nf = kSnapshotFaces;
    return Snapshot{Head(Vertexes, nv),   Head(UVertexes, nv), Head(TVertexes, nv),  Head(AVertexes, nv),
                    Head(FaceSelect, nf), Head(FaceVisible, nf), Head(FaceCols, nf), Head(UFaceCols, nf),
                    Colors,               ColorInUse,            ColorCount,         CurrentUndoModel,
                    CurrentUndoColModel,  VertexSelect};
  }
};

inline bool operator==(const Snapshot& a, const Snapshot& b) {
  return a.vertexes == b.vertexes && a.uvertexes == b.uvertexes && a.ufaceCols == b.ufaceCols &&
         a.tvertexes == b.tvertexes && a.avertexes == b.avertexes &&
         a.faceSelect == b.faceSelect && a.faceVisible == b.faceVisible && a.faceCols == b.faceCols &&
         a.colors == b.colors && a.colorInUse == b.colorInUse && a.colorCount == b.colorCount &&
         a.undoModel == b.undoModel && a.undoColModel == b.undoColModel && a.vertexSelect == b.vertexSelect;
}

}  // namespace editfixture
