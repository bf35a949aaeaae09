// The model editor's OpenGL views: projections, background, frame and grid;
// the 3D viewport and its thumbnail; colour-id picking. Drawn for real into
// a hidden canvas and read back.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <vector>

#include "canvas.h"
#include "glmatrix.h"
#include "image.h"
#include "modeldefine.h"
#include "modelgl.h"
#include "models.h"
#include "vertexstream.h"

namespace {

using glmatrix::Mat;
using glmatrix::Multiply;

// ---- matrices computed here, as GL defines them --------------------------------------

Mat Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
Mat Translate(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }
Mat Scale(double x, double y, double z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }
Mat Rotate(double degrees, double x, double y, double z) {
  const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
  return {x * x * t + c,     y * x * t + z * s, x * z * t - y * s, 0,  //
          x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0,  //
          x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0,  //
          0,                 0,                 0,                 1};
}
Mat Ortho(double l, double r, double b, double t, double n, double f) {
  return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0,
          -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
}
Mat Perspective(double fovy, double aspect, double n, double f) {
  const double cot = 1 / std::tan(fovy * M_PI / 360);
  return {cot / aspect, 0, 0, 0, 0, cot, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0, 2 * f * n / (n - f), 0};
}
Mat operator*(const Mat& a, const Mat& b) { return Multiply(a, b); }

void ExpectMatrix(const Mat& got, const Mat& want, const char* what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-5 * std::max(1.0, std::fabs(want[i]))) << what << " [" << i << "]";
}

bool Enabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

std::array<float, 4> CurrentColor() {
  std::array<float, 4> c{};
  glGetFloatv(GL_CURRENT_COLOR, c.data());
  return c;
}

struct Rgb {
  int r, g, b;
};

bool Near(const Rgb& p, int r, int g, int b, int tol = 2) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

std::ostream& operator<<(std::ostream& o, const Rgb& p) { return o << "(" << p.r << ", " << p.g << ", " << p.b << ")"; }

// ---- the fixture ---------------------------------------------------------------

class Viewport : public ::testing::Test {
 public:
  static constexpr int W = 400, H = 400;

  // Model units of the flat view (pan 0, no turn, zoom 1) at a window pixel's
  // centre: one unit is 0.2 of normalised device coordinates.
  static float UnitX(double px) { return static_cast<float>(((px + 0.5) / W * 2 - 1) / 0.2); }
  static float UnitY(double py) { return static_cast<float>(((py + 0.5) / H * 2 - 1) / 0.2); }

 protected:

  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
    ResetModelsUnit();
    VStream().SetMode(VertexStream::kBatch);
    canvas = CreateCanvas(0, 0, W, H, 0, GRAPHICS_HIDDEN);
    ASSERT_NE(canvas, nullptr);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
  }
  void TearDown() override {
    VStream().SetMode(VertexStream::kBatch);
    FreeCanvas(canvas);
  }

  // An object model of one colour in the next free slot; corners given as
  // (x, y, z) model positions, three per face.
  int32_t Object(const std::vector<std::array<float, 3>>& corners, TBuildColor colour, int32_t visible = 1) {
    TBuildModel m;
    m.name = S("part");
    m.colors.push_back(colour);
    for (size_t i = 0; i < corners.size(); ++i) {
      m.vertices.push_back({corners[i][0], corners[i][1], corners[i][2]});
      if (i % 3 == 2) {
        const int32_t v = static_cast<int32_t>(i) - 2;
        m.faces.push_back({v, v + 1, v + 2, 0, 0, 0});
      }
    }
    const int32_t slot = BuildObjectModel(*ModelData, m);
    EXPECT_GE(slot, 0);
    if (slot >= 0) Models[slot]->Visible = visible;
    return slot;
  }

  // Two triangles, counter-clockwise seen from the viewer, covering the
  // window pixels x0..x1, y0..y1 (from the bottom) of the flat view, at
  // model depth z (smaller z is nearer).
  static std::vector<std::array<float, 3>> Rect(int x0, int y0, int x1, int y1, float z = 0) {
    const float l = UnitX(x0 - 0.5), r = UnitX(x1 + 0.5), b = UnitY(y0 - 0.5), t = UnitY(y1 + 0.5);
    return {{l, b, z}, {r, b, z}, {r, t, z}, {l, b, z}, {r, t, z}, {l, t, z}};
  }

  Rgb Pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }

  // True when some pixel within radius of (x, y) has the colour.
  bool ColourNear(int x, int y, int radius, int r, int g, int b) {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (Near(Pixel(x + dx, y + dy), r, g, b, 2)) return true;
    return false;
  }

  // A frame of the flat view, pan 0, no turn, zoom 1, no gizmo, no grid.
  void FlatFrame(int32_t current) {
    BackgroundGrid = 0;
    BackgroundCol = 5;  // no background quad: the black clear shows
    glClearColor(0, 0, 0, 0);
    DrawGL3d(current, canvas, 0, 0, GLViewFlat, 0, 0, 0, 0, 1, TVertex(0, 0, 0), 0, TVertex(0, 0, 0), 0);
  }

  // Mouse position (from the top-left corner) of a window pixel.
  static int MouseY(int py) { return H - 1 - py; }

  // The whole window, bottom row first.
  std::vector<Rgb> Frame() {
    std::vector<unsigned char> p(static_cast<size_t>(W) * H * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, p.data());
    std::vector<Rgb> f(static_cast<size_t>(W) * H);
    for (size_t i = 0; i < f.size(); ++i) f[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
    return f;
  }

  struct Box {
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < 0; }
  };

  // The bounds of the pixels inside x0..x1, y0..y1 that pass the test.
  template <typename Test>
  static Box Bounds(const std::vector<Rgb>& f, int x0, int y0, int x1, int y1, Test test) {
    Box b;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (test(f[static_cast<size_t>(y) * W + x])) {
          b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
          b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
    return b;
  }

  // A frame of nothing but the centre axis and the inset (no models, gizmo,
  // grid or background; the frame at alpha 0), drawn unblended.
  void AxesFrame(float x, float y, float ry, float zoom) {
    BackgroundGrid = 0;
    BackgroundCol = 5;
    glClearColor(0, 0, 0, 0);
    glDisable(GL_BLEND);
    DrawGL3d(-1, canvas, 0, 0, GLViewFlat, x, y, 0, ry, zoom, TVertex(0, 0, 0), 0, TVertex(0, 0, 0), 0);
  }

  int32_t PickFlat(int px, int py, int32_t model, int32_t showAxes = 0, float scale = 1) {
    return DrawGL3dPick(px, MouseY(py), model, canvas, GLViewFlat, 0, 0, 0, 0, scale, TVertex(0, 0, 0), showAxes,
                        TVertex(0, 0, 0));
  }

  TCanvas* canvas = nullptr;
};

// ---- projections -----------------------------------------------------------------------

TEST_F(Viewport, EachViewKindLoadsItsProjectionAndModelView) {
  SetupGLView(canvas, GLViewIsometric);
  EXPECT_EQ(glmatrix::Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  ExpectMatrix(glmatrix::Read(GL_PROJECTION_MATRIX), Ortho(-13, 13, -10, 10, -30, 100), "isometric projection");
  ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX),
               Rotate(35.264, 1, 0, 0) * Rotate(-45, 0, 1, 0) * Scale(2, 2, 2), "isometric model-view");

  SetupGLView(canvas, GLViewFlat);
  EXPECT_EQ(glmatrix::Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  ExpectMatrix(glmatrix::Read(GL_PROJECTION_MATRIX), Identity(), "flat projection");
  ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX), Scale(0.2, 0.2, -0.2), "flat model-view");

  SetupGLView(canvas, GLViewPerspective);
  EXPECT_EQ(glmatrix::Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  ExpectMatrix(glmatrix::Read(GL_PROJECTION_MATRIX),
               Perspective(45, 1.0, 1, 500) * Translate(0, -1, -5) * Rotate(-45, 0, 1, 0) * Scale(0.5, 0.5, 0.5),
               "perspective projection");
  ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX), Identity(), "perspective model-view");

  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[0], 0);
  EXPECT_EQ(vp[1], 0);
  EXPECT_EQ(vp[2], W);
  EXPECT_EQ(vp[3], H);
}

TEST_F(Viewport, AnUnknownViewKindLeavesTheIdentityProjectionSelected) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(Translate(1, 2, 3).data());
  SetupGLView(canvas, 3);
  EXPECT_EQ(glmatrix::Integer(GL_MATRIX_MODE), GL_PROJECTION);
  ExpectMatrix(glmatrix::Read(GL_PROJECTION_MATRIX), Identity(), "projection");
  ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX), Translate(1, 2, 3), "model-view kept");
  // A placement multiplied in afterwards lands on the projection.
  SetupGLModel(1, 0, 0, 0, 0, 0, 1, 1, 1);
  ExpectMatrix(glmatrix::Read(GL_PROJECTION_MATRIX), Translate(1, 0, 0), "placement on the projection");
}

