/*
 * Routes immediate-mode GL calls (Begin, vertices, End, enables, cull face, blend function)
 * through one of three modes: kRecord stores them as events, kImmediate forwards them to GL, and
 * kBatch turns triangle-type primitives into a CPU triangle list drawn by one glDrawArrays per
 * Flush. Each vertex copies the current colour, normal and texture coordinate in cur_. Assemble
 * turns strips, fans and quads into triangles for EmitTriangle, while GL_TRIANGLES writes straight
 * into buf_. Capability, cull and blend changes flush pending triangles before reaching GL.
 * OpenScope and CloseScope bracket a batch: inside a scope repeated cull and blend settings are
 * skipped, and pending triangles wait until the outermost close or until buf_ is full.
 */
#include "vertexstream.h"

#include <GL/glew.h>

#include <cstddef>

namespace {

bool Convertible(unsigned int prim) {
  return prim == GL_TRIANGLES || prim == GL_TRIANGLE_STRIP || prim == GL_TRIANGLE_FAN ||
         prim == GL_QUADS;
}

// Counts the triangles GL would draw from n vertices. Seven vertices of GL_QUADS make one quad and
// so 2 triangles; seven of a quad strip give ((7 - 2) / 2) * 2 = 4.
int64_t TrianglesOf(unsigned int prim, int n) {
  switch (prim) {
    case GL_TRIANGLES:
      return n / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      return n > 2 ? n - 2 : 0;
    case GL_QUADS:
      return (n / 4) * 2;
    case GL_QUAD_STRIP:
      return n >= 4 ? ((n - 2) / 2) * 2 : 0;
    default:
      return 0;
  }
}

// Turns the n-th vertex v of a primitive into whole triangles, in the
// vertex order that keeps each triangle's winding as GL would draw it.
// held keeps the vertices a later triangle still needs.
template <class Sink>
inline void Assemble(unsigned int prim, int n, VertexStream::Vertex* held,
                     const VertexStream::Vertex& v, Sink&& sink) {
  switch (prim) {
    case GL_TRIANGLES: {
      // Slots 0 and 1 wait for the third corner.
      const int k = n % 3;
      if (k < 2) {
        held[k] = v;
      } else {
        sink(held[0], held[1], v);
      }
      break;
    }
    case GL_TRIANGLE_STRIP:
      if (n < 2) {
        held[n] = v;
      } else {
        // Odd strip triangles swap their first two vertices so that each keeps the winding of the
        // first: vertices 0, 1, 2, 3 give (0, 1, 2) and then (2, 1, 3).
        if ((n & 1) == 0) {
          sink(held[0], held[1], v);
        } else {
          sink(held[1], held[0], v);
        }
        held[0] = held[1];
        held[1] = v;
      }
      break;
    case GL_TRIANGLE_FAN:
      if (n < 2) {
        held[n] = v;
      } else {
        // held[0] stays the hub and held[1] is the previous rim vertex: vertices 0, 1, 2, 3 give
        // (0, 1, 2) and (0, 2, 3).
        sink(held[0], held[1], v);
        held[1] = v;
      }
      break;
    case GL_QUADS: {
      const int k = n % 4;
      if (k < 3) {
        held[k] = v;
      } else {
        // A quad 0, 1, 2, 3 becomes (0, 1, 3) and (1, 2, 3), which share the diagonal 1-3 and keep
        // the quad's order.
        sink(held[0], held[1], v);
        sink(held[1], held[2], v);
      }
      break;
    }
    default:
      // GL_POLYGON, GL_QUAD_STRIP and other primitives produce no triangles here.
      break;
  }
}

}  // namespace

// Capacity is rounded down to whole triangles, with a floor of 3, so buf_ holds complete
// triangles: 100 becomes 99.
VertexStream::VertexStream(int capacity) : capacity_(capacity < 3 ? 3 : capacity - capacity % 3) {
  buf_.resize(static_cast<size_t>(capacity_));
}

VertexStream& VStream() {
  static VertexStream stream;
  return stream;
}

void VertexStream::UpdateDirect() {
  // direct_ is set when calls reach GL at once: in immediate mode, or in batch mode during a
  // passthrough primitive or outside any scope.
  direct_ = mode_ == kImmediate || (mode_ == kBatch && (passthrough_ || depth_ == 0));
}

void VertexStream::SetMode(Mode mode) {
  // Pending triangles are drawn before the mode changes, and the caches are cleared so the next
  // change is not skipped as a repeat.
  Flush();
  mode_ = mode;
  ForgetState();
  UpdateDirect();
}

