// Builds the flight demo's nine model files with the library's own builder
// and writer:  makemodels <output folder>
//
// Models face +x (the way the ship flies), y is up. Every part is a convex
// solid; its triangles are wound so that back-face culling keeps their
// outside after the renderer sends (x, y, -z), i.e. clockwise seen from
// outside in model space.
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files.h"
#include "models.h"

namespace {

struct V3 {
  float x, y, z;
};

V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

using Tri = std::array<int, 3>;

bool failed = false;

void Fail(const std::string& why) {
  std::fprintf(stderr, "makemodels: %s\n", why.c_str());
  failed = true;
}

// One object model made of convex parts.
class Mesh {
 public:
  explicit Mesh(const char* name) { model_.name = S(name); }

  int Color(int r, int g, int b, int a = 255) {
    model_.colors.push_back({r, g, b, a});
    return static_cast<int>(model_.colors.size()) - 1;
  }

  // A convex part: points and triangles over them (any winding), one colour
  // per triangle (or one for all).
  void AddConvex(const std::vector<V3>& pts, const std::vector<Tri>& tris, const std::vector<int>& colors) {
    V3 c{0, 0, 0};
    for (const V3& p : pts) c = {c.x + p.x, c.y + p.y, c.z + p.z};
    const float n = static_cast<float>(pts.size());
    c = {c.x / n, c.y / n, c.z / n};
    const int base = static_cast<int>(model_.vertices.size());
    for (const V3& p : pts) model_.vertices.push_back({p.x, p.y, p.z});
    for (size_t i = 0; i < tris.size(); ++i) {
      Tri t = tris[i];
      const V3 a = pts[t[0]], b = pts[t[1]], d = pts[t[2]];
      const V3 normal = Cross(Sub(b, a), Sub(d, a));
      if (std::sqrt(Dot(normal, normal)) < 1e-6f) Fail(Utf8(model_.name) + ": zero-area triangle");
      // Outward in model space, then reversed for the mirror.
      if (Dot(normal, Sub(a, c)) < 0) std::swap(t[1], t[2]);
      std::swap(t[1], t[2]);
      const int col = colors.size() == 1 ? colors[0] : colors[i];
      model_.faces.push_back({base + t[0], base + t[1], base + t[2], col, col, col});
    }
  }

  // Turns every triangle to face inward, so that culling keeps the far
  // side from outside and every side from inside.
  void TurnInward() {
    for (auto& f : model_.faces) {
      std::swap(f.v2, f.v3);
      std::swap(f.c2, f.c3);
    }
  }

  const TBuildModel& Model() const { return model_; }

 private:
  TBuildModel model_;
};

// A solid of revolution about an axis: rings (axial position, radius) and
// optional end points on the axis; `place` maps (axial, u, v) to a point.
void AddLathe(Mesh& mesh, const std::vector<std::array<float, 2>>& rings, int sides, bool frontTip, float front,
              bool backTip, float back, const std::function<V3(float, float, float)>& place, int color) {
  std::vector<V3> pts;
  std::vector<Tri> tris;
  const float step = 6.28318530718f / static_cast<float>(sides);
  for (const auto& ring : rings)
    for (int j = 0; j < sides; ++j)
      pts.push_back(place(ring[0], ring[1] * std::cos(step * j), ring[1] * std::sin(step * j)));
  const int nr = static_cast<int>(rings.size());
  for (int k = 0; k + 1 < nr; ++k)
    for (int j = 0; j < sides; ++j) {
      const int a = k * sides + j, b = k * sides + (j + 1) % sides;
      tris.push_back({a, b, a + sides});
      tris.push_back({b, b + sides, a + sides});
    }
  // Ends: a tip (or a flat cap when the tip sits at the ring's position).
  auto fan = [&](float at, int ring) {
    pts.push_back(place(at, 0, 0));
    const int tip = static_cast<int>(pts.size()) - 1;
    for (int j = 0; j < sides; ++j) tris.push_back({tip, ring * sides + j, ring * sides + (j + 1) % sides});
  };
  if (frontTip) fan(front, 0);
  if (backTip) fan(back, nr - 1);
  mesh.AddConvex(pts, tris, {color});
}

// A convex planar polygon swept by `offset` into a prism.
void AddPrism(Mesh& mesh, const std::vector<V3>& base, V3 offset, const std::vector<int>& colors) {
  std::vector<V3> pts = base;
  const int n = static_cast<int>(base.size());
  for (const V3& p : base) pts.push_back({p.x + offset.x, p.y + offset.y, p.z + offset.z});
  std::vector<Tri> tris;
  std::vector<int> cols;
  auto color = [&](int k) { return colors.size() == 1 ? colors[0] : colors[k % colors.size()]; };
  for (int i = 1; i + 1 < n; ++i) {
    tris.push_back({0, i, i + 1});
    tris.push_back({n, n + i, n + i + 1});
    cols.push_back(color(0));
    cols.push_back(color(1));
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    tris.push_back({i, j, n + i});
    tris.push_back({j, n + j, n + i});
    cols.push_back(color(2 + i));
    cols.push_back(color(2 + i));
  }
  mesh.AddConvex(pts, tris, cols);
}

void AddBox(Mesh& mesh, V3 lo, V3 hi, const std::vector<int>& colors) {
  AddPrism(mesh, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}},
           {0, hi.y - lo.y, 0}, colors);
}

