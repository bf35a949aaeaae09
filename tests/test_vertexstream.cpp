/*
 * Drives VertexStream, which takes immediate-mode style calls (Begin, attributes, Vertex3f, End)
 * plus state changes such as culling and blend functions, and checks how it records, draws at once
 * or batches them. In record mode it keeps calls as events, folds the current attributes into each
 * vertex and can turn strips, fans and quads into plain triangles. Between OpenScope and
 * CloseScope it gathers triangles into runs that are drawn when state really changes, on Flush, on
 * an early submission or when the scope closes. Outside a scope each primitive is drawn at its
 * End. The GL tests compare pixels with immediate mode and check the GL state each flush leaves
 * behind.
 */
#include "vertexstream.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "gltest.h"

namespace {

using V = VertexStream::Vertex;

void Tri(VertexStream& s, float x0, float y0, float x1, float y1, float x2, float y2) {
  s.Begin(GL_TRIANGLES);
  s.Vertex3f(x0, y0, 0);
  s.Vertex3f(x1, y1, 0);
  s.Vertex3f(x2, y2, 0);
  s.End();
}

// A strip of n vertices numbered by their x.
void NumberedStrip(VertexStream& s, unsigned int prim, int n) {
  s.Begin(prim);
  for (int i = 0; i < n; ++i) s.Vertex3f(static_cast<float>(i), 0, 0);
  s.End();
}

// Recovers the numbers NumberedStrip put in x, so a triangle list reads as an order of indices.
std::vector<int> Order(const std::vector<V>& tris) {
  std::vector<int> out;
  for (const V& v : tris) out.push_back(static_cast<int>(v.x));
  return out;
}

}  // namespace

TEST(VertexStreamRecord, AttributesHoldAcrossPrimitivesLikeImmediateMode) {
  VertexStream s;
  s.SetMode(VertexStream::kRecord);
  s.Color4f(1, 0, 0, 0.5f);
  s.TexCoord4d(0, 0, 106, 2.5);
  s.Begin(GL_TRIANGLES);
  s.Normal3f(0, 1, 0);
  s.Vertex3f(1, 2, 3);
  s.Color4f(0, 1, 0, 1);
  s.Vertex3f(4, 5, 6);
  s.End();
  s.Begin(GL_TRIANGLES);
  s.Vertex3f(7, 8, 9);
  s.End();

  const auto& ev = s.Events();
  // Seven events: Begin, two vertices, End, Begin, one vertex, End; the attribute calls add none
  // but are folded into each vertex, those made before Begin included.
  ASSERT_EQ(ev.size(), 7u);
  EXPECT_EQ(ev[0].kind, VertexStream::Event::kBegin);
  EXPECT_EQ(ev[0].arg1, static_cast<unsigned>(GL_TRIANGLES));
  const V& a = ev[1].v;
  EXPECT_EQ(a.r, 1);
  EXPECT_EQ(a.a, 0.5f);
  EXPECT_EQ(a.ny, 1);
  EXPECT_EQ(a.p, 106);
  EXPECT_EQ(a.q, 2.5f);
  EXPECT_EQ(ev[2].v.g, 1);
  // The next primitive still carries the last colour, normal and coordinate.
  const V& c = ev[5].v;
  EXPECT_EQ(c.x, 7);
  EXPECT_EQ(c.g, 1);
  EXPECT_EQ(c.ny, 1);
  EXPECT_EQ(c.p, 106);
  EXPECT_EQ(s.GetCounters().vertices, 3);
  EXPECT_EQ(s.GetCounters().triangles, 0);  // both triangles incomplete
}

TEST(VertexStreamRecord, ConversionToTrianglesKeepsGLWinding) {
  struct Case {
    unsigned int prim;
    int n;
    std::vector<int> order;
    int64_t triangles;
  };
  // Strips swap the first two corners of every second triangle, (2, 1, 3) here, to keep GL's
  // winding; fans pivot on vertex 0; each quad splits into (0, 1, 3) and (1, 2, 3). Leftover
  // vertices, like the ninth of the quads, and line primitives give no triangles.
  const Case cases[] = {
      {GL_TRIANGLE_STRIP, 5, {0, 1, 2, 2, 1, 3, 2, 3, 4}, 3},
      {GL_TRIANGLE_STRIP, 2, {}, 0},
      {GL_TRIANGLE_FAN, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}, 3},
      {GL_QUADS, 9, {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}, 4},
      {GL_TRIANGLES, 8, {0, 1, 2, 3, 4, 5}, 2},  // the incomplete tail is dropped
      {GL_LINES, 4, {}, 0},
  };
  for (const Case& c : cases) {
    VertexStream s;
    s.SetMode(VertexStream::kRecord);
    NumberedStrip(s, c.prim, c.n);
    EXPECT_EQ(Order(s.RecordedTriangles()), c.order) << "primitive " << c.prim;
    EXPECT_EQ(s.GetCounters().triangles, c.triangles) << "primitive " << c.prim;
  }
}

