/*
 * Keeps a fixed table of entity slots, a linked list of the entities to test and draw, camera
 * objects and terrain layers, and updates them each frame. Add claims a free slot and makes it the
 * current entity. Nearly every setter then acts on that current entity and, when it is a camera
 * entity, mirrors the change into the TGLCamera of the current camera slot. The model list runs
 * from modelHead to modelTail through each entity's prev and nxt handles. Update wraps listed
 * positions into the map, tests models and faux lights against a window on each axis, and rebuilds
 * the on-screen list from OnScreenHead. Init must run before the first Add so that every slot
 * reads as free.
 */
#include "mglentity.h"

#include <GL/glew.h>

#include <cmath>
#include <new>

#include "models.h"

void InitMGLEntityUnit() {
  // The static flag makes repeated calls do nothing, so several units can each call this and the
  // dependent units start only once.
  static bool done = false;
  if (done) return;
  done = true;
  InitModelsUnit();
  InitMGLCameraUnit();
}

// ---- set-up and adding ---------------------------------------------------------

int32_t TGLEntity::Init() {
  // A slot counts as taken while its link holds a positive kind, so -1 marks every slot free for
  // Add.
  for (int32_t& l : link) l = -1;
  return 0;
}

int32_t TGLEntity::SetScreenSize(int32_t width, int32_t height) {
  screenWidth = width;
  screenHeight = height;
  return 0;
}

// Returns the slot handle, or -1 when every slot is taken or the entity cannot be allocated.
int32_t TGLEntity::Add(int32_t kind) {
  int32_t i = 0;
  while (i < MaxEntities && link[i] > 0) ++i;
  if (i == MaxEntities) {
    Print("Entity store full: no free slot among " + std::to_string(MaxEntities));
    return -1;
  }
  // A slot's entity object is made once and kept, so a later Add on the same slot sets only nType
  // here and leaves the other fields as they were.
  if (!data[i]) data[i].reset(new (std::nothrow) TEntity());
  if (!data[i]) return -1;
  data[i]->nType = kind;
  link[i] = kind;
  // Set before the switch because SetCamera and SetCameraView act on the current entity, which
  // must already be the new one.
  currentEntity = i;
  switch (kind) {
    case EntityModel:
    case EntityLight:
    case EntityFauxLight:
    case EntityTerrain:
      AddToModelList(i);
      break;
    case EntityCamera:
      AddToModelList(i);
      // The new camera entity takes the current camera slot, and SetCamera makes its TGLCamera if
      // the slot is still empty.
      SetCamera(currentCamera);
      SetCameraView(ViewTypeStandard);
      break;
    // Static models, shadows, ambient lights and worlds stay off the model list, so Update neither
    // tests nor lists them.
    default:
      break;
  }
  return i;
}

bool TGLEntity::InModelList(int32_t handle) const {
  const TEntity* e = Get(handle);
  // The head has prev -1 like an unlisted entity, so it has to be recognised by comparing with
  // modelHead.
  return e && (handle == modelHead || e->prev != -1);
}

int32_t TGLEntity::AddToModelList(int32_t handle) {
  TEntity* e = Get(handle);
  // Adding an entity that is already listed does nothing, so the list never holds a handle twice.
  if (!e || InModelList(handle)) return 0;
  TEntity* tail = Get(modelTail);
  // An empty list, or a tail handle that no longer resolves, makes this entity the only member.
  if (modelHead == -1 || !tail) {
    modelHead = modelTail = handle;
    e->prev = e->nxt = -1;
  } else {
    tail->nxt = handle;
    e->prev = modelTail;
    e->nxt = -1;
    modelTail = handle;
  }
  return 0;
}

int32_t TGLEntity::AddShadow(float r, float g, float b) {
  const int32_t h = Add(EntityShadow);
  if (h < 0) return h;
  // Shadows get power 0; the colour goes to the new entity because Add made it current.
  SetColor(r, g, b, 0);
  return h;
}

int32_t TGLEntity::AddAmbientLight(float r, float g, float b, float power) {
  const int32_t h = Add(EntityAmbientLight);
  if (h < 0) return h;
  SetColor(r, g, b, power);
  return h;
}

