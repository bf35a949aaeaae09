// The model editor's OpenGL views: view set-up, background, selection frame
// and grid; the 3D viewport and its thumbnail; the colour-id pick passes.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "modeldefine.h"
#include "modelgl.h"
#include "quat.h"
#include "vertexstream.h"

namespace {

// Pick modes that choose the selection overlay (CurrentPick).
constexpr int32_t kPickEdge = 1;
// Both values are compared against the global CurrentPick, not the pickMode arguments; any value
// below kPickFace (0 and kPickEdge) also gets vertex marks in DrawGLModelSelect.
constexpr int32_t kPickFace = 2;

// The object model in a slot, or nullptr for anything else.
const TModel* ObjectModel(int32_t slot) {
  // A null from GetModel and any kind other than ModelObject both give nullptr, so face walks pass
  // over groups and empty slots.
  const TModel* m = GetModel(slot);
  return m && m->nType == ModelObject ? m : nullptr;
}

// An empty range (FaceEnd below FaceStart, as FaceEnd() leaves for a model with no faces) passes
// because the face loop then runs zero times: FaceStart 10 with FaceEnd 9 visits nothing.
// Otherwise the end must index all three per-face arrays, since the draw passes read FaceVerts,
// FaceCols and FaceSelect for the same face.
bool FaceRangeInside(const TModel& m) {
  if (m.FaceEnd < m.FaceStart) return true;
  return m.FaceStart >= 0 && m.FaceEnd < static_cast<int32_t>(FaceVerts.size()) &&
         m.FaceEnd < static_cast<int32_t>(FaceCols.size()) && m.FaceEnd < static_cast<int32_t>(FaceSelect.size());
}

bool VertexInside(int32_t v) { return v >= 0 && v < static_cast<int32_t>(Vertexes.size()); }
bool ColorInside(int32_t c) { return c >= 0 && c < static_cast<int32_t>(Colors.size()); }

// Only the corner indices are checked; the face index itself must already lie inside FaceVerts,
// which FaceRangeInside has checked for the whole range.
bool CornersInside(int32_t face) {
  const TFaceVertex& f = FaceVerts[face];
  return VertexInside(f.v1) && VertexInside(f.v2) && VertexInside(f.v3);
}

bool ColorsInside(int32_t face) {
  const TFaceColor& c = FaceCols[face];
  return ColorInside(c.col1) && ColorInside(c.col2) && ColorInside(c.col3);
}

// Calls visit(face) for every face of an object model whose corners (and,
// with colours, palette indices) lie inside the arrays.
template <typename Visit>
void ForEachFace(int32_t model, bool colours, Visit visit) {
  const TModel* m = ObjectModel(model);
  if (!m || !FaceRangeInside(*m)) return;
  // The walk includes FaceEnd; a face with a bad corner or colour is skipped on its own rather
  // than ending the walk.
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    if (!CornersInside(f) || (colours && !ColorsInside(f))) continue;
    visit(f);
  }
}

// z is negated here and in the translations of this file (SetupGLModel, MemberPlacement, the
// pivot), so drawn faces, pick colours and gizmos share one depth convention.
void SendVertex(int32_t v) {
  const TVertexSel& p = Vertexes[v];
  VStream().Vertex3f(p.x, p.y, -p.z);
}

void SendEdge(int32_t a, int32_t b) {
  SendVertex(a);
  SendVertex(b);
}

// The size factor of marks and arrows that keep their size on screen; false
// when the zoom makes it unusable (0 gives infinity).
bool ScreenSize(float numerator, float scale, float& factor) {
  // With numerator 2.5 and zoom 0.5 the factor is 5; the view's own scale of 0.5 then brings it
  // back to 2.5, the same size at any zoom. A zoom of 0 gives infinity and a NaN zoom gives NaN,
  // both refused.
  factor = numerator / scale;
  return std::isfinite(factor);
}

// The tilt that the view kind allows: none in the isometric view.
float Tilt(int32_t viewKind, float rx) { return viewKind == GLViewIsometric ? 0.0f : rx; }

// Depth offset and z turn are always 0, and the zoom scales all three axes alike.
void ViewPlacement(int32_t viewKind, float x, float y, float rx, float ry, float s) {
  SetupGLModel(x, y, 0, Tilt(viewKind, rx), ry, 0, s, s, s);
}