TEST(VertexStreamRecord, RecordsEveryStateCallAndTracksTheLast) {
  VertexStream s;
  s.SetMode(VertexStream::kRecord);
  // -1 before any Enable or Disable: the cull state is not yet known.
  EXPECT_EQ(s.CullEnabled(), -1);
  s.OpenScope();
  s.Enable(GL_CULL_FACE);
  s.Enable(GL_CULL_FACE);
  s.CullFace(GL_BACK);
  s.BlendFunc(GL_ONE, GL_ONE);
  s.Disable(GL_CULL_FACE);
  s.CloseScope();
  ASSERT_EQ(s.Events().size(), 5u);  // nothing dropped in the record
  // OpenScope and CloseScope add no events, so index 3 is the BlendFunc after two Enables and
  // CullFace.
  EXPECT_EQ(s.Events()[3].kind, VertexStream::Event::kBlendFunc);
  EXPECT_EQ(s.Events()[3].arg2, static_cast<unsigned>(GL_ONE));
  EXPECT_EQ(s.CullEnabled(), 0);
  EXPECT_EQ(s.CullFaceMode(), static_cast<unsigned>(GL_BACK));
  EXPECT_EQ(s.BlendSrc(), static_cast<unsigned>(GL_ONE));
}

class VertexStreamGL : public GLTest {
 protected:
  // Identity matrices make vertex coordinates clip coordinates, so -1 to 1 spans the window; with
  // depth testing off, later primitives simply cover earlier ones.
  void SetUp() override {
    GLTest::SetUp();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
  }

  std::vector<unsigned char> Frame() {
    std::vector<unsigned char> px(kWidth * kHeight * 4);
    // Alignment 1 packs rows tightly, matching the kWidth * kHeight * 4 buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }

  // The mixed scene as immediate mode draws it: the picture a batch must
  // give; sent receives what immediate mode counted.
  std::vector<unsigned char> ImmediateFrame(VertexStream::Counters* sent = nullptr) {
    VertexStream immediate;
    immediate.SetMode(VertexStream::kImmediate);
    glClear(GL_COLOR_BUFFER_BIT);
    Scene(immediate);
    if (sent) *sent = immediate.GetCounters();
    return Frame();
  }

  // A mixed scene: strips, fans, quads, blending, culled and kept faces.
  void Scene(VertexStream& s) {
    s.Enable(GL_CULL_FACE);
    s.CullFace(GL_BACK);
    // GL_BLEND is enabled directly in GL; the stream sees only the blend function and the cull
    // calls.
    glEnable(GL_BLEND);
    s.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int row = 0; row < 6; ++row) {
      s.Begin(GL_TRIANGLE_STRIP);
      for (int i = 0; i <= 12; ++i) {
        // Alpha 0.8 makes blending with what lies below matter.
        s.Color4f(0.1f * (i % 7), 0.15f * row, 1.0f - 0.07f * i, 0.8f);
        const float x = -0.95f + 0.15f * i;
        const float y = -0.9f + 0.28f * row;
        // Odd vertices sit 0.2 higher, making a zigzag strip.
        s.Vertex3f(x, (i & 1) ? y + 0.2f : y, 0);
      }
      s.End();
    }
    s.Color4f(1, 1, 0, 1);
    s.Begin(GL_TRIANGLE_FAN);
    s.Vertex3f(0.5f, 0.5f, 0);
    for (int i = 0; i < 6; ++i) s.Vertex3f(0.5f + 0.3f * (i - 3) / 3.0f, 0.5f + 0.3f * (i % 2), 0);
    s.End();
    s.BlendFunc(GL_ONE, GL_ONE);
    s.Begin(GL_QUADS);
    s.Color4f(0.3f, 0, 0, 1);
    s.Vertex3f(-0.5f, -0.5f, 0);
    s.Vertex3f(0.2f, -0.5f, 0);
    s.Vertex3f(0.2f, 0.3f, 0);
    s.Vertex3f(-0.5f, 0.3f, 0);
    s.End();
    s.Disable(GL_CULL_FACE);
    Tri(s, 0.6f, -0.9f, 0.6f, -0.2f, 0.95f, -0.6f);  // clockwise, kept now
    s.Enable(GL_CULL_FACE);
    Tri(s, -0.9f, 0.6f, -0.9f, 0.95f, -0.6f, 0.8f);  // clockwise, culled
  }
};