TEST_F(Viewport, PerspectiveAspectIsSinglePrecisionWidthOverHeight) {
  SetGadgetShape(canvas, 0, 0, 400, 300);
  SetupGLView(canvas, GLViewPerspective);
  const double aspect = static_cast<double>(400.0f / 300.0f);
  EXPECT_EQ(static_cast<float>(aspect), 1.3333334f);
  ExpectMatrix(glmatrix::Read(GL_PROJECTION_MATRIX),
               Perspective(45, aspect, 1, 500) * Translate(0, -1, -5) * Rotate(-45, 0, 1, 0) * Scale(0.5, 0.5, 0.5),
               "400 by 300");
}

TEST_F(Viewport, AClientHeightOfZeroGivesAnAspectOfWidthOverOne) {
  SetGadgetShape(canvas, 0, 0, 200, 0);
  ASSERT_EQ(ClientHeight(canvas), 0);
  SetupGLView(canvas, GLViewPerspective);
  const Mat p = glmatrix::Read(GL_PROJECTION_MATRIX);
  for (double v : p) EXPECT_TRUE(std::isfinite(v));
  ExpectMatrix(p, Perspective(45, 200, 1, 500) * Translate(0, -1, -5) * Rotate(-45, 0, 1, 0) * Scale(0.5, 0.5, 0.5),
               "height 0");
}

TEST_F(Viewport, ModelPlacementTurnsBeforeItTilts) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  SetupGLModel(1.5f, 2, 3, 30, 60, 99, 2, 3, 4);
  ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX),
               Translate(1.5, -2, -3) * Rotate(60, 0, 1, 0) * Rotate(30, 1, 0, 0) * Scale(2, 3, 4), "placement");
}

// ---- background and selection frame ------------------------------------------------------

TEST_F(Viewport, EveryBackgroundColourNumber) {
  struct Case {
    int32_t col;
    Rgb bottom, top;
  };
  auto b = [](float r, float g, float bl) {
    return Rgb{static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f), static_cast<int>(bl * 255 + 0.5f)};
  };
  const Case cases[] = {{0, b(0.3f, 0.3f, 0.3f), b(0.1f, 0.1f, 0.1f)},
                        {1, b(0.15f, 0.15f, 0.15f), b(0.4f, 0.45f, 0.5f)},
                        {2, b(0.55f, 0.5f, 0.3f), b(0.4f, 0.5f, 0.6f)},
                        {3, b(0.1f, 0.2f, 0.3f), b(0.1f, 0.1f, 0.1f)},
                        {4, b(0.8f, 0.8f, 0.8f), b(0.4f, 0.5f, 0.6f)},
                        {5, {12, 34, 56}, {12, 34, 56}},
                        {-1, {12, 34, 56}, {12, 34, 56}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    glClearColor(12 / 255.0f, 34 / 255.0f, 56 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, W, H);
    BackgroundCol = c.col;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    DrawGLFadeBG(0, canvas);
    const Rgb bottom = Pixel(W / 2, 0), top = Pixel(W / 2, H - 1), middle = Pixel(W / 2, H / 2);
    EXPECT_TRUE(Near(bottom, c.bottom.r, c.bottom.g, c.bottom.b)) << bottom;
    EXPECT_TRUE(Near(top, c.top.r, c.top.g, c.top.b)) << top;
    EXPECT_TRUE(Near(middle, (c.bottom.r + c.top.r) / 2, (c.bottom.g + c.top.g) / 2, (c.bottom.b + c.top.b) / 2))
        << middle;
    // The state it leaves.
    EXPECT_FALSE(Enabled(GL_DEPTH_TEST));
    EXPECT_FALSE(Enabled(GL_LIGHTING));
    EXPECT_TRUE(Enabled(GL_ALPHA_TEST));
    EXPECT_EQ(glmatrix::Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glmatrix::Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glmatrix::Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    ExpectMatrix(glmatrix::Read(GL_PROJECTION_MATRIX), Identity(), "projection");
    ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX), Identity(), "model-view");
  }
}

TEST_F(Viewport, TheBackgroundWritesNoDepth) {
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  BackgroundCol = 1;
  DrawGLFadeBG(0, canvas);
  float depth = 0;
  glReadPixels(W / 2, H / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f);
}

TEST_F(Viewport, SelectionFrameAlphaAndState) {
  struct Case {
    int32_t selected, active;
    float alpha;
    Rgb edge;
  };
  const Case cases[] = {{0, 0, 0, {0, 0, 0}}, {1, 0, 0.5f, {128, 128, 0}}, {0, 1, 1, {255, 255, 0}},
                        {1, 1, 1, {255, 255, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected * 10 + c.active);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, W, H);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    glLineWidth(1);
    DrawGLSelect(0, c.selected, c.active);
    const auto colour = CurrentColor();
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 0.0f);
    EXPECT_EQ(colour[3], c.alpha);
    EXPECT_FALSE(Enabled(GL_DEPTH_TEST));
    EXPECT_FALSE(Enabled(GL_LIGHTING));
    EXPECT_FALSE(Enabled(GL_ALPHA_TEST));
    EXPECT_TRUE(Enabled(GL_BLEND));
    float width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
    ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX), Identity(), "model-view");
    // The frame runs along the four edges of the viewport.
    for (const auto& at : {std::array<int, 2>{W - 1, H / 2}, {0, H / 2}, {W / 2, 0}, {W / 2, H - 1}}) {
      const Rgb p = Pixel(at[0], at[1]);
      EXPECT_TRUE(Near(p, c.edge.r, c.edge.g, c.edge.b)) << at[0] << "," << at[1] << " " << p;
    }
    EXPECT_TRUE(Near(Pixel(W / 2, H / 2), 0, 0, 0));
  }
}

// ---- grid -----------------------------------------------------------------------------

TEST_F(Viewport, GridCellSizeByScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float scale;
    float c;
  };
  const Case cases[] = {{0.005f, 0.01f}, {0.01f, 0.01f}, {0.0100001f, 0.1f}, {0.1f, 0.1f}, {0.5f, 1},
                        {1, 1},          {1.5f, 10},     {500, 10},         {0, 0.01f},  {-3, 0.01f},
                        {nan, 0.01f}};
  VStream().SetMode(VertexStream::kRecord);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    VStream().ClearEvents();
    DrawGLGrid(c.scale);
    std::vector<VertexStream::Vertex> v;
    int begins = 0;
    for (const auto& e : VStream().Events()) {
      if (e.kind == VertexStream::Event::kVertex) v.push_back(e.v);
      if (e.kind == VertexStream::Event::kBegin) {
        ++begins;
        EXPECT_EQ(e.arg1, static_cast<unsigned>(GL_LINES));
      }
    }
    EXPECT_EQ(begins, 1);
    ASSERT_EQ(v.size(), 84u);  // 42 lines
    const float e = 10 / c.c;
    for (int i = -10; i <= 10; ++i) {
      const VertexStream::Vertex* q = &v[static_cast<size_t>(4 * (i + 10))];
      const float at = static_cast<float>(i) / c.c;
      const float grey = (i == -5 || i == 5) ? 0.4f : i == 0 ? 0.2f : 0.325f;
      const float want[4][3] = {{at, 0, e}, {at, 0, -e}, {e, 0, at}, {-e, 0, at}};
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(q[k].x, want[k][0]);
        EXPECT_EQ(q[k].y, want[k][1]);
        EXPECT_EQ(q[k].z, want[k][2]);
        EXPECT_EQ(q[k].r, grey);
        EXPECT_EQ(q[k].g, grey);
        EXPECT_EQ(q[k].b, grey);
        EXPECT_EQ(q[k].a, 1.0f);
      }
    }
  }
  VStream().SetMode(VertexStream::kBatch);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  DrawGLGrid(1);
  EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
  EXPECT_FALSE(Enabled(GL_BLEND));
}

TEST_F(Viewport, GridLinesLieWhereTheFlatViewPutsThem) {
  // Tilted by 90 degrees the floor faces the viewer; at half size the cells
  // are 0.5 units (0.1 of the view, 20 pixels) wide.
  glClearColor(0, 0, 0, 0);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetupGLView(canvas, GLViewFlat);
  SetupGLModel(0, 0, 0, 90, 0, 0, 0.5f, 0.5f, 0.5f);
  DrawGLGrid(1);
  // A line lies on a pixel boundary and may fill either column beside it.
  EXPECT_TRUE(ColourNear(220, 150, 1, 83, 83, 83));    // one cell out
  EXPECT_TRUE(ColourNear(300, 150, 1, 102, 102, 102));  // five cells out
  EXPECT_TRUE(ColourNear(100, 150, 1, 102, 102, 102));
  EXPECT_TRUE(ColourNear(200, 150, 1, 51, 51, 51));     // the centre line
  EXPECT_TRUE(ColourNear(150, 100, 1, 102, 102, 102));  // the other direction
  EXPECT_TRUE(ColourNear(150, 200, 1, 51, 51, 51));
  EXPECT_TRUE(Near(Pixel(210, 150), 0, 0, 0));          // inside a cell
}

