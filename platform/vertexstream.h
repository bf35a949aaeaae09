// Vertex stream: the immediate-mode shape (Begin, Color, Normal, TexCoord,
// Vertex, End) in front of OpenGL, so that many small primitives reach the
// driver as a few large draws.
//
// Contract:
// - Three modes, chosen with SetMode:
//   kBatch      triangles, strips, fans and quads are turned into separate
//               triangles and gathered in one client array; other primitives
//               (points, lines, polygons) go straight to GL after a flush.
//   kImmediate  every call goes straight to GL (glBegin, glColor4f, ...).
//   kRecord     nothing reaches GL; every call is appended to an event list.
// - Attributes behave as in immediate mode: colour, normal and texture
//   coordinate (unit 0) set at any time hold for every later vertex until set
//   again, across primitives. After every batched draw the stream sends them
//   to GL again, so GL's current values are those immediate mode would leave.
// - A batch is drawn (flushed) before every render-state change made through
//   the stream, when the array is full, on Flush, at End outside any scope,
//   when the outermost StreamScope closes, and once when the count given to
//   SubmitAfter is reached (then also submitted with glFlush).
// - Inside a scope, render state must be changed through the stream only
//   (Enable, Disable, CullFace, BlendFunc). A change to the value the stream
//   knows to be in effect is dropped and does not break the batch; at the
//   start of the outermost scope nothing is known, and the current
//   attributes are read back from GL, so a pass starts from what the caller
//   left.
// - A batched draw gives back the client array state it changes: the array
//   enables and pointers, the array buffer binding and the client-active
//   texture unit are as before it.
// - The array is allocated once, at construction; drawing allocates nothing
//   (the recording form grows its event list).
// - Counters of vertices, triangles and draws since ResetCounters are kept in
//   every mode.
// - One thread; the GL context that was current when a scope opened must
//   stay current until it closes.
#pragma once

#include <cstdint>
#include <vector>

class VertexStream {
 public:
  enum Mode { kBatch, kImmediate, kRecord };