int32_t TGLEntity::AddFauxLight(int32_t model, float x, float y, float z, float scale, float r, float g,
                                float b, float power) {
  const int32_t h = Add(EntityFauxLight);
  if (h < 0) return h;
  SetModel(model);
  SetScale(scale);
  SetPos(x, y, z);
  SetColor(r, g, b, power);
  return h;
}

namespace {

int32_t AddPlaced(TGLEntity& store, int32_t kind, int32_t model, float x, float y, float z, float rx,
                  float ry, float rz, float scale) {
  // The setters after Add all act on the new current entity; SetModel stores the model only for
  // model, faux light and static model kinds.
  const int32_t h = store.Add(kind);
  if (h < 0) return h;
  store.SetModel(model);
  store.SetScale(scale);
  store.SetPos(x, y, z);
  store.SetRot(rx, ry, rz);
  return h;
}

}  // namespace

int32_t TGLEntity::AddStaticModel(int32_t model, float x, float y, float z, float rx, float ry, float rz,
                                  float scale) {
  return AddPlaced(*this, EntityStaticModel, model, x, y, z, rx, ry, rz, scale);
}

int32_t TGLEntity::AddModel(int32_t model, float x, float y, float z, float rx, float ry, float rz,
                            float scale) {
  return AddPlaced(*this, EntityModel, model, x, y, z, rx, ry, rz, scale);
}

int32_t TGLEntity::AddWorld(float x, float y, float z) {
  const int32_t h = Add(EntityWorld);
  if (h < 0) return h;
  // For a world entity SetPos also sets worldX, worldY and worldZ, which Update adds to every
  // in-world entity.
  SetPos(x, y, z);
  return h;
}

int32_t TGLEntity::AddTerrain(int32_t size, float height, float waterScale, float waterHeight,
                              int32_t showWater, float landRed, float landGreen, float landBlue,
                              float waterRed, float waterGreen, float waterBlue) {
  // The layers are made on the first call; each one missing is made.
  for (std::unique_ptr<TTerrain>* layer : {&terrain, &terrain2, &water1, &water2})
    if (!*layer) *layer = std::make_unique<TTerrain>();
  // Count of the Perlin calls, for example size 500 gives 50.
  const int32_t count = size / 10;
  // Three colour steps of 1/255 to 30/255, drawn blue first.
  auto colour = [&](TTerrain& layer) {
    const int32_t nb = Rand(30, 1);
    const int32_t ng = Rand(30, 1);
    const int32_t nr = Rand(30, 1);
    layer.SetColor(static_cast<float>(landRed + nr / 255.0), static_cast<float>(landGreen + ng / 255.0),
                   static_cast<float>(landBlue + nb / 255.0));
  };

  terrain->Init(StrataBase, size);
  terrain->Perlin(height, count, 90, 100, 0);
  colour(*terrain);

  // Evaluates to 72, used by both detail layers.
  const int32_t detailNeg = static_cast<int32_t>(90 * 0.8f);
  // Each detail layer gets 0.4 of the height before it: height 100 gives 40 here and 16 for the
  // fine layer below.
  const float h1 = height * 0.4f;
  // terrain2 is made again for each detail layer and merged into terrain, so it only holds scratch
  // data afterwards.
  terrain2->Init(StrataDetail, size);
  terrain2->Perlin(h1, count, detailNeg, -1, 0);
  colour(*terrain2);
  terrain2->smooth(0.3f);
  terrain->Merge(terrain2.get());
  terrain->Chop(25);

  const float h2 = h1 * 0.4f;
  terrain2->Init(StrataFineDetail, size);
  terrain2->Perlin(h2, count, detailNeg, -1, 0);
  colour(*terrain2);
  terrain2->smooth(0.8f);
  terrain->SwapMerge(terrain2.get());

  terrain->DarkenOceans();
  terrain->DarkenHeights();
  terrain->AddFlats(0.2f, 0.5f, 0.9f, 0.25f);

  for (TTerrain* water : {water1.get(), water2.get()}) {
    // Both water layers use a fixed size of 64, whatever the land size.
    water->Init(StrataWater, 64);
    water->InitWater(waterHeight, waterScale);
    water->SetColor(waterRed, waterGreen, waterBlue);
  }
  bShowWater = showWater;
  fWaterHeight = waterHeight;

  // The layers are built and the water settings stored even when no slot is left for the terrain
  // entity.
  const int32_t h = Add(EntityTerrain);
  if (h < 0) return h;
  SetPos(0, 0, 0);
  return h;
}