// ---- the viewport -------------------------------------------------------------------------

TEST_F(Viewport, WhichModelsTheFrameShows) {
  const int32_t current = Object(Rect(20, 300, 60, 340), {255, 0, 0, 255}, 0);  // current, hidden: drawn
  const int32_t visible = Object(Rect(100, 300, 140, 340), {0, 255, 0, 255}, 1);
  const int32_t hidden = Object(Rect(260, 300, 300, 340), {0, 0, 255, 255}, 0);
  const int32_t deleted = Object(Rect(320, 300, 360, 340), {255, 255, 255, 255}, 1);
  Models[deleted]->Deleted = 1;
  FlatFrame(current);
  EXPECT_TRUE(Near(Pixel(40, 320), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(120, 320), 0, 255, 0));
  EXPECT_TRUE(Near(Pixel(280, 320), 0, 0, 0));
  EXPECT_TRUE(Near(Pixel(340, 320), 0, 0, 0));
  (void)visible;
  (void)hidden;
  // A deleted current model is not drawn either.
  Models[current]->Deleted = 1;
  FlatFrame(current);
  EXPECT_TRUE(Near(Pixel(40, 320), 0, 0, 0));
  // A figure draws nothing.
  Models[visible]->nType = ModelFigure;
  FlatFrame(current);
  EXPECT_TRUE(Near(Pixel(120, 320), 0, 0, 0));
}

TEST_F(Viewport, EmptySlotsAndBrokenFacesDrawNothing) {
  const int32_t good = Object(Rect(20, 300, 60, 340), {255, 0, 0, 255});
  const int32_t broken = Object(Rect(100, 300, 140, 340), {0, 255, 0, 255});
  const int32_t badColour = Object(Rect(180, 300, 220, 340), {0, 0, 255, 255});
  FaceVerts[Models[broken]->FaceStart].v2 = MaxVertexes + 5;  // first face: a corner outside
  FaceCols[Models[badColour]->FaceStart].col3 = -1;            // first face: a colour outside
  Models[ObjectCount] = nullptr;
  ++ObjectCount;  // an empty slot among the walked ones
  FlatFrame(good);
  EXPECT_TRUE(Near(Pixel(40, 320), 255, 0, 0));
  // Of each broken model the second face is drawn, the first skipped.
  EXPECT_TRUE(Near(Pixel(104, 336), 0, 255, 0));
  EXPECT_TRUE(Near(Pixel(136, 304), 0, 0, 0));
  EXPECT_TRUE(Near(Pixel(184, 336), 0, 0, 255));
  EXPECT_TRUE(Near(Pixel(216, 304), 0, 0, 0));
  // Primitives given empty slots draw nothing.
  VStream().SetMode(VertexStream::kRecord);
  VStream().ClearEvents();
  for (int32_t slot : {-1, MaxModels, ObjectCount - 1}) {
    DrawGLModel(slot, 1);
    DrawGLModelEdge(slot);
    DrawGLModelWire(slot, 1);
    DrawGLModelWire2(slot);
    DrawGLModelSelect(slot, 1, 0);
    DrawGLColModel(slot, 32);
  }
  for (const auto& e : VStream().Events()) EXPECT_NE(e.kind, VertexStream::Event::kVertex);
}

TEST_F(Viewport, SelectedFacesAreTintedInEveryPickMode) {
  const int32_t m = Object(Rect(100, 100, 300, 300), {51, 102, 153, 255});
  const int32_t f = Models[m]->FaceStart;  // lower-right triangle
  FaceSelect[f] = TFaceVertex();
  FaceSelect[f].v1 = FaceSelect[f].v2 = FaceSelect[f].v3 = 1;
  FaceVisible[f] = 0;  // hidden faces are drawn like the others
  for (int32_t pick = 0; pick <= 4; ++pick) {
    SCOPED_TRACE(pick);
    CurrentPick = pick;
    FlatFrame(m);
    // (0.5 + 0.5 r, 0.5 + 0.5 g, 0.5 b) in the selected face, plain in the other.
    EXPECT_TRUE(Near(Pixel(250, 150), 153, 178, 76)) << Pixel(250, 150);
    EXPECT_TRUE(Near(Pixel(150, 250), 51, 102, 153)) << Pixel(150, 250);
  }
  // Selected by the vertices' sel as well.
  FaceSelect[f] = TFaceVertex();
  const TFaceVertex& v = FaceVerts[f];
  Vertexes[v.v1].sel = Vertexes[v.v2].sel = Vertexes[v.v3].sel = 1;
  CurrentPick = 3;
  FlatFrame(m);
  EXPECT_TRUE(Near(Pixel(250, 150), 153, 178, 76)) << Pixel(250, 150);
}

TEST_F(Viewport, VertexMarksInTheColoursOfTheWeightRamp) {
  // Five faces, each with a marked vertex at its first corner.
  struct Case {
    float weight;
    int32_t sel;
    Rgb colour;
  };
  const Case cases[] = {{0.25f, 0, {128, 0, 0}}, {0.5f, 0, {255, 0, 0}},   {0.75f, 0, {255, 128, 0}},
                        {1.0f, 0, {255, 255, 0}}, {0.0f, 1, {255, 255, 0}}};
  std::vector<std::array<float, 3>> corners;
  for (int i = 0; i < 5; ++i) {
    const int x = 40 + 70 * i;
    corners.push_back({UnitX(x), UnitY(200), 0});
    corners.push_back({UnitX(x + 30), UnitY(200), 0});
    corners.push_back({UnitX(x + 30), UnitY(230), 0});
  }
  const int32_t m = Object(corners, {0, 0, 255, 255});
  // A vertex with no sel, no corner flag and no weight has no mark.
  corners.clear();
  for (int i = 0; i < 5; ++i) {
    TVertexSel& v = Vertexes[FaceVerts[Models[m]->FaceStart + i].v1];
    v.weight = cases[i].weight;
    v.sel = cases[i].sel;
  }
  CurrentPick = 0;  // PickVertex
  FlatFrame(m);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_TRUE(ColourNear(40 + 70 * i, 200, 2, c.colour.r, c.colour.g, c.colour.b));
    EXPECT_FALSE(ColourNear(40 + 70 * i + 30, 200, 2, 255, 255, 0));  // unmarked corner
  }
  // PickFace shows no marks; nor does a zoom of 0 (no infinite marks).
  CurrentPick = 2;
  FlatFrame(m);
  EXPECT_FALSE(ColourNear(40, 200, 2, 128, 0, 0));
  CurrentPick = 0;
  VStream().SetMode(VertexStream::kRecord);
  VStream().ClearEvents();
  DrawGLModelSelect(m, 0, 0);
  for (const auto& e : VStream().Events())
    if (e.kind == VertexStream::Event::kVertex) ADD_FAILURE() << "a mark at zoom 0";
}

TEST_F(Viewport, MarkGeometryAndTheEdgeAndFaceOverlays) {
  // Two faces sharing the edge (1, 0)-(0, 1).
  TBuildModel quad;
  quad.name = S("quad");
  quad.colors.push_back({255, 255, 255, 255});
  quad.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  quad.faces = {{0, 1, 2, 0, 0, 0}, {1, 3, 2, 0, 0, 0}};
  const int32_t m = BuildObjectModel(*ModelData, quad);
  ASSERT_GE(m, 0);
  const int32_t f0 = Models[m]->FaceStart;
  const TFaceVertex a = FaceVerts[f0], b = FaceVerts[f0 + 1];
  VStream().SetMode(VertexStream::kRecord);
  auto lines = [&](float scale) {
    VStream().ClearEvents();
    DrawGLModelSelect(m, scale, 0);
    std::vector<VertexStream::Vertex> v;
    for (const auto& e : VStream().Events())
      if (e.kind == VertexStream::Event::kVertex) v.push_back(e.v);
    return v;
  };
  // PickVertex: a selected vertex gets the four body diagonals of a cube.
  Vertexes[a.v2].sel = 1;
  Vertexes[a.v2].z = 2;  // sent as z = -2
  CurrentPick = 0;
  auto v = lines(0.5f);  // d = 0.1
  ASSERT_EQ(v.size(), 16u);  // marked once per face that holds it
  const float d = 0.05f / 0.5f;
  const float want[8][3] = {{1 - d, -d, -2 - d}, {1 + d, d, -2 + d}, {1 - d, -d, -2 + d}, {1 + d, d, -2 - d},
                            {1 + d, -d, -2 - d}, {1 - d, d, -2 + d}, {1 + d, -d, -2 + d}, {1 - d, d, -2 - d}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_FLOAT_EQ(v[k].x, want[k][0]);
    EXPECT_FLOAT_EQ(v[k].y, want[k][1]);
    EXPECT_FLOAT_EQ(v[k].z, want[k][2]);
    EXPECT_EQ(v[k].a, 0.75f);
  }
  // PickEdge: an edge with one selected end is not drawn; with both ends
  // selected it is drawn once for each face holding it.
  CurrentPick = 1;
  EXPECT_EQ(lines(1).size(), 16u);  // marks only
  Vertexes[a.v3].sel = 1;           // the shared edge (1,0)-(0,1)
  v = lines(1);
  ASSERT_EQ(v.size(), 32u + 4u);  // four marks, the edge twice
  // PickFace: outlines of faces with all three corner flags; no marks.
  CurrentPick = 2;
  FaceSelect[f0 + 1].v1 = FaceSelect[f0 + 1].v2 = FaceSelect[f0 + 1].v3 = 1;
  v = lines(1);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].x, Vertexes[b.v1].x);
  for (const auto& p : v) EXPECT_EQ(p.b, 0.0f);
  // PickObject and PickElement show nothing.
  for (int32_t pick : {3, 4}) {
    CurrentPick = pick;
    EXPECT_EQ(lines(1).size(), 0u);
  }
}

