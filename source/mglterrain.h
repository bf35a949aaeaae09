// Terrain generator: square height-field layers of land and water.
//
// A layer holds a fixed 512 x 512 table of cells, all present from the
// start and zero; only the first maxTiles x maxTiles (the used square) take
// part in the operations. Cells are addressed land[x][z]: x along the world
// x axis, z along the world z axis. Every operation returns 0. Random
// operations draw from the shared generator of the runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime.h"

void InitMGLTerrainUnit();

// Strata codes: the layer a cell's height came from.
constexpr int32_t StrataWater = 0;
constexpr int32_t StrataFineDetail = 1;
constexpr int32_t StrataDetail = 2;
constexpr int32_t StrataBase = 3;

// One cell.
struct TTerrainItem {
  float height = 0;     // lattice point height (water: the surface)
  float direction = 0;  // water: vertical speed of the surface point
  float strata = 0;     // strata code of the layer the height came from
  float model = 0;      // handle of the static-model entity on the cell, -1 none
  float red = 0, green = 0, blue = 0;     // base colour
  float red2 = 0, green2 = 0, blue2 = 0;  // additive tint
};

// The 512 x 512 cell table, indexed land[x][z] (0 <= x, z < 512).
class TTerrainGrid {
 public:
  static constexpr int32_t kSide = 512;
  TTerrainGrid() : cells_(static_cast<std::size_t>(kSide) * kSide) {}
  TTerrainItem* operator[](int32_t x) { return &cells_[static_cast<std::size_t>(x) * kSide]; }
  const TTerrainItem* operator[](int32_t x) const { return &cells_[static_cast<std::size_t>(x) * kSide]; }

 private:
  std::vector<TTerrainItem> cells_;
};

class TTerrain {
 public:
  TTerrainGrid land;
  float max_height = 0.5f;   // water: upper bound of the moving surface
  float min_height = -0.5f;  // water: lower bound
  int32_t maxTiles = 10;     // side of the used square (10..511 after Init)
  int32_t isWater = 0;       // 1 after InitWater
  float waterHeight = 0;     // sea level of this layer (set by InitWater)
  float waterMovement = 0.1f;

  virtual ~TTerrain() = default;

  // Used side = tiles clamped to 10..511; height 0, strata, model -1 on
  // every used cell; isWater 0.
  virtual int32_t Init(float strata, int32_t tiles);
  // Water layer with bounds level +- range; random heights and speeds for
  // the 64 x 64 block.
  virtual int32_t InitWater(float level, float range);
  // Per used cell keep the higher height with the winner's colour and
  // strata; negative winners are blended. A null other does nothing.
  virtual int32_t Merge(TTerrain* other);
  // As Merge; other receives this layer's previous cell values.
  virtual int32_t SwapMerge(TTerrain* other);
  virtual int32_t SetColor(float r, float g, float b);
  virtual int32_t DarkenOceans();
  virtual int32_t DarkenHeights();
  virtual int32_t AddFlats(float r, float g, float b, float tolerance);
  virtual int32_t Chop(float level);
  // Heights from random control lines joined by straight lines; seed -1
  // seeds from the clock.
  virtual int32_t Perlin(float maxHeight, int32_t count, int32_t negPercent, int32_t seed,
                         int32_t jitter);
  virtual int32_t NoiseAdd(float amount);
  // Pull the patch around (x, z) toward target; nothing for a radius below
  // 1, a centre off the used square or a base-strata centre.
  virtual int32_t Sculpt(int32_t x, int32_t target, int32_t z, int32_t radius, float strength,
                         TTerrain& other);
  virtual int32_t smooth(float amount);
  virtual int32_t DirectionToHeight();
  virtual int32_t HeightToDirection();
  // Decay tints; on a water layer move the surface of the 64 x 64 block and
  // tint it by the ground height below.
  virtual int32_t update(float dt, const TTerrain& ground);
};
