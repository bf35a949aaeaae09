// The flight demo: start-up and scene building, ship control on each tick,
// and the frame pipeline with its shader programs.
//
// All state is module-level globals, set up once by FlightDemoMain and
// then read and changed by the tick (ProcessInput, RedrawScreen). The
// start-up is split into its steps so that tests can build the scene
// without opening the demo's window.
#pragma once

#include <cstdint>
#include <memory>

#include "avrel.h"
#include "mglentity.h"
#include "mglfbo.h"
#include "mglshader.h"
#include "runtime.h"

// ---- start-up and scene ------------------------------------------------------

constexpr int32_t ScreenWidth = 800;
constexpr int32_t ScreenHeight = 640;
constexpr int32_t TreeCount = 701;
constexpr int32_t LazerCount = 11;

extern String ShaderDir;
extern String ModelDir;
extern int32_t myShip, lazer, CurrentModel, CurrentFlat, CurrentOrb, CurrentTest, CurrentAlpha,
    CurrentMaterial, CurrentCompound;
extern std::unique_ptr<TGLEntity> Entity;
extern int32_t mySunLight, myShadow, mySunCamera, myCamera, myTerrain, myShipObject, myFaux;
extern int32_t myShipLazer[LazerCount];
extern int32_t shipFireRate;
extern const int32_t mapSize;
extern const float mapHeight, mapWaterScale, mapWaterHeight;
extern const float landRed, landGreen, landBlue;
extern const float waterRed, waterGreen, waterBlue;
extern std::unique_ptr<TFBOSingle> fboSingle;
extern std::unique_ptr<TFBOBuffer> fbo;
extern std::unique_ptr<TFBOTexture> fboTextures;
extern std::unique_ptr<TGLShader> Shader, LightShader, PostShader;

// Keeps freed heap memory in the process instead of returning it to the
// system after every frame.
void KeepFreedMemory();
// The unit start-ups, in their order.
void InitDemoUnits();
// Sets ShaderDir and ModelDir from AppResourceDir with the two fallbacks and
// prints both.
void FindFolders();
// The nine model files from ModelDir.
void LoadModels();
// A fresh scene store with the whole scene: sun, shadow colour, cameras,
// terrain, trees, ship, laser pool, faux lights and ambient light. Sets
// shipFireRate to the clock.
void BuildScene();
// Trees on free cells above the water; returns how many were placed, which
// is fewer than count only when the land has no free cell left.
int32_t PlaceTrees(int32_t count);
// Render targets, the three programs (InitShaders) and the shadow map.
void CreateRenderTargets();
// Depth, blending, culling, clear colour and perspective hint.
void SetGLState();
// Everything before the first frame: the window at hertz, the folders (the
// shaders from shaderDir when it is not empty), models, scene, render
// targets, GL state and the game. False when no window could be opened.
bool StartDemo(int32_t hertz, const String& shaderDir);
// The whole program; returns its exit status.
int FlightDemoMain();

// ---- ship control ----------------------------------------------------------

class TMyGame : public TAvrel {
 public:
  int32_t New() override;
  int32_t MTimer(int32_t n) override;
};

extern std::unique_ptr<TMyGame> game;
extern float shipXPos, shipYPos, shipZPos;
extern float realShipXPos, realShipZPos;
extern float shipXRot, shipYRot, shipZRot;
extern float shipForward, shipVerticalPower, shipGravity;
extern int32_t myCurrentLazer;
extern const int32_t myShipFireRate;

// A position wrapped onto the map as ship control does it.
float WrapOntoMap(float v);
// Height of the chase camera's look-at point above the ship.
float CameraHeightOffset(float y);
// True when the clock value now lies after time, across the clock's wrap.
bool ClockPast(int32_t now, int32_t time);
// time + ms on the wrapping clock.
int32_t ClockAdd(int32_t time, int32_t ms);
// Ship state and laser cursor back to their values before the first tick.
void ResetShipState();
int32_t ProcessInput();

// ---- frame -----------------------------------------------------------------

extern const float shadowRange, shadowFalloff;
extern const int32_t DrawLeftLimit, DrawRightLimit, DrawNearLimit, DrawFarLimit;

int32_t RedrawScreen();
int32_t DisplayFBO();
int32_t shadows(float x, float z, float mapX, float mapZ, int32_t left, int32_t right, int32_t nearLimit,
                int32_t farLimit, int32_t size);
int32_t FillBuffers(float x, float z, float mapX, float mapZ, int32_t left, int32_t right, int32_t nearLimit,
                    int32_t farLimit, int32_t size);
int32_t FauxLighting(float x, float z, float mapX, float mapZ, int32_t left, int32_t right,
                     int32_t nearLimit, int32_t farLimit, int32_t size);
// The return to the screen and the composition pass, as the frame runs them.
void ReturnAndCompose();
int32_t RenderToScreen();
int32_t InitShaders();
int32_t InitFlatRendering();
int32_t Debug(int32_t type, int32_t textureId);
