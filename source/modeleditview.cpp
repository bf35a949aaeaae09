// Model editor: front, side, top and small 3D panes drawn with the 2D layer,
// with group members and the reference figure of figure models.
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "draw2d.h"
#include "mimage.h"
#include "modeldefine.h"

namespace {

// A palette component (0 to 1) times 225, truncated: edges are drawn darker
// than the fill.
int32_t Dark(float c) {
  // Anything not above zero, NaN included, gives 0, and 1 or more gives 225. For example, c = 0.5
  // gives 112.5, which truncates to 112.
  if (!(c > 0)) return 0;
  if (c >= 1) return 225;
  return static_cast<int32_t>(c * 225.0f);
}

enum class Pane { Front, Side, Top };

// Writes the screen position into AVertexes from the transformed position in RVertexes. Front uses
// (x, y), Side puts z in place of x, and Top subtracts z from the y origin. With origin (100, 50)
// and r = (10, 20, 30): front gives (110, 70), side (130, 70), top (110, 20).
void Project(int32_t v, Pane pane, int32_t ox, int32_t oy) {
  const TVertex& r = RVertexes[v];
  TVertex& a = AVertexes[v];
  const float fx = static_cast<float>(ox), fy = static_cast<float>(oy);
  switch (pane) {
    case Pane::Front:
      a.x = fx + r.x;
      a.y = fy + r.y;
      break;
    case Pane::Side:
      a.x = fx + r.z;
      a.y = fy + r.y;
      break;
    case Pane::Top:
      a.x = fx + r.x;
      a.y = fy - r.z;
      break;
  }
}

void ProjectAll(const TModel& m, Pane pane, int32_t ox, int32_t oy) {
  // The range is inclusive, so a VertexEnd below VertexStart projects nothing.
  for (int32_t v = m.VertexStart; v <= m.VertexEnd; ++v) Project(v, pane, ox, oy);
}

void Line(int32_t va, int32_t vb) {
  // Reads projected positions only, so Project must have run for both vertices first.
  DrawLine(AVertexes[va].x, AVertexes[va].y, AVertexes[vb].x, AVertexes[vb].y, true);
}

void ColouredLine(int32_t col, int32_t va, int32_t vb) {
  const TRGBAColor& c = Colors[col];
  // The colour is set before each edge and stays set after the call.
  SetColor(Dark(c.r), Dark(c.g), Dark(c.b));
  Line(va, vb);
}

// The three edges, each in its first corner's colour times 225.
void ColouredEdges(int32_t f) {
  const TFaceVertex& fv = FaceVerts[f];
  const TFaceColor& fc = FaceCols[f];
  ColouredLine(fc.col1, fv.v1, fv.v2);
  ColouredLine(fc.col2, fv.v2, fv.v3);
  ColouredLine(fc.col3, fv.v3, fv.v1);
}

void FillCorner(int32_t col, int32_t v, float alphaFactor) {
  const TRGBAColor& c = Colors[col];
  // The palette alpha is scaled by the factor, so 0.5 draws a corner at half its own alpha.
  rawgl::Color4f(c.r, c.g, c.b, c.a * alphaFactor);
  rawgl::Vertex2f(AVertexes[v].x, AVertexes[v].y);
}

void Fill(int32_t f, float alphaFactor) {
  const TFaceVertex& fv = FaceVerts[f];
  const TFaceColor& fc = FaceCols[f];
  rawgl::Begin(GL_POLYGON);
  FillCorner(fc.col1, fv.v1, alphaFactor);
  FillCorner(fc.col2, fv.v2, alphaFactor);
  FillCorner(fc.col3, fv.v3, alphaFactor);
  rawgl::End();
}

// A square of half-size 2 around the projected position, truncated to whole pixels by ScreenWhole.
void Mark(int32_t v) { PlotVertex(ScreenWhole(AVertexes[v].x), ScreenWhole(AVertexes[v].y), 2); }

void Number(const TModel& m, int32_t v) {
  // The label is the index relative to the model's first vertex, computed in 64 bits. For example,
  // VertexStart 100 and v 103 show "3".
  DrawText(IntToString(static_cast<int64_t>(v) - m.VertexStart), AVertexes[v].x, AVertexes[v].y);
}

// Numbers of the selected vertices in yellow over what was drawn.
void SelectedNumbers(const TModel& m) {
  SetAlpha(1);
  SetColor(255, 255, 0);
  for (int32_t v = m.VertexStart; v <= m.VertexEnd; ++v)
    if (Vertexes[v].sel != 0) Number(m, v);
}

// The reference figure, placed by the corners of the model's first two faces.
void FigureImage(const TModel& m, Pane pane) {
  // Needs at least two faces with valid corners, and returns before touching any state otherwise.
  const int32_t f0 = m.FaceStart, f1 = m.FaceStart + 1;
  if (m.FaceEnd < f1 || !FaceCornersValid(f0) || !FaceCornersValid(f1)) return;
  const int32_t slot = MGetImage(u"ergo.png", -1);
  // Alpha and colour are set before the image check, so they stay changed even when no image is
  // drawn.
  SetAlpha(0.75f);
  SetColor(180, 205, 235);
  if (slot < 0 || !Images) return;
  const TImage2DRef image = Images->Image[slot];
  const TFaceVertex& a = FaceVerts[f0];
  const TFaceVertex& b = FaceVerts[f1];
  const std::vector<TVertex>& av = AVertexes;
  auto front = [&](float x, float y, int32_t w, int32_t h) {
    Images->MDrawSubImageRect(image, x, y, static_cast<float>(w), static_cast<float>(h), ErgoFrontX, 0, ErgoFrontW,
                              ErgoHeight, 0, 0, 0);
  };
  auto side = [&](float x, float y, int32_t w, int32_t h) {
    Images->MDrawSubImageRect(image, x, y, static_cast<float>(w), static_cast<float>(h), ErgoSideX, 0, ErgoSideW,
                              ErgoHeight, 0, 0, 0);
  };
  // In the front pane the first face's v1 to v3 spans the front picture. The side strip is
  // anchored at the second face's v2 with a negated width, so it extends back toward v1. In the
  // other pane the height comes from the second face, and the front width from the first face's v1
  // to v2.
  if (pane == Pane::Front) {
    const int32_t w = ScreenWhole(av[a.v3].x - av[a.v1].x);
    const int32_t h = ScreenWhole(av[a.v3].y - av[a.v1].y);
    front(av[a.v1].x, av[a.v1].y, w, h);
    const int32_t w2 = ScreenWhole(av[b.v2].x - av[b.v1].x);
    side(av[b.v2].x, av[b.v1].y, -w2, h);
  } else {
    const int32_t w = ScreenWhole(av[b.v2].x - av[b.v1].x);
    const int32_t h = ScreenWhole(av[b.v3].y - av[b.v1].y);
    side(av[b.v2].x, av[b.v1].y, -w, h);
    const int32_t w0 = ScreenWhole(av[a.v2].x - av[a.v1].x);
    front(av[a.v1].x, av[a.v1].y, w0, h);
  }
}

// Three cases. A group draws each visible, undeleted member after RotateScaleModel with the zoom
// and a projection. A figure draws only its reference image, and nothing in the top pane. Any
// other model projects and numbers its vertices, draws its faces over the numbers, then repeats
// the selected numbers in yellow on top.
int32_t DrawView(int32_t model, Pane pane, int32_t ox, int32_t oy, int32_t showNumbers, int32_t style, float zoom) {
  if (model < 0) return 0;
  const TModel* m = GetModel(model);
  if (!m) return 0;
  if (m->nType == ModelGroup) {
    for (int32_t g = 0; g < MaxGroupObjects; ++g) {
      const auto& entry = m->GroupObjects[g];
      if (!entry || entry->Deleted != 0 || entry->Visible == 0) continue;
      const TGroup& e = *entry;
      const TModel* member = EditorModel(e.Model);
      if (!member) continue;
      RotateScaleModel(e.Model, e.Move.x, e.Move.y, e.Move.z, e.Rotate.x, e.Rotate.y, e.Rotate.z, e.BRotate.x,
                       e.BRotate.y, e.BRotate.z, e.Scale.x, e.Scale.y, e.Scale.z, zoom);
      ProjectAll(*member, pane, ox, oy);
      // The selected member is drawn as a yellow outline, the others in the caller's style without
      // points.
      if (m->GroupObjectSelect == g)
        DrawModelLine(e.Model);
      else
        DrawModel(e.Model, 0, style);
    }
    return 0;
  }
  const TModel* em = EditorModel(model);
  if (!em) return 0;
  if (em->nType == ModelFigure) {
    if (pane == Pane::Top) return 0;
    ProjectAll(*em, pane, ox, oy);
    FigureImage(*em, pane);
    return 0;
  }
  // Numbers need both the global switch and the caller's flag.
  const bool numbers = ShowVertexNumbers != 0 && showNumbers != 0;
  for (int32_t v = em->VertexStart; v <= em->VertexEnd; ++v) {
    Project(v, pane, ox, oy);
    if (numbers) Number(*em, v);
  }
  DrawModel(model, showNumbers, style);
  if (numbers) SelectedNumbers(*em);
  return 0;
}

}  // namespace

