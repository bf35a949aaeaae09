// Scene entity store: every object of a 3D scene as an entity in a table of
// 2000 slots, addressed by its slot number (the handle).
//
// Contract:
// - Add takes the first slot whose link entry is 0 or less, creates its
//   record on first use, makes it current and returns its handle; -1 (with
//   one console line) when every slot is in use. Handles are never freed.
// - Models, lights, cameras, faux lights and terrains join the model list in
//   the order added, each at most once; Update builds the on-screen list from
//   it every frame, and the draw passes walk that list.
// - Almost every operation acts on the current entity; given a handle outside
//   the table or of a slot never handed out, an operation does nothing (and
//   a getter gives 0). Camera operations need the current camera slot to
//   hold a camera and do nothing otherwise.
// - Camera entities drive the TGLCamera of their slot; the store hands its
//   screen size to every camera view.
// - Every operation returns 0 unless it names a result.
#pragma once

#include <cstdint>
#include <memory>

#include "mglcamera.h"
#include "mglshader.h"
#include "mglterrain.h"
#include "quat.h"
#include "runtime.h"

void InitMGLEntityUnit();

// Entity kinds.
constexpr int32_t EntityModel = 3;
constexpr int32_t EntityLight = 4;
constexpr int32_t EntityCamera = 5;
constexpr int32_t EntityAmbientLight = 6;
constexpr int32_t EntityFauxLight = 7;
constexpr int32_t EntityWorld = 8;
constexpr int32_t EntityTerrain = 9;
constexpr int32_t EntityShadow = 10;
constexpr int32_t EntityStaticModel = 11;

constexpr int32_t MaxEntities = 2000;
constexpr int32_t MaxCameras = 8;

// One scene object.
struct TEntity {
  int32_t nType = -1;  // kind
  int32_t prev = -1;   // model list links, -1 at the ends
  int32_t nxt = -1;
  int32_t data1 = 0;  // model slot; camera slot of a camera entity
  int32_t data2 = 0;
  float live = 1;  // a model whose live is negative is not put on screen
  int32_t onScreenNxt = -1;
  int32_t onScreenx = 0, onScreenz = 0;  // passed this frame's window test
  float screenX = 0, screenZ = 0;        // map copy chosen: -1, 0, +1
  float scX = 0, scY = 0, scZ = 0;       // draw position
  float xMapPos = 0, yMapPos = 0, zMapPos = 0;
  float xPos = 0, yPos = 0, zPos = 0;
  float xRot = 0, yRot = 0, zRot = 0;
  float scale = 0;
  float xLookat = 0, yLookat = 0, zLookat = 0;
  float xMove = 0, yMove = 0, zMove = 0;
  float xDiff = 0, yDiff = 0, zDiff = 0;  // follow offset: position - look-at
  float xDir = 0, yDir = 0, zDir = 0;
  float red = 1, green = 1, blue = 1, power = 1;
  float red2 = 1, green2 = 1, blue2 = 1, power2 = 1;
  int32_t inWorld = 1;  // drawn at position + world offset + map copy
  int32_t checkTerrain = 0;
  int32_t collideTerrain = 0;
  int32_t checkWater = 0;
  int32_t collideWater = 0;
  int32_t checkModels = 0;
  int32_t collideModel = 0;
};

class TGLEntity {
 public:
  int32_t link[MaxEntities] = {};  // kind of each slot; 0 or less: free
  std::unique_ptr<TEntity> data[MaxEntities];
  int32_t currentEntity = 0;
  std::unique_ptr<TGLCamera> camera[MaxCameras];
  int32_t cameraView[MaxCameras] = {};
  int32_t currentCamera = 0;
  int32_t screenWidth = 0, screenHeight = 0;
  int32_t modelHead = -1, modelTail = -1;
  int32_t fauxHead = -1, fauxTail = -1;
  int32_t OnScreenHead = -1, OnScreenTail = -1;
  float worldX = 0, worldY = 0, worldZ = 0;  // world offset
  std::unique_ptr<TTerrain> terrain;         // merged land
  std::unique_ptr<TTerrain> terrain2;
  std::unique_ptr<TTerrain> water1, water2;
  int32_t bShowWater = 0;
  float fWaterHeight = 0;
  vector3d v3rot, v3rotout;  // scratch of SetDirFromDir

  TGLEntity() = default;
  TGLEntity(const TGLEntity&) = delete;
  TGLEntity& operator=(const TGLEntity&) = delete;
  virtual ~TGLEntity() = default;