// An icosphere about `c`: the icosahedron with each edge split `level` times.
void AddSphere(Mesh& mesh, V3 c, float radius, int level, int color) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<V3> pts = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<Tri> tris = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                           {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                           {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  auto unit = [](V3 p) {
    const float l = std::sqrt(Dot(p, p));
    return V3{p.x / l, p.y / l, p.z / l};
  };
  for (V3& p : pts) p = unit(p);
  for (int l = 0; l < level; ++l) {
    std::vector<Tri> next;
    std::vector<std::array<int, 3>> mids;  // (a, b, index) of split edges
    auto mid = [&](int a, int b) {
      if (a > b) std::swap(a, b);
      for (const auto& m : mids)
        if (m[0] == a && m[1] == b) return m[2];
      pts.push_back(unit({(pts[a].x + pts[b].x) / 2, (pts[a].y + pts[b].y) / 2, (pts[a].z + pts[b].z) / 2}));
      mids.push_back({a, b, static_cast<int>(pts.size()) - 1});
      return static_cast<int>(pts.size()) - 1;
    };
    for (const Tri& f : tris) {
      const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
      next.push_back({f[0], ab, ca});
      next.push_back({f[1], bc, ab});
      next.push_back({f[2], ca, bc});
      next.push_back({ab, bc, ca});
    }
    tris = next;
  }
  for (V3& p : pts) p = {c.x + p.x * radius, c.y + p.y * radius, c.z + p.z * radius};
  mesh.AddConvex(pts, tris, {color});
}

auto AlongX(float dy, float ys) {
  return [dy, ys](float a, float u, float v) { return V3{a, dy + u * ys, v}; };
}
auto AlongY() {
  return [](float a, float u, float v) { return V3{u, a, v}; };
}

int32_t Build(const Mesh& mesh) {
  const int32_t slot = BuildObjectModel(*ModelData, mesh.Model());
  if (slot < 0) Fail(Utf8(mesh.Model().name) + ": cannot be built");
  return slot;
}

TModel& At(int32_t slot) {
  static TModel none;
  TModel* m = GetModel(slot);
  return m ? *m : none;
}

TGroup Instance(int32_t model) {
  TGroup g;
  g.Model = model;
  g.Scale = TVertex(1, 1, 1);
  g.Rotate = TVertex(0, -90, 0);  // no turn: cancels the fixed quarter turn
  g.BRotate = TVertex(0, -90, 0);
  g.Move = TVertex(0, 0, 0);
  return g;
}

void SetAnim(TAnimSet& set, int k, int32_t speed, float fSpeed, int32_t wave, int32_t send) {
  TAnim& a = set[k].emplace();
  a.speed = speed;
  a.fSpeed = fSpeed;
  a.wave = wave;
  a.send = send;
}

// ---- the nine models ---------------------------------------------------------------

int32_t Ship() {
  Mesh m("ship mine");
  const int body = m.Color(175, 180, 190), wing = m.Color(190, 62, 48), glass = m.Color(70, 135, 230),
            dark = m.Color(70, 72, 80);
  AddLathe(m, {{1.3f, 0.28f}, {0.4f, 0.42f}, {-0.9f, 0.40f}, {-1.6f, 0.30f}}, 8, true, 2.1f, true, -1.85f,
           AlongX(0, 0.8f), body);
  AddPrism(m, {{0.5f, -0.12f, 0.35f}, {-1.2f, -0.12f, 2.0f}, {-1.6f, -0.12f, 2.0f}, {-1.6f, -0.12f, -2.0f},
               {-1.2f, -0.12f, -2.0f}, {0.5f, -0.12f, -0.35f}},
           {0, 0.08f, 0}, {wing});
  AddPrism(m, {{-0.9f, 0.2f, -0.04f}, {-1.7f, 1.0f, -0.04f}, {-1.95f, 1.0f, -0.04f}, {-1.75f, 0.2f, -0.04f}},
           {0, 0, 0.08f}, {dark});
  AddLathe(m, {{0.6f, 0.17f}}, 8, true, 1.15f, true, 0.05f, AlongX(0.27f, 1.0f), glass);
  return Build(m);
}

int32_t Laser() {
  Mesh m("ship lazer");
  const int bolt = m.Color(255, 96, 40);
  AddLathe(m, {{0.3f, 0.05f}, {-0.3f, 0.05f}}, 6, true, 0.6f, true, -0.6f, AlongX(0, 1), bolt);
  const int32_t slot = Build(m);
  At(slot).isLight = 1;
  At(slot).castShadow = 0;
  return slot;
}

// Trunk first, leaves second: the demo tints the first instance brown and
// the second green, so both are nearly white here.
int32_t Tree() {
  Mesh trunk("tree trunk");
  AddLathe(trunk, {{0.0f, 0.075f}, {0.55f, 0.05f}}, 5, true, 0.0f, true, 0.55f, AlongY(), trunk.Color(236, 226, 212));
  Mesh leaves("tree leaves");
  AddLathe(leaves, {{0.45f, 0.42f}, {0.8f, 0.3f}}, 7, true, 0.35f, true, 1.25f, AlongY(), leaves.Color(226, 246, 226));
  const int32_t t = Build(trunk), l = Build(leaves);
  const int32_t slot = BuildGroupModel(*ModelData, S("tree"), {Instance(t), Instance(l)});
  if (slot < 0) Fail("tree: cannot be built");
  return slot;
}

int32_t Flats() {
  Mesh m("flats");
  const int light = m.Color(200, 200, 180), dark = m.Color(110, 120, 100);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const float x = static_cast<float>(i) - 1.5f, z = static_cast<float>(j) - 1.5f;
      AddBox(m, {x, 0, z}, {x + 1, 0.05f, z + 1}, {(i + j) % 2 ? dark : light});
    }
  const int32_t slot = Build(m);
  At(slot).castShadow = 0;
  At(slot).reflect = 1;
  At(slot).shine = 2;
  return slot;
}