// The last slot the viewport walks, inside the store.
int32_t LastSlot() { return std::min(ObjectCount, static_cast<int32_t>(Models.size())) - 1; }

// Slots from FirstUserModel on that the viewport shows: the current model or
// a visible one, not deleted.
bool Shown(int32_t slot, int32_t currentModel) {
  // A deleted model stays hidden even when it is the current one.
  const TModel* m = GetModel(slot);
  return m && (slot == currentModel || m->Visible != 0) && m->Deleted == 0;
}

// A group member that is drawn: present, not deleted, visible.
const TGroup* DrawnMember(const TModel& m, int32_t i) {
  // Callers loop i from 0 to MaxGroupObjects - 1. An empty entry gives nullptr just like a deleted
  // or hidden member.
  const auto& g = m.GroupObjects[static_cast<size_t>(i)];
  return g && g->Deleted == 0 && g->Visible != 0 ? &*g : nullptr;
}

// The member's place: its turns go to QRotate, which changes no state, so
// members stand at their move without a turn.
void MemberPlacement(const TGroup& g) {
  QRotate(g.BRotate.x, g.BRotate.y, g.BRotate.z);
  // The move's y and z are negated in the same way SetupGLModel negates the view offset.
  glTranslatef(g.Move.x, -g.Move.y, -g.Move.z);
  QRotate(g.Rotate.x, g.Rotate.y, g.Rotate.z);
}

struct Rgb {
  float r, g, b;
};

// ---- picking helpers ---------------------------------------------------------

// Reads one pixel (mouse position from the client area's top-left corner);
// false when it lies outside the current viewport.
bool PickPixel(int32_t mouseX, int32_t mouseY, GLint& px, GLint& py) {
  // Only the viewport's width and height are used; GL rows count from the bottom, so mouseY 0 on a
  // 480-row viewport reads row 479.
  GLint vp[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, vp);
  if (mouseX < 0 || mouseY < 0 || mouseX >= vp[2] || mouseY >= vp[3]) return false;
  px = mouseX;
  py = vp[3] - 1 - mouseY;
  return true;
}

void ReadRgb(GLint px, GLint py, unsigned char rgb[4]) {
  // GL_RGB writes three bytes, rgb[0] to rgb[2]; the fourth keeps the caller's value.
  glReadPixels(px, py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

// The full-view overlays draw in clip space, unlit, over everything.
void ScreenOverlayState() {
  // With both matrices at identity, coordinates from -1 to 1 span the whole viewport. The
  // modelview matrix is left current.
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_ALPHA_TEST);
}

}  // namespace

// ---- projections, background, frame and grid -----------------------------------