// ---- selection and cameras -----------------------------------------------------

TGLCamera* TGLEntity::CurrentEntityCamera() const {
  const TEntity* e = Current();
  // Returns a camera only when the current entity is a camera; the slot used is currentCamera, the
  // one last chosen by SetCurrent or SetCamera, and it may still be empty.
  if (!e || e->nType != EntityCamera) return nullptr;
  if (currentCamera < 0 || currentCamera >= MaxCameras) return nullptr;
  return camera[currentCamera].get();
}

int32_t TGLEntity::SetCurrent(int32_t handle) {
  // A negative handle selects slot 0; a handle that does not resolve leaves the current entity
  // unchanged.
  if (handle < 0) handle = 0;
  TEntity* e = Get(handle);
  if (!e) return 0;
  currentEntity = handle;
  if (e->nType != EntityCamera) return 0;
  if (e->data1 < 0 || e->data1 >= MaxCameras || !camera[e->data1]) return 0;
  currentCamera = e->data1;
  // The camera is taken as the source: its eye and look-at overwrite the entity's fields, and the
  // projection is reloaded with the view type stored for that slot.
  TGLCamera& cam = *camera[currentCamera];
  e->xPos = cam.EyePosX;
  e->yPos = cam.EyePosY;
  e->zPos = cam.EyePosZ;
  e->xLookat = cam.LookatPosX;
  e->yLookat = cam.LookatPosY;
  e->zLookat = cam.LookatPosZ;
  cam.SetView(ScreenW(), ScreenH(), cameraView[currentCamera]);
  return 0;
}

int32_t TGLEntity::SetCamera(int32_t slot) {
  TEntity* e = Current();
  // Only a current camera entity takes a slot; out-of-range slots are ignored.
  if (!e || e->nType != EntityCamera || slot < 0 || slot >= MaxCameras) return 0;
  currentCamera = slot;
  if (!camera[slot]) camera[slot] = std::make_unique<TGLCamera>();
  // data1 of a camera entity holds its camera slot, which is why SetModel refuses to write data1
  // on cameras.
  e->data1 = slot;
  return 0;
}

int32_t TGLEntity::SetCameraView(int32_t view) {
  TGLCamera* cam = CurrentEntityCamera();
  if (!cam) return 0;
  cameraView[currentCamera] = view;
  cam->SetView(ScreenW(), ScreenH(), view);
  return 0;
}

int32_t TGLEntity::SetDifferences() {
  TEntity* e = Current();
  if (!e) return 0;
  // These offsets are what SetLookatPosHeightFromEntity adds back when a non-camera entity follows
  // another one.
  e->xDiff = e->xPos - e->xLookat;
  e->yDiff = e->yPos - e->yLookat;
  e->zDiff = e->zPos - e->zLookat;
  // The camera keeps its own XDiff, YDiff and ZDiff, which a following camera uses instead of the
  // entity's offsets.
  if (TGLCamera* cam = CurrentEntityCamera()) cam->SetDifferences();
  return 0;
}

int32_t TGLEntity::SetDistanceFromLookat(float distance) {
  // The distance is passed through TruncToInt before it reaches SetCamView, together with the
  // slot's stored view type.
  if (TGLCamera* cam = CurrentEntityCamera()) cam->SetCamView(cameraView[currentCamera], TruncToInt(distance));
  return 0;
}

int32_t TGLEntity::SetLookatXZRotate(float a, float b) {
  if (TGLCamera* cam = CurrentEntityCamera()) cam->LookatXYRotate(a, b);
  return 0;
}

int32_t TGLEntity::UserInput(int32_t a, int32_t b) {
  if (TGLCamera* cam = CurrentEntityCamera()) cam->UserInput(a, b);
  return 0;
}

// ---- position and look-at --------------------------------------------------------

