// The demo's scene as the start-up builds it.
#include <map>
#include <set>
#include <utility>

#include "demo_fixture.inc"

namespace {

using DemoScene = DemoTest;

// Handles are given out in start-up order, so every fixed number here shifts if an entity is
// created earlier or later. The bolts start idle: negative life, out of the world, at y −50.
TEST_F(DemoScene, EntitiesFollowTheOrderOfCreation) {
  EXPECT_EQ(mySunLight, 0);
  EXPECT_EQ(myShadow, 1);
  EXPECT_EQ(mySunCamera, 2);
  EXPECT_EQ(myCamera, 3);
  EXPECT_EQ(myTerrain, 4);
  for (int32_t h = 5; h < 5 + TreeCount; h++) EXPECT_EQ(Entity->link[h], EntityStaticModel) << h;
  EXPECT_EQ(myShipObject, 706);
  for (int32_t i = 0; i < LazerCount; i++) {
    EXPECT_EQ(myShipLazer[i], 707 + i);
    const TEntity& bolt = *Entity->Get(myShipLazer[i]);
    EXPECT_EQ(bolt.nType, EntityModel);
    EXPECT_FLOAT_EQ(bolt.live, -1);
    EXPECT_EQ(bolt.inWorld, 0);
    EXPECT_EQ(bolt.checkTerrain, 1);
    EXPECT_FLOAT_EQ(bolt.yPos, -50);
    EXPECT_FLOAT_EQ(bolt.yRot, 180);
  }
  EXPECT_EQ(myFaux, 718);
  EXPECT_EQ(Entity->link[721], EntityAmbientLight);
  // The handle after the ambient light is left unused.
  EXPECT_LE(Entity->link[722], 0);
  // shipFireRate starts at now, so the first shot needs the clock to move past start-up.
  EXPECT_EQ(shipFireRate, now);
}

TEST_F(DemoScene, LightsShadowShipAndCameraAsStartUpLeavesThem) {
  const TEntity& sun = *Entity->Get(mySunLight);
  EXPECT_EQ(sun.nType, EntityLight);
  EXPECT_FLOAT_EQ(sun.xDiff, 40);
  EXPECT_FLOAT_EQ(sun.yDiff, 50);
  EXPECT_FLOAT_EQ(sun.zDiff, 75);
  EXPECT_FLOAT_EQ(sun.power, 1.4f);
  const TEntity& shadow = *Entity->Get(myShadow);
  EXPECT_EQ(shadow.nType, EntityShadow);
  EXPECT_FLOAT_EQ(shadow.red, 0.3f);
  EXPECT_FLOAT_EQ(shadow.power, 0);

  const TGLCamera& cam = *Entity->camera[0];
  // The chase camera already holds its eye offset before any tick.
  EXPECT_NEAR(cam.EyePosX - cam.LookatPosX, 9.848, 1e-3);
  EXPECT_NEAR(cam.EyePosY - cam.LookatPosY, 1.736, 1e-3);
  EXPECT_NEAR(cam.EyePosZ - cam.LookatPosZ, 0, 1e-3);

  const TEntity& ship = Ship();
  EXPECT_FLOAT_EQ(ship.xPos, 10);
  EXPECT_FLOAT_EQ(ship.yPos, 10);
  EXPECT_FLOAT_EQ(ship.scale, 0.6f);
  EXPECT_EQ(ship.inWorld, 0);

  struct Faux {
    float x, z, scale, r, g, b, power;
  };
  // Three faux lights follow myFaux in order, red, green and blue, each with its own place, size
  // and power.
  const Faux faux[] = {{2, -9, 8, 1, 0, 0, 3}, {4, 9, 23, 0, 1, 0, 0.3f}, {-4, 3, 8, 0, 0, 1, 0.5f}};
  for (int32_t i = 0; i < 3; i++) {
    const TEntity& e = *Entity->Get(myFaux + i);
    EXPECT_EQ(e.nType, EntityFauxLight);
    EXPECT_FLOAT_EQ(e.xPos, faux[i].x);
    EXPECT_FLOAT_EQ(e.zPos, faux[i].z);
    EXPECT_FLOAT_EQ(e.scale, faux[i].scale);
    EXPECT_FLOAT_EQ(e.red, faux[i].r);
    EXPECT_FLOAT_EQ(e.green, faux[i].g);
    EXPECT_FLOAT_EQ(e.blue, faux[i].b);
    EXPECT_FLOAT_EQ(e.power, faux[i].power);
  }
  const TEntity& ambient = *Entity->Get(721);
  EXPECT_FLOAT_EQ(ambient.red, 1);
  EXPECT_FLOAT_EQ(ambient.power, 0.1f);
}

// The size a tree may take on its cell.
std::pair<int32_t, int32_t> SizeRange(const TTerrainItem& cell) {
  // range spans 1..n plus add, or n..1 plus add when n is below 1. Height 5.5 on base strata gives
  // n 2 and sizes 11..12; height 9 gives n −1 and sizes 9..11.
  auto range = [](int32_t n, int32_t add) { return n >= 1 ? std::make_pair(1 + add, n + add) : std::make_pair(n + add, 1 + add); };
  switch (TruncToInt(cell.strata)) {
    case StrataBase: return range(TruncToInt(8.0f - cell.height), 10);
    case StrataDetail: return range(5, 13);
    case StrataFineDetail: return range(TruncToInt(15.0f - cell.height), 25);
    // {0, 0} admits no positive scale, so a tree on any other strata fails the size check.
    default: return {0, 0};
  }
}

TEST_F(DemoScene, EveryTreeStandsOnItsOwnCellAboveTheWater) {
  // Each cell whose model is non-negative names a tree; the map records its cell and catches a
  // handle claimed twice.
  std::map<int32_t, std::pair<int32_t, int32_t>> cellOf;
  for (int32_t x = 0; x < mapSize; x++)
    for (int32_t z = 0; z < mapSize; z++) {
      const float m = Entity->terrain->land[x][z].model;
      if (m >= 0) {
        EXPECT_TRUE(cellOf.emplace(TruncToInt(m), std::make_pair(x, z)).second) << "two cells, one tree";
      }
    }
  ASSERT_EQ(cellOf.size(), static_cast<size_t>(TreeCount));
  for (const auto& [handle, xz] : cellOf) {
    SCOPED_TRACE(handle);
    ASSERT_GE(handle, 5);
    ASSERT_LT(handle, 5 + TreeCount);
    const auto [x, z] = xz;
    // Row and column 0 never hold a tree.
    EXPECT_GE(x, 1);
    EXPECT_GE(z, 1);
    const TTerrainItem& cell = Entity->terrain->land[x][z];
    EXPECT_GT(cell.height, mapWaterHeight + 1);
    const TEntity& tree = *Entity->Get(handle);
    EXPECT_FLOAT_EQ(tree.xPos, static_cast<float>(x));
    EXPECT_FLOAT_EQ(tree.yPos, cell.height);
    EXPECT_FLOAT_EQ(tree.zPos, static_cast<float>(z));
    const auto [lo, hi] = SizeRange(cell);
    // Scale is the drawn size over 10, so SizeRange's bounds are divided the same way.
    EXPECT_GE(tree.scale, lo / 10.0f - 1e-6f);
    EXPECT_LE(tree.scale, hi / 10.0f + 1e-6f);
    EXPECT_GE(tree.yRot, 1);
    EXPECT_LE(tree.yRot, 360);
    EXPECT_FLOAT_EQ(tree.red, 0.5f);
    EXPECT_FLOAT_EQ(tree.green, 0.4f);
    EXPECT_FLOAT_EQ(tree.blue, 0.3f);
    // Times 255, the second colour lies within a 1-based draw plus 138, 158 and 90: red 139..208,
    // green 159..248, blue 91..160.
    EXPECT_GE(tree.red2 * 255, 139 - 1e-3f);
    EXPECT_LE(tree.red2 * 255, 208 + 1e-3f);
    EXPECT_GE(tree.green2 * 255, 159 - 1e-3f);
    EXPECT_LE(tree.green2 * 255, 248 + 1e-3f);
    EXPECT_GE(tree.blue2 * 255, 91 - 1e-3f);
    EXPECT_LE(tree.blue2 * 255, 160 + 1e-3f);
  }
}

// A fresh land: every cell free at height h with one strata.
void ClearLand(float h, float strata) {
  // model −1 leaves each cell free for PlaceTrees.
  for (int32_t x = 0; x < mapSize; x++)
    for (int32_t z = 0; z < mapSize; z++) {
      TTerrainItem& cell = Entity->terrain->land[x][z];
      cell.height = h;
      cell.strata = strata;
      cell.model = -1;
    }
}

TEST_F(DemoScene, TreeDrawsComeInTheirOrder) {
  ClearLand(4, StrataDetail);
  // Reseeding with the same number replays the draws PlaceTrees made, in its order: x, z, size,
  // rotation, then blue, green and red.
  SeedRnd(777);
  ASSERT_EQ(PlaceTrees(2), 2);
  SeedRnd(777);
  for (int32_t i = 0; i < 2; i++) {
    const int32_t x = Rand(mapSize - 1, 1);
    const int32_t z = Rand(mapSize - 1, 1);
    // Detail strata sizes are a draw of 1..5 plus 13.
    const int32_t s = Rand(5, 1) + 13;
    const int32_t r = Rand(360, 1);
    const int32_t blue = Rand(70, 1);
    const int32_t green = Rand(90, 1);
    const int32_t red = Rand(70, 1);
    const int32_t handle = TruncToInt(Entity->terrain->land[x][z].model);
    ASSERT_GE(handle, 0) << "tree " << i;
    const TEntity& tree = *Entity->Get(handle);
    EXPECT_FLOAT_EQ(tree.scale, s / 10.0f);
    EXPECT_FLOAT_EQ(tree.yRot, static_cast<float>(r));
    EXPECT_FLOAT_EQ(tree.red2, (red + 138) / 255.0f);
    EXPECT_FLOAT_EQ(tree.green2, (green + 158) / 255.0f);
    EXPECT_FLOAT_EQ(tree.blue2, (blue + 90) / 255.0f);
  }
}

TEST_F(DemoScene, TreePlacementEndsWhenTheLandRunsOut) {
  // Five cells above the water, one of them on row 0, which is never drawn.
  ClearLand(0, StrataBase);
  const std::pair<int32_t, int32_t> high[] = {{1, 1}, {199, 199}, {50, 120}, {3, 4}, {0, 60}};
  for (const auto& [x, z] : high) Entity->terrain->land[x][z].height = 5;
  // Only four of the five raised cells take a tree, because the one at x 0 is skipped; the count
  // returned is the number of trees placed.
  EXPECT_EQ(PlaceTrees(TreeCount), 4);
  for (const auto& [x, z] : high) EXPECT_EQ(Entity->terrain->land[x][z].model >= 0, x != 0) << x << "," << z;
  // A second call finds every raised cell already taken.
  EXPECT_EQ(PlaceTrees(TreeCount), 0) << "nothing left";
  ClearLand(1, StrataBase);  // height must exceed the water by more than 1
  EXPECT_EQ(PlaceTrees(3), 0);
}

}  // namespace