TEST_F(Viewport, FadedModelsBlendAndStillWriteDepth) {
  const int32_t front = Object(Rect(100, 100, 200, 200, -1), {255, 0, 0, 255});
  Object(Rect(150, 150, 250, 250, 1), {0, 255, 0, 255});  // drawn later, behind
  Show3dFade = 1;
  FlatFrame(front);
  EXPECT_TRUE(Near(Pixel(175, 175), 128, 0, 0)) << Pixel(175, 175);  // half red over black; green hidden
  EXPECT_TRUE(Near(Pixel(225, 225), 0, 128, 0)) << Pixel(225, 225);
  EXPECT_TRUE(Near(Pixel(125, 125), 128, 0, 0)) << Pixel(125, 125);
  Show3dFade = 0;
  FlatFrame(front);
  EXPECT_TRUE(Near(Pixel(175, 175), 255, 0, 0));
}

TEST_F(Viewport, EdgesOverTheModel) {
  const int32_t m = Object(Rect(100, 100, 300, 300), {0, 0, 255, 255});
  Show3dEdges = 1;
  FlatFrame(m);
  // Edges lie in the faces' depth, which they do not pass; the outline
  // shows where a line falls beside the faces.
  EXPECT_TRUE(ColourNear(100, 200, 1, 204, 204, 204));
  Show3dEdges = 0;
  FlatFrame(m);
  EXPECT_FALSE(ColourNear(100, 200, 1, 204, 204, 204));
  EXPECT_TRUE(Near(Pixel(150, 250), 0, 0, 255));
}

TEST_F(Viewport, GroupMembersTheirOutlineAndArrows) {
  const int32_t part = Object(Rect(190, 190, 210, 210), {0, 0, 255, 255}, 0);
  std::vector<TGroup> members;
  for (float x : {-2.0f, 0.0f, 2.0f}) {
    TGroup g;
    g.Model = part;
    g.Scale = TVertex(1, 1, 1);
    g.Rotate = TVertex(0, 90, 0);  // turns are not applied
    g.BRotate = TVertex(0, 0, 0);
    g.Move = TVertex(x, 0, 0);
    members.push_back(g);
  }
  const int32_t group = BuildGroupModel(*ModelData, S("group"), members);
  ASSERT_GE(group, 0);
  Models[group]->Visible = 1;
  Models[group]->GroupObjects[0]->Visible = 0;  // hidden: skipped, index still counts
  Models[group]->GroupObjectSelect = 2;
  FlatFrame(group);
  EXPECT_TRUE(Near(Pixel(200 - 80, 200), 0, 0, 0));
  EXPECT_TRUE(Near(Pixel(200, 200), 0, 0, 255));
  EXPECT_TRUE(Near(Pixel(280, 205), 0, 0, 255));
  // The selected member's yellow outline; no arrows while the modifier is off.
  EXPECT_TRUE(ColourNear(270, 190, 1, 255, 255, 0));
  EXPECT_FALSE(ColourNear(280 + 70, 200, 3, 255, 0, 0));
  CurrentGroupModifier = 1;
  glDisable(GL_BLEND);
  FlatFrame(group);
  // The x arrow at the member's move, 2.5 units long: its head near x + 2.
  EXPECT_TRUE(ColourNear(280 + 80, 200, 3, 255, 0, 0) || ColourNear(280 + 80, 200, 3, 128, 0, 0));
}

TEST_F(Viewport, AxisStateChoosesSolidOrWireArrows) {
  BackgroundGrid = 0;
  BackgroundCol = 5;
  glClearColor(0, 0, 0, 0);
  // Flat view tilted so that the z arrow shows: x along screen x, y and z
  // both upward; the x arrow's head is solid only at exactly 2.
  for (float state : {2.0f, 1.9999f}) {
    SCOPED_TRACE(state);
    DrawGL3d(-1, canvas, 0, 0, GLViewFlat, 0, 0, 0, 0, 1, TVertex(state, 0, 2), 1, TVertex(0, 0, 0), 0);
    const bool solid = Near(Pixel(280, 203), 255, 0, 0);
    EXPECT_EQ(solid, state == 2.0f) << Pixel(280, 203);
  }
}

TEST_F(Viewport, TheStateAFrameLeaves) {
  Object(Rect(100, 100, 300, 300), {0, 0, 255, 255});
  for (int32_t kind : {GLViewIsometric, GLViewFlat, GLViewPerspective}) {
    SCOPED_TRACE(kind);
    glEnable(GL_LIGHTING);
    DrawGL3d(ObjectCount - 1, canvas, 1, 0, kind, 0.5f, 0.5f, 20, 30, 1, TVertex(2, 2, 2), 1, TVertex(0, 0, 0), 0);
    EXPECT_FALSE(Enabled(GL_DEPTH_TEST));
    EXPECT_FALSE(Enabled(GL_LIGHTING));
    EXPECT_FALSE(Enabled(GL_ALPHA_TEST));
    EXPECT_TRUE(Enabled(GL_BLEND));
    EXPECT_TRUE(Enabled(GL_NORMALIZE));
    EXPECT_TRUE(Enabled(GL_CULL_FACE));
    EXPECT_EQ(glmatrix::Integer(GL_CULL_FACE_MODE), GL_BACK);
    float width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(glmatrix::Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    ExpectMatrix(glmatrix::Read(GL_PROJECTION_MATRIX), Identity(), "projection");
    ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX), Identity(), "model-view");
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], W);
    EXPECT_EQ(vp[3], H);
    EXPECT_EQ(glmatrix::Integer(GL_MODELVIEW_STACK_DEPTH), 1);
  }
}

TEST_F(Viewport, AFrameWithNoUserModels) {
  ObjectCount = 5;
  BackgroundCol = 0;
  DrawGL3d(5, canvas, 0, 1, GLViewIsometric, 0, 0, 0, 0, 1, TVertex(2, 2, 2), 1, TVertex(0, 0, 0), 0);
  // Background, frame in yellow at the right edge, centre axis and inset.
  EXPECT_TRUE(Near(Pixel(W - 1, H / 2), 255, 255, 0));
  EXPECT_TRUE(Near(Pixel(W / 2, H - 2), 26, 26, 26, 4)) << Pixel(W / 2, H - 2);
  const std::vector<Rgb> f = Frame();
  // The centre axis's pale yellow line (0.8, 0.8, 0.5) near the centre,
  // unblended after the grid.
  EXPECT_FALSE(Bounds(f, W / 2 - 40, H / 2 - 40, W / 2 + 40, H / 2 + 40, [](const Rgb& p) {
                 return Near(p, 204, 204, 128, 3);
               }).Empty());
  // The inset's three arrows in the lower-left corner (the gizmo's stand
  // at the centre).
  for (const Rgb& c : {Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}}) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(Bounds(f, 0, 0, 59, 59, [&](const Rgb& p) { return Near(p, c.r, c.g, c.b, 3); }).Empty());
  }
}