int32_t TGLEntity::SetPos(float x, float y, float z) {
  TEntity* e = Current();
  if (!e) return 0;
  e->xPos = x;
  e->yPos = y;
  e->zPos = z;
  // Moving a world entity moves the offset added to every in-world entity in Update.
  if (e->nType == EntityWorld) {
    worldX = x;
    worldY = y;
    worldZ = z;
  }
  // Only the camera's eye moves; its look-at point stays where it was.
  if (TGLCamera* cam = CurrentEntityCamera()) cam->SetEye(x, y, z);
  return 0;
}

int32_t TGLEntity::SetPosY(float y) {
  TEntity* e = Current();
  if (!e) return 0;
  e->yPos = y;
  if (e->nType == EntityWorld) worldY = y;
  if (TGLCamera* cam = CurrentEntityCamera()) cam->SetEye(e->xPos, y, e->zPos);
  return 0;
}

int32_t TGLEntity::SetPosXZ(float x, float z) {
  TEntity* e = Current();
  if (!e) return 0;
  e->xPos = x;
  e->zPos = z;
  if (e->nType == EntityWorld) {
    worldX = x;
    worldZ = z;
  }
  if (TGLCamera* cam = CurrentEntityCamera()) cam->SetEye(x, e->yPos, z);
  return 0;
}

int32_t TGLEntity::SetPosBy(float dx, float dy, float dz) {
  TEntity* e = Current();
  if (!e) return 0;
  e->xPos += dx;
  e->yPos += dy;
  e->zPos += dz;
  if (e->nType == EntityWorld) {
    worldX += dx;
    worldY += dy;
    worldZ += dz;
  }
  if (TGLCamera* cam = CurrentEntityCamera()) cam->SetEye(e->xPos, e->yPos, e->zPos);
  return 0;
}

int32_t TGLEntity::SetMoveBy(float dx, float dy, float dz) {
  TEntity* e = Current();
  if (!e) return 0;
  e->xPos += dx;
  e->yPos += dy;
  e->zPos += dz;
  // Unlike SetPosBy the look-at point moves too, so the view direction is kept.
  e->xLookat += dx;
  e->yLookat += dy;
  e->zLookat += dz;
  if (e->nType == EntityWorld) {
    worldX += dx;
    worldY += dy;
    worldZ += dz;
  }
  if (TGLCamera* cam = CurrentEntityCamera()) cam->Move(dx, dy, dz);
  return 0;
}

int32_t TGLEntity::UpdatePosFromDir() {
  const TEntity* e = Current();
  if (!e) return 0;
  // Steps once by the direction vector set by SetDirFromDir.
  return SetMoveBy(e->xDir, e->yDir, e->zDir);
}

int32_t TGLEntity::SetMoveByDir(float f) {
  const TEntity* e = Current();
  if (!e) return 0;
  return SetMoveBy(e->xDir * f, e->yDir * f, e->zDir * f);
}

int32_t TGLEntity::SetLookat(float x, float y, float z) {
  TEntity* e = Current();
  if (!e) return 0;
  e->xLookat = x;
  e->yLookat = y;
  e->zLookat = z;
  if (TGLCamera* cam = CurrentEntityCamera()) cam->SetLookat(x, y, z);
  return 0;
}

int32_t TGLEntity::SetPosLookat(float x, float y, float z, float lx, float ly, float lz) {
  TEntity* e = Current();
  if (!e) return 0;
  e->xPos = x;
  e->yPos = y;
  e->zPos = z;
  e->xLookat = lx;
  e->yLookat = ly;
  e->zLookat = lz;
  if (TGLCamera* cam = CurrentEntityCamera()) cam->setFromView(ScreenW(), ScreenH(), x, y, z, lx, ly, lz);
  return 0;
}

// ---- following another entity ------------------------------------------------------

