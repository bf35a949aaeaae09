/*
 * Draws one model slot of the store as lit triangles or as position-only shadow triangles. Each
 * call first reads the clock once. It then evaluates animation channels into working copies of the
 * placement, transforms Vertexes into RVertexes, and emits triangles from RVertexes through
 * VStream while a StreamScope is held. Group models are drawn as their object instances, each with
 * its own rotations, move and scale nested inside the entity placement. The pure entry points skip
 * placement and animation and emit whatever RVertexes already holds.
 */
#include "modelgl.h"

#include <GL/glew.h>

#include <cmath>

#include "mglterrain.h"
#include "modeldefine.h"
#include "runtime.h"
#include "vertexstream.h"

int32_t GlobalTime = 0;

void InitModelGLUnit() {
  // A static flag makes later calls do nothing, so the clock origin is set only on the first call.
  static bool done = false;
  if (done) return;
  done = true;
  InitModelDefineUnit();
  InitMGLTerrainUnit();
  GlobalTime = MilliSecs();
}

namespace {

// The Euler rotation of the model transforms with its sines and cosines
// taken once per placement instead of once per vertex; the arithmetic per
// vertex is the same, so the results are too.
struct Rotation {
  // Holds the cosine and sine of c, a and b. Apply turns x-y by c, then y-z by a, then mixes x and
  // z by b. At all-zero angles it maps (x, y, z) to (z, y, -x), not to the identity.
  double cc, sc, ca, sa, cb, sb;
  Rotation(float a, float b, float c)
      : cc(Cos(c)), sc(Sin(c)), ca(Cos(a)), sa(Sin(a)), cb(Cos(b)), sb(Sin(b)) {}
  void Apply(double& x, double& y, double& z) const {
    const double x1 = x * cc - y * sc;
    const double y1 = x * sc + y * cc;
    const double y2 = y1 * ca - z * sa;
    const double z2 = y1 * sa + z * ca;
    x = z2 * cb - x1 * sb;
    y = y2;
    z = -x1 * cb - z2 * sb;
  }
};

void Store(TVertex& r, double x, double y, double z) {
  r.x = static_cast<float>(x);
  r.y = static_cast<float>(y);
  r.z = static_cast<float>(z);
}

// TransformRotateScaleModel for a model whose ranges are known to be valid.
void PlaceObject(const TModel& m, float tx, float ty, float tz, float ra, float rb, float rc, float sx, float sy,
                 float sz) {
  // Scales, rotates, then translates. The caller passes y already negated, so subtracting ty
  // restores the caller's sign.
  const Rotation rot(ra, rb, rc);
  for (int32_t v = m.VertexStart; v <= m.VertexEnd; ++v) {
    const TVertexSel& s = Vertexes[v];
    double x = static_cast<double>(s.x) * sx;
    double y = static_cast<double>(s.y) * sy;
    double z = static_cast<double>(s.z) * sz;
    rot.Apply(x, y, z);
    Store(RVertexes[v], x + tx, y - ty, z + tz);
  }
}

struct Triple {
  float x, y, z;
};

// TransformRotateScaleGroup for a model whose ranges are known to be valid:
// t, r1 and s1 place the entity, r2, m, r3 and s2 the instance.
void PlaceInstance(const TModel& m, const Triple& t, const Rotation& r1, const Triple& s1, const Triple& r2,
                   const Triple& mv, const Triple& r3, const Triple& s2) {
  // The order is: turn by r2, scale by s2 and add the move, turn by r3, apply the entity scale s1,
  // turn by the entity rotation r1, then translate by t.
  const Rotation rot2(r2.x, r2.y, r2.z);
  const Rotation rot3(r3.x, r3.y, r3.z);
  for (int32_t v = m.VertexStart; v <= m.VertexEnd; ++v) {
    const TVertexSel& s = Vertexes[v];
    double x = s.x, y = s.y, z = s.z;
    rot2.Apply(x, y, z);
    x = x * s2.x + mv.x;
    y = y * s2.y + mv.y;
    z = z * s2.z + mv.z;
    rot3.Apply(x, y, z);
    x *= s1.x;
    y *= s1.y;
    z *= s1.z;
    r1.Apply(x, y, z);
    Store(RVertexes[v], x + t.x, y + t.y, z + t.z);
  }
}

// A model record that may be drawn: a slot inside the store, not empty,
// with its ranges inside the arrays.
const TModel* Drawable(int32_t slot) {
  const TModel* m = GetModel(slot);
  if (!m || !ModelRangesValid(*m)) return nullptr;
  return m;
}

// Animation time of one draw call.
double AnimTime() {
  // The unsigned subtraction wraps and is read back as signed. A difference past 2^31 ms therefore
  // reads as negative time.
  const uint32_t t = static_cast<uint32_t>(MilliSecs()) - static_cast<uint32_t>(GlobalTime);
  return static_cast<double>(static_cast<int32_t>(t));
}

// Phase P and angle A of one channel at time t, shaped by its wave code and
// turned round when reversed.
void Evaluate(const TAnim& an, double t, double& p, double& a) {
  const double f = an.fSpeed;
  // Both values are built before wave shaping. With speed 1 at t = 2500, a = 500 and p = 0.5. A
  // triangle wave then turns these into p = 1 and a = -1000. fmod keeps the sign, so negative t *
  // f gives p in (-1, 0].
  a = t * f * static_cast<double>(0.2f);
  p = std::fmod(t * f, 1000.0) / 1000.0;
  switch (an.wave) {
    case WaveQuarterSteps:
      if (p < 0.25) {
        p = 0, a = 0;
      } else if (p < 0.5) {
        p = 0.25, a = 90;
      } else if (p < 0.75) {
        p = 0.5, a = 180;
      } else {
        p = 0.75, a = 270;
      }
      break;
    case WaveTriangle:
      if (p < 0.5) {
        p = 2 * p, a = 2 * a;
      } else {
        p = 1 - (p - 0.5) * 2, a = -2 * a;
      }
      break;
    case WaveSquare:
      if (p < 0.5) {
        p = 0, a = 0;
      } else {
        p = 1, a = 180;
      }
      break;
    default:
      break;
  }
  // Reversal happens after shaping, so a reversed square wave goes from 1 down to 0.
  if (an.reverse != 0) {
    p = 1 - p;
    a = -a;
  }
}

inline void AddAngle(float& v, double a) { v = static_cast<float>(static_cast<double>(v) + a); }
inline void MulFactor(float& v, double p) { v = static_cast<float>(static_cast<double>(v) * p); }

// The working values channels can change: angles, then the position (an
// instance's move triple) and scale factors, then the alphas.
struct Working {
  float* rot[3];
  float* fac[6];    // position x, y, z, scale x, y, z
  float* alpha[2];  // second may be null
};

// Channels apply in set order and compound. Rotations add the angle, while positions and scales
// multiply by the phase, so a scale of 2 at p = 0.5 becomes 1. Group channels are skipped only
// when fSpeed is zero; object channels are skipped when speed is not positive.
void ApplyChannels(const TAnimSet& set, bool group, double t, const Working& w) {
  for (const auto& slot : set) {
    if (!slot) continue;
    const TAnim& an = *slot;
    if (group ? an.fSpeed == 0 : an.speed <= 0) continue;
    double p, a;
    Evaluate(an, t, p, a);
    switch (an.send) {
      case SendRotateX:
      case SendRotateY:
      case SendRotateZ:
        // The index relies on the rotate codes 0 to 2 being consecutive. Likewise, codes 3 to 8
        // map onto fac[0] to fac[5].
        AddAngle(*w.rot[an.send - SendRotateX], a);
        break;
      case SendPositionX:
      case SendPositionY:
      case SendPositionZ:
      case SendScaleX:
      case SendScaleY:
      case SendScaleZ:
        MulFactor(*w.fac[an.send - SendPositionX], p);
        break;
      case SendScaleXZ:
        MulFactor(*w.fac[3], p);
        MulFactor(*w.fac[5], p);
        break;
      case SendScaleAll:
        for (int i = 3; i < 6; ++i) MulFactor(*w.fac[i], p);
        break;
      case SendAlpha:
        *w.alpha[0] = static_cast<float>(p);
        // An object passes no second alpha.
        if (w.alpha[1]) *w.alpha[1] = static_cast<float>(p);
        break;
      default:
        break;
    }
  }
}

void SetShadowState(VertexStream& vs) {
  vs.Enable(GL_CULL_FACE);
  vs.CullFace(GL_BACK);
  vs.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Casting to unsigned makes negative indices fail the bound.
inline bool CornerOk(int32_t v) { return static_cast<uint32_t>(v) < RVertexes.size(); }
inline bool ColourOk(int32_t c) { return static_cast<uint32_t>(c) < Colors.size(); }

inline bool FaceOk(const TFaceVertex& f) { return CornerOk(f.v1) && CornerOk(f.v2) && CornerOk(f.v3); }

// Faces of a drawable object model, lit.
void EmitLit(const TModel& m, float r, float g, float b, float a, int32_t light, int32_t glass, int32_t faux,
             int32_t reflect, int32_t shine, float cx, float cy, float cz, float scale) {
  VertexStream& vs = VStream();
  // Faux blends additively. Glass turns culling off and blends by colour. Everything else culls
  // back faces with ordinary alpha blending.
  if (faux != 0) {
    vs.BlendFunc(GL_ONE, GL_ONE);
  } else if (glass != 0) {
    vs.Disable(GL_CULL_FACE);
    vs.BlendFunc(GL_SRC_COLOR, GL_DST_COLOR);
  } else {
    vs.Enable(GL_CULL_FACE);
    vs.CullFace(GL_BACK);
    vs.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  vs.Begin(GL_TRIANGLES);
  // 10 * shine + reflect wraps as 32-bit integers; the rest is exact.
  const int32_t fields = static_cast<int32_t>(static_cast<uint32_t>(shine) * 10u + static_cast<uint32_t>(reflect));
  // Light, glass and faux fill the low three bits. For example, shine 3, reflect 2, light and
  // glass give 8 * 32 + 3 = 259. The code is sent once, before all the triangles.
  const double code = 8.0 * fields + (light != 0 ? 1 : 0) + (glass != 0 ? 2 : 0) + (faux != 0 ? 4 : 0);
  vs.TexCoord4d(0, 0, code, scale);
  if (faux != 0) {
    // Faux faces read no palette, so only the corners are checked. The normal is the given centre
    // and the colour is the bare tint.
    for (int32_t f = m.FaceStart; f <= m.FaceEnd; ++f) {
      const TFaceVertex& fv = FaceVerts[f];
      if (!FaceOk(fv)) continue;
      vs.Normal3f(cx, cy, cz);
      vs.Color4f(r, g, b, a);
      const TVertex& p1 = RVertexes[fv.v1];
      const TVertex& p2 = RVertexes[fv.v2];
      const TVertex& p3 = RVertexes[fv.v3];
      vs.Vertex3f(p1.x, p1.y, -p1.z);
      vs.Vertex3f(p2.x, p2.y, -p2.z);
      vs.Vertex3f(p3.x, p3.y, -p3.z);
    }
  } else {
    for (int32_t f = m.FaceStart; f <= m.FaceEnd; ++f) {
      TFaceVertex& fv = FaceVerts[f];
      const TFaceColor& fc = FaceCols[f];
      if (!FaceOk(fv) || !ColourOk(fc.col1) || !ColourOk(fc.col2) || !ColourOk(fc.col3)) continue;
      const TVertex& q1 = RVertexes[fv.v1];
      const TVertex& q2 = RVertexes[fv.v2];
      const TVertex& q3 = RVertexes[fv.v3];
      const float x1 = q1.x, y1 = q1.y, z1 = -q1.z;
      const float x2 = q2.x, y2 = q2.y, z2 = -q2.z;
      const float x3 = q3.x, y3 = q3.y, z3 = -q3.z;
      // The normal comes from the z-negated corners. Corner 1 plus this normal is written back
      // into the face record, which is why fv is not const here.
      CalculateSurfaceNormal(x1, y1, z1, x2, y2, z2, x3, y3, z3);
      fv.v1nx = x1 + surfaceNormalX;
      fv.v1ny = y1 + surfaceNormalY;
      fv.v1nz = z1 + surfaceNormalZ;
      vs.Normal3f(surfaceNormalX, surfaceNormalY, surfaceNormalZ);
      const TRGBAColor& c1 = Colors[fc.col1];
      vs.Color4f(c1.r * r, c1.g * g, c1.b * b, c1.a * a);
      vs.Vertex3f(x1, y1, z1);
      const TRGBAColor& c2 = Colors[fc.col2];
      vs.Color4f(c2.r * r, c2.g * g, c2.b * b, c2.a * a);
      vs.Vertex3f(x2, y2, z2);
      const TRGBAColor& c3 = Colors[fc.col3];
      vs.Color4f(c3.r * r, c3.g * g, c3.b * b, c3.a * a);
      vs.Vertex3f(x3, y3, z3);
    }
  }
  vs.End();
}

// Faces of a drawable object model, positions only; none for a faux light.
void EmitShadow(const TModel& m, int32_t faux) {
  VertexStream& vs = VStream();
  vs.Begin(GL_TRIANGLES);
  // A faux light still issues Begin and End, with no vertices between them.
  if (faux == 0) {
    for (int32_t f = m.FaceStart; f <= m.FaceEnd; ++f) {
      const TFaceVertex& fv = FaceVerts[f];
      if (!FaceOk(fv)) continue;
      const TVertex& p1 = RVertexes[fv.v1];
      const TVertex& p2 = RVertexes[fv.v2];
      const TVertex& p3 = RVertexes[fv.v3];
      vs.Vertex3f(p1.x, p1.y, -p1.z);
      vs.Vertex3f(p2.x, p2.y, -p2.z);
      vs.Vertex3f(p3.x, p3.y, -p3.z);
    }
  }
  vs.End();
}

// The object model of an instance, or null when it names anything else.
const TModel* InstanceModel(const TGroup& g) {
  const TModel* m = Drawable(g.Model);
  return m && m->nType == ModelObject ? m : nullptr;
}

template <bool kShadow>
void DrawGroup(const TModel& group, float x, float y, float z, float rx, float ry, float rz, float scale,
               double t, float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2) {
  const Triple pos{x, y, z};
  const Triple s1{scale, scale, scale};
  const Rotation entityRot(rx, ry, rz);
  int32_t drawn = 0;
  for (const auto& entry : group.GroupObjects) {
    if (!entry || entry->Deleted != 0 || entry->Visible == 0) continue;
    const TGroup& g = *entry;
    const TModel* m = InstanceModel(g);
    if (!m) continue;
    Triple rot{g.Rotate.x, g.Rotate.y, g.Rotate.z};
    // Move is swizzled to (z, -y, -x) before the channels run, so a SendPositionX channel scales
    // the copy of Move.z.
    Triple mv{g.Move.z, -g.Move.y, -g.Move.x};
    Triple scl{g.Scale.x, g.Scale.y, g.Scale.z};
    // a1 and a2 are this call's own copies. An alpha channel on one instance therefore carries
    // into the colours of the instances drawn after it.
    ApplyChannels(g.AnimGroup, true, t,
                  Working{{&rot.x, &rot.y, &rot.z}, {&mv.x, &mv.y, &mv.z, &scl.x, &scl.y, &scl.z}, {&a1, &a2}});
    PlaceInstance(*m, pos, entityRot, s1, Triple{g.BRotate.x, g.BRotate.y, g.BRotate.z}, mv, rot, scl);
    if (kShadow) {
      EmitShadow(*m, g.isFauxLight);
    } else {
      // The centre uses the unanimated Move.
      const float cx = x + g.Move.x, cy = y - g.Move.y, cz = -(z + g.Move.z);
      // Only instances that got this far are counted, so skipped entries do not shift the colour
      // order.
      if (drawn == 0) {
        EmitLit(*m, r1, g1, b1, a1, g.isLight, g.isGlass, g.isFauxLight, g.reflect, g.shine, cx, cy, cz, scale);
      } else if (drawn == 1) {
        EmitLit(*m, r2, g2, b2, a2, g.isLight, g.isGlass, g.isFauxLight, g.reflect, g.shine, cx, cy, cz, scale);
      } else {
        EmitLit(*m, 1, 1, 1, a1, g.isLight, g.isGlass, g.isFauxLight, g.reflect, g.shine, cx, cy, cz, scale);
      }
    }
    ++drawn;
  }
}

template <bool kShadow>
int32_t DrawModel(int32_t model, int32_t viewType, float x, float y, float z, float rx, float ry, float rz,
                  float scale, int32_t light, int32_t glass, int32_t faux, float r1, float g1, float b1, float a1,
                  float r2, float g2, float b2, float a2) {
  const TModel* m = Drawable(model);
  if (!m) return 0;
  StreamScope scope;
  if (kShadow) SetShadowState(VStream());
  // The yaw offset is added before any channel runs. View type 0 drops the tilt entirely.
  ry = ry + 90;
  if (viewType == 0) rx = 0;
  const double t = AnimTime();
  if (m->nType == ModelObject) {
    // This return comes after the stream scope and shadow state are already set.
    if (kShadow && m->castShadow == 0) return 0;
    float sx = scale, sy = scale, sz = scale;
    y = -y;
    ApplyChannels(m->AnimModel, false, t, Working{{&rx, &ry, &rz}, {&x, &y, &z, &sx, &sy, &sz}, {&a1, nullptr}});
    PlaceObject(*m, x, y, z, rx, ry, rz, sx, sy, sz);
    if (kShadow) {
      EmitShadow(*m, faux);
    } else {
      // A caller value of 0 falls back to the model's own light and glass flags. Faux comes only
      // from the caller.
      if (light == 0) light = m->isLight;
      if (glass == 0) glass = m->isGlass;
      // The centre turns y back to the caller's sign, after animation has changed the working
      // values.
      EmitLit(*m, r1, g1, b1, a1, light, glass, faux, m->reflect, m->shine, x, -y, -z, scale);
    }
  } else if (m->nType == ModelGroup) {
    if (kShadow && m->castShadow == 0) return 0;
    DrawGroup<kShadow>(*m, x, y, z, rx, ry, rz, scale, t, r1, g1, b1, a1, r2, g2, b2, a2);
  }
  return 0;
}

}  // namespace

int32_t DrawGL3DObjectModel(int32_t model, int32_t viewType, float x, float y, float z, float rx, float ry,
                            float rz, float scale, int32_t light, int32_t glass, int32_t faux, float r1, float g1,
                            float b1, float a1, float r2, float g2, float b2, float a2) {
  return DrawModel<false>(model, viewType, x, y, z, rx, ry, rz, scale, light, glass, faux, r1, g1, b1, a1, r2, g2,
                          b2, a2);
}

int32_t DrawGL3DObjectModelShadow(int32_t model, int32_t viewType, float x, float y, float z, float rx, float ry,
                                  float rz, float scale, int32_t light, int32_t glass, int32_t faux, float r1,
                                  float g1, float b1, float a1, float r2, float g2, float b2, float a2) {
  return DrawModel<true>(model, viewType, x, y, z, rx, ry, rz, scale, light, glass, faux, r1, g1, b1, a1, r2, g2,
                         b2, a2);
}

int32_t DrawGLModelPure(int32_t model, float r, float g, float b, float a, int32_t light, int32_t glass,
                        int32_t faux, int32_t reflect, int32_t shine, float cx, float cy, float cz, float scale) {
  // No placement or animation runs here, so RVertexes must already hold this model's positions.
  const TModel* m = Drawable(model);
  if (!m) return 0;
  StreamScope scope;
  EmitLit(*m, r, g, b, a, light, glass, faux, reflect, shine, cx, cy, cz, scale);
  return 0;
}

int32_t DrawGLModelPureShadow(int32_t model, float, float, float, float, int32_t, int32_t, int32_t faux, int32_t,
                              int32_t, float, float, float, float) {
  const TModel* m = Drawable(model);
  if (!m) return 0;
  StreamScope scope;
  EmitShadow(*m, faux);
  return 0;
}

int32_t CalculateSurfaceNormal(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                               float z3) {
  // The normal is the cross product (P2 - P1) × (P3 - P1), with its length taken in double. P1 at
  // the origin, P2 = (1, 0, 0) and P3 = (0, 1, 0) give (0, 0, 1).
  const float ux = x2 - x1, uy = y2 - y1, uz = z2 - z1;
  const float vx = x3 - x1, vy = y3 - y1, vz = z3 - z1;
  const float nx = uy * vz - uz * vy;
  const float ny = uz * vx - ux * vz;
  const float nz = ux * vy - uy * vx;
  const double len = std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny +
                               static_cast<double>(nz) * nz);
  if (len == 0) {
    surfaceNormalX = surfaceNormalY = surfaceNormalZ = 0;  // zero area: no direction
  } else {
    surfaceNormalX = static_cast<float>(nx / len);
    surfaceNormalY = static_cast<float>(ny / len);
    surfaceNormalZ = static_cast<float>(nz / len);
  }
  return 0;
}