// The centre axis: 0.2 units long at a scale of 6 whatever the zoom, so 1.2
// units of 40 pixels in the flat view; it follows the pan and the turn.
TEST_F(Viewport, TheCentreAxisKeepsItsSizeAndFollowsThePanAndTurn) {
  auto lit = [](const Rgb& p) { return p.r > 20 || p.g > 20 || p.b > 20; };
  struct Case {
    float x, y, ry, zoom;
    double x0, x1, y0, y1;  // bounds of what is drawn, the inset left out
  };
  // Arrowheads 0.02 wide: 4.8 pixels either side of an axis.
  const Case cases[] = {{0, 0, 0, 2, 195.2, 248, 195.2, 248},
                        {0, 0, 0, 0.5f, 195.2, 248, 195.2, 248},
                        {2, 1, 0, 2, 275.2, 328, 155.2, 208},
                        // Turned a quarter about y: x points away, z to the left.
                        {0, 0, 90, 2, 152, 204.8, 195.2, 248}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << c.x << "," << c.y << " turn " << c.ry << " zoom " << c.zoom);
    AxesFrame(c.x, c.y, c.ry, c.zoom);
    const std::vector<Rgb> f = Frame();
    const Box b = Bounds(f, 62, 62, W - 3, H - 3, lit);
    ASSERT_FALSE(b.Empty());
    EXPECT_NEAR(b.x0, c.x0, 1.5);
    EXPECT_NEAR(b.x1 + 1, c.x1, 1.5);
    EXPECT_NEAR(b.y0, c.y0, 1.5);
    EXPECT_NEAR(b.y1 + 1, c.y1, 1.5);
  }
  // Its colours, drawn at alpha 0.5 unblended: the lines from the centre in
  // (0.8, 0.8, 0.5), the x head in (0.8, 0.4, 0.4), the z head in (0.4, 0.4, 0.8).
  AxesFrame(0, 0, 0, 2);
  EXPECT_TRUE(ColourNear(220, 200, 1, 204, 204, 128));
  EXPECT_TRUE(ColourNear(239, 203, 1, 204, 102, 102));
  AxesFrame(0, 0, 90, 2);
  EXPECT_TRUE(ColourNear(162, 203, 1, 102, 102, 204));
}

// The inset: the three arrows in a 60 by 60 viewport at the lower-left corner,
// scaled by 0.8 from the centre axis's placement: 1 unit is 28.8 pixels.
TEST_F(Viewport, TheInsetShowsTheArrowsInTheLowerLeftCorner) {
  struct Arrow {
    Rgb colour;
    double x0, x1, y0, y1;
  };
  struct Case {
    float x, ry;
    std::vector<Arrow> arrows;
  };
  // Heads 0.12 wide: 3.5 pixels either side of an arrow's line.
  const Case cases[] = {
      {0, 0, {{{255, 0, 0}, 30, 58.8, 26.5, 33.5}, {{0, 255, 0}, 26.5, 33.5, 30, 58.8}}},
      {-2, 0, {{{255, 0, 0}, 18, 46.8, 26.5, 33.5}, {{0, 255, 0}, 14.5, 21.5, 30, 58.8}}},
      {0, 90, {{{0, 0, 255}, 1.2, 30, 26.5, 33.5}, {{0, 255, 0}, 26.5, 33.5, 30, 58.8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << c.x << " turn " << c.ry);
    AxesFrame(c.x, 0, c.ry, 2);
    const std::vector<Rgb> f = Frame();
    for (const Arrow& a : c.arrows) {
      SCOPED_TRACE(a.colour);
      const Box b = Bounds(f, 0, 0, W - 1, H - 1, [&](const Rgb& p) { return Near(p, a.colour.r, a.colour.g, a.colour.b, 3); });
      ASSERT_FALSE(b.Empty());
      EXPECT_NEAR(b.x0, a.x0, 1.5);
      EXPECT_NEAR(b.x1 + 1, a.x1, 1.5);
      EXPECT_NEAR(b.y0, a.y0, 1.5);
      EXPECT_NEAR(b.y1 + 1, a.y1, 1.5);
    }
  }
}

TEST_F(Viewport, ThumbnailStateAndGrid) {
  const int32_t m = Object(Rect(100, 100, 300, 300), {0, 0, 255, 255});
  BackgroundGrid = 0;  // the thumbnail draws the grid anyway
  Show3dFade = 1;      // and never fades
  BackgroundCol = 5;
  glClearColor(0, 0, 0, 0);
  DrawGL3dThumb(m, canvas, GLViewFlat, 0, 0, 90, 0, 1, 0);
  EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
  EXPECT_FALSE(Enabled(GL_BLEND));
  ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX), Scale(0.2, 0.2, -0.2) * Rotate(90, 1, 0, 0), "grid placement");
  // Tilted by 90 degrees the model is seen edge-on; the grid shows.
  EXPECT_TRUE(ColourNear(240, 100, 1, 83, 83, 83));
  EXPECT_TRUE(ColourNear(200, 100, 1, 51, 51, 51));
  DrawGL3dThumb(m, canvas, GLViewFlat, 0, 0, 0, 0, 1, 0);
  EXPECT_TRUE(Near(Pixel(150, 250), 0, 0, 255)) << Pixel(150, 250);
}

// A group model of members showing the given slots, side by side.
int32_t GroupOf(const std::vector<int32_t>& shows) {
  std::vector<TGroup> members;
  float x = 0;
  for (int32_t slot : shows) {
    TGroup g;
    g.Model = slot;
    g.Scale = TVertex(1, 1, 1);
    g.Rotate = TVertex(0, 0, 0);
    g.BRotate = TVertex(0, 0, 0);
    g.Move = TVertex(x, 0, 0);
    x += 2;
    members.push_back(g);
  }
  return BuildGroupModel(*ModelData, S("group"), members);
}

TEST_F(Viewport, TheStateEachPrimitiveLeaves) {
  const int32_t m = Object(Rect(100, 100, 300, 300), {0, 0, 255, 255});
  const int32_t group = GroupOf({m});
  ASSERT_GE(group, 0);
  struct Case {
    const char* what;
    int32_t slot;
    int kind;  // 0 DrawGLModel, 1 edge, 2 wire, 3 yellow wire, 4 DrawGL3dModel
    bool blend, depth, cull;
  };
  // Each starts from blending on with (one, zero), depth test on, culling off.
  const Case cases[] = {{"DrawGLModel", m, 0, false, true, false},
                        {"DrawGLModelEdge", m, 1, true, true, false},
                        {"DrawGLModelWire", m, 2, true, true, false},
                        {"DrawGLModelWire2", m, 3, true, true, false},
                        {"DrawGL3dModel object", m, 4, false, false, true},
                        {"DrawGL3dModel group", group, 4, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetupGLView(canvas, GLViewFlat);
    const Mat before = glmatrix::Read(GL_MODELVIEW_MATRIX);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    switch (c.kind) {
      case 0: DrawGLModel(c.slot, 1); break;
      case 1: DrawGLModelEdge(c.slot); break;
      case 2: DrawGLModelWire(c.slot, 0.5f); break;
      case 3: DrawGLModelWire2(c.slot); break;
      default: DrawGL3dModel(c.slot, canvas, GLViewFlat, 1, 2, 30, 40, 2, 1, 0, 0); break;
    }
    EXPECT_EQ(Enabled(GL_BLEND), c.blend);
    const bool drawsFaces = c.kind == 0 || c.kind == 4;
    EXPECT_EQ(glmatrix::Integer(GL_BLEND_SRC), drawsFaces ? GL_SRC_ALPHA : GL_ONE);
    EXPECT_EQ(glmatrix::Integer(GL_BLEND_DST), drawsFaces ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
    EXPECT_EQ(Enabled(GL_DEPTH_TEST), c.depth);
    EXPECT_EQ(Enabled(GL_CULL_FACE), c.cull);
    EXPECT_EQ(glmatrix::Integer(GL_CULL_FACE_MODE), c.cull ? GL_BACK : GL_FRONT);
    ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX), before, "model-view kept");
    EXPECT_EQ(glmatrix::Integer(GL_MODELVIEW_STACK_DEPTH), 1);
  }
  // The colours the edge primitives leave.
  DrawGLModelEdge(m);
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{0.8f, 0.8f, 0.8f, 1}));
  DrawGLModelWire2(m);
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{1, 1, 0, 1}));
}