  // One vertex with the attributes it carries.
  struct Vertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 1;
    float r = 1, g = 1, b = 1, a = 1;
    float s = 0, t = 0, p = 0, q = 1;
  };

  struct Event {
    enum Kind { kBegin, kEnd, kVertex, kEnable, kDisable, kCullFace, kBlendFunc };
    Kind kind;
    unsigned int arg1 = 0;  // primitive, capability, face or source factor
    unsigned int arg2 = 0;  // destination factor
    Vertex v;               // kVertex only
  };

  struct Counters {
    int64_t vertices = 0;   // Vertex calls
    int64_t triangles = 0;  // triangles formed from them
    int64_t draws = 0;      // glDrawArrays or glBegin calls reaching GL
  };

  static constexpr int kDefaultCapacity = 49152;  // vertices, a multiple of 3

  explicit VertexStream(int capacity = kDefaultCapacity);

  void SetMode(Mode mode);  // flushes first
  Mode GetMode() const { return mode_; }

  void Begin(unsigned int primitive);
  void End();
  void Color4f(float r, float g, float b, float a) {
    cur_.r = r;
    cur_.g = g;
    cur_.b = b;
    cur_.a = a;
    if (direct_) DirectColor();
    else dirty_ = true;
  }
  void Normal3f(float x, float y, float z) {
    cur_.nx = x;
    cur_.ny = y;
    cur_.nz = z;
    if (direct_) DirectNormal();
    else dirty_ = true;
  }
  void TexCoord4f(float s, float t, float p, float q) {
    cur_.s = s;
    cur_.t = t;
    cur_.p = p;
    cur_.q = q;
    if (direct_) DirectTexCoord();
    else dirty_ = true;
  }
  void TexCoord4d(double s, double t, double p, double q) {
    TexCoord4f(static_cast<float>(s), static_cast<float>(t), static_cast<float>(p),
               static_cast<float>(q));
  }
  void Vertex3f(float x, float y, float z);

  // Render state.
  void Enable(unsigned int cap);
  void Disable(unsigned int cap);
  void CullFace(unsigned int face);
  void BlendFunc(unsigned int sfactor, unsigned int dfactor);

  // Blending that cannot change a pixel is left out: under the function
  // (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) a fragment of alpha 1 is written as it
  // is. The program in use writes alpha 1 to draw buffers first to first +
  // count - 1: while GL_BLEND is on and that function is in effect, their
  // blending is off. Draw buffer 0 takes the vertex colour's alpha: a batch
  // whose vertices all have alpha 1 is drawn with its blending off. Count 0
  // ends this and leaves blending as GL_BLEND was. Meanwhile blending is
  // changed only through the stream.
  void SetNeutralBlendTargets(int first, int count);

  // Draws what is gathered and sends the current attributes again.
  void Flush();

  // Batch mode: once at least this many vertices are gathered, they are
  // drawn and submitted to the renderer at once (glFlush), so that a
  // renderer working in the background can begin on them while the rest of
  // the pass is built. Holds for one such draw; 0 turns it off.
  void SubmitAfter(int vertices) { submit_after_ = vertices > 0 ? vertices : 0; }

  void OpenScope();
  void CloseScope();
  int ScopeDepth() const { return depth_; }

  // Current attributes (the position fields are those of the last vertex).
  const Vertex& Current() const { return cur_; }
  // Render state as last set through the stream: -1 unknown, else 0 or 1.
  int CullEnabled() const { return cull_enabled_; }
  unsigned int CullFaceMode() const { return cull_face_; }  // 0 unknown
  unsigned int BlendSrc() const { return blend_src_; }     // 0 with dst 0: unknown
  unsigned int BlendDst() const { return blend_dst_; }

  // Recording.
  const std::vector<Event>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // The recorded vertices as separate triangles, by the same conversion the
  // batch uses; other primitives are left out.
  std::vector<Vertex> RecordedTriangles() const;

  const Counters& GetCounters() const { return counters_; }
  void ResetCounters() { counters_ = Counters(); }

 private:
  void EmitTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // Before a new triangle: draws the batch when it is full or due to be
  // submitted.
  void MakeRoom();
  void UpdateDirect();
  void SetCap(unsigned int cap, bool on);
  void DirectColor();
  void DirectNormal();
  void DirectTexCoord();
  void SendCurrent();
  void ReadCurrentFromGL();
  void ForgetState();
  void Record(Event::Kind kind, unsigned int a1 = 0, unsigned int a2 = 0);
  bool NeutralBlend() const;
  void ApplyNeutralBlend();
  void DrawBatch();

  Mode mode_ = kBatch;
  Vertex cur_;
  std::vector<Vertex> buf_;
  int count_ = 0;
  int capacity_;
  int submit_after_ = 0;

  // The primitive being assembled.
  bool in_prim_ = false;
  bool passthrough_ = false;  // a primitive that goes straight to GL
  bool direct_ = false;       // attribute calls go straight to GL
  bool dirty_ = false;        // attributes changed since GL last got them
  unsigned int prim_ = 0;
  int prim_n_ = 0;   // vertices of the primitive so far
  int partial_ = 0;  // corners of an unfinished triangle written past count_
  Vertex held_[3];  // vertices kept for strips, fans and quads

  int depth_ = 0;
  int cull_enabled_ = -1;
  unsigned int cull_face_ = 0, blend_src_ = 0, blend_dst_ = 0;

  // Draw buffers whose blending is left out (see SetNeutralBlendTargets).
  int neutral_first_ = 0, neutral_count_ = 0;
  bool neutral_blend_on_ = false;   // GL_BLEND
  bool neutral_func_ = false;       // the function in effect is the alpha blend
  bool neutral_off_ = false;        // their blending is off now

  std::vector<Event> events_;
  Counters counters_;
};

// The stream the renderer and the draw passes send through.
VertexStream& VStream();

// Opens a scope of the global stream for its lifetime.
class StreamScope {
 public:
  StreamScope() { VStream().OpenScope(); }
  ~StreamScope() { VStream().CloseScope(); }
  StreamScope(const StreamScope&) = delete;
  StreamScope& operator=(const StreamScope&) = delete;
};