int32_t TGLEntity::SetLookatPosHeightFromEntity(int32_t src, float height) {
  TEntity* e = Current();
  const TEntity* s = Get(src);
  if (!e || !s) return 0;
  // Example: source at (10, 0, 5) with height 2 gives a look-at point of (10, 2, 5).
  const float lx = s->xPos, ly = s->yPos + height, lz = s->zPos;
  if (e->nType == EntityWorld) {
    worldX = lx;
    worldY = ly;
    worldZ = lz;
  } else if (e->nType == EntityCamera) {
    // Camera z is negated on the way in, so the look-at goes to (lx, ly, -lz) and the eye keeps
    // the camera's own difference offsets; the camera entity's fields are not updated.
    if (TGLCamera* cam = CurrentEntityCamera())
      cam->SetCamera(lx + cam->XDiff, ly + cam->YDiff, -lz + cam->ZDiff, lx, ly, -lz);
  } else {
    e->xLookat = lx;
    e->yLookat = ly;
    e->zLookat = lz;
    // With diffs (0, 3, -8) from SetDifferences and the example above, the position becomes (10,
    // 5, -3).
    e->xPos = lx + e->xDiff;
    e->yPos = ly + e->yDiff;
    e->zPos = lz + e->zDiff;
  }
  return 0;
}

int32_t TGLEntity::SetLookatPosFromEntity(int32_t src) { return SetLookatPosHeightFromEntity(src, 0); }

int32_t TGLEntity::SetPosFromEntity(int32_t src) {
  TEntity* e = Current();
  TEntity* s = Get(src);
  if (!e || !s) return 0;
  // Position and look-at are copied before the source is changed below, so this entity keeps the
  // unnegated values.
  e->xPos = s->xPos;
  e->yPos = s->yPos;
  e->zPos = s->zPos;
  e->xLookat = s->xLookat;
  e->yLookat = s->yLookat;
  e->zLookat = s->zLookat;
  if (e->nType == EntityWorld) {
    worldX = s->xPos;
    worldY = s->yPos;
    worldZ = s->zPos;
  } else if (e->nType == EntityCamera) {
    // The source keeps its z negated until something sets it again.
    s->zPos = -s->zPos;
    s->zLookat = -s->zLookat;
    // The copied values are negated again into the camera's z, giving it the same z as the flipped
    // source.
    if (TGLCamera* cam = CurrentEntityCamera())
      cam->setFromView(ScreenW(), ScreenH(), e->xPos, e->yPos, -e->zPos, e->xLookat, e->yLookat,
                       -e->zLookat);
  }
  return 0;
}

int32_t TGLEntity::SetLookatFromEntity(int32_t src) {
  TEntity* e = Current();
  const TEntity* s = Get(src);
  if (!e || !s) return 0;
  e->xLookat = s->xPos;
  e->yLookat = s->yPos;
  e->zLookat = s->zPos;
  if (e->nType == EntityWorld) {
    worldX = s->xPos;
    worldY = s->yPos;
    worldZ = s->zPos;
  } else if (TGLCamera* cam = CurrentEntityCamera()) {
    // The entity's values go to the camera as they stand, with no z negation.
    cam->setFromView(ScreenW(), ScreenH(), e->xPos, e->yPos, e->zPos, e->xLookat, e->yLookat,
                     e->zLookat);
  }
  return 0;
}

// Copies position and rotation only; look-at, world offsets and cameras are left unchanged.
int32_t TGLEntity::SetFromEntity(int32_t src) {
  TEntity* e = Current();
  const TEntity* s = Get(src);
  if (!e || !s) return 0;
  e->xPos = s->xPos;
  e->yPos = s->yPos;
  e->zPos = s->zPos;
  e->xRot = s->xRot;
  e->yRot = s->yRot;
  e->zRot = s->zRot;
  return 0;
}

int32_t TGLEntity::SetDirFromDir(float speed) {
  TEntity* e = Current();
  if (!e) return 0;
  // v3rot and v3rotout are member scratch vectors, so they hold this result until the next call.
  v3rot = vector3d{1, 0, 0};
  // xRot is not used: the unit x vector is rotated with angles 0, yRot + 90 and zRot, then scaled
  // by speed to give the per-step direction.
  XYZRotate(v3rotout, v3rot, 0, e->yRot + 90, e->zRot);
  v3rotout.x *= speed;
  v3rotout.y *= speed;
  v3rotout.z *= speed;
  e->xDir = static_cast<float>(v3rotout.x);
  e->yDir = static_cast<float>(v3rotout.y);
  e->zDir = static_cast<float>(v3rotout.z);
  return 0;
}

// ---- plain fields ------------------------------------------------------------------

int32_t TGLEntity::SetInWorld(int32_t flag) {
  if (TEntity* e = Current()) e->inWorld = flag;
  return 0;
}