void VertexStream::ForgetState() {
  // cull_enabled_ = -1 matches neither on nor off. Blend 0, 0 equals GL_ZERO, GL_ZERO, which
  // BlendFunc never treats as a repeat.
  cull_enabled_ = -1;
  cull_face_ = 0;
  blend_src_ = blend_dst_ = 0;
}

void VertexStream::Record(Event::Kind kind, unsigned int a1, unsigned int a2) {
  Event e;
  e.kind = kind;
  e.arg1 = a1;
  e.arg2 = a2;
  events_.push_back(e);
}

void VertexStream::DirectColor() { glColor4f(cur_.r, cur_.g, cur_.b, cur_.a); }
void VertexStream::DirectNormal() { glNormal3f(cur_.nx, cur_.ny, cur_.nz); }
void VertexStream::DirectTexCoord() { glTexCoord4f(cur_.s, cur_.t, cur_.p, cur_.q); }

void VertexStream::SendCurrent() {
  DirectColor();
  DirectNormal();
  DirectTexCoord();
  dirty_ = false;
}

void VertexStream::ReadCurrentFromGL() {
  // Without a context the queries leave these as they are.
  float c[4] = {cur_.r, cur_.g, cur_.b, cur_.a};
  float n[4] = {cur_.nx, cur_.ny, cur_.nz, 0};
  float t[4] = {cur_.s, cur_.t, cur_.p, cur_.q};
  glGetFloatv(GL_CURRENT_COLOR, c);
  glGetFloatv(GL_CURRENT_NORMAL, n);
  // Texture coordinates are read from unit 0, the unit Flush's arrays use. The active unit is
  // switched and restored only when another unit is active and glActiveTexture is loaded.
  GLint unit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  const bool other = unit != GL_TEXTURE0 && glActiveTexture;
  if (other) glActiveTexture(GL_TEXTURE0);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
  if (other) glActiveTexture(static_cast<GLenum>(unit));
  cur_.r = c[0], cur_.g = c[1], cur_.b = c[2], cur_.a = c[3];
  cur_.nx = n[0], cur_.ny = n[1], cur_.nz = n[2];
  cur_.s = t[0], cur_.t = t[1], cur_.p = t[2], cur_.q = t[3];
  dirty_ = false;
}

void VertexStream::OpenScope() {
  // Only the outermost scope clears the caches and, in batch mode, reads the caller's current
  // attributes from GL.
  if (depth_++ == 0) {
    ForgetState();
    if (mode_ == kBatch) ReadCurrentFromGL();
    UpdateDirect();
  }
}

void VertexStream::CloseScope() {
  // An unbalanced close is ignored. The outermost close draws pending triangles, after which batch
  // calls go straight to GL again.
  if (depth_ == 0) return;
  if (--depth_ == 0) {
    Flush();
    UpdateDirect();
  }
}

void VertexStream::Begin(unsigned int primitive) {
  in_prim_ = true;
  prim_ = primitive;
  prim_n_ = 0;
  partial_ = 0;
  switch (mode_) {
    case kRecord:
      Record(Event::kBegin, primitive);
      break;
    case kImmediate:
      glBegin(primitive);
      ++counters_.draws;
      break;
    case kBatch:
      // A primitive that cannot become triangles draws any pending batch first, sends the current
      // attributes, and goes to GL as passthrough until End.
      if (!Convertible(primitive)) {
        Flush();
        if (dirty_) SendCurrent();
        passthrough_ = true;
        UpdateDirect();
        glBegin(primitive);
        ++counters_.draws;
      }
      break;
  }
}

void VertexStream::End() {
  if (!in_prim_) return;
  in_prim_ = false;
  partial_ = 0;  // an unfinished triangle is dropped, as GL drops it
  // The counters follow the vertices given in every mode: 5 strip vertices add 3 triangles.
  counters_.triangles += TrianglesOf(prim_, prim_n_);
  switch (mode_) {
    case kRecord:
      Record(Event::kEnd);
      break;
    case kImmediate:
      glEnd();
      break;
    case kBatch:
      if (passthrough_) {
        glEnd();
        passthrough_ = false;
        UpdateDirect();
      } else if (depth_ == 0) {
        Flush();
      }
      break;
  }
}

void VertexStream::MakeRoom() {
  // submit_after_, when positive, forces a flush once that many vertices are pending, plus a
  // glFlush in batch mode. It is then cleared, so it acts only once.
  const bool due = submit_after_ > 0 && count_ >= submit_after_;
  if (count_ + 3 <= capacity_ && !due) return;
  Flush();
  if (due) {
    if (mode_ == kBatch) glFlush();
    submit_after_ = 0;
  }
}

