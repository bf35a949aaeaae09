// Model file bytes built by hand for the reader and writer tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace modelbytes {

// Appends bytes to b, little-endian. Every writer returns *this, so calls chain.
class Bytes {
 public:
  Bytes& raw(const std::string& s) {
    b += s;
    return *this;
  }
  // Keeps only the low 8 bits, so u8(300) appends 44.
  Bytes& u8(int v) {
    b += static_cast<char>(v & 255);
    return *this;
  }
  Bytes& u16(int v) { return u8(v).u8(v >> 8); }
  // The unsigned copy keeps the shifts defined for negative values, so i32(-1) writes four 255
  // bytes.
  Bytes& i32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return u8(u).u8(u >> 8).u8(u >> 16).u8(u >> 24);
  }
  // Writes the float's bit pattern as a 32-bit integer.
  Bytes& f32(float v) {
    int32_t i;
    std::memcpy(&i, &v, 4);
    return i32(i);
  }
  Bytes& vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
  // A chunk: id, size (the payload's length unless given), payload.
  Bytes& chunk(const char* id, const Bytes& payload) { return chunk(id, payload, static_cast<int32_t>(payload.b.size())); }
  // An explicit size lets a test write a size that disagrees with the payload length.
  Bytes& chunk(const char* id, const Bytes& payload, int32_t size) {
    raw(id).i32(size);
    return raw(payload.b);
  }
  Bytes& operator+=(const Bytes& o) { return raw(o.b); }
  size_t size() const { return b.size(); }
  std::string b;
};

inline Bytes operator+(Bytes a, const Bytes& b) {
  a += b;
  return a;
}

// Both RIFF size fields are written as -1.
inline Bytes Header(const char* form = "PLYM") { return Bytes().raw("RIFF").i32(-1).raw(form).i32(-1); }

// Three 16-bit fields followed by five zero words, 16 bytes in all.
inline Bytes FormPayload(int version = 1, int kind = 1, int count = 1) {
  Bytes p;
  p.u16(version).u16(kind).u16(count);
  for (int i = 0; i < 5; ++i) p.u16(0);
  return p;
}
inline Bytes Form(int version = 1, int kind = 1, int count = 1) {
  return Bytes().chunk("form", FormPayload(version, kind, count));
}

struct RGBA {
  int r, g, b, a;
};
// A 32-bit count, then four bytes per colour.
inline Bytes ColsPayload(const std::vector<RGBA>& cols) {
  Bytes p;
  p.i32(static_cast<int32_t>(cols.size()));
  for (const RGBA& c : cols) p.u8(c.r).u8(c.g).u8(c.b).u8(c.a);
  return p;
}
inline Bytes Cols(const std::vector<RGBA>& cols) { return Bytes().chunk("cols", ColsPayload(cols)); }

// The name has no length prefix or terminator; only the chunk size gives its length.
inline Bytes Name(const std::string& n) { return Bytes().chunk("name", Bytes().raw(n)); }

struct Anim {
  int32_t speed = 0;
  float fSpeed = 0;
  int32_t wave = 0, reverse = 0, send = 0;
};
inline Bytes AnimPayload(const Anim& a) { return Bytes().i32(a.speed).f32(a.fSpeed).i32(a.wave).i32(a.reverse).i32(a.send); }
// Writes as many 20-byte records as it is given.
inline Bytes AnimChunk(const std::vector<Anim>& five) {
  Bytes p;
  for (const Anim& a : five) p += AnimPayload(a);
  return Bytes().chunk("anim", p);
}

struct Material {
  int32_t isLight = 0, isFauxLight = 0, isGlass = 0, castShadow = 1, reflect = 0, shine = 0;
  float alpha = 1;
  int32_t material = 0, data1 = 0, data2 = 0;
};
inline Bytes FlagsPayload(const Material& m) {
  return Bytes().i32(m.isLight).i32(m.isFauxLight).i32(m.isGlass).i32(m.castShadow).i32(m.reflect).i32(m.shine);
}
inline Bytes Mat1(const Material& m) { return Bytes().chunk("mat1", FlagsPayload(m)); }
// mat2 is mat1's 24 flag bytes followed by alpha, material, data1 and data2, 40 bytes in all.
inline Bytes Mat2Payload(const Material& m) {
  return FlagsPayload(m).f32(m.alpha).i32(m.material).i32(m.data1).i32(m.data2);
}
inline Bytes Mat2(const Material& m) { return Bytes().chunk("mat2", Mat2Payload(m)); }

struct P3 {
  float x, y, z;
};
inline Bytes VertPayload(const std::vector<P3>& v) {
  Bytes p;
  for (const P3& q : v) p.vec(q.x, q.y, q.z);
  return p;
}
inline Bytes Vert(const std::vector<P3>& v) { return Bytes().chunk("vert", VertPayload(v)); }

struct F {
  int32_t v1, v2, v3, c1, c2, c3;
};
// 24 bytes per face: three vertex indices, then three colour indices.
inline Bytes FacePayload(const std::vector<F>& f) {
  Bytes p;
  for (const F& t : f) p.i32(t.v1).i32(t.v2).i32(t.v3).i32(t.c1).i32(t.c2).i32(t.c3);
  return p;
}
inline Bytes Face(const std::vector<F>& f) { return Bytes().chunk("face", FacePayload(f)); }

// One instance record of the newest group chunk.
struct Record {
  int32_t index = 0, visible = 1;
  std::vector<Anim> anims = std::vector<Anim>(5);
  Material mat;
  P3 scale{1, 1, 1}, rotate{0, -90, 0}, brotate{0, -90, 0}, move{0, 0, 0};
};
// The version selects the fields. Version 1 is index, visible and four vectors, 56 bytes. Version
// 2 adds 24 flag bytes after visible (80 bytes). Version 3 puts 100 anim bytes before the flags
// (180 bytes). Version 4 appends 16 material bytes after the flags (196 bytes).
inline Bytes RecordPayload(const Record& r, int version) {
  Bytes p;
  p.i32(r.index).i32(r.visible);
  if (version >= 3)
    for (const Anim& a : r.anims) p += AnimPayload(a);
  if (version >= 2) p += FlagsPayload(r.mat);
  if (version >= 4) p.f32(r.mat.alpha).i32(r.mat.material).i32(r.mat.data1).i32(r.mat.data2);
  for (const P3& v : {r.scale, r.rotate, r.brotate, r.move}) p.vec(v.x, v.y, v.z);
  return p;
}
inline Bytes Group(const std::string& name, const std::vector<Record>& recs, int version = 4) {
  // The chunk id is picked by version: 1 is grup, and 2 to 4 are grp2 to grp4.
  static const char* ids[] = {"", "grup", "grp2", "grp3", "grp4"};
  Bytes p;
  p.i32(static_cast<int32_t>(name.size())).raw(name).i32(static_cast<int32_t>(recs.size()));
  for (const Record& r : recs) p += RecordPayload(r, version);
  return Bytes().chunk(ids[version], p);
}

// One small object model: a triangle.
inline Bytes Triangle(const std::string& name, int colour = 0) {
  // A name chunk, three vertices, and one face over them with a single colour.
  return Name(name) + Vert({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Face({{0, 1, 2, colour, colour, colour}});
}

}  // namespace modelbytes