int32_t TGLEntity::SetRot(float rx, float ry, float rz) {
  if (TEntity* e = Current()) {
    e->xRot = rx;
    e->yRot = ry;
    e->zRot = rz;
  }
  return 0;
}

int32_t TGLEntity::SetRotBy(float dx, float dy, float dz) {
  if (TEntity* e = Current()) {
    e->xRot += dx;
    e->yRot += dy;
    e->zRot += dz;
  }
  return 0;
}

int32_t TGLEntity::SetScale(float s) {
  if (TEntity* e = Current()) e->scale = s;
  return 0;
}

int32_t TGLEntity::SetModel(int32_t slot) {
  TEntity* e = Current();
  // Other kinds use data1 for other things, camera entities for their camera slot, so it is
  // written only for these three kinds.
  if (e && (e->nType == EntityModel || e->nType == EntityFauxLight || e->nType == EntityStaticModel))
    e->data1 = slot;
  return 0;
}

int32_t TGLEntity::SetColor(float r, float g, float b, float power) {
  if (TEntity* e = Current()) {
    e->red = r;
    e->green = g;
    e->blue = b;
    e->power = power;
  }
  return 0;
}

int32_t TGLEntity::SetColor2(float r, float g, float b, float power) {
  if (TEntity* e = Current()) {
    e->red2 = r;
    e->green2 = g;
    e->blue2 = b;
    e->power2 = power;
  }
  return 0;
}

int32_t TGLEntity::SetLive(float value) {
  if (TEntity* e = Current()) e->live = value;
  return 0;
}

// Each getter returns 0 when no current entity resolves.
float TGLEntity::GetLive() {
  const TEntity* e = Current();
  return e ? e->live : 0;
}

float TGLEntity::GetPosX() {
  const TEntity* e = Current();
  return e ? e->xPos : 0;
}

float TGLEntity::GetPosY() {
  const TEntity* e = Current();
  return e ? e->yPos : 0;
}

float TGLEntity::GetPosZ() {
  const TEntity* e = Current();
  return e ? e->zPos : 0;
}

int32_t TGLEntity::SetCheckTerrain(int32_t flag) {
  if (TEntity* e = Current()) e->checkTerrain = flag;
  return 0;
}

int32_t TGLEntity::SetCheckWater(int32_t flag) {
  if (TEntity* e = Current()) e->checkWater = flag;
  return 0;
}

int32_t TGLEntity::SetCheckModels(int32_t flag) {
  if (TEntity* e = Current()) e->checkModels = flag;
  return 0;
}

float TGLEntity::GetCollideTerrain() {
  const TEntity* e = Current();
  return e ? static_cast<float>(e->collideTerrain) : 0;
}

float TGLEntity::GetCollideWater() {
  const TEntity* e = Current();
  return e ? static_cast<float>(e->collideWater) : 0;
}

float TGLEntity::GetCollideModel() {
  const TEntity* e = Current();
  return e ? static_cast<float>(e->collideModel) : 0;
}

// ---- uniforms and debug drawing ------------------------------------------------------

int32_t TGLEntity::SetShaderPos(TGLShader& program, const String& name) {
  // Position goes out with w = 1; SetShaderColor below sends power as the fourth component
  // instead.
  if (const TEntity* e = Current()) program.setUniformFloat4(name, e->xPos, e->yPos, e->zPos, 1);
  return 0;
}

int32_t TGLEntity::SetShaderLookat(TGLShader& program, const String& name) {
  if (const TEntity* e = Current()) program.setUniformFloat4(name, e->xLookat, e->yLookat, e->zLookat, 1);
  return 0;
}

int32_t TGLEntity::SetShaderColor(TGLShader& program, const String& name) {
  if (const TEntity* e = Current()) program.setUniformFloat4(name, e->red, e->green, e->blue, e->power);
  return 0;
}

int32_t TGLEntity::SetShaderColorDirect(TGLShader& program, const String& name, float r, float g, float b) {
  program.setUniformFloat4(name, r, g, b, 1);
  return 0;
}

