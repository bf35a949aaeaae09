// The frame: the scene store's update, the shadow, geometry, light and
// composition passes, the help text and the flip; and the set-up of the
// three programs.
#include <GL/glew.h>

#include "flightdemo.h"
#include "gltext.h"
#include "graphics.h"
#include "mglcamera.h"
#include "vertexstream.h"

const float shadowRange = 0.1f;
const float shadowFalloff = 0.3f;
const int32_t DrawLeftLimit = -22;
const int32_t DrawRightLimit = 22;
const int32_t DrawNearLimit = -5;
const int32_t DrawFarLimit = 40;

// The geometry pass hands its first vertices (about the land) to the
// renderer as soon as they are gathered, so that they are rasterized while
// the water and the models are built.
const int kGeometryFirstPart = 15000;

// Names and texts the frame sends every tick, made once.
const String kAltVerticalPower = S("alt = vertical power");
const String kLeftRightDirection = S("left/right = direction");
const String kUpDownForward = S("up/down = forward");
const String kCtrlFire = S("ctrl = fire");
const String kUniformShadowRange = S("shadowRange");
const String kUniformShadowFalloff = S("shadowFalloff");
const String kUniformLightPos = S("lightPos");
const String kUniformLightLookat = S("lightLookat");
const String kUniformLightColor = S("lightColor");
const String kUniformShadowMap = S("ShadowMap");
const String kUniformScreenRes = S("screenRes");
const String kUniformLightColorComposition = S("LightColor");
const String kUniformShadowColor = S("ShadowColor");
const String kUniformShipPos = S("shipPos");
const String kUniformTime = S("Time");
const String kUniformResolution = S("resolution");

int32_t RedrawScreen() {
  DisplayFBO();
  DebugInitText();
  GLDrawText(kAltVerticalPower, 10, 10);
  GLDrawText(kLeftRightDirection, 10, 26);
  GLDrawText(kUpDownForward, 10, 42);
  GLDrawText(kCtrlFire, 10, 74);
  Flip(-1);
  return 0;
}

int32_t DisplayFBO() {
  const float x = shipXPos, z = shipZPos, mapX = realShipXPos, mapZ = realShipZPos;
  Entity->Update(x, z, mapX, mapZ, DrawLeftLimit, DrawRightLimit, DrawNearLimit, DrawFarLimit, mapSize);
  shadows(x, z, mapX, mapZ, DrawLeftLimit, DrawRightLimit, DrawNearLimit, DrawFarLimit, mapSize);
  FillBuffers(x, z, mapX, mapZ, DrawLeftLimit, DrawRightLimit, DrawNearLimit, DrawFarLimit, mapSize);
  FauxLighting(x, z, mapX, mapZ, DrawLeftLimit, DrawRightLimit, DrawNearLimit, DrawFarLimit, mapSize);
  ReturnAndCompose();
  return 0;
}

int32_t shadows(float x, float z, float mapX, float mapZ, int32_t left, int32_t right, int32_t nearLimit,
                int32_t farLimit, int32_t size) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(depthFBOID));
  glViewport(0, 0, ScreenWidth * 3, ScreenHeight * 3);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();  // the map is cleared while the pass is built

  // The sun follows the ship; placing the sun camera negates the z of the
  // sun's own position and look-at point, which the later passes send.
  Entity->SetCurrent(mySunLight);
  Entity->SetLookatPosFromEntity(myShipObject);
  Entity->SetMoveBy(-20, 0, 0);
  Entity->SetCurrent(mySunCamera);
  Entity->SetCameraView(ViewTypeTelephoto);
  Entity->SetPosFromEntity(mySunLight);
  Entity->SetCurrent(mySunLight);

  glDisable(GL_CULL_FACE);
  Entity->DrawShadowModels(x, z, mapX, mapZ, left, right, nearLimit, farLimit, size);
  setTextureMatrix(7);
  return 0;
}

namespace {

// How work reaches a renderer that rasterizes in the background (llvmpipe)
// decides how much of it overlaps; the measures below change no pixel.
//
// The first draw that samples what an earlier pass drew waits for that pass
// to be rasterized, and a target cleared before it would be handed over on
// its own. So each pass that reads an earlier one binds its program and
// textures first, makes an empty draw and only then clears its target: the
// clear is not affected by the state set before it, and the triangle has no
// area.
void DrawNothing() {
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < 3; ++i) glVertex3f(0, 0, 0);
  glEnd();
}

}  // namespace