void VertexStream::EmitTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  MakeRoom();
  // MakeRoom has run, so three slots are free at count_.
  Vertex* d = buf_.data() + count_;
  d[0] = a;
  d[1] = b;
  d[2] = c;
  count_ += 3;
}

void VertexStream::Vertex3f(float x, float y, float z) {
  cur_.x = x;
  cur_.y = y;
  cur_.z = z;
  ++counters_.vertices;
  if (!in_prim_) {
    // A vertex outside Begin/End: GL ignores it; so do we, past recording.
    if (mode_ == kRecord) {
      Event e;
      e.kind = Event::kVertex;
      e.v = cur_;
      events_.push_back(e);
    }
    return;
  }
  // n is the vertex's index within the primitive; Assemble and the fast path use it to place the
  // vertex.
  const int n = prim_n_++;
  switch (mode_) {
    case kRecord: {
      Event e;
      e.kind = Event::kVertex;
      e.v = cur_;
      events_.push_back(e);
      break;
    }
    case kImmediate:
      glVertex3f(x, y, z);
      break;
    case kBatch:
      if (passthrough_) {
        glVertex3f(x, y, z);
      } else if (prim_ == GL_TRIANGLES) {
        // Straight into the array; a triangle counts once it is whole.
        const int k = n % 3;
        // Room is checked at the first corner only, so all three corners land in the same batch.
        // They wait past count_ until the third arrives, and partial_ says how many are there.
        if (k == 0) MakeRoom();
        buf_[static_cast<size_t>(count_ + k)] = cur_;
        if (k == 2) {
          count_ += 3;
          partial_ = 0;
        } else {
          partial_ = k + 1;
        }
      } else {
        Assemble(prim_, n, held_, cur_,
                 [this](const Vertex& a, const Vertex& b, const Vertex& c) { EmitTriangle(a, b, c); });
      }
      break;
  }
}

void VertexStream::Flush() {
  // Only batch mode holds vertices; the other modes return at once.
  if (mode_ != kBatch) return;
  if (count_ > 0) {
    const GLsizei stride = sizeof(Vertex);
    const Vertex* base = buf_.data();
    // The caller's arrays, their enables, the array buffer binding and the
    // client-active unit are given back after the draw.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    GLint unit = GL_TEXTURE0;
    // Entry points of GL 1.3 and 1.5 are null until the extensions are set up.
    if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (glClientActiveTexture) {
      glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &unit);
      glClientActiveTexture(GL_TEXTURE0);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // All four arrays are interleaved in buf_ with stride sizeof(Vertex), each starting at its own
    // field of the first vertex.
    glVertexPointer(3, GL_FLOAT, stride, &base->x);
    glNormalPointer(GL_FLOAT, stride, &base->nx);
    glColorPointer(4, GL_FLOAT, stride, &base->r);
    glTexCoordPointer(4, GL_FLOAT, stride, &base->s);
    DrawBatch();
    if (glClientActiveTexture) glClientActiveTexture(static_cast<GLenum>(unit));
    glPopClientAttrib();
    ++counters_.draws;
    // The corners of a triangle begun but not finished move to the front.
    for (int i = 0; i < partial_; ++i) buf_[static_cast<size_t>(i)] = buf_[static_cast<size_t>(count_ + i)];
    count_ = 0;
    SendCurrent();  // the arrays leave GL's current attributes undefined
  } else if (dirty_) {
    // With nothing to draw, attributes changed since the last send still reach GL.
    SendCurrent();
  }
}

void VertexStream::DrawBatch() {
  // Buffer 0 blends the vertex alpha, which the colour array clamps to 1.
  bool opaque = neutral_first_ > 0 && NeutralBlend();
  // Blending on buffer 0 is turned off only when the neutral targets begin above buffer 0, the
  // neutral blend holds, and every vertex alpha is at least 1, where SRC_ALPHA,
  // ONE_MINUS_SRC_ALPHA gives the source colour anyway.
  for (int i = 0; opaque && i < count_; ++i) opaque = buf_[static_cast<size_t>(i)].a >= 1.0f;
  if (opaque) glDisablei(GL_BLEND, 0);
  glDrawArrays(GL_TRIANGLES, 0, count_);
  if (opaque) glEnablei(GL_BLEND, 0);
}

bool VertexStream::NeutralBlend() const {
  // The blend counts as neutral when targets are set, blending is on, the function is SRC_ALPHA,
  // ONE_MINUS_SRC_ALPHA, and glDisablei is loaded.
  return neutral_count_ > 0 && neutral_blend_on_ && neutral_func_ && glDisablei;
}