int32_t TGLEntity::Draw(int32_t handle) {
  const TEntity* e = Get(handle);
  // Only light entities are drawn; any other handle returns 0 without drawing.
  if (!e || e->nType != EntityLight) return 0;
  GLDrawLight(LightGlyphBeam, e->xPos, e->yPos, e->zPos, e->xLookat, e->yLookat, e->zLookat, e->red, e->green,
              e->blue, e->power, 1);
  // The line from position to look-at is drawn with whatever colour GL state is current after
  // GLDrawLight.
  glBegin(GL_LINES);
  glVertex3f(e->xPos, e->yPos, e->zPos);
  glVertex3f(e->xLookat, e->yLookat, e->zLookat);
  glEnd();
  return 0;
}

// ---- world update ----------------------------------------------------------------------

namespace {

// Window test along one axis; the case is chosen once for the whole list.
struct AxisWindow {
  // lo and hi bound the window around the map focus; loWrapped is lo plus N and hiWrapped is hi
  // minus N, the same bounds one map width over.
  float lo, hi, loWrapped, hiWrapped;
  int32_t N;

  AxisWindow(float mapFocus, double low, double high, int32_t n)
      : lo(static_cast<float>(mapFocus + low)),
        hi(static_cast<float>(mapFocus + high)),
        loWrapped(static_cast<float>(static_cast<double>(lo) + n)),
        hiWrapped(static_cast<float>(static_cast<double>(hi) - n)),
        N(n) {}

  // Sets onScreen and copy for an entity at stored pos with wrapped mapPos.
  void Test(float pos, float mapPos, bool zOrder, int32_t& onScreen, float& copy) const {
    // Window inside [0, N): the wrapped position is compared directly. Test writes only on a hit,
    // so callers reset the flags first.
    if (lo >= 0 && hi < N) {
      if (lo <= mapPos && mapPos <= hi) {
        onScreen = 1;
        copy = 0;
      }
    } else if (lo < 0) {
      // Along z the near copy is tested first, along x the copy beyond the edge.
      if (zOrder) {
        if (pos <= hi) {
          onScreen = 1;
          copy = 0;
        } else if (pos >= loWrapped) {
          onScreen = 1;
          copy = -1;
        }
      } else {
        if (pos >= loWrapped) {
          onScreen = 1;
          copy = -1;
        } else if (pos <= hi) {
          onScreen = 1;
          copy = 0;
        }
      }
    } else {
      if (zOrder) {
        if (pos <= hiWrapped) {
          onScreen = 1;
          copy = 1;
        } else if (pos >= lo) {
          onScreen = 1;
          copy = 0;
        }
      } else {
        if (pos >= lo) {
          onScreen = 1;
          copy = 0;
        } else if (pos <= hiWrapped) {
          onScreen = 1;
          copy = 1;
        }
      }
    }
  }
};

float MapPos(float pos, int32_t N) {
  // fmod keeps the sign of pos, so a negative result is moved up by N: pos -10 with N 256 gives
  // -10, then 246.
  float m = static_cast<float>(std::fmod(static_cast<double>(pos), static_cast<double>(N)));
  if (!(m >= 0)) m = static_cast<float>(static_cast<double>(N) + m);
  return m;
}

int32_t CopyIndex(float focus, int32_t N) {
  // Index of the map copy holding the focus: 300 with N 256 gives 1, -10 gives -1, -300 gives -2.
  const int32_t c = TruncToInt(std::fabs(static_cast<double>(focus)) / N);
  if (focus < 0) return -1 - c;
  return c;
}

// Cell index of a wrapped map position, or -1 when it lies outside the grid.
int32_t CellIndex(float mapPos, int32_t N) {
  // Taken modulo N - 1 and truncated: map position 130.7 with N 129 gives 1.7, so cell 1.
  const double c = std::fmod(static_cast<double>(mapPos), static_cast<double>(N - 1));
  if (!(c >= 0 && c < TTerrainGrid::kSide)) return -1;
  return static_cast<int32_t>(c);
}

}  // namespace