// The faux-light volume: a closed sphere of radius 1 about the origin,
// wound inward. The light pass culls back faces, and the eye may stand
// inside a light as well as outside it; either way the far side covers the
// light's pixels once.
int32_t LightOrb() {
  Mesh m("light orb");
  AddSphere(m, {0, 0, 0}, 1.0f, 2, m.Color(255, 255, 255));
  m.TurnInward();
  const int32_t slot = Build(m);
  At(slot).isFauxLight = 1;
  At(slot).castShadow = 0;
  return slot;
}

// A cube that spins and fades through its animation channels.
int32_t TestCube() {
  Mesh m("test cube");
  const std::vector<int> faces = {m.Color(230, 60, 60), m.Color(60, 200, 70), m.Color(60, 90, 220),
                                  m.Color(230, 210, 60), m.Color(200, 80, 200), m.Color(70, 210, 210)};
  AddBox(m, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, faces);
  const int32_t slot = Build(m);
  SetAnim(At(slot).AnimModel, 0, 1, 0.5f, 0, 1);      // turn about y
  SetAnim(At(slot).AnimModel, 1, 1, 0.25f, 2, 11);    // fade in and out
  At(slot).AnimModel[1]->reverse = 1;
  return slot;
}

int32_t Alpha() {
  Mesh m("alpha pane");
  AddBox(m, {-1, 0, -0.05f}, {1, 1.5f, 0.05f}, {m.Color(200, 225, 255, 128), m.Color(255, 255, 255, 96)});
  const int32_t slot = Build(m);
  At(slot).alpha = 0.5f;
  At(slot).castShadow = 0;
  return slot;
}

int32_t Material() {
  Mesh m("material gem");
  AddLathe(m, {{0.5f, 0.5f}}, 4, true, 0.0f, true, 1.2f, AlongY(), m.Color(240, 200, 90));
  const int32_t slot = Build(m);
  TModel& t = At(slot);
  t.isGlass = 1;
  t.reflect = 3;
  t.shine = 5;
  t.material = 7;
  t.data1 = 11;
  t.data2 = -2;
  t.alpha = 0.75f;
  return slot;
}