int32_t FillBuffers(float x, float z, float mapX, float mapZ, int32_t left, int32_t right, int32_t nearLimit,
                    int32_t farLimit, int32_t size) {
  fbo->bindTextureArray(*fboTextures);
  glViewport(0, 0, ScreenWidth, ScreenHeight);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  Shader->Enable();

  // Selecting the camera re-applies the view type the shared slot holds
  // (the sun's); the chase view must follow.
  Entity->SetCurrent(myCamera);
  Entity->SetCameraView(ViewTypeStandard);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  Shader->setUniformFloat1(kUniformShadowRange, shadowRange);
  Shader->setUniformFloat1(kUniformShadowFalloff, shadowFalloff);
  Entity->SetCurrent(mySunLight);
  Entity->SetShaderPos(*Shader, kUniformLightPos);
  Entity->SetShaderLookat(*Shader, kUniformLightLookat);
  Entity->SetShaderColor(*Shader, kUniformLightColor);
  Shader->setUniformInt1(kUniformShadowMap, 7);
  glActiveTextureARB(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(depthTextureId));
  DrawNothing();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();  // the five targets are cleared while the pass is built

  // The data targets are written with alpha 1 (see the program).
  VStream().SetNeutralBlendTargets(1, 4);
  VStream().SubmitAfter(kGeometryFirstPart);
  Entity->DrawModels(x, z, mapX, mapZ, left, right, nearLimit, farLimit, size);
  VStream().SubmitAfter(0);
  VStream().SetNeutralBlendTargets(0, 0);
  Shader->Disable();
  fbo->unbind();
  return 0;
}

int32_t FauxLighting(float x, float z, float mapX, float mapZ, int32_t left, int32_t right,
                     int32_t nearLimit, int32_t farLimit, int32_t size) {
  fboSingle->bindTexture();
  LightShader->Enable();
  glBlendFunc(GL_DST_COLOR, GL_ONE);
  LightShader->setUniformFloat2(kUniformScreenRes, static_cast<float>(ScreenWidth),
                                static_cast<float>(ScreenHeight));
  fboTextures->BindDeferredTextures(*LightShader);
  DrawNothing();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // An orb shows its far side. A surface behind it is out of the light's
  // reach, so the scene's depth from the geometry pass, tested and kept,
  // spares the shading of those pixels (the sky among them).
  const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
  GLint depthFunc = GL_LESS;
  GLboolean depthMask = GL_TRUE;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                            static_cast<GLuint>(fboTextures->depthBuffer), 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_GREATER);
  glDepthMask(GL_FALSE);
  Entity->DrawFauxLights(x, z, mapX, mapZ, left, right, nearLimit, farLimit, size);
  glDepthMask(depthMask);
  glDepthFunc(static_cast<GLenum>(depthFunc));
  if (!depthTest) glDisable(GL_DEPTH_TEST);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  LightShader->Disable();
  fboSingle->unbind();
  return 0;
}

namespace {

// The composition's program and the textures it reads.
void UseCompositionInputs() {
  PostShader->Enable();
  fboSingle->BindToShader(*PostShader, 5);
  fboTextures->BindDeferredTextures(*PostShader);
}

// The rest of the composition: its uniforms, the quad, no program after.
void ComposeScreen() {
  Entity->SetCurrent(mySunLight);
  Entity->SetShaderPos(*PostShader, kUniformLightPos);
  Entity->SetShaderLookat(*PostShader, kUniformLightLookat);
  Entity->SetShaderColor(*PostShader, kUniformLightColorComposition);
  Entity->SetCurrent(myShadow);
  Entity->SetShaderColor(*PostShader, kUniformShadowColor);
  PostShader->setUniformFloat3(kUniformShipPos, shipXPos, shipYPos, shipZPos);
  PostShader->setUniformInt1(kUniformTime, MilliSecs());
  PostShader->setUniformFloat2(kUniformResolution, static_cast<float>(ScreenWidth),
                               static_cast<float>(ScreenHeight));
  // Every pixel is written with alpha 1, which the alpha blend would keep
  // as it is: spare the read of the screen under it.
  const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
  const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
  if (blending) glDisable(GL_BLEND);
  if (depthTest) glDisable(GL_DEPTH_TEST);
  RenderScreenQuad(1.0f);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (blending) glEnable(GL_BLEND);
  PostShader->Disable();
}

}  // namespace

int32_t RenderToScreen() {
  UseCompositionInputs();
  ComposeScreen();
  return 0;
}

void ReturnAndCompose() {
  // The inputs are taken up on the screen before the return to it clears
  // it (see DrawNothing); the program stays in use across the return.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  UseCompositionInputs();
  DrawNothing();
  InitDebugFlatRendering();
  ComposeScreen();
}

namespace {

// Loads, compiles and links one program; a failure ends the program after
// its error lines.
void SetUpProgram(TGLShader& program, const char* vertex, const char* fragment) {
  program.Load(ShaderDir + S(vertex), ShaderDir + S(fragment));
  if (program.Error != 0) program.ErrorReport();
  program.link();
  if (program.Error != 0) program.ErrorReport();
}

}  // namespace

int32_t InitShaders() {
  SetUpProgram(*Shader, "fboX1vert.c", "fboX1frag.c");
  SetUpProgram(*LightShader, "lightXvert.c", "lightXfrag.c");
  SetUpProgram(*PostShader, "deferredX1vert.c", "deferredX1frag.c");
  return 0;
}

// The same return to the screen as the frame's.
int32_t InitFlatRendering() { return InitDebugFlatRendering(); }

// The texture view: the window-sized form of the debug buffer display.
int32_t Debug(int32_t type, int32_t textureId) {
  return showDebugBuffer(ScreenWidth, ScreenHeight, type, textureId, *fboSingle);
}