TEST_F(Viewport, SlotsThatNameNoObjectModelDrawNothing) {
  const int32_t part = Object(Rect(100, 100, 140, 140), {255, 255, 255, 255});
  const int32_t figure = Object(Rect(100, 100, 140, 140), {255, 255, 255, 255});
  const int32_t group = GroupOf({part});
  // Members showing no slot, a slot outside the store, a group and a figure.
  const int32_t badMembers = GroupOf({part, part, part, part});
  ASSERT_GE(badMembers, 0);
  const int32_t shows[] = {-1, MaxModels + 3, group, figure};
  for (int i = 0; i < 4; ++i) Models[badMembers]->GroupObjects[static_cast<size_t>(i)]->Model = shows[i];
  Models[figure]->nType = ModelFigure;
  Models[badMembers]->GroupObjectSelect = 2;
  CurrentGroupModifier = 1;
  VStream().SetMode(VertexStream::kRecord);
  auto vertices = [] {
    int n = 0;
    for (const auto& e : VStream().Events()) n += e.kind == VertexStream::Event::kVertex;
    VStream().ClearEvents();
    return n;
  };
  VStream().ClearEvents();
  for (int32_t slot : {figure, group}) {
    SCOPED_TRACE(slot);
    DrawGLModel(slot, 1);
    DrawGLModelEdge(slot);
    DrawGLModelWire(slot, 1);
    DrawGLModelWire2(slot);
    DrawGLModelSelect(slot, 1, 0);
    EXPECT_EQ(vertices(), 0);
  }
  DrawGL3dModel(figure, canvas, GLViewFlat, 0, 0, 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(vertices(), 0);
  // Only the selected member's arrows are drawn (3 arrows' wires).
  DrawGL3dModel(badMembers, canvas, GLViewFlat, 0, 0, 0, 0, 1, 1, 0, 0);
  int arrows = 0;
  for (int32_t a : {SlotAxisX, SlotAxisY, SlotAxisZ}) arrows += 6 * (Models[a]->FaceEnd - Models[a]->FaceStart + 1);
  EXPECT_EQ(vertices(), arrows);
}

TEST_F(Viewport, AZoomOfZeroDrawsNoMarksOrArrows) {
  const int32_t part = Object(Rect(190, 190, 210, 210), {0, 0, 255, 255});
  Vertexes[FaceVerts[Models[part]->FaceStart].v1].sel = 1;
  const int32_t group = GroupOf({part});
  Models[group]->Visible = 1;
  Models[group]->GroupObjectSelect = 0;
  CurrentGroupModifier = 1;
  CurrentPick = 0;
  BackgroundGrid = 0;
  VStream().SetMode(VertexStream::kRecord);
  auto frameVertices = [&](float zoom, int32_t gizmo) {
    VStream().ClearEvents();
    DrawGL3d(part, canvas, 0, 0, GLViewFlat, 0, 0, 0, 0, zoom, TVertex(2, 2, 2), gizmo, TVertex(0, 0, 0), 0);
    int n = 0;
    for (const auto& e : VStream().Events()) {
      if (e.kind != VertexStream::Event::kVertex) continue;
      ++n;
      EXPECT_TRUE(std::isfinite(e.v.x) && std::isfinite(e.v.y) && std::isfinite(e.v.z));
    }
    return n;
  };
  int arrows = 0;  // the gizmo's solid arrows and the member's wire arrows
  for (int32_t a : {SlotAxisX, SlotAxisY, SlotAxisZ}) arrows += 9 * (Models[a]->FaceEnd - Models[a]->FaceStart + 1);
  const int withAll = frameVertices(1, 1);
  const int atZero = frameVertices(0, 1);
  EXPECT_EQ(withAll - atZero, arrows + 8);  // the arrows and the one vertex mark's 4 lines
  EXPECT_EQ(frameVertices(0, 0), atZero);
  VStream().SetMode(VertexStream::kBatch);
  EXPECT_EQ(DrawGLGroupPick(280, MouseY(200), part, canvas, GLViewFlat, 0, 0, 0, 0, 0), GroupPickNone);
  EXPECT_EQ(DrawGLGroupPick(280, MouseY(200), part, canvas, GLViewFlat, 0, 0, 0, 0, 1), GroupPickX);
}

TEST_F(Viewport, NoMemberIsOutlinedWithoutASelection) {
  const int32_t part = Object(Rect(190, 190, 210, 210), {0, 0, 255, 255}, 0);
  const int32_t group = GroupOf({part, part, part});
  Models[group]->Visible = 1;
  Models[group]->GroupObjectSelect = -1;
  CurrentGroupModifier = 1;
  VStream().SetMode(VertexStream::kRecord);
  VStream().ClearEvents();
  DrawGL3dModel(group, canvas, GLViewFlat, 0, 0, 0, 0, 1, 1, 0, 0);
  int lines = 0;
  for (const auto& e : VStream().Events())
    if (e.kind == VertexStream::Event::kBegin) lines += e.arg1 == GL_LINES;
  EXPECT_EQ(lines, 0);
  Models[group]->GroupObjectSelect = 1;
  VStream().ClearEvents();
  DrawGL3dModel(group, canvas, GLViewFlat, 0, 0, 0, 0, 1, 1, 0, 0);
  lines = 0;
  for (const auto& e : VStream().Events())
    if (e.kind == VertexStream::Event::kBegin) lines += e.arg1 == GL_LINES;
  // The member's faces outlined one batch each, then a batch per arrow face.
  int arrowFaces = 0;
  for (int32_t a : {SlotAxisX, SlotAxisY, SlotAxisZ}) arrowFaces += Models[a]->FaceEnd - Models[a]->FaceStart + 1;
  EXPECT_EQ(lines, (Models[part]->FaceEnd - Models[part]->FaceStart + 1) + arrowFaces);
}

// ---- picking --------------------------------------------------------------------------

// Each face a small triangle in a cell of a grid over the view; face k in
// cell (k mod cols, k div cols), counted from the bottom-left.
std::vector<std::array<float, 3>> CellFaces(int n, int cols, int cell) {
  std::vector<std::array<float, 3>> c;
  for (int k = 0; k < n; ++k) {
    const int x = (k % cols) * cell, y = (k / cols) * cell;
    c.push_back({Viewport::UnitX(x), Viewport::UnitY(y), 0});
    c.push_back({Viewport::UnitX(x + cell - 2), Viewport::UnitY(y), 0});
    c.push_back({Viewport::UnitX(x), Viewport::UnitY(y + cell - 2), 0});
  }
  return c;
}

TEST_F(Viewport, PickedIdsOfFacesIncludingPast255) {
  const int32_t m = Object(CellFaces(300, 20, 20), {255, 255, 255, 255});
  ASSERT_EQ(Models[m]->FaceEnd - Models[m]->FaceStart, 299);
  FaceVisible[Models[m]->FaceStart + 7] = 0;  // hidden faces can be picked
  for (int k : {0, 1, 7, 19, 20, 223, 224, 250, 255, 299}) {
    SCOPED_TRACE(k);
    const int px = (k % 20) * 20 + 3, py = (k / 20) * 20 + 3;
    EXPECT_EQ(PickFlat(px, py, m), 32 + k);
  }
  // Face 250 is drawn in (26, 1, 0).
  PickFlat(0, 0, m);
  EXPECT_TRUE(Near(Pixel((250 % 20) * 20 + 3, (250 / 20) * 20 + 3), 26, 1, 0, 0));
  // Between faces: the background.
  EXPECT_EQ(PickFlat(19, 19, m), 0);
}

TEST_F(Viewport, TheLastIdOfTheLargestModel) {
  // A model over all 10000 faces of the store: all but the last are empty.
  auto model = std::make_unique<TModel>();
  model->nType = ModelObject;
  model->FaceStart = 0;
  model->FaceEnd = MaxFaces - 1;
  const int32_t v0 = MaxVertexes - 3;
  Vertexes[v0] = TVertexSel{UnitX(100), UnitY(100), 0, 0, 0, 0, 0};
  Vertexes[v0 + 1] = TVertexSel{UnitX(300), UnitY(100), 0, 0, 0, 0, 0};
  Vertexes[v0 + 2] = TVertexSel{UnitX(100), UnitY(300), 0, 0, 0, 0, 0};
  for (int32_t f = 0; f < MaxFaces; ++f) FaceVerts[f] = TFaceVertex{v0, v0, v0, 0, 0, 0};
  FaceVerts[MaxFaces - 1] = TFaceVertex{v0, v0 + 1, v0 + 2, 0, 0, 0};
  Models[100] = std::move(model);
  EXPECT_EQ(PickFlat(150, 150, 100), 10031);
  EXPECT_TRUE(Near(Pixel(150, 150), 47, 39, 0, 0));
}

TEST_F(Viewport, ThePickDrawsTheModelsOwnFaceRangeWhateverItsKind) {
  const int32_t m = Object(CellFaces(3, 3, 20), {255, 255, 255, 255});
  for (int32_t kind : {ModelObject, ModelGroup, ModelFigure, 5}) {
    SCOPED_TRACE(kind);
    Models[m]->nType = kind;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(PickFlat(k * 20 + 3, 3, m), 32 + k) << k;
    EXPECT_EQ(PickFlat(100, 100, m), PickIdBackground);
  }
  // A group model as the store makes it: its face range is the record's
  // initial one, face 0 to face 0, which is drawn like any other.
  Models[m]->nType = ModelObject;
  const int32_t group = GroupOf({m});
  ASSERT_GE(group, 0);
  ASSERT_EQ(Models[group]->FaceStart, 0);
  ASSERT_EQ(Models[group]->FaceEnd, 0);
  VStream().SetMode(VertexStream::kRecord);
  VStream().ClearEvents();
  DrawGLColModel(group, 32);
  std::vector<VertexStream::Vertex> v;
  for (const auto& e : VStream().Events())
    if (e.kind == VertexStream::Event::kVertex) v.push_back(e.v);
  ASSERT_EQ(v.size(), 3u);
  const int32_t corners[3] = {FaceVerts[0].v1, FaceVerts[0].v2, FaceVerts[0].v3};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(v[k].x, Vertexes[corners[k]].x);
    EXPECT_EQ(v[k].z, -Vertexes[corners[k]].z);
    EXPECT_EQ(std::lround(v[k].r * 255), 32);
  }
}