  // Marks all slots free (-1).
  virtual int32_t Init();
  virtual int32_t AddShadow(float r, float g, float b);
  virtual int32_t AddAmbientLight(float r, float g, float b, float power);
  virtual int32_t AddFauxLight(int32_t model, float x, float y, float z, float scale, float r, float g,
                               float b, float power);
  virtual int32_t AddStaticModel(int32_t model, float x, float y, float z, float rx, float ry, float rz,
                                 float scale);
  virtual int32_t AddModel(int32_t model, float x, float y, float z, float rx, float ry, float rz,
                           float scale);
  virtual int32_t AddWorld(float x, float y, float z);
  // Builds the land (three layers merged) and two water layers, then adds the
  // terrain entity; returns its handle.
  virtual int32_t AddTerrain(int32_t size, float height, float waterScale, float waterHeight,
                             int32_t showWater, float landRed, float landGreen, float landBlue,
                             float waterRed, float waterGreen, float waterBlue);
  virtual int32_t Add(int32_t kind);
  virtual int32_t AddToModelList(int32_t handle);
  virtual int32_t SetInWorld(int32_t flag);
  virtual int32_t SetDifferences();
  virtual int32_t SetCameraView(int32_t view);
  virtual int32_t SetCamera(int32_t slot);
  virtual int32_t SetCurrent(int32_t handle);
  virtual int32_t UpdatePosFromDir();
  virtual int32_t SetMoveByDir(float f);
  virtual int32_t SetMoveBy(float dx, float dy, float dz);
  virtual int32_t SetPosBy(float dx, float dy, float dz);
  virtual int32_t SetPos(float x, float y, float z);
  virtual int32_t SetPosY(float y);
  virtual int32_t SetPosXZ(float x, float z);
  virtual int32_t SetLookatPosHeightFromEntity(int32_t src, float height);
  virtual int32_t SetLookatPosFromEntity(int32_t src);
  virtual int32_t SetPosFromEntity(int32_t src);
  virtual int32_t SetLookatFromEntity(int32_t src);
  // Water, map wrap, visibility window, collisions and the on-screen list.
  virtual int32_t Update(float focusX, float focusZ, float mapFocusX, float mapFocusZ, int32_t leftLimit,
                         int32_t rightLimit, int32_t nearLimit, int32_t farLimit, int32_t mapSize);

  // Draw passes (defined with the terrain lattice in mglentitydraw.cpp).
  virtual int32_t DrawGL3DObjectTerrain(TTerrain* layer, float alpha, int32_t viewType, int32_t cx,
                                        int32_t cz, int32_t leftLimit, int32_t rightLimit,
                                        int32_t nearLimit, int32_t farLimit, float x, float y, float z,
                                        float rx, float ry, float rz, float scale);
  virtual int32_t DrawShadowModels(float focusX, float focusZ, float mapFocusX, float mapFocusZ,
                                   int32_t leftLimit, int32_t rightLimit, int32_t nearLimit,
                                   int32_t farLimit, int32_t mapSize);
  virtual int32_t DrawModels(float focusX, float focusZ, float mapFocusX, float mapFocusZ,
                             int32_t leftLimit, int32_t rightLimit, int32_t nearLimit, int32_t farLimit,
                             int32_t mapSize);
  virtual int32_t DrawFauxLights(float focusX, float focusZ, float mapFocusX, float mapFocusZ,
                                 int32_t leftLimit, int32_t rightLimit, int32_t nearLimit,
                                 int32_t farLimit, int32_t mapSize);

  virtual int32_t SetScreenSize(int32_t width, int32_t height);
  virtual float GetPosX();
  virtual float GetPosY();
  virtual float GetPosZ();
  virtual int32_t SetLive(float value);
  virtual float GetLive();
  virtual float GetCollideTerrain();
  virtual float GetCollideWater();
  virtual float GetCollideModel();
  virtual int32_t SetCheckTerrain(int32_t flag);
  virtual int32_t SetCheckWater(int32_t flag);
  virtual int32_t SetCheckModels(int32_t flag);
  virtual int32_t SetFromEntity(int32_t src);
  virtual int32_t SetDirFromDir(float speed);
  virtual int32_t SetRot(float rx, float ry, float rz);
  virtual int32_t SetRotBy(float dx, float dy, float dz);
  virtual int32_t SetScale(float s);
  virtual int32_t SetModel(int32_t slot);
  virtual int32_t SetPosLookat(float x, float y, float z, float lx, float ly, float lz);
  virtual int32_t SetLookat(float x, float y, float z);
  virtual int32_t SetColor(float r, float g, float b, float power);
  virtual int32_t SetColor2(float r, float g, float b, float power);
  virtual int32_t SetDistanceFromLookat(float distance);
  virtual int32_t SetLookatXZRotate(float a, float b);
  virtual int32_t SetShaderPos(TGLShader& program, const String& name);
  virtual int32_t SetShaderLookat(TGLShader& program, const String& name);
  virtual int32_t SetShaderColor(TGLShader& program, const String& name);
  virtual int32_t SetShaderColorDirect(TGLShader& program, const String& name, float r, float g,
                                       float b);
  // Debug glyph of a light entity (the handle given, not the current one).
  virtual int32_t Draw(int32_t handle);
  virtual int32_t UserInput(int32_t a, int32_t b);

  // The record of a handle, or null for a handle outside the table or a slot
  // never handed out.
  TEntity* Get(int32_t handle) const {
    return handle >= 0 && handle < MaxEntities ? data[handle].get() : nullptr;
  }
  TEntity* Current() const { return Get(currentEntity); }

 private:
  // The camera of a current camera entity, or null.
  TGLCamera* CurrentEntityCamera() const;
  float ScreenW() const { return static_cast<float>(screenWidth); }
  float ScreenH() const { return static_cast<float>(screenHeight); }
  bool InModelList(int32_t handle) const;
};