int32_t SetupGLView(TCanvas* canvas, int32_t viewKind) {
  // The isometric and flat views put their turn and scale into the modelview matrix and leave it
  // current; the perspective view puts them into the projection matrix and leaves modelview at
  // identity. An unknown kind resets only the projection. Callers then multiply ViewPlacement onto
  // the modelview matrix.
  const int32_t w = ClientWidth(canvas);
  const int32_t h = ClientHeight(canvas);
  glViewport(0, 0, w, h);
  // A height of 0 counts as 1, so the aspect stays finite for a collapsed canvas; only the
  // perspective view uses it.
  const float aspect = static_cast<float>(w) / static_cast<float>(h == 0 ? 1 : h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  switch (viewKind) {
    case GLViewIsometric:
      glOrtho(-13, 13, -10, 10, -30, 100);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      // A 35.264-degree tilt after a -45-degree turn about y is the standard isometric angle, so
      // the three axes appear equally foreshortened.
      glRotatef(35.264f, 1, 0, 0);
      glRotatef(-45, 0, 1, 0);
      glScalef(2, 2, 2);
      break;
    case GLViewFlat:
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      // The flat view keeps an identity projection; the negative z scale flips depth.
      glScalef(0.2f, 0.2f, -0.2f);
      break;
    case GLViewPerspective:
      gluPerspective(45, aspect, 1, 500);
      glTranslatef(0, -1, -5);
      glRotatef(-45, 0, 1, 0);
      glScalef(0.5f, 0.5f, 0.5f);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      break;
    default:
      break;
  }
  return 0;
}

// Offset first, then the turn about y, then the tilt about x, then the scale, so the offset itself
// is neither turned nor scaled; rz is accepted but not applied.
int32_t SetupGLModel(float x, float y, float z, float rx, float ry, float /*rz*/, float sx, float sy, float sz) {
  glTranslatef(x, -y, -z);
  glRotatef(ry, 0, 1, 0);
  glRotatef(rx, 1, 0, 0);
  glScalef(sx, sy, sz);
  return 0;
}

// BackgroundCol 0 to 4 picks a bottom and a top colour; any other value still opens and closes an
// empty batch, leaving the cleared colour. The two lower corners take the bottom colour and the
// two upper ones the top colour, so the colour fades vertically. Alpha testing stays enabled on
// return.
int32_t DrawGLFadeBG(int32_t /*model*/, TCanvas* /*canvas*/) {
  static const Rgb kBottom[] = {{0.3f, 0.3f, 0.3f},   {0.15f, 0.15f, 0.15f}, {0.55f, 0.5f, 0.3f},
                                {0.1f, 0.2f, 0.3f},   {0.8f, 0.8f, 0.8f}};
  static const Rgb kTop[] = {{0.1f, 0.1f, 0.1f}, {0.4f, 0.45f, 0.5f}, {0.4f, 0.5f, 0.6f},
                             {0.1f, 0.1f, 0.1f}, {0.4f, 0.5f, 0.6f}};
  ScreenOverlayState();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  VertexStream& s = VStream();
  s.Begin(GL_QUADS);
  if (BackgroundCol >= 0 && BackgroundCol <= 4) {
    const Rgb& bottom = kBottom[BackgroundCol];
    const Rgb& top = kTop[BackgroundCol];
    s.Color4f(bottom.r, bottom.g, bottom.b, 1);
    s.Vertex3f(1, -1, 0);
    s.Color4f(top.r, top.g, top.b, 1);
    s.Vertex3f(1, 1, 0);
    s.Vertex3f(-1, 1, 0);
    s.Color4f(bottom.r, bottom.g, bottom.b, 1);
    s.Vertex3f(-1, -1, 0);
  }
  s.End();
  return 0;
}

int32_t DrawGLSelect(int32_t /*model*/, int32_t selected, int32_t active) {
  ScreenOverlayState();
  // Active wins over selected: both set give 1, selected alone 0.5, neither 0. The frame's
  // coordinates stop just inside ±1 so the lines stay inside the clipped area; the four pairs are
  // the right, left, bottom and top edges.
  float alpha = 0;
  if (selected != 0) alpha = 0.5f;
  if (active != 0) alpha = 1;
  glEnable(GL_BLEND);
  VertexStream& s = VStream();
  s.Color4f(1, 1, 0, alpha);
  glLineWidth(2);
  s.Begin(GL_LINES);
  s.Vertex3f(0.9999f, -0.999f, 0);
  s.Vertex3f(0.9999f, 0.999f, 0);
  s.Vertex3f(-1, 0.999f, 0);
  s.Vertex3f(-1, -0.999f, 0);
  s.Vertex3f(0.9999f, -0.999f, 0);
  s.Vertex3f(-1, -0.999f, 0);
  s.Vertex3f(0.9999f, 0.999f, 0);
  s.Vertex3f(-1, 0.999f, 0);
  s.End();
  return 0;
}

int32_t DrawGLGrid(float scale) {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Cells per unit by the zoom; NaN takes the first row.
  float c = 10;
  if (!(scale > 0.01f)) c = 0.01f;
  else if (scale <= 0.1f) c = 0.1f;
  else if (scale <= 1) c = 1;
  // e is the half-extent and 1/c the spacing of the 21 lines each way: zoom 0.5 gives c 1, lines
  // every unit from -10 to 10; zoom 5 gives c 10, lines every 0.1 from -1 to 1; zoom 0.05 gives c
  // 0.1, lines every 10 from -100 to 100.
  const float e = 10 / c;
  VertexStream& s = VStream();
  s.Begin(GL_LINES);
  for (int32_t i = -10; i <= 10; ++i) {
    // The centre line (i = 0) is darkest at 0.2, the lines at ±5 lightest at 0.4, the rest 0.325.
    const float grey = (i == -5 || i == 5) ? 0.4f : i == 0 ? 0.2f : 0.325f;
    s.Color4f(grey, grey, grey, 1);
    const float at = static_cast<float>(i) / c;
    s.Vertex3f(at, 0, e);
    s.Vertex3f(at, 0, -e);
    s.Vertex3f(e, 0, at);
    s.Vertex3f(-e, 0, at);
  }
  s.End();
  // Depth testing stays enabled on return.
  glDisable(GL_BLEND);
  return 0;
}

// ---- drawing primitives ------------------------------------------------------

int32_t DrawGLModel(int32_t model, float alpha) {
  // All faces go into one triangle batch. Selected faces lift red and green halfway to 1 and halve
  // blue, so they lean yellow: (0.2, 0.4, 0.6) becomes (0.6, 0.7, 0.3). The palette alpha is
  // multiplied by alpha, and blending is turned off again at the end.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  VertexStream& s = VStream();
  s.Begin(GL_TRIANGLES);
  ForEachFace(model, true, [&](int32_t f) {
    const bool tinted = IsSelectedFace(f);
    const TFaceVertex& v = FaceVerts[f];
    const TFaceColor& c = FaceCols[f];
    const int32_t corners[3] = {v.v1, v.v2, v.v3};
    const int32_t colours[3] = {c.col1, c.col2, c.col3};
    for (int k = 0; k < 3; ++k) {
      const TRGBAColor& p = Colors[colours[k]];
      if (tinted) s.Color4f(0.5f + 0.5f * p.r, 0.5f + 0.5f * p.g, 0.5f * p.b, p.a * alpha);
      else s.Color4f(p.r, p.g, p.b, p.a * alpha);
      SendVertex(corners[k]);
    }
  });
  s.End();
  glDisable(GL_BLEND);
  return 0;
}

// Each triangle sends its three edges, so an edge shared by two faces is drawn twice; palette
// indices are not checked because no colour is read.
int32_t DrawGLModelEdge(int32_t model) {
  VertexStream& s = VStream();
  s.Color4f(0.8f, 0.8f, 0.8f, 1);
  s.Begin(GL_LINES);
  ForEachFace(model, false, [&](int32_t f) {
    const TFaceVertex& v = FaceVerts[f];
    SendEdge(v.v1, v.v2);
    SendEdge(v.v2, v.v3);
    SendEdge(v.v3, v.v1);
  });
  s.End();
  return 0;
}

// Each edge takes the colour of its first corner's palette entry (v1 to v2 from col1, and so on),
// and alpha replaces the palette alpha. Each face is its own batch.
int32_t DrawGLModelWire(int32_t model, float alpha) {
  VertexStream& s = VStream();
  ForEachFace(model, true, [&](int32_t f) {
    const TFaceVertex& v = FaceVerts[f];
    const TFaceColor& c = FaceCols[f];
    s.Begin(GL_LINES);
    const TRGBAColor& c1 = Colors[c.col1];
    s.Color4f(c1.r, c1.g, c1.b, alpha);
    SendEdge(v.v1, v.v2);
    const TRGBAColor& c2 = Colors[c.col2];
    s.Color4f(c2.r, c2.g, c2.b, alpha);
    SendEdge(v.v2, v.v3);
    const TRGBAColor& c3 = Colors[c.col3];
    s.Color4f(c3.r, c3.g, c3.b, alpha);
    SendEdge(v.v3, v.v1);
    s.End();
  });
  return 0;
}

// A plain yellow outline of every face; DrawGL3dModel uses it for the selected group member.
int32_t DrawGLModelWire2(int32_t model) {
  VertexStream& s = VStream();
  s.Color4f(1, 1, 0, 1);
  ForEachFace(model, false, [&](int32_t f) {
    const TFaceVertex& v = FaceVerts[f];
    s.Begin(GL_LINES);
    SendEdge(v.v1, v.v2);
    SendEdge(v.v2, v.v3);
    SendEdge(v.v3, v.v1);
    s.End();
  });
  return 0;
}

int32_t DrawGLModelSelect(int32_t model, float scale, int32_t /*pickMode*/) {
  float d = 0;
  // d is the mark half-size in model units: 0.05 divided by the zoom keeps marks one size on
  // screen. When that is infinite or NaN no vertex marks are drawn, but edges and faces still are.
  const bool marks = ScreenSize(0.05f, scale, d);
  VertexStream& s = VStream();
  s.Color4f(1, 1, 0, 0.75f);
  s.Begin(GL_LINES);
  ForEachFace(model, false, [&](int32_t f) {
    const TFaceVertex& v = FaceVerts[f];
    const TFaceVertex& flags = FaceSelect[f];
    if (CurrentPick < kPickFace) {
      const int32_t corners[3] = {v.v1, v.v2, v.v3};
      const int32_t flag[3] = {flags.v1, flags.v2, flags.v3};
      for (int k = 0; k < 3; ++k) {
        const TVertexSel& p = Vertexes[corners[k]];
        // A corner is marked when its vertex is selected, its per-face flag is set, or it has
        // weight; a vertex shared by several faces is marked once per face.
        if (!(p.sel != 0 || flag[k] != 0 || p.weight > 0) || !marks) continue;
        if (p.weight > 0) {
          // Weight goes from black to red at 0.5 and on to yellow at 1: w 0.25 gives (0.5, 0, 0),
          // w 0.75 gives (1, 0.5, 0).
          const float w = p.weight;
          if (w <= 0.5f) s.Color4f(2 * w, 0, 0, 0.75f);
          else s.Color4f(1, 2 * (w - 0.5f), 0, 0.75f);
        } else {
          s.Color4f(1, 1, 0, 0.75f);
        }
        // The four body diagonals of a cube of half-size d.
        const float x = p.x, y = p.y, z = -p.z;
        s.Vertex3f(x - d, y - d, z - d);
        s.Vertex3f(x + d, y + d, z + d);
        s.Vertex3f(x - d, y - d, z + d);
        s.Vertex3f(x + d, y + d, z - d);
        s.Vertex3f(x + d, y - d, z - d);
        s.Vertex3f(x - d, y + d, z + d);
        s.Vertex3f(x + d, y - d, z + d);
        s.Vertex3f(x - d, y + d, z - d);
      }
      // Back to yellow, so the edges sent after a weighted mark do not take that mark's colour.
      s.Color4f(1, 1, 0, 0.75f);
    }
    // Edge mode outlines an edge only when both its vertices are selected; face mode outlines a
    // face only when all three per-face corner flags are set.
    if (CurrentPick == kPickEdge) {
      auto both = [](int32_t a, int32_t b) { return Vertexes[a].sel != 0 && Vertexes[b].sel != 0; };
      if (both(v.v1, v.v2)) SendEdge(v.v1, v.v2);
      if (both(v.v3, v.v2)) SendEdge(v.v3, v.v2);
      if (both(v.v1, v.v3)) SendEdge(v.v1, v.v3);
    } else if (CurrentPick == kPickFace) {
      if (flags.v1 != 0 && flags.v2 != 0 && flags.v3 != 0) {
        SendEdge(v.v1, v.v2);
        SendEdge(v.v2, v.v3);
        SendEdge(v.v3, v.v1);
      }
    }
  });
  s.End();
  return 0;
}

// ---- the viewport ----------------------------------------------------------------

int32_t DrawGL3dModel(int32_t model, TCanvas* /*canvas*/, int32_t viewKind, float x, float y, float rx, float ry,
                      float scale, int32_t showSelection, int32_t pickMode, int32_t faded) {
  // The placement is pushed and popped so it does not reach the next model. An object model's
  // faces are depth-tested and its selection overlay is drawn with depth testing off, so marks
  // show through faces; depth testing is left off on return. Each group member gets its own push,
  // and its scale sits in an inner push so the modifier arrows take the member's place but not its
  // scale. A member naming a non-object model draws nothing, since the face passes accept only
  // object models.
  const TModel* m = GetModel(model);
  glPushMatrix();
  ViewPlacement(viewKind, x, y, rx, ry, scale);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // A non-zero faded halves the alpha of every face drawn here.
  const float alpha = faded != 0 ? 0.5f : 1.0f;
  if (m && m->nType == ModelObject) {
    DrawGLModel(model, alpha);
    if (Show3dEdges != 0) DrawGLModelEdge(model);
    glDisable(GL_DEPTH_TEST);
    if (showSelection != 0) DrawGLModelSelect(model, scale, pickMode);
  } else if (m && m->nType == ModelGroup) {
    for (int32_t i = 0; i < MaxGroupObjects; ++i) {
      glPushMatrix();
      if (const TGroup* g = DrawnMember(*m, i)) {
        MemberPlacement(*g);
        glPushMatrix();
        glScalef(g->Scale.x, g->Scale.y, g->Scale.z);
        DrawGLModel(g->Model, alpha);
        if (Show3dEdges != 0) DrawGLModelEdge(g->Model);
        if (m->GroupObjectSelect == i) DrawGLModelWire2(g->Model);
        glPopMatrix();
        float k = 0;
        // Only the selected member gets arrows, only while a group modifier is active, and only at
        // a usable zoom.
        if (m->GroupObjectSelect == i && CurrentGroupModifier != 0 && ScreenSize(2.5f, scale, k)) {
          glPushMatrix();
          glScalef(k, k, k);
          glDisable(GL_DEPTH_TEST);
          DrawGLModelWire(SlotAxisX, 0.5f);
          DrawGLModelWire(SlotAxisY, 0.5f);
          DrawGLModelWire(SlotAxisZ, 0.5f);
          glEnable(GL_DEPTH_TEST);
          glPopMatrix();
        }
      }
      glPopMatrix();
    }
  }
  glPopMatrix();
  return 0;
}

// Parts are drawn in a set order: clear, background, every shown model, the pivot gizmo, the grid,
// the centre axis, the corner inset, then the selection frame. The overlays reset both matrices,
// so SetupGLView is called again before parts that need the view.
int32_t DrawGL3d(int32_t currentModel, TCanvas* canvas, int32_t selected, int32_t active, int32_t viewKind,
                 float x, float y, float rx, float ry, float scale, const TVertex& axisState, int32_t showGizmo,
                 const TVertex& pivot, int32_t pickMode) {
  const int32_t w = ClientWidth(canvas);
  const int32_t h = ClientHeight(canvas);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, w, h);
  DrawGLFadeBG(currentModel, canvas);
  glEnable(GL_NORMALIZE);
  SetupGLView(canvas, viewKind);

  // Slots below FirstUserModel are not walked, and LastSlot keeps the walk inside the store.
  for (int32_t m = FirstUserModel; m <= LastSlot(); ++m)
    if (Shown(m, currentModel))
      DrawGL3dModel(m, canvas, viewKind, x, y, rx, ry, scale, 1, pickMode, Show3dFade);

  // The axis gizmo at the pivot, its size kept on screen whatever the zoom.
  glPushMatrix();
  SetupGLView(canvas, viewKind);
  ViewPlacement(viewKind, x, y, rx, ry, scale);
  glTranslatef(pivot.x, -pivot.y, -pivot.z);
  float k = 0;
  const bool sized = ScreenSize(2.5f, scale, k);
  if (sized) glScalef(k, k, k);
  if (showGizmo != 0) {
    glDisable(GL_DEPTH_TEST);
    const float states[3] = {axisState.x, axisState.y, axisState.z};
    const int32_t arrows[3] = {SlotAxisX, SlotAxisY, SlotAxisZ};
    // With sized false no arrow is drawn; an axis state of exactly 2 draws that arrow solid, any
    // other state as a half-transparent wire.
    for (int i = 0; sized && i < 3; ++i) {
      if (states[i] == 2.0f) DrawGLModel(arrows[i], 1.0f);
      else DrawGLModelWire(arrows[i], 0.5f);
    }
    glEnable(GL_DEPTH_TEST);
  }
  glPopMatrix();

  // The pop above restored the view set up before the model loop. ViewPlacement with scale 1
  // followed by glScalef(scale) gives the same matrix as ViewPlacement with scale, since scaling
  // is its last step.
  if (BackgroundGrid != 0) {
    ViewPlacement(viewKind, x, y, rx, ry, 1);
    glScalef(scale, scale, scale);
    DrawGLGrid(scale);
  }

  // The centre axis over everything, scaled by 6 in place of the zoom.
  glDisable(GL_DEPTH_TEST);
  SetupGLView(canvas, viewKind);
  // The fixed scale of 6 ignores the zoom, so the centre axis keeps one size.
  ViewPlacement(viewKind, x, y, rx, ry, 6);
  DrawGLModelWire(SlotCenterAxis, 0.5f);
  glEnable(GL_DEPTH_TEST);

  // The orientation inset in the lower-left corner.
  glViewport(0, 0, 60, 60);
  glScalef(0.8f, 0.8f, 0.8f);
  DrawGLModelWire(SlotAxisZ, 0.5f);
  DrawGLModelWire(SlotAxisY, 0.5f);
  DrawGLModelWire(SlotAxisX, 0.5f);

  glViewport(0, 0, w, h);
  // DrawGLSelect turns blending on again for the frame.
  glDisable(GL_BLEND);
  DrawGLSelect(currentModel, selected, active);
  return 0;
}