int32_t TGLEntity::Update(float focusX, float focusZ, float mapFocusX, float mapFocusZ, int32_t leftLimit,
                          int32_t rightLimit, int32_t nearLimit, int32_t farLimit, int32_t mapSize) {
  const int32_t N = mapSize;
  if (terrain) {
    // Water layers update only when land exists, since update reads the land terrain.
    if (water1) water1->update(0.02f, *terrain);
    if (water2) water2->update(0.02f, *terrain);
  }
  const AxisWindow zWin(mapFocusZ, leftLimit, rightLimit, N);
  // The x window runs from -farLimit to -nearLimit around the x map focus, the z window from
  // leftLimit to rightLimit.
  const AxisWindow xWin(mapFocusX, -static_cast<double>(farLimit), -static_cast<double>(nearLimit), N);

  // The list never holds more than the table, so a bound on the walk costs
  // nothing and keeps a damaged link from looping.
  auto forEachListed = [this](auto&& fn) {
    int32_t h = modelHead;
    for (int32_t steps = 0; steps < MaxEntities; ++steps) {
      TEntity* e = Get(h);
      if (!e) break;
      fn(h, *e);
      h = e->nxt;
    }
  };

  forEachListed([&](int32_t, TEntity& e) {
    // Every listed entity gets wrapped positions, though only models and faux lights use them for
    // window tests.
    e.zMapPos = MapPos(e.zPos, N);
    e.xMapPos = MapPos(e.xPos, N);
  });
  forEachListed([&](int32_t, TEntity& e) {
    // Cleared each frame because Test only sets these on a hit; other kinds stay at 0.
    e.onScreenz = 0;
    e.onScreenx = 0;
    if (e.nType == EntityModel || e.nType == EntityFauxLight) {
      zWin.Test(e.zPos, e.zMapPos, true, e.onScreenz, e.screenZ);
      xWin.Test(e.xPos, e.xMapPos, false, e.onScreenx, e.screenX);
    }
  });

  // Copy indices of the focus, added to each entity's copy offset to place it in the right map
  // copy.
  const int32_t cx = CopyIndex(focusX, N), cz = CopyIndex(focusZ, N);
  // The on-screen list is rebuilt from empty on every call, in model list order.
  OnScreenHead = OnScreenTail = -1;
  forEachListed([&](int32_t h, TEntity& e) {
    bool shown = false;
    // Terrain is always shown; lights and cameras on the model list never are.
    if (e.nType == EntityTerrain) {
      shown = true;
    } else if (e.nType == EntityModel) {
      // A model needs a hit on both axes and a live value of at least 0 to be shown.
      shown = e.onScreenx != 0 && e.onScreenz != 0 && e.live >= 0;
      // Collision flags are reset each frame and only models get them, even when a model is not
      // shown.
      e.collideTerrain = e.collideWater = e.collideModel = 0;
      const int32_t cellX = CellIndex(e.xMapPos, N), cellZ = CellIndex(e.zMapPos, N);
      // Terrain collision needs a valid cell on both axes; a model is colliding while its height
      // is below the land height of that cell.
      if (e.checkTerrain != 0 && terrain && cellX >= 0 && cellZ >= 0 &&
          e.yPos < terrain->land[cellX][cellZ].height)
        e.collideTerrain = 1;
      if (e.checkWater != 0 && e.yPos < fWaterHeight) e.collideWater = 1;
    } else if (e.nType == EntityFauxLight) {
      shown = e.onScreenx != 0 && e.onScreenz != 0;
    }
    if (!shown) return;
    if (e.inWorld != 0) {
      // Copy offset in whole map widths: with N 256, cx 1 and screenX -1 the offset is 0, with
      // screenX 0 it is 256.
      const int32_t ox = TruncToInt(static_cast<double>(N) * (cx + static_cast<double>(e.screenX)));
      const int32_t oz = TruncToInt(static_cast<double>(N) * (cz + static_cast<double>(e.screenZ)));
      e.scX = static_cast<float>(static_cast<double>(e.xPos) + worldX + ox);
      e.scY = static_cast<float>(static_cast<double>(e.yPos) + worldY);
      e.scZ = static_cast<float>(static_cast<double>(e.zPos) + worldZ + oz);
    } else {
      e.scX = e.xPos;
      e.scY = e.yPos;
      e.scZ = e.zPos;
    }
    e.onScreenNxt = -1;
    // A missing tail handle restarts the list with this entity as its head.
    if (TEntity* tail = Get(OnScreenTail); OnScreenHead != -1 && tail)
      tail->onScreenNxt = h;
    else
      OnScreenHead = h;
    OnScreenTail = h;
  });
  return 0;
}