TEST_F(Viewport, IdColoursOfTheCounterAndOfNegativeBases) {
  const int32_t m = Object(CellFaces(3, 3, 20), {255, 255, 255, 255});
  VStream().SetMode(VertexStream::kRecord);
  auto colours = [&](int32_t base) {
    VStream().ClearEvents();
    DrawGLColModel(m, base);
    std::vector<Rgb> out;
    const auto& ev = VStream().Events();
    for (size_t i = 0; i < ev.size(); ++i)
      if (ev[i].kind == VertexStream::Event::kBegin) {
        EXPECT_EQ(ev[i].arg1, static_cast<unsigned>(GL_TRIANGLES));
        const auto& v = ev[i + 1].v;
        EXPECT_EQ(v.a, 1.0f);
        out.push_back({static_cast<int>(std::lround(v.r * 255)), static_cast<int>(std::lround(v.g * 255)),
                       static_cast<int>(std::lround(v.b * 255))});
      }
    return out;
  };
  auto same = [](const std::vector<Rgb>& got, const std::vector<Rgb>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].r, want[i].r) << i;
      EXPECT_EQ(got[i].g, want[i].g) << i;
      EXPECT_EQ(got[i].b, want[i].b) << i;
    }
  };
  same(colours(32), {{32, 0, 0}, {33, 0, 0}, {34, 0, 0}});
  same(colours(-10), {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}});
  same(colours(0), {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  same(colours(255), {{255, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  same(colours(300), {{44, 0, 0}, {0, 1, 0}, {1, 1, 0}});
}

TEST_F(Viewport, TopAndBottomRowsOfTheCanvas) {
  // Faces covering only the top row and faces covering only the bottom row.
  std::vector<std::array<float, 3>> c = Rect(40, H - 1, 150, H + 50);
  for (const auto& p : Rect(40, -50, 150, 0)) c.push_back(p);
  const int32_t m = Object(c, {255, 255, 255, 255});
  auto pick = [&](int mouseY) {
    return DrawGL3dPick(60, mouseY, m, canvas, GLViewFlat, 0, 0, 0, 0, 1, TVertex(0, 0, 0), 0, TVertex(0, 0, 0));
  };
  EXPECT_TRUE(pick(0) == 32 || pick(0) == 33) << pick(0);
  EXPECT_EQ(pick(1), 0);
  EXPECT_TRUE(pick(H - 1) == 34 || pick(H - 1) == 35) << pick(H - 1);
  EXPECT_EQ(pick(H - 2), 0);
}

TEST_F(Viewport, AxisHandlesWithAndWithoutAxesShown) {
  const int32_t m = Object(Rect(10, 10, 30, 30), {255, 255, 255, 255});
  // The x arrow's head lies about 0.4 of the view right of the pivot, at
  // any zoom.
  for (float zoom : {1.0f, 0.25f, 4.0f}) {
    SCOPED_TRACE(zoom);
    EXPECT_EQ(PickFlat(280, 200, m, 1, zoom), PickIdAxisX);
    EXPECT_EQ(PickFlat(280, 200, m, 0, zoom), PickIdBackground);
    EXPECT_EQ(PickFlat(200, 280, m, 1, zoom), PickIdAxisY);
  }
  // The z arrow, tilted into view.
  const int32_t z = DrawGL3dPick(200, MouseY(280), m, canvas, GLViewFlat, 0, 0, 90, 0, 1, TVertex(0, 0, 0), 1,
                                 TVertex(0, 0, 0));
  EXPECT_EQ(z, PickIdAxisZ);
  // A zoom of 0 draws no arrows.
  EXPECT_EQ(PickFlat(280, 200, m, 1, 0), PickIdBackground);
}

TEST_F(Viewport, AFaceInFrontOfAnArrowWins) {
  const int32_t nearFace = Object(Rect(270, 190, 290, 210, -1), {255, 255, 255, 255});
  const int32_t farFace = Object(Rect(270, 190, 290, 210, 1), {255, 255, 255, 255});
  EXPECT_EQ(PickFlat(280, 200, nearFace, 1), 32);
  EXPECT_EQ(PickFlat(280, 200, farFace, 1), PickIdAxisX);
}

TEST_F(Viewport, TheBackgroundIsKnownByItsDepthWhateverTheClearColour) {
  const int32_t m = Object(Rect(10, 10, 30, 30), {255, 255, 255, 255});
  glClearColor(32 / 255.0f, 0, 0, 1);
  EXPECT_EQ(PickFlat(200, 200, m), 0);
  EXPECT_EQ(PickFlat(20, 20, m), 32);
}

TEST_F(Viewport, AMouseOutsideTheCanvasPicksNothing) {
  const int32_t m = Object(Rect(0, 0, W - 1, H - 1), {255, 255, 255, 255});
  EXPECT_EQ(PickFlat(0, 0, m), 32);
  for (const auto& at : {std::array<int, 2>{-1, 10}, {W, 10}, {10, -1}, {10, H}, {-100000, 100000}}) {
    EXPECT_EQ(DrawGL3dPick(at[0], at[1], m, canvas, GLViewFlat, 0, 0, 0, 0, 1, TVertex(0, 0, 0), 1,
                           TVertex(0, 0, 0)),
              0)
        << at[0] << "," << at[1];
    EXPECT_EQ(DrawGLGroupPick(at[0], at[1], m, canvas, GLViewFlat, 0, 0, 0, 0, 1), 0);
  }
}

TEST_F(Viewport, PickMakesTheCanvasCurrentAndLeavesItsState) {
  const TGraphics other = GLGraphics(64, 64, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER | GRAPHICS_HIDDEN);
  const int32_t m = Object(Rect(0, 0, W - 1, H - 1), {255, 255, 255, 255});
  ASSERT_EQ(CurrentGraphics(), other);
  const int32_t id = DrawGL3dPick(100, MouseY(100), m, canvas, GLViewFlat, 0.5f, 0.25f, 10, 20, 1, TVertex(0, 0, 0),
                                  1, TVertex(1, 2, 3));
  EXPECT_TRUE(id == 32 || id == 33) << id;
  EXPECT_EQ(CurrentGraphics(), CanvasGraphics(canvas));
  EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
  ExpectMatrix(glmatrix::Read(GL_MODELVIEW_MATRIX),
               Scale(0.2, 0.2, -0.2) * Translate(0.5, -0.25, 0) * Rotate(20, 0, 1, 0) * Rotate(10, 1, 0, 0) *
                   Translate(1, -2, -3) * Scale(2.5, 2.5, 2.5),
               "gizmo placement");
  CloseGraphics(other);
}

class GroupPick : public Viewport {
 protected:
  // A group model of plain members at the given moves.
  int32_t Group(const std::vector<TVertex>& moves, int32_t visible = 1) {
    std::vector<TGroup> members;
    for (const TVertex& mv : moves) {
      TGroup g;
      g.Model = part;
      g.Scale = TVertex(1, 1, 1);
      g.Rotate = TVertex(0, 0, 0);
      g.BRotate = TVertex(0, 0, 0);
      g.Move = mv;
      members.push_back(g);
    }
    const int32_t slot = BuildGroupModel(*ModelData, S("group"), members);
    EXPECT_GE(slot, 0);
    Models[slot]->Visible = visible;
    return slot;
  }
  int32_t Pick(int px, int py, int32_t current, float rx = 0) {
    return DrawGLGroupPick(px, MouseY(py), current, canvas, GLViewFlat, 0, 0, rx, 0, 1);
  }
  void SetUp() override {
    Viewport::SetUp();
    part = Object(Rect(0, 0, 4, 4), {255, 255, 255, 255}, 0);
  }
  int32_t part = 0;
};

TEST_F(GroupPick, ArrowsOfShownMembersAndTheirOrder) {
  const int32_t g = Group({TVertex(0, 0, 0)});
  EXPECT_EQ(Pick(280, 200, g), GroupPickX);
  EXPECT_EQ(Pick(200, 280, g), GroupPickY);
  EXPECT_EQ(Pick(100, 100, g), GroupPickNone);
  // Tilted by 45 degrees the y and z arrows overlap: z is drawn last.
  EXPECT_EQ(Pick(200, 240, g, 45), GroupPickZ);
  EXPECT_EQ(glmatrix::Integer(GL_DEPTH_TEST), 0);
  EXPECT_FALSE(Enabled(GL_BLEND));
  std::array<float, 4> clear{};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
  EXPECT_EQ(clear, (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(GroupPick, ALaterMemberIsDrawnOverAnEarlierOne) {
  // The second member's y arrow crosses the first member's x arrow.
  // A move's y is negated: the second member stands one unit lower.
  const int32_t g = Group({TVertex(0, 0, 0), TVertex(1, 1, 0)});
  // Pixel 240, 200: on the first member's x arrow (x = 1 unit) and on the
  // second member's y arrow, which rises from (1, -1).
  EXPECT_EQ(Pick(240, 200, g), GroupPickY);
}

TEST_F(GroupPick, HiddenDeletedAndUnshownAreNotDrawn) {
  const int32_t g = Group({TVertex(0, 0, 0), TVertex(-4, 0, 0), TVertex(0, -4, 0)});
  EXPECT_EQ(Pick(120, 200, g), GroupPickX);  // each can be hit while shown
  EXPECT_EQ(Pick(280, 360, g), GroupPickX);
  Models[g]->GroupObjects[1]->Visible = 0;
  Models[g]->GroupObjects[2]->Deleted = 1;
  EXPECT_EQ(Pick(280, 200, g), GroupPickX);
  EXPECT_EQ(Pick(120, 200, g), GroupPickNone);  // hidden member's x arrow
  EXPECT_EQ(Pick(280, 360, g), GroupPickNone);  // deleted member's x arrow
  // A group that is neither current nor visible.
  Models[g]->Visible = 0;
  EXPECT_EQ(Pick(280, 200, part), GroupPickNone);
  EXPECT_EQ(Pick(280, 200, g), GroupPickX);  // current: shown
  Models[g]->Deleted = 1;
  EXPECT_EQ(Pick(280, 200, g), GroupPickNone);
}

TEST_F(GroupPick, AnEarlierClearColourDoesNotReadAsAnArrow) {
  const int32_t g = Group({TVertex(0, 0, 0)});
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(Pick(100, 100, g), GroupPickNone);
  glClearColor(0, 0, 1, 1);
  EXPECT_EQ(Pick(100, 100, g), GroupPickNone);
}

TEST_F(GroupPick, AllShownGroupModelsCanBeHit) {
  const int32_t a = Group({TVertex(0, 0, 0)});
  Group({TVertex(-4, 0, 0)});
  EXPECT_EQ(Pick(280, 200, a), GroupPickX);
  EXPECT_EQ(Pick(120, 200, a), GroupPickX);
}

// ---- the picture for a person -------------------------------------------------------------

TEST_F(Viewport, PictureOfADemoModelInTheViewport) {
  SetGadgetShape(canvas, 0, 0, 640, 480);
  const int32_t ship = ModelData->LoadModel(S(TEST_BUILD_DIR "/resources/models/ship mine.3do"));
  ASSERT_GE(ship, FirstUserModel);
  TModel& m = *Models[ship];
  ASSERT_EQ(m.nType, ModelObject);
  ASSERT_GT(m.FaceEnd, m.FaceStart);
  // Select a third of the faces; mark a few vertices by weight.
  const int32_t n = m.FaceEnd - m.FaceStart + 1;
  for (int32_t f = m.FaceStart; f < m.FaceStart + n / 3; ++f) FaceSelect[f].v1 = FaceSelect[f].v2 = FaceSelect[f].v3 = 1;
  for (int32_t v = m.VertexStart; v <= m.VertexEnd; v += 5)
    Vertexes[v].weight = 0.25f * static_cast<float>(1 + (v - m.VertexStart) / 5 % 4);
  CurrentPick = 0;
  BackgroundCol = 1;
  BackgroundGrid = 1;
  glClearColor(0, 0, 0, 1);
  // Two frames, so that the lines are drawn at the width the first leaves.
  // Zoom 1 is the largest that keeps the grid's cells one unit wide.
  for (int i = 0; i < 2; ++i)
    DrawGL3d(ship, canvas, 1, 1, GLViewPerspective, 0, -1.6f, 25, 35, 1, TVertex(2, 0, 0), 1, TVertex(0, 0.5f, 0), 0);
  glFinish();
  PixmapRef map = ReadPixmap(640, 480);
  ASSERT_TRUE(map);
  mkdir(TEST_BUILD_DIR "/pictures", 0755);
  ASSERT_TRUE(SavePixmapPNG(*map, S(TEST_BUILD_DIR "/pictures/editor_viewport.png")));
  // The frame in yellow at the edge; the background's gradient at the top.
  EXPECT_TRUE(Near(Pixel(639, 240), 255, 255, 0));
  EXPECT_TRUE(Near(Pixel(320, 478), 102, 115, 127, 4)) << Pixel(320, 478);

  // The pick pass over the same view, with the gizmo's arrows: its id image
  // in false colour beside the frame, for a person to compare.
  constexpr int kW = 640, kH = 480, kMouseX = 320, kMouseY = 250;
  const int32_t picked = DrawGL3dPick(kMouseX, kMouseY, ship, canvas, GLViewPerspective, 0, -1.6f, 25, 35, 1,
                                      TVertex(2, 0, 0), 1, TVertex(0, 0.5f, 0));
  glFinish();
  PixmapRef ids = ReadPixmap(kW, kH);
  ASSERT_TRUE(ids);
  std::vector<float> depth(static_cast<size_t>(kW) * kH);
  glReadPixels(0, 0, kW, kH, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  PixmapRef both = CreatePixmap(2 * kW, kH, PixelFormat::RGB888);
  ASSERT_TRUE(both);
  const int32_t faceIds = PickIdFaceBase + n;
  int strays = 0, arrowX = 0, arrowXRed = 0;
  std::vector<bool> seen(static_cast<size_t>(n), false);
  for (int y = 0; y < kH; ++y) {
    std::memcpy(both->Row(y), map->Row(y), static_cast<size_t>(kW) * 3);
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = ids->Row(y) + 3 * x;
      const int32_t id = p[0] + 256 * p[1];
      uint8_t* out = both->Row(y) + 3 * (kW + x);
      std::array<uint8_t, 3> c{24, 24, 24};  // the background, known by its depth
      if (depth[static_cast<size_t>(kH - 1 - y) * kW + x] == 1.0f) {
      } else if (id == PickIdAxisX) {
        c = {255, 0, 0};
        ++arrowX;
        const uint8_t* f = map->Row(y) + 3 * x;
        arrowXRed += f[0] > 240 && f[1] < 15 && f[2] < 15;  // the solid x arrow in the frame
      } else if (id == PickIdAxisY) {
        c = {0, 255, 0};
      } else if (id == PickIdAxisZ) {
        c = {0, 0, 255};
      } else if (id >= PickIdFaceBase && id < faceIds && p[2] == 0) {
        // Neighbouring faces far apart in hue, pale beside the arrows.
        seen[static_cast<size_t>(id - PickIdFaceBase)] = true;
        const double h = std::fmod((id - PickIdFaceBase) * 0.6180339887, 1.0) * 6;
        const double f = h - std::floor(h);
        const double hi = 230, lo = 90, up = lo + (hi - lo) * f, down = hi - (hi - lo) * f;
        const double rgb[6][3] = {{hi, up, lo}, {down, hi, lo}, {lo, hi, up},
                                  {lo, down, hi}, {up, lo, hi}, {hi, lo, down}};
        const int sector = static_cast<int>(h) % 6;
        c = {static_cast<uint8_t>(rgb[sector][0]), static_cast<uint8_t>(rgb[sector][1]),
             static_cast<uint8_t>(rgb[sector][2])};
      } else {
        c = {255, 255, 255};
        ++strays;
      }
      std::memcpy(out, c.data(), 3);
    }
  }
  // A white cross where the mouse picked.
  for (int d = -5; d <= 5; ++d) {
    std::memset(both->Row(kMouseY + d) + 3 * (kW + kMouseX), 255, 3);
    std::memset(both->Row(kMouseY) + 3 * (kW + kMouseX + d), 255, 3);
  }
  ASSERT_TRUE(SavePixmapPNG(*both, S(TEST_BUILD_DIR "/pictures/editor-pick.png")));
  // Every drawn pixel carries an id of the model's faces or of an arrow; the
  // id under the mouse is the one the image holds there.
  EXPECT_EQ(strays, 0);
  const uint8_t* under = ids->Row(kMouseY) + 3 * kMouseX;
  EXPECT_EQ(picked, under[0] + 256 * under[1]);
  EXPECT_GE(picked, PickIdFaceBase);
  EXPECT_GT(std::count(seen.begin(), seen.end(), true), n / 4);
  // Where the pick finds the x arrow, the frame shows it solid red, but for
  // what the frame draws over it (the wire z arrow, the centre axis, marks).
  EXPECT_GT(arrowX, 200);
  EXPECT_GT(arrowXRed, arrowX * 3 / 4) << arrowXRed << " of " << arrowX;
}

}  // namespace