// The same model pass as DrawGL3d with fading off, then the grid whatever BackgroundGrid says; no
// gizmo, centre axis, inset or frame. The view is set a second time because the background overlay
// resets both matrices.
int32_t DrawGL3dThumb(int32_t currentModel, TCanvas* canvas, int32_t viewKind, float x, float y, float rx,
                      float ry, float scale, int32_t pickMode) {
  const int32_t w = ClientWidth(canvas);
  const int32_t h = ClientHeight(canvas);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetupGLView(canvas, viewKind);
  glViewport(0, 0, w, h);
  DrawGLFadeBG(currentModel, canvas);
  SetupGLView(canvas, viewKind);
  glViewport(0, 0, w, h);
  glEnable(GL_DEPTH_TEST);
  for (int32_t m = FirstUserModel; m <= LastSlot(); ++m)
    if (Shown(m, currentModel)) DrawGL3dModel(m, canvas, viewKind, x, y, rx, ry, scale, 1, pickMode, 0);
  ViewPlacement(viewKind, x, y, rx, ry, 1);
  glScalef(scale, scale, scale);
  DrawGLGrid(scale);
  return 0;
}

// ---- colour-id picking -------------------------------------------------------------

int32_t DrawGLColModel(int32_t model, int32_t base) {
  // The model's own face range, whatever its kind.
  const TModel* m = GetModel(model);
  // GetModel is used directly, so a model of any kind whose face range lies inside the arrays is
  // drawn.
  if (!m || !FaceRangeInside(*m)) return 0;
  // One id colour per face: (r, g, b) counts up from (base, 0, 0), or stays
  // at (-base mod 256, 0, 0) for a base of 0 or below.
  int64_t r = base, g = 0, b = 0;
  // Used only when base is 0 or below: base -7 colours every face (7, 0, 0).
  const int32_t fixedRed = static_cast<int32_t>((-static_cast<int64_t>(base)) % 256);
  VertexStream& s = VStream();
  StreamScope batch;  // the faces' small batches reach GL as one draw
  for (int32_t f = m->FaceStart; f <= m->FaceEnd; ++f) {
    int32_t cr = fixedRed, cg = 0, cb = 0;
    if (base > 0) {
      cr = static_cast<int32_t>(r % 256);
      cg = static_cast<int32_t>(g % 256);
      cb = static_cast<int32_t>(b % 256);
      // With base 254 the first three faces get (254, 0, 0), (255, 0, 0) and (0, 1, 0), which
      // DrawGL3dPick reads back as 254, 255 and 256: base plus the face's offset from FaceStart.
      if (++r > 255) {
        r = 0;
        if (++g > 255) {
          g = 0;
          ++b;
        }
      }
    }
    // The counter has already moved on, so a skipped face still uses up its id and later faces
    // keep id = base + (f - FaceStart).
    if (!CornersInside(f)) continue;
    const TFaceVertex& v = FaceVerts[f];
    s.Begin(GL_TRIANGLES);
    s.Color4f(cr / 255.0f, cg / 255.0f, cb / 255.0f, 1);
    SendVertex(v.v1);
    SendVertex(v.v2);
    SendVertex(v.v3);
    s.End();
  }
  return 0;
}

