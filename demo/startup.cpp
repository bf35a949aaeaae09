// Start-up of the flight demo: units, window, folders, models, the scene,
// render targets, programs and GL state, then the event loop.
#include <GL/glew.h>

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "files.h"
#include "flightdemo.h"
#include "graphics.h"
#include "mfolder.h"
#include "mglcamera.h"
#include "mgltexture.h"
#include "models.h"

String ShaderDir;
String ModelDir;
int32_t myShip = -1;
int32_t lazer = -1;
int32_t CurrentModel = -1;
int32_t CurrentFlat = -1;
int32_t CurrentOrb = -1;
int32_t CurrentTest = -1;
int32_t CurrentAlpha = -1;
int32_t CurrentMaterial = -1;
int32_t CurrentCompound = -1;
std::unique_ptr<TGLEntity> Entity;
int32_t mySunLight = 0;
int32_t myShadow = 0;
int32_t mySunCamera = 0;
int32_t myCamera = 0;
int32_t myTerrain = 0;
int32_t myShipObject = 0;
int32_t myShipLazer[LazerCount] = {};
int32_t myFaux = 0;
int32_t shipFireRate = 0;
const int32_t mapSize = 200;
const float mapHeight = 15.0f;
const float mapWaterScale = 0.2f;
const float mapWaterHeight = 0.0f;
const float landRed = 0.5f, landGreen = 0.5f, landBlue = 0.5f;
const float waterRed = 1.5f, waterGreen = 0.5f, waterBlue = 0.5f;
std::unique_ptr<TFBOSingle> fboSingle;
std::unique_ptr<TFBOBuffer> fbo;
std::unique_ptr<TFBOTexture> fboTextures;
std::unique_ptr<TGLShader> Shader, LightShader, PostShader;