TEST_F(VertexStreamGL, BatchDrawsTheSamePixelsAsImmediateMode) {
  VertexStream::Counters immediate;
  const auto expected = ImmediateFrame(&immediate);

  // Besides the default, capacities of 6 and 7 must give the same picture and the same triangle
  // count.
  for (int capacity : {VertexStream::kDefaultCapacity, 6, 7}) {
    VertexStream batch(capacity);
    glClear(GL_COLOR_BUFFER_BIT);
    batch.OpenScope();
    Scene(batch);
    batch.CloseScope();
    EXPECT_TRUE(Frame() == expected) << "capacity " << capacity;
    EXPECT_EQ(batch.GetCounters().triangles, immediate.triangles);
  }
  // The kept triangle takes the quad's colour, red 0.3, blended additively: 0.3 times 255 is 76.5,
  // so at least 76.
  EXPECT_GE(ReadPixel(220, 55).r, 76);                // the kept triangle adds its red
  EXPECT_TRUE(Near(ReadPixel(25, 228), 0, 0, 0));     // the culled one is not there
}

TEST_F(VertexStreamGL, RunsJoinUntilTheStateReallyChanges) {
  VertexStream s;
  s.OpenScope();
  s.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Tri(s, -1, -1, 0, -1, -1, 0);
  s.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // same: no break
  // An empty strip adds nothing and breaks no run.
  NumberedStrip(s, GL_TRIANGLE_STRIP, 0);
  Tri(s, 0, 0, 1, 0, 0, 1);
  EXPECT_EQ(s.GetCounters().draws, 0);
  s.BlendFunc(GL_ONE, GL_ONE);  // a change: the batch goes first
  EXPECT_EQ(s.GetCounters().draws, 1);
  Tri(s, 0, 0, 1, 0, 0, 1);
  s.CloseScope();
  EXPECT_EQ(s.GetCounters().draws, 2);
  GLint src = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  // The new blend function reached GL after the flush.
  EXPECT_EQ(src, GL_ONE);
}

TEST_F(VertexStreamGL, StateIsNotTrustedAcrossScopes) {
  VertexStream s;
  s.OpenScope();
  s.Enable(GL_CULL_FACE);
  s.CloseScope();
  glDisable(GL_CULL_FACE);  // someone else's pass
  s.OpenScope();
  s.Enable(GL_CULL_FACE);
  s.CloseScope();
  // The second Enable reaches GL although the stream's last value was already enabled, since GL
  // was changed outside the scope.
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(VertexStreamGL, CurrentAttributesAfterAFlushAreTheLastOnesSent) {
  VertexStream s;
  s.OpenScope();
  s.TexCoord4d(0, 0, 13, 0.5);
  s.Begin(GL_TRIANGLES);
  s.Normal3f(0, 0.6f, 0.8f);
  s.Color4f(0.25f, 0.5f, 0.75f, 1);
  s.Vertex3f(-1, -1, 0);
  s.Vertex3f(1, -1, 0);
  s.Vertex3f(0, 1, 0);
  s.End();
  s.BlendFunc(GL_ONE, GL_ZERO);  // flushes mid-scope
  float c[4], n[4], t[4];
  // After a flush GL's current colour, normal and texture coordinate are those of the last vertex
  // drawn, as in immediate mode.
  glGetFloatv(GL_CURRENT_COLOR, c);
  glGetFloatv(GL_CURRENT_NORMAL, n);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
  EXPECT_EQ(c[1], 0.5f);
  EXPECT_EQ(n[2], 0.8f);
  EXPECT_EQ(t[2], 13);
  EXPECT_EQ(t[3], 0.5f);
  s.Color4f(1, 0, 1, 1);  // set with nothing drawn after it
  s.CloseScope();
  glGetFloatv(GL_CURRENT_COLOR, c);
  // CloseScope applies a colour set after the last vertex.
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[1], 0);
}