// Draws the model in id colours, then the gizmo arrows at the pivot with their negated ids, and
// reads the pixel under the mouse. The clear colour is not set, so the background is found by
// depth: a pixel still at the cleared depth 1.0 had nothing drawn. Otherwise the id is red plus
// 256 times green; blue is not read.
int32_t DrawGL3dPick(int32_t mouseX, int32_t mouseY, int32_t model, TCanvas* canvas, int32_t viewKind, float x,
                     float y, float rx, float ry, float scale, const TVertex& /*ignored*/, int32_t showAxes,
                     const TVertex& pivot) {
  SetGadgetLayout(canvas, 1, 1, 1, 1);
  SetGraphics(CanvasGraphics(canvas));
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetupGLView(canvas, viewKind);
  ViewPlacement(viewKind, x, y, rx, ry, scale);
  glEnable(GL_DEPTH_TEST);
  DrawGLColModel(model, PickIdFaceBase);
  glTranslatef(pivot.x, -pivot.y, -pivot.z);
  float k = 0;
  // Arrows are pick targets only at a zoom that gives a usable screen size, as in DrawGL3d.
  if (ScreenSize(2.5f, scale, k)) {
    glScalef(k, k, k);
    if (showAxes != 0) {
      DrawGLColModel(SlotAxisX, -PickIdAxisX);
      DrawGLColModel(SlotAxisY, -PickIdAxisY);
      DrawGLColModel(SlotAxisZ, -PickIdAxisZ);
    }
  }
  GLint px = 0, py = 0;
  if (!PickPixel(mouseX, mouseY, px, py)) return PickIdBackground;
  float depth = 1.0f;
  glReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  if (depth == 1.0f) return PickIdBackground;
  unsigned char rgb[4] = {0, 0, 0, 0};
  ReadRgb(px, py, rgb);
  return rgb[0] + 256 * rgb[1];
}

