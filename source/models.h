// Model builder, built-in models, model file reader and writer.
//
// Contract:
// - ModelData is the one builder; it exists from InitModelsUnit on, with the
//   six built-in models in slots 0 to 5. Between models the next free slot
//   is ModelPtr - 1 (== ObjectCount); the file reader and BuildObjectModel /
//   BuildGroupModel take it and leave the cursor the same way.
// - LoadModel returns the slot of the last model a file completed, or -1. A
//   model that cannot be completed (bad numbers, file too short, out of
//   store capacity) is dropped: store and cursors are as before it began.
//   Problems are reported as single console lines; nothing is thrown.
// - SaveModel returns 0 on success, -1 when the file cannot be created or
//   fully written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "modeldefine.h"
#include "runtime.h"

constexpr int32_t ModelFileObject = 1;
constexpr int32_t ModelFileGroup = 2;
constexpr int32_t MaxFileObjects = 40;

class TmodelData {
 public:
  TmodelData();
  virtual ~TmodelData() = default;

  virtual int32_t LoadModel(const String& path);
  virtual int32_t ModelBegin(int32_t slot, const String& name, int32_t kind);
  virtual int32_t ModelEnd();
  virtual int32_t AddColorf(float r, float g, float b, float a);
  virtual int32_t AddColori(int32_t r, int32_t g, int32_t b, int32_t a);
  virtual int32_t AddVertex(int32_t index, float x, float y, float z);
  virtual int32_t IncVertex();
  virtual int32_t VertexBegin();
  virtual int32_t VertexEnd();
  virtual int32_t AddFace(int32_t index, int32_t base, float a, float b, float c, int32_t c1, int32_t c2,
                          int32_t c3);
  virtual int32_t IncFace();
  virtual int32_t FaceBegin();
  virtual int32_t FaceEnd();
  virtual int32_t Init();

  int32_t ModelPtr = 0;
  int32_t ColorPtr = 0;
  int32_t VertexPtr = 0;
  int32_t FacePtr = 0;
  int32_t ModelPos = 0;
  int32_t ColorPos = 0;
  int32_t VertexPos = 0;
  int32_t FacePos = 0;
  int32_t col = 0;
  float r = 0, g = 0, b = 0, a = 0;
  std::array<int32_t, 50> colpos{};
  float y = 0, z = 0;
  float v2 = 0, v3 = 0;
  String txt;
  float data = 0;
};

extern std::unique_ptr<TmodelData> ModelData;

int32_t InitModelsUnit();
// Fresh store and builder with the built-in models again (tests).
void ResetModelsUnit();

// ---- building models in code -------------------------------------------------
struct TBuildColor {
  int32_t r = 255, g = 255, b = 255, a = 255;  // bytes
};
struct TBuildFace {
  int32_t v1 = 0, v2 = 0, v3 = 0;  // vertex numbers from 0 at the model's first vertex
  int32_t c1 = 0, c2 = 0, c3 = 0;  // colour numbers into the model's colour list
};
struct TBuildVertex {
  float x = 0, y = 0, z = 0;
};
struct TBuildModel {
  String name;
  std::vector<TBuildColor> colors;
  std::vector<TBuildVertex> vertices;
  std::vector<TBuildFace> faces;
};

// Builds an object model in the next free slot, as the file reader would;
// returns the slot, or -1 (nothing changed) when a number is out of range or
// the store has no room.
int32_t BuildObjectModel(TmodelData& data, const TBuildModel& model);
// Builds a group model in the next free slot from instances (their Model
// fields name object model slots); -1 when more than 41 instances, an
// instance names no object model, or no slot is free.
int32_t BuildGroupModel(TmodelData& data, const String& name, const std::vector<TGroup>& instances);

// ---- writer --------------------------------------------------------------------
int32_t SaveModel(int32_t model, const String& path);
int32_t NullColorBuffers();
int32_t GetColorCount(int32_t model, int32_t n);
int32_t GetObjectCount(int32_t model);