// A flush leaves the caller's client arrays as it found them: enables,
// pointers, the array buffer binding and the client-active unit.
TEST_F(VertexStreamGL, AFlushGivesBackTheClientArrayState) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, 256, nullptr, GL_STATIC_DRAW);
  static const float kNormals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glNormalPointer(GL_FLOAT, 12, kNormals);  // a client pointer
  glEnableClientState(GL_NORMAL_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glColorPointer(3, GL_UNSIGNED_BYTE, 4, reinterpret_cast<const void*>(16));  // an offset into the buffer
  glClientActiveTexture(GL_TEXTURE1);
  glTexCoordPointer(2, GL_SHORT, 8, reinterpret_cast<const void*>(32));
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);  // on unit 1
  // The setup itself must be error-free before the stream runs.
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  VertexStream s;
  s.OpenScope();
  Tri(s, -1, -1, 1, -1, 0, 1);
  s.BlendFunc(GL_ONE, GL_ZERO);  // flushes mid-scope
  EXPECT_EQ(s.GetCounters().draws, 1);
  // Run after a flush inside the scope and again after CloseScope; the unit 0 texture array must
  // stay off and the client-active unit must stay 1.
  const auto expectState = [&](const char* when) {
    SCOPED_TRACE(when);
    GLint v = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &v);
    EXPECT_EQ(v, static_cast<GLint>(buffer));
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &v);
    EXPECT_EQ(v, GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));  // unit 1
    void* p = nullptr;
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &p);
    EXPECT_EQ(p, kNormals);
    glGetIntegerv(GL_NORMAL_ARRAY_BUFFER_BINDING, &v);
    EXPECT_EQ(v, 0);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &p);
    EXPECT_EQ(p, reinterpret_cast<void*>(16));
    glGetIntegerv(GL_COLOR_ARRAY_SIZE, &v);
    EXPECT_EQ(v, 3);
    glGetIntegerv(GL_COLOR_ARRAY_BUFFER_BINDING, &v);
    EXPECT_EQ(v, static_cast<GLint>(buffer));
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &p);
    EXPECT_EQ(p, reinterpret_cast<void*>(32));
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_TYPE, &v);
    EXPECT_EQ(v, GL_SHORT);
    glClientActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    glClientActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  };
  expectState("after a flush in a scope");
  Tri(s, -1, -1, 1, -1, 0, 1);
  s.CloseScope();
  EXPECT_EQ(s.GetCounters().draws, 2);
  expectState("after the scope closed");

  // Restores the defaults so later tests start from plain client state.
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glClientActiveTexture(GL_TEXTURE0);
  glDisableClientState(GL_NORMAL_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
}

TEST_F(VertexStreamGL, AScopeStartsFromTheColourTheCallerLeft) {
  VertexStream s;
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(0, 1, 0, 1);
  s.OpenScope();
  Tri(s, -1, -1, 1, -1, 0, 1);
  s.CloseScope();
  // No Color4f was made, so the triangle takes the green that glColor4f left current.
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 4), 0, 255, 0));
}

TEST_F(VertexStreamGL, OutsideAScopeEachPrimitiveIsDrawnAtItsEnd) {
  VertexStream s;
  glClear(GL_COLOR_BUFFER_BIT);
  s.Color4f(1, 0, 0, 1);
  Tri(s, -1, -1, 1, -1, 0, 1);
  // The pixel is there straight after End, with no scope or Flush.
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 4), 255, 0, 0));
  float c[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  EXPECT_EQ(c[0], 1);
}

TEST_F(VertexStreamGL, LinesKeepTheirPlaceBetweenBatchedTriangles) {
  VertexStream s;
  GLuint vbo = 0;  // a bound buffer must not capture the client arrays
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STREAM_DRAW);
  glClear(GL_COLOR_BUFFER_BIT);
  s.OpenScope();
  s.Color4f(0, 0, 1, 1);
  Tri(s, -1, -1, 1, -1, 0, 1);
  s.Color4f(1, 1, 1, 1);
  s.Begin(GL_LINES);
  // One pixel is 2 / kHeight in clip space, so adding 1 / kHeight puts the line on the centre of
  // the row at kHeight / 4.
  s.Vertex3f(-1, -0.5f + 1.0f / kHeight, 0);
  s.Vertex3f(1, -0.5f + 1.0f / kHeight, 0);
  s.End();
  s.Color4f(0, 1, 0, 1);
  Tri(s, -1, -1, 0, -1, -1, 0);
  s.CloseScope();
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 4), 255, 255, 255));   // line over the blue
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 2), 0, 0, 255));       // blue
  EXPECT_TRUE(Near(ReadPixel(kWidth / 16, kHeight / 16), 0, 255, 0));      // last one on top
  // Triangles, the line, then triangles: three draws, kept in order.
  EXPECT_EQ(s.GetCounters().draws, 3);
  glDeleteBuffers(1, &vbo);
}