// Called once per shown model by DrawGLGroupPick: draws the three arrows at screen-kept size at
// every drawn member of the model, with depth testing off so the arrow drawn last owns a pixel.
// Returns at once for an empty slot or an unusable zoom.
int32_t DrawGLPickAxis(int32_t model, TCanvas* canvas, int32_t viewKind, float x, float y, float rx, float ry,
                       float scale) {
  const int32_t w = ClientWidth(canvas);
  const int32_t h = ClientHeight(canvas);
  // No clear here: the arrows of every shown group model can be hit.
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glViewport(0, 0, w, h);
  SetupGLView(canvas, viewKind);
  ViewPlacement(viewKind, x, y, rx, ry, scale);
  glDisable(GL_DEPTH_TEST);
  const TModel* m = GetModel(model);
  float k = 0;
  if (!m || !ScreenSize(2.5f, scale, k)) return 0;
  for (int32_t i = 0; i < MaxGroupObjects; ++i) {
    glPushMatrix();
    if (const TGroup* g = DrawnMember(*m, i)) {
      MemberPlacement(*g);
      glScalef(k, k, k);
      DrawGLModel(SlotAxisX, 1.0f);
      DrawGLModel(SlotAxisY, 1.0f);
      DrawGLModel(SlotAxisZ, 1.0f);
    }
    glPopMatrix();
  }
  return 0;
}