int32_t DrawModelFront(int32_t model, int32_t ox, int32_t oy, int32_t showNumbers, int32_t style, float zoom) {
  return DrawView(model, Pane::Front, ox, oy, showNumbers, style, zoom);
}

// The left view is the Side pane, with z across the screen.
int32_t DrawModelLeft(int32_t model, int32_t ox, int32_t oy, int32_t showNumbers, int32_t style, float zoom) {
  return DrawView(model, Pane::Side, ox, oy, showNumbers, style, zoom);
}

int32_t DrawModelTop(int32_t model, int32_t ox, int32_t oy, int32_t showNumbers, int32_t style, float zoom) {
  return DrawView(model, Pane::Top, ox, oy, showNumbers, style, zoom);
}

// Projects by CurrentViewType, then draws filled faces with edges. An unknown view type leaves
// AVertexes as they were.
int32_t DrawModel3d(int32_t model, int32_t ox, int32_t oy) {
  if (model < 0) return 0;
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  const float fx = static_cast<float>(ox), fy = static_cast<float>(oy);
  for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v) {
    TVertex& r = RVertexes[v];
    TVertex& a = AVertexes[v];
    switch (CurrentViewType) {
      case ViewOblique:
        a.x = fx + r.x + r.z;
        // Oblique: with r = (10, 5, 20) and a zero origin, a.x = 30 and a.y = -(5 - 10 + 5) = 0.
        a.y = fy - (r.x / 2 - r.z / 2 + r.y);
        r.z = -Vertexes[v].z;
        break;
      case ViewOrtho:
        a.x = fx + r.x;
        a.y = fy + r.y;
        break;
      case ViewPerspective: {
        // Perspective: at z = 200 the factor is 0.5, so r.x = 40 lands 20 from the origin. At z =
        // 400 every point collapses onto the origin.
        const float f = 1 - r.z / 400;
        a.x = fx + r.x * f;
        a.y = fy + r.y * f;
        break;
      }
      default:
        break;
    }
  }
  DrawModelfilled(model);
  if (ShowVertexNumbers != 0) SelectedNumbers(*m);
  return 0;
}