TEST_F(VertexStreamGL, AFlushInsideATriangleKeepsItsCorners) {
  VertexStream s;
  glClear(GL_COLOR_BUFFER_BIT);
  s.OpenScope();
  s.Color4f(0, 0, 1, 1);
  Tri(s, -1, -1, 0, -1, -1, 0);  // already gathered when the flush comes
  s.Color4f(1, 0, 0, 1);
  s.Begin(GL_TRIANGLES);
  s.Vertex3f(0, 0, 0);
  s.Vertex3f(1, 0, 0);
  s.Flush();
  // The flush came with two corners gathered; the third still completes the red triangle.
  s.Vertex3f(0, 1, 0);
  s.Vertex3f(0.5f, 0.5f, 0);  // an unfinished one, dropped
  s.End();
  s.CloseScope();
  // Clip point (0.25, 0.25) lies inside the red triangle and (-0.75, -0.75) inside the blue one.
  EXPECT_TRUE(Near(ReadPixel(kWidth * 5 / 8, kHeight * 5 / 8), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(kWidth / 8, kHeight / 8), 0, 0, 255));
  // Flush and CloseScope each draw once; the dropped triangle is not counted.
  EXPECT_EQ(s.GetCounters().draws, 2);
  EXPECT_EQ(s.GetCounters().triangles, 2);
}

TEST_F(VertexStreamGL, AnEarlySubmissionDrawsOnceAndChangesNoPixel) {
  const auto expected = ImmediateFrame();

  VertexStream s;
  glClear(GL_COLOR_BUFFER_BIT);
  s.OpenScope();
  s.SubmitAfter(6);
  Tri(s, -1, -1, 0, -1, -1, 0);
  Tri(s, 0, 0, 1, 0, 0, 1);
  EXPECT_EQ(s.GetCounters().draws, 0);  // six gathered, not yet due
  Tri(s, 0, -1, 1, -1, 1, 0);           // the next triangle finds them due
  EXPECT_EQ(s.GetCounters().draws, 1);
  Tri(s, -1, 0, 0, 0, -1, 1);
  Tri(s, -1, 0, 0, 0, -1, 1);
  Tri(s, -1, 0, 0, 0, -1, 1);
  EXPECT_EQ(s.GetCounters().draws, 1);  // once only
  s.CloseScope();
  EXPECT_EQ(s.GetCounters().draws, 2);

  glClear(GL_COLOR_BUFFER_BIT);
  s.OpenScope();
  // A second scope with a lower threshold over the whole scene must still match immediate mode.
  s.SubmitAfter(4);
  Scene(s);
  s.CloseScope();
  EXPECT_TRUE(Frame() == expected);
}

// Blending that cannot change a pixel is left out on the declared buffers
// while the alpha blend is in effect, kept under other functions, and GL_BLEND
// is whole again afterwards. The pixels are those of the blended scene.
TEST_F(VertexStreamGL, NeutralBlendTargetsFollowTheFunctionAndChangeNoPixel) {
  auto enabled = [](GLuint i) { return glIsEnabledi(GL_BLEND, i) == GL_TRUE; };
  VertexStream s;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // With the alpha blend already current, buffers 1 to 3 lose GL_BLEND at once while 0 and 4 keep
  // it.
  s.SetNeutralBlendTargets(1, 3);
  EXPECT_TRUE(enabled(0));
  for (GLuint i = 1; i < 4; ++i) EXPECT_FALSE(enabled(i)) << i;
  EXPECT_TRUE(enabled(4));
  s.OpenScope();
  s.BlendFunc(GL_ONE, GL_ONE);
  // Under additive blending every buffer blends again.
  for (GLuint i = 0; i < 5; ++i) EXPECT_TRUE(enabled(i)) << i;
  s.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_FALSE(enabled(2));
  s.CloseScope();
  s.SetNeutralBlendTargets(0, 0);
  // 0, 0 gives every buffer back its blending.
  for (GLuint i = 0; i < 5; ++i) EXPECT_TRUE(enabled(i)) << i;

  // The scene, then an opaque batch (drawn with buffer 0 unblended).
  auto Draw = [&](bool neutral) {
    glClear(GL_COLOR_BUFFER_BIT);
    if (neutral) s.SetNeutralBlendTargets(1, 4);
    s.OpenScope();
    Scene(s);
    s.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    s.Color4f(0.2f, 0.4f, 0.6f, 1);
    Tri(s, -1, -1, 1, -1, -1, 1);
    s.CloseScope();
    s.SetNeutralBlendTargets(0, 0);
    return Frame();
  };
  const auto plain = Draw(false);
  EXPECT_TRUE(Draw(true) == plain);
  // GL_BLEND reads enabled once more after the scope.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}