// Clears to black, draws every shown model's member arrows and reads the pixel under the mouse.
// Only exact pure red, green or blue counts; black, a blended edge or any other colour gives
// GroupPickNone, as does a mouse outside the viewport.
int32_t DrawGLGroupPick(int32_t mouseX, int32_t mouseY, int32_t currentModel, TCanvas* canvas, int32_t viewKind,
                        float x, float y, float rx, float ry, float scale) {
  const int32_t w = ClientWidth(canvas);
  const int32_t h = ClientHeight(canvas);
  SetGadgetLayout(canvas, 1, 1, 1, 1);
  SetGraphics(CanvasGraphics(canvas));
  // Black before the clear, so that no earlier clear colour reads as an arrow.
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, w, h);
  for (int32_t m = FirstUserModel; m <= LastSlot(); ++m)
    if (Shown(m, currentModel)) DrawGLPickAxis(m, canvas, viewKind, x, y, rx, ry, scale);
  GLint px = 0, py = 0;
  if (!PickPixel(mouseX, mouseY, px, py)) return GroupPickNone;
  unsigned char rgb[4] = {0, 0, 0, 0};
  ReadRgb(px, py, rgb);
  if (rgb[0] == 255 && rgb[1] == 0 && rgb[2] == 0) return GroupPickX;
  if (rgb[0] == 0 && rgb[1] == 255 && rgb[2] == 0) return GroupPickY;
  if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 255) return GroupPickZ;
  return GroupPickNone;
}