// Only the marked, wire and fill styles draw faces; any other style draws at most the points.
// Invisible faces, and faces whose colour indices are invalid, are skipped.
int32_t DrawModel(int32_t model, int32_t showPoints, int32_t style) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  // Texturing is off so fills and lines draw in plain palette colours.
  rawgl::Disable(GL_TEXTURE_2D);
  if (style == DrawStyleMarked || style == DrawStyleWire || style == DrawStyleFill) {
    for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
      if (FaceVisible[f] == 0 || !FaceColorsValid(f)) continue;
      const TFaceVertex& fv = FaceVerts[f];
      if (style == DrawStyleMarked) {
        // Marked style draws its edges faint at 0.4 alpha, then restores full alpha for the corner
        // squares.
        SetAlpha(0.4f);
        ColouredEdges(f);
        SetAlpha(1);
        Mark(fv.v1);
        Mark(fv.v2);
        Mark(fv.v3);
      } else if (style == DrawStyleWire) {
        ColouredEdges(f);
      } else {
        Fill(f, 0.5f);
      }
    }
  }
  // Points are plotted in grey only when both the global switch and showPoints are set.
  if (ShowVertexNumbers != 0 && showPoints != 0) {
    SetAlpha(1);
    SetColor(205, 205, 205);
    for (int32_t v = m->VertexStart; v <= m->VertexEnd; ++v) Plot(AVertexes[v].x, AVertexes[v].y);
  }
  return 0;
}

int32_t DrawModelfilled(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  rawgl::Disable(GL_TEXTURE_2D);
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    if (FaceVisible[f] == 0 || !FaceColorsValid(f)) continue;
    // An opaque fill first, then the edges over it.
    Fill(f, 1.0f);
    ColouredEdges(f);
  }
  return 0;
}

int32_t DrawModelLine(int32_t model) {
  const TModel* m = EditorModel(model);
  if (!m) return 0;
  rawgl::Disable(GL_TEXTURE_2D);
  SetColor(255, 255, 0);
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    // Only corners are checked, since this outline reads no palette colours.
    if (FaceVisible[f] == 0 || !FaceCornersValid(f)) continue;
    const TFaceVertex& fv = FaceVerts[f];
    Line(fv.v1, fv.v2);
    Line(fv.v2, fv.v3);
    Line(fv.v3, fv.v1);
  }
  return 0;
}

int32_t PlotVertex(int32_t x, int32_t y, int32_t s) {
  // Computed in 64 bits so x ± s cannot overflow. For example, x = 10 and s = 2 give a square from
  // 8 to 12.
  const float x0 = static_cast<float>(static_cast<int64_t>(x) - s), x1 = static_cast<float>(static_cast<int64_t>(x) + s);
  const float y0 = static_cast<float>(static_cast<int64_t>(y) - s), y1 = static_cast<float>(static_cast<int64_t>(y) + s);
  DrawLine(x0, y0, x1, y0, true);
  DrawLine(x1, y0, x1, y1, true);
  DrawLine(x1, y1, x0, y1, true);
  DrawLine(x0, y1, x0, y0, true);
  return 0;
}

// Truncates toward zero (3.7 gives 3, -3.7 gives -3). NaN gives 0, and the result is clamped to
// plus or minus INT32_MAX.
int32_t ScreenWhole(float v) {
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  const double d = v;
  if (std::isnan(d)) return 0;
  if (d >= kMax) return static_cast<int32_t>(kMax);
  if (d <= -kMax) return static_cast<int32_t>(-kMax);
  return static_cast<int32_t>(d);
}