void KeepFreedMemory() {
  // The software renderer allocates and frees megabytes on every draw; with
  // the default trimming the freed top of the heap goes back to the system
  // each time and comes back as fresh pages, faulted in one by one.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

void InitDemoUnits() {
  InitModelsUnit();
  InitAvrelUnit();
  InitMGLShaderUnit();
  InitMGLFBOUnit();
  InitMGLTextureUnit();
  InitMFolderUnit();
  InitMGLEntityUnit();
}

void FindFolders() {
  ShaderDir = AppResourceDir + S("shaders/");
  ModelDir = AppResourceDir + S("models/");
  if (FileType(ShaderDir) != 2) ShaderDir = AppDir() + S("/resources/shaders/");
  if (FileType(ModelDir) != 2) ModelDir = AppDir() + S("/resources/models/");
  if (FileType(ShaderDir) != 2) ShaderDir = AppDir() + S("/shaders/");
  if (FileType(ModelDir) != 2) ModelDir = AppDir() + S("/models/");
  Print(S("shaderdir=") + ShaderDir);
  Print(S("modeldir=") + ModelDir);
}

void LoadModels() {
  struct File {
    const char* name;
    int32_t* slot;
  };
  const File files[] = {
      {"ship mine.3do", &myShip},         {"ship lazer.3do", &lazer},
      {"test-tree.3do", &CurrentModel},   {"test-flats.3do", &CurrentFlat},
      {"test-light.3do", &CurrentOrb},    {"test-test.3do", &CurrentTest},
      {"test-alpha.3do", &CurrentAlpha},  {"test-material.3do", &CurrentMaterial},
      {"test-thing.3do", &CurrentCompound},
  };
  for (const File& f : files) *f.slot = ModelData->LoadModel(ModelDir + S(f.name));
}

namespace {

// A cell that may take a tree: inside rows and columns 1..size-1, above the
// water by more than one unit, and free.
bool TreeCell(const TTerrainItem& cell) {
  return cell.height > mapWaterHeight + 1 && cell.model == -1;
}

int32_t CountTreeCells() {
  int32_t n = 0;
  for (int32_t x = 1; x < mapSize; x++)
    for (int32_t z = 1; z < mapSize; z++)
      if (TreeCell(Entity->terrain->land[x][z])) n++;
  return n;
}

}  // namespace

int32_t PlaceTrees(int32_t count) {
  // Drawing until a cell passes ends only while one is left; the count of
  // free cells drops by one with each tree.
  int32_t free = CountTreeCells();
  int32_t placed = 0;
  for (; placed < count && free > 0; placed++, free--) {
    int32_t x = 0, z = 0;
    do {
      x = Rand(mapSize - 1, 1);
      z = Rand(mapSize - 1, 1);
    } while (!TreeCell(Entity->terrain->land[x][z]));
    TTerrainItem& cell = Entity->terrain->land[x][z];
    const float h = cell.height;
    int32_t s = 0;
    switch (TruncToInt(cell.strata)) {
      case StrataBase: s = Rand(TruncToInt(8.0f - h), 1) + 10; break;
      case StrataDetail: s = Rand(5, 1) + 13; break;
      case StrataFineDetail: s = Rand(TruncToInt(15.0f - h), 1) + 25; break;
      default: break;
    }
    const int32_t r = Rand(360, 1);
    const int32_t handle = Entity->AddStaticModel(CurrentModel, static_cast<float>(x), h, static_cast<float>(z), 0,
                                                  static_cast<float>(r), 0, static_cast<float>(s) / 10.0f);
    Entity->SetColor(0.5f, 0.4f, 0.3f, 1);
    const int32_t blue = Rand(70, 1);
    const int32_t green = Rand(90, 1);
    const int32_t red = Rand(70, 1);
    Entity->SetColor2(static_cast<float>(red + 138) / 255.0f, static_cast<float>(green + 158) / 255.0f,
                      static_cast<float>(blue + 90) / 255.0f, 1);
    cell.model = static_cast<float>(handle);
  }
  return placed;
}

void BuildScene() {
  Entity = std::make_unique<TGLEntity>();
  Entity->Init();
  Entity->SetScreenSize(ScreenWidth, ScreenHeight);

  mySunLight = Entity->Add(EntityLight);
  Entity->SetPos(40, 50, 75);
  Entity->SetDifferences();
  Entity->SetColor(1, 1, 1, 1.4f);

  myShadow = Entity->AddShadow(0.3f, 0.3f, 0.3f);

  mySunCamera = Entity->Add(EntityCamera);
  myCamera = Entity->Add(EntityCamera);
  Entity->SetDistanceFromLookat(10);
  Entity->SetLookatXZRotate(80, 90);
  Entity->SetDifferences();

  myTerrain = Entity->AddTerrain(mapSize, mapHeight, mapWaterScale, mapWaterHeight, 1, landRed, landGreen,
                                 landBlue, waterRed, waterGreen, waterBlue);
  PlaceTrees(TreeCount);

  myShipObject = Entity->AddModel(myShip, 10, 10, 0, 0, 0, 0, 0.6f);
  Entity->SetInWorld(0);
  shipFireRate = MilliSecs();

  for (int32_t i = 0; i < LazerCount; i++) {
    myShipLazer[i] = Entity->AddModel(lazer, 10, -50, 0, 0, 180, 0, 1);
    Entity->SetInWorld(0);
    Entity->SetCheckTerrain(1);
    Entity->SetLive(-1);
  }

  myFaux = Entity->AddFauxLight(CurrentOrb, 2, 0, -9, 8, 1, 0, 0, 3);
  Entity->AddFauxLight(CurrentOrb, 4, 0, 9, 23, 0, 1, 0, 0.3f);
  Entity->AddFauxLight(CurrentOrb, -4, 0, 3, 8, 0, 0, 1, 0.5f);

  Entity->AddAmbientLight(1, 0, 0, 0.1f);
}

void CreateRenderTargets() {
  fboSingle = std::make_unique<TFBOSingle>();
  fbo = std::make_unique<TFBOBuffer>();
  fbo->Create();
  fboTextures = std::make_unique<TFBOTexture>();
  Shader = std::make_unique<TGLShader>();
  LightShader = std::make_unique<TGLShader>();
  PostShader = std::make_unique<TGLShader>();
  InitShaders();
  fboTextures->Init(ScreenWidth, ScreenHeight);
  fboSingle->Init(ScreenWidth, ScreenHeight);
  generateDepthTexture(ScreenWidth, ScreenHeight, 3);
  generateDepthFBO(depthTextureId);
}

void SetGLState() {
  glDepthFunc(GL_LESS);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 1);
  glEnable(GL_CULL_FACE);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

bool StartDemo(int32_t hertz, const String& shaderDir) {
  KeepFreedMemory();
  InitDemoUnits();
  // Without a window nothing can be drawn: end here rather than draw into
  // no context. GLGraphics has printed why.
  if (GLGraphics(ScreenWidth, ScreenHeight, 0, hertz, GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER) == 0) return false;
  InitGLExtensions();
  FindFolders();
  if (!shaderDir.empty()) ShaderDir = shaderDir;
  LoadModels();
  BuildScene();
  CreateRenderTargets();
  SetGLState();
  game = std::make_unique<TMyGame>();
  game->Init();
  return true;
}

int FlightDemoMain() {
  // Memory running out while the program starts ends it with one line, as
  // the other start-up failures do.
  try {
    if (!StartDemo(60, String())) return 1;
    game->SetTimer(0, 60);
  } catch (const std::bad_alloc&) {
    Print("Unable to start: out of memory");
    return 1;
  }
  game->ProgMain();

  fboTextures->Shutdown();
  return 0;
}