void VertexStream::ApplyNeutralBlend() {
  const bool off = NeutralBlend();
  // neutral_off_ records whether the target buffers are disabled now, so GL is called only when
  // that changes.
  if (off == neutral_off_) return;
  for (int i = 0; i < neutral_count_; ++i) {
    const GLuint buffer = static_cast<GLuint>(neutral_first_ + i);
    if (off) glDisablei(GL_BLEND, buffer);
    else glEnablei(GL_BLEND, buffer);
  }
  neutral_off_ = off;
}

void VertexStream::SetNeutralBlendTargets(int first, int count) {
  if (mode_ == kRecord) return;
  Flush();
  // Buffers disabled for the previous range are enabled again before the range changes.
  if (neutral_off_) {
    for (int i = 0; i < neutral_count_; ++i) glEnablei(GL_BLEND, static_cast<GLuint>(neutral_first_ + i));
    neutral_off_ = false;
  }
  // Negative values become 0, so a count of 0 or less clears the targets. first 1 with count 3
  // covers draw buffers 1 to 3.
  neutral_first_ = first > 0 ? first : 0;
  neutral_count_ = count > 0 ? count : 0;
  if (neutral_count_ == 0) return;
  GLint src = 0, dst = 0;
  // The blend function and enable are read back from GL, because the stream's flags may not yet
  // reflect them.
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  neutral_func_ = src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA;
  neutral_blend_on_ = glIsEnabled(GL_BLEND) == GL_TRUE;
  ApplyNeutralBlend();
}

void VertexStream::Enable(unsigned int cap) { SetCap(cap, true); }
void VertexStream::Disable(unsigned int cap) { SetCap(cap, false); }

void VertexStream::SetCap(unsigned int cap, bool on) {
  const bool cull = cap == GL_CULL_FACE;
  if (mode_ == kRecord) {
    Record(on ? Event::kEnable : Event::kDisable, cap);
  } else {
    if (mode_ == kBatch) {
      // Inside a scope, a cull enable that repeats the cached value is dropped without a flush;
      // every other capability flushes.
      if (cull && depth_ > 0 && cull_enabled_ == (on ? 1 : 0)) return;
      Flush();
    }
    if (on) {
      glEnable(cap);
    } else {
      glDisable(cap);
    }
    if (cap == GL_BLEND) {
      neutral_blend_on_ = on;
      neutral_off_ = false;  // every draw buffer as GL_BLEND says
      ApplyNeutralBlend();
    }
  }
  // The cull cache is updated in record mode too.
  if (cull) cull_enabled_ = on ? 1 : 0;
}

void VertexStream::CullFace(unsigned int face) {
  if (mode_ == kRecord) {
    Record(Event::kCullFace, face);
  } else {
    if (mode_ == kBatch) {
      // Inside a scope a repeated face is skipped without a flush.
      if (depth_ > 0 && cull_face_ == face) return;
      Flush();
    }
    glCullFace(face);
  }
  cull_face_ = face;
}

void VertexStream::BlendFunc(unsigned int sfactor, unsigned int dfactor) {
  if (mode_ == kRecord) {
    Record(Event::kBlendFunc, sfactor, dfactor);
  } else {
    if (mode_ == kBatch) {
      if (depth_ > 0 && blend_src_ == sfactor && blend_dst_ == dfactor &&
          !(sfactor == 0 && dfactor == 0))
        return;
      Flush();
    }
    glBlendFunc(sfactor, dfactor);
    // neutral_func_ follows every call, so the target buffers are re-evaluated against the new
    // function.
    neutral_func_ = sfactor == GL_SRC_ALPHA && dfactor == GL_ONE_MINUS_SRC_ALPHA;
    ApplyNeutralBlend();
  }
  blend_src_ = sfactor;
  blend_dst_ = dfactor;
}

std::vector<VertexStream::Vertex> VertexStream::RecordedTriangles() const {
  std::vector<Vertex> out;
  unsigned int prim = 0;
  int n = 0;
  bool open = false;
  Vertex held[3];
  // Replays the events through the same Assemble as batch mode. Vertices outside Begin and End,
  // and state events, are ignored; GL_TRIANGLES goes through Assemble here and yields the same
  // triangles as the fast path.
  for (const Event& e : events_) {
    if (e.kind == Event::kBegin) {
      prim = e.arg1;
      n = 0;
      open = true;
    } else if (e.kind == Event::kEnd) {
      open = false;
    } else if (e.kind == Event::kVertex && open) {
      Assemble(prim, n++, held, e.v, [&out](const Vertex& a, const Vertex& b, const Vertex& c) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
      });
    }
  }
  return out;
}