// A compound: a hub, two turned arms, a spinning ball, a glowing ball, a
// hidden and a deleted instance (the writer leaves the deleted one out).
int32_t Thing() {
  Mesh hub("thing hub");
  AddBox(hub, {-0.4f, 0, -0.4f}, {0.4f, 0.6f, 0.4f}, {hub.Color(160, 160, 170)});
  Mesh arm("thing arm");
  AddBox(arm, {0, 0.2f, -0.08f}, {1.2f, 0.36f, 0.08f}, {arm.Color(120, 140, 200)});
  Mesh ball("thing ball");
  AddSphere(ball, {0, 0, 0}, 0.25f, 1, ball.Color(250, 180, 60));
  const int32_t h = Build(hub), a = Build(arm), b = Build(ball);

  std::vector<TGroup> parts;
  parts.push_back(Instance(h));
  TGroup left = Instance(a);
  left.Rotate = TVertex(0, 0, 0);  // the fixed quarter turn about y alone
  parts.push_back(left);
  TGroup right = Instance(a);
  right.BRotate = TVertex(0, 90, 0);  // half turn about y
  right.Scale = TVertex(0.8f, 1, 1);
  right.reflect = 2;
  right.shine = 1;
  parts.push_back(right);
  TGroup spin = Instance(b);
  spin.Move = TVertex(0, -0.9f, 0);  // the renderer takes -Move.y as up
  SetAnim(spin.AnimGroup, 0, 0, 0.8f, 0, 1);
  spin.alpha = 0.5f;
  spin.material = 3;
  spin.data1 = 4;
  spin.data2 = 5;
  parts.push_back(spin);
  TGroup glow = Instance(b);
  glow.Move = TVertex(0, -0.3f, 1.0f);
  glow.isLight = 1;
  glow.castShadow = 0;
  SetAnim(glow.AnimGroup, 2, 0, 1.0f, 3, 11);  // blinks
  parts.push_back(glow);
  TGroup hidden = Instance(b);
  hidden.Visible = 0;
  parts.push_back(hidden);
  TGroup gone = Instance(h);
  gone.Deleted = 1;
  parts.push_back(gone);
  const int32_t slot = BuildGroupModel(*ModelData, S("thing"), parts);
  if (slot < 0) Fail("thing: cannot be built");
  return slot;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

int32_t LE32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return static_cast<int32_t>(v);
}

// Replaces the file's "mat2" chunk by the older "mat1" (its first six fields).
bool UseOlderMaterialChunk(const std::string& path) {
  std::string s = ReadFile(path);
  for (size_t pos = 16; pos + 8 <= s.size();) {
    const int32_t size = LE32(s, pos + 4);
    if (size < 0) return false;
    if (s.compare(pos, 4, "mat2") == 0 && size == 40) {
      const std::string mat1 = std::string("mat1") + std::string("\x18\0\0\0", 4) + s.substr(pos + 8, 24);
      s = s.substr(0, pos) + mat1 + s.substr(pos + 8 + 40);
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << s;
      return static_cast<bool>(out.flush());
    }
    pos += 8 + static_cast<size_t>(size);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makemodels <output folder>\n");
    return 2;
  }
  InitModelsUnit();
  const String dir = FromSystemName(argv[1]) + u"/";
  struct File {
    const char* name;
    int32_t (*make)();
  };
  const File files[] = {{"ship mine.3do", Ship},        {"ship lazer.3do", Laser},   {"test-tree.3do", Tree},
                        {"test-flats.3do", Flats},      {"test-light.3do", LightOrb}, {"test-test.3do", TestCube},
                        {"test-alpha.3do", Alpha},      {"test-material.3do", Material},
                        {"test-thing.3do", Thing}};
  for (const File& f : files) {
    const int32_t slot = f.make();
    if (slot < 0) continue;
    const String path = dir + S(f.name);
    if (SaveModel(slot, path) != 0) Fail(std::string("cannot write ") + SystemName(path));
    if (std::string(f.name) == "test-flats.3do" && !UseOlderMaterialChunk(SystemName(path)))
      Fail("cannot rewrite the material chunk of " + SystemName(path));
  }
  return failed ? 1 : 0;
}
