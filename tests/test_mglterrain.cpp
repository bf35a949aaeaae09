/*
 * Tests TTerrain, a square height map of TTerrainItem cells addressed land[x][z] and used up to
 * maxTiles, together with the shared random generator it draws from. Layer builds a flat layer,
 * and DrawsSince counts an operation's draws by replaying the generator from a known seed.
 * ClockGuard pins the clock hook so that seeding from the clock is reproducible. Tests reseed the
 * generator, run one operation, then replay the same draws to compute exact heights, colours,
 * tints and draw counts. Golden values and checksums pin the base-layer recipe of Perlin followed
 * by SetColor bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "mglterrain.h"
#include "runtime.h"

namespace {

// Init sets size and strata; heights are then written over the used maxTiles square only, so cells
// outside keep what Init left.
std::unique_ptr<TTerrain> Layer(int32_t tiles, float strata = 1, float height = 0) {
  auto t = std::make_unique<TTerrain>();
  t->Init(strata, tiles);
  for (int32_t x = 0; x < t->maxTiles; ++x)
    for (int32_t z = 0; z < t->maxTiles; ++z) t->land[x][z].height = height;
  return t;
}

// Draws taken from the shared generator since it held state `from`.
int64_t DrawsSince(int32_t from) {
  const int32_t now = RndSeed();
  SeedRnd(from);
  int64_t n = 0;
  // The 10000000 cap ends the loop if the current state is never reached from `from`; the cap is
  // then the result.
  while (RndSeed() != now && n < 10000000) {
    RndDraw();
    ++n;
  }
  // Restoring the state means counting never disturbs the draws a test makes afterwards.
  SeedRnd(now);
  return n;
}

// Fixes the clock hook to one value for the guard's lifetime and clears it with an empty function
// on destruction.
struct ClockGuard {
  explicit ClockGuard(int32_t ms) {
    SetClockHook([ms] { return ms; });
  }
  ~ClockGuard() { SetClockHook({}); }
};

}  // namespace

TEST(TerrainInit, ClampsSizeAndResetsCellsKeepingColour) {
  struct Case {
    int32_t tiles, expect;
  } cases[] = {{5, 10}, {10, 10}, {200, 200}, {511, 511}, {512, 511}, {600, 511}, {-3, 10}};
  // Sizes below 10, negative ones included, become 10, and sizes above 511 become 511.
  for (const Case& c : cases) {
    TTerrain t;
    t.Init(2, c.tiles);
    EXPECT_EQ(t.maxTiles, c.expect) << c.tiles;
  }
  TTerrain t;
  // InitWater runs first so that isWater is 1 and Init can be seen clearing it.
  t.InitWater(1, 0.5f);
  t.land[3][4].red = 0.7f;
  t.land[3][4].direction = 0.25f;
  t.land[3][4].red2 = 0.125f;
  t.land[3][4].height = 9;
  // Init resets height, strata and model (to -1), but keeps colour, direction and red2.
  t.Init(3, 12);
  const TTerrainItem& c = t.land[3][4];
  EXPECT_EQ(c.height, 0);
  EXPECT_EQ(c.strata, 3);
  EXPECT_EQ(c.model, -1);
  EXPECT_EQ(c.red, 0.7f);
  EXPECT_EQ(c.direction, 0.25f);
  EXPECT_EQ(c.red2, 0.125f);
  EXPECT_EQ(t.isWater, 0);
  // Cells outside the used square exist and stay zero.
  EXPECT_EQ(t.land[12][0].model, 0);
  EXPECT_EQ(t.land[511][511].height, 0);
}

TEST(TerrainPerlin, BaseLayerGolden) {
  auto t = Layer(200, 3);
  t->Perlin(15, 20, 90, 100, 0);
  const int32_t after = RndSeed();

  // Replay the control lines from the seed: sign, magnitude and gap per point.
  SeedRnd(100);
  std::vector<int32_t> lines{0};
  std::vector<std::pair<int32_t, int32_t>> line0;
  int32_t x = 0;
  while (x < 200) {
    int32_t z = 0;
    // Each line has count + 1 = 21 control points of three draws each: a percent roll that makes
    // the value positive only above negPercent 90, a magnitude, and the gap to the next point.
    for (int k = 0; k <= 20; ++k) {
      const int32_t d = Rand(100, 1);
      const int32_t v = d > 90 ? Rand(15, 1) : -Rand(15, 1);
      // Points past the edge are pinned to z 199 with the value of point 0, so the line ends on
      // its own starting value.
      if (x == 0) line0.push_back({z < 200 ? z : 199, z < 200 ? v : line0[0].second});
      z += 12 + Rand(20, 1);
    }
    // One more draw per line gives the gap to the next line; the last entry, 208, lies past the
    // 200-cell map.
    x += 12 + Rand(20, 1);
    lines.push_back(x);
  }
  EXPECT_EQ(lines, (std::vector<int32_t>{0, 20, 39, 56, 81, 97, 120, 134, 160, 183, 208}));
  const std::vector<std::pair<int32_t, int32_t>> expectPoints = {
      {0, -9},    {16, 3},    {45, -12},  {71, -13},  {99, -14},  {126, -6},  {142, -15},
      {170, -15}, {196, -9}};
  ASSERT_EQ(line0.size(), 21u);
  for (size_t k = 0; k < expectPoints.size(); ++k) EXPECT_EQ(line0[k], expectPoints[k]) << k;
  for (size_t k = expectPoints.size(); k < line0.size(); ++k)
    EXPECT_EQ(line0[k], (std::pair<int32_t, int32_t>{199, -9})) << k;

  // Line 0 of the layer holds the exact interpolation.
  const float expect0[] = {-9, -8.25f, -7.5f, -6.75f, -6};
  // Between point 0 (z 0, -9) and point 1 (z 16, 3) the slope is 12 / 16 = 0.75 per cell, giving
  // -9, -8.25, -7.5, -6.75, -6.
  for (int z = 0; z < 5; ++z) EXPECT_EQ(t->land[0][z].height, expect0[z]) << z;
  for (const auto& p : expectPoints) EXPECT_NEAR(t->land[0][p.first].height, p.second, 1e-4);
  EXPECT_EQ(t->land[0][199].height, -9);

  SeedRnd(after);
  // The 40440 draws split as 10 lines of 3 × 21 + 1 = 64 draws (640), plus the band count
  // JitterOffsets uses. The bands are 20, 19, 17, 25, 16, 23, 14, 26 and 23 columns wide, and the
  // last is 200 − 183 − 1 = 16, so 199 columns × 200 = 39800.
  EXPECT_EQ(DrawsSince(100), 40440);
  // The recipe's colour draws follow: blue, green, red.
  EXPECT_EQ(Rand(30, 1), 20);
  EXPECT_EQ(Rand(30, 1), 26);
  EXPECT_EQ(Rand(30, 1), 21);
}

// Every cell of the recipe's base layer, bit for bit: the heights and
// strata after Perlin, then the colours after the recipe's SetColor.
TEST(TerrainPerlin, BaseLayerChecksumOfEveryCell) {
  auto t = Layer(200, 3);
  t->Perlin(15, 20, 90, 100, 0);
  // FNV-1a over the bytes of each value, cells in x then z order.
  const auto hash = [&](auto value) {
    uint64_t h = 14695981039346656037ull;
    for (int32_t x = 0; x < 200; ++x) {
      for (int32_t z = 0; z < 200; ++z) {
        for (float f : value(t->land[x][z])) {
          uint32_t bits;
          // memcpy reads the float's bit pattern, so the hash tells apart values that compare
          // equal, such as -0 and 0; the bytes go in low first.
          std::memcpy(&bits, &f, 4);
          for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xFF)) * 1099511628211ull;
        }
      }
    }
    return h;
  };
  EXPECT_EQ(hash([](const TTerrainItem& c) { return std::vector<float>{c.height, c.strata}; }),
            0x18ac79d3939100b3ull);
  // The colours are drawn blue, green, red, then passed to SetColor as red, green, blue, each one
  // 0.5 + n / 255.
  const int32_t nb = Rand(30, 1), ng = Rand(30, 1), nr = Rand(30, 1);
  t->SetColor(static_cast<float>(0.5 + nr / 255.0), static_cast<float>(0.5 + ng / 255.0),
              static_cast<float>(0.5 + nb / 255.0));
  EXPECT_EQ(hash([](const TTerrainItem& c) { return std::vector<float>{c.red, c.green, c.blue}; }),
            0x7786ce9245a36323ull);
}

TEST(TerrainPerlin, OneLineMapHasNoBands) {
  // On a 10-cell map with count 1 the first gap already leaves the map: one
  // line, and the band from it back to itself is empty.
  auto t = Layer(10, 1, 4);
  t->Perlin(6, 1, 50, 77, 1);
  // The 7 draws are three for each of the count + 1 = 2 control points plus one for the line gap,
  // with no band draws after them.
  EXPECT_EQ(DrawsSince(77), 3 * 2 + 1);
  // Cell (5, 5) lies in no band, so it keeps the layer height 4.
  EXPECT_EQ(t->land[5][5].height, 4);
  for (int32_t z = 1; z < 10; ++z) EXPECT_EQ(t->land[0][z].height, t->land[0][0].height);
}

TEST(TerrainPerlin, JitterOffsets) {
  // Line positions of a 40-cell map with count 4 from seed 77.
  const int32_t count = 4, tiles = 40, seed = 77;
  SeedRnd(seed);
  std::vector<int32_t> lines{0};
  while (lines.back() < tiles) {
    // Skips the three draws of each of the count + 1 control points, then reads the line gap.
    for (int i = 0; i < 3 * (count + 1); ++i) RndDraw();
    lines.push_back(lines.back() + 12 + Rand(20, 1));
  }
  ASSERT_GE(lines.size(), 3u);
  const int32_t L1 = lines[1];
  int64_t bandDraws = 0;
  for (size_t r = 1; r < lines.size(); ++r) {
    // A band is the gap to the next line or, for a line past the edge, the columns short of the
    // last one; bands 1 column wide or narrower draw nothing.
    const int32_t n = lines[r] < tiles ? lines[r] - lines[r - 1] : tiles - lines[r - 1] - 1;
    if (n > 1) bandDraws += int64_t(n) * tiles;
  }

  auto one = Layer(tiles);
  one->Perlin(6, count, 50, seed, 1);
  // Each line costs 3 × (count + 1) + 1 draws, plus one draw per cell of its band.
  EXPECT_EQ(DrawsSince(seed), int64_t(lines.size() - 1) * (3 * (count + 1) + 1) + bandDraws);
  // Jitter 1 adds exactly 1 to the straight line across the first band.
  for (int32_t z = 0; z < tiles; ++z) {
    const double h0 = one->land[0][z].height, h1 = one->land[L1][z].height - 1.0;
    for (int32_t x = 1; x <= L1; ++x)
      ASSERT_NEAR(one->land[x][z].height - 1.0, h0 + (h1 - h0) * x / L1, 1e-4) << x << "," << z;
  }
  // Other jitters differ from it in the first band by their offset minus 1.
  struct Case {
    int32_t jitter, lo, hi;
  } cases[] = {{0, 0, 1}, {2, 0, 1}, {5, -1, 3}};
  for (const Case& c : cases) {
    auto t = Layer(tiles);
    t->Perlin(6, count, 50, seed, c.jitter);
    for (int32_t z = 0; z < tiles; ++z) {
      EXPECT_EQ(t->land[0][z].height, one->land[0][z].height);
      for (int32_t x = 1; x <= L1; ++x) {
        const double off = double(t->land[x][z].height) - one->land[x][z].height + 1;
        ASSERT_NEAR(off, std::round(off), 1e-5) << c.jitter;
        ASSERT_GE(std::round(off), c.lo) << c.jitter;
        ASSERT_LE(std::round(off), c.hi) << c.jitter;
      }
    }
  }
}

TEST(TerrainPerlin, NegPercentDecidesSigns) {
  struct Case {
    int32_t negPercent;
    bool negative;
  } cases[] = {{100, true}, {150, true}, {0, false}, {-5, false}};
  // At negPercent 100 or more every control point is negative, and at 0 or less every point is
  // positive. The corner (0, 0) is a control point, so it carries that sign and is never 0.
  for (const Case& c : cases) {
    for (int32_t seed : {1, 2, 3, 50}) {
      auto t = Layer(40);
      t->Perlin(9, 4, c.negPercent, seed, 1);
      EXPECT_EQ(t->land[0][0].height < 0, c.negative) << c.negPercent << " seed " << seed;
      EXPECT_NE(t->land[0][0].height, 0);
    }
  }
}

TEST(TerrainPerlin, SeedsFromClockAndZero) {
  ClockGuard clock(31337);
  auto a = Layer(30), b = Layer(30), c = Layer(30), d = Layer(30);
  // Seed -1 takes the clock, pinned to 31337 here, and seed 0 behaves as 4660; each pair must
  // match cell for cell.
  a->Perlin(8, 3, 50, -1, 0);
  b->Perlin(8, 3, 50, 31337, 0);
  c->Perlin(8, 3, 50, 0, 0);
  d->Perlin(8, 3, 50, 4660, 0);
  for (int32_t x = 0; x < 30; ++x) {
    for (int32_t z = 0; z < 30; ++z) {
      ASSERT_EQ(a->land[x][z].height, b->land[x][z].height);
      ASSERT_EQ(c->land[x][z].height, d->land[x][z].height);
    }
  }
}

TEST(TerrainPerlin, LastLineOneBeforeEdgeKeepsEdgeLine) {
  // Find a seed whose second line lies at x = 18 on a 20-cell map.
  const int32_t count = 2;
  int32_t seed = 1;
  for (;; ++seed) {
    SeedRnd(seed);
    for (int i = 0; i < 3 * (count + 1); ++i) RndDraw();
    // The second line sits at 12 plus the gap draw that follows the first line's 3 × (count + 1)
    // point draws.
    if (12 + Rand(20, 1) == 18) break;
  }
  auto t = Layer(20);
  for (int32_t z = 0; z < 20; ++z) t->land[19][z].height = 42;
  // With a line at 18, the last band is 20 − 18 − 1 = 1 column wide, so no band is filled and
  // column 19, set to 42, must stay untouched.
  t->Perlin(5, count, 50, seed, 0);
  for (int32_t z = 0; z < 20; ++z) EXPECT_EQ(t->land[19][z].height, 42) << z;
}

TEST(TerrainPerlin, ShortCountStaysInTablesAndLeavesLineTail) {
  // count 1 on 200 cells needs 16 lines, beyond what count + 1 entries hold.
  auto t = Layer(200, 3, 5);
  t->Perlin(10, 1, 50, 9, 0);
  EXPECT_EQ(t->land[0][199].height, 5);  // beyond line 0's last control point
}

TEST(TerrainMerge, CasesOfHeights) {
  struct Case {
    float self, other, expect;
    bool takesOther;
  } cases[] = {
      {1, 1, 1, false},    {2, 1, 2, false},      {1, 3, 3, true},  {-6, -2, -4, true},
      {-8, -4, -8, true},  {-10, -5, -11.25f, true}, {-1, 0, 0, true},
  };
  // Each case runs through both Merge and SwapMerge; the table gives the resulting height and
  // whether strata and colour come from other. Direction, red2 and model stay self's in every
  // case.
  for (const Case& c : cases) {
    for (bool swap : {false, true}) {
      auto a = Layer(10, 3, c.self), b = Layer(10, 2, c.other);
      a->SetColor(0.1f, 0.2f, 0.3f);
      b->SetColor(0.4f, 0.5f, 0.6f);
      TTerrainItem& cell = a->land[4][6];
      cell.direction = 0.5f;
      cell.red2 = 0.25f;
      cell.model = 7;
      const TTerrainItem before = cell;
      const TTerrainItem otherBefore = b->land[4][6];
      if (swap)
        a->SwapMerge(b.get());
      else
        a->Merge(b.get());
      EXPECT_EQ(cell.height, c.expect) << c.self << " " << c.other;
      const TTerrainItem& from = c.takesOther ? otherBefore : before;
      EXPECT_EQ(cell.strata, from.strata);
      EXPECT_EQ(cell.red, from.red);
      EXPECT_EQ(cell.blue, from.blue);
      EXPECT_EQ(cell.direction, 0.5f);
      EXPECT_EQ(cell.red2, 0.25f);
      EXPECT_EQ(cell.model, 7);
      const TTerrainItem& o = b->land[4][6];
      // SwapMerge also hands self's old height, strata and green to other, while Merge leaves
      // other as it was.
      if (swap) {
        EXPECT_EQ(o.height, before.height);
        EXPECT_EQ(o.strata, before.strata);
        EXPECT_EQ(o.green, before.green);
      } else {
        EXPECT_EQ(o.height, otherBefore.height);
        EXPECT_EQ(o.strata, otherBefore.strata);
      }
    }
  }
  auto a = Layer(10, 3, 1);
  // Both calls ignore a null other.
  a->Merge(nullptr);
  a->SwapMerge(nullptr);
  EXPECT_EQ(a->land[0][0].height, 1);
}

TEST(TerrainColour, SetColorFactors) {
  struct Case {
    float height;
    double factor;
  } cases[] = {{5, 1},
               {-0.99f, 1},
               {-1, 1 + double(0.1f) * -1},
               {-4, 1 + double(0.1f) * -4},
               {-8, double(0.2f)},
               {-30, double(0.2f)}};
  // Heights of -1 or less scale the colour by 1 + 0.1 × height, floored at 0.2: -4 gives 0.6, and
  // -8 lands on the floor exactly. -0.99 is left alone, and blue 2 shows the colour is not clamped
  // to 1.
  for (const Case& c : cases) {
    auto t = Layer(10, 1, c.height);
    t->SetColor(0.5f, 0.25f, 2);
    const TTerrainItem& cell = t->land[9][9];
    EXPECT_EQ(cell.red, float(0.5 * c.factor)) << c.height;
    EXPECT_EQ(cell.green, float(0.25 * c.factor)) << c.height;
    EXPECT_EQ(cell.blue, float(2 * c.factor)) << c.height;
  }
}

TEST(TerrainColour, DarkenOceansAndHeights) {
  struct Case {
    float waterHeight, height;
    bool oceans;
    double factor;
  } cases[] = {
      {2, 1, true, 1 + double(0.04f) * 1},  // the height itself, not its depth
      {0, -5, true, 1 + double(0.04f) * -5},
      {0, -30, true, double(0.2f)},
      {0, 0, true, 1},
      {2, 3, true, 1},
      {0, 10, false, 1 - double(0.05f) * 10},
      {1, 11, false, 1 - double(0.05f) * 10},
      {0, 30, false, 1 - double(0.05f) * 30},  // negative, no lower bound
      {0, 0, false, 1},
      {0, -2, false, 1},
  };
  // DarkenOceans scales cells below waterHeight by 1 + 0.04 × height, floored at 0.2, so height 1
  // under water at 2 brightens by 1.04. DarkenHeights scales cells above waterHeight by 1 − 0.05 ×
  // (height − waterHeight) with no floor, so height 30 gives −0.5.
  for (const Case& c : cases) {
    auto t = Layer(10, 1, c.height);
    t->SetColor(0.5f, 0.5f, 0.5f);
    t->waterHeight = c.waterHeight;
    const float base = t->land[2][3].red;
    if (c.oceans)
      t->DarkenOceans();
    else
      t->DarkenHeights();
    EXPECT_EQ(t->land[2][3].red, float(base * c.factor)) << c.waterHeight << " " << c.height;
    EXPECT_EQ(t->land[2][3].height, c.height);
  }
}

TEST(TerrainColour, AddFlats) {
  auto t = Layer(10, 1, 1);
  t->SetColor(0.5f, 0.5f, 0.5f);
  t->land[5][5].height = 3;   // steep: mean of (5,5), (5,6), (6,5) differs by 4/3
  t->land[2][2].height = 0;   // at the sea level
  t->land[7][3].height = -2;  // below the sea level
  t->AddFlats(0.2f, 0.5f, 0.9f, 0.25f);
  struct Case {
    int32_t x, z;
    bool flat;
  } cases[] = {{0, 0, true}, {4, 4, true}, {8, 8, true}, {9, 0, false}, {0, 9, false},
               {9, 9, false}, {5, 5, false}, {2, 2, false}, {7, 3, false}, {4, 5, false}};
  // Flat cells lie above height 0 and match their (x, z+1) and (x+1, z) neighbours. (4, 4)
  // qualifies, since both neighbours are 1. (4, 5) fails because its x+1 neighbour is the spike, a
  // mean of 5/3 against 1. The last row and column never qualify.
  for (const Case& c : cases) {
    const TTerrainItem& cell = t->land[c.x][c.z];
    EXPECT_EQ(cell.red == 0.2f && cell.green == 0.5f && cell.blue == 0.9f, c.flat)
        << c.x << "," << c.z;
  }
}

TEST(TerrainChop, FoldsOnlyCellsAboveLevel) {
  auto flat = Layer(10, 1, 5);
  SeedRnd(11);
  // No cell is above 5, so nothing is drawn and nothing changes.
  flat->Chop(5);
  EXPECT_EQ(DrawsSince(11), 0);
  EXPECT_EQ(flat->land[3][3].height, 5);

  auto t = Layer(10, 1, 0);
  t->land[1][0].height = 30;  // z outer: (1, 0) draws before (0, 1)
  t->land[0][1].height = 40;
  SeedRnd(11);
  t->Chop(25);
  EXPECT_EQ(DrawsSince(11), 2);
  SeedRnd(11);
  const double d1 = RndDraw(), d2 = RndDraw();
  // Each cell above the level falls to level − 0.3 × excess × draw: first (1, 0) with excess 5,
  // then (0, 1) with excess 15.
  EXPECT_EQ(t->land[1][0].height, float(25 - double(0.3f) * 5 * d1));
  EXPECT_EQ(t->land[0][1].height, float(25 - double(0.3f) * 15 * d2));
  EXPECT_EQ(t->land[5][5].height, 0);
}

TEST(TerrainNoise, AddsOneDrawPerCellInRowOrder) {
  auto t = Layer(10, 1, 1);
  SeedRnd(5);
  t->NoiseAdd(2);
  // One draw per cell over the 10 × 10 square, added times the amount; x runs inner, so (1, 0)
  // takes the second draw.
  EXPECT_EQ(DrawsSince(5), 100);
  SeedRnd(5);
  const double d1 = RndDraw(), d2 = RndDraw();
  EXPECT_EQ(t->land[0][0].height, float(1 + 2 * d1));
  EXPECT_EQ(t->land[1][0].height, float(1 + 2 * d2));
}

TEST(TerrainSmooth, SevenPointPassInPlaceWithWrap) {
  struct Case {
    float amount;
    int32_t spikeX, spikeZ, x, z;
    double expect;
  } cases[] = {
      {0, 5, 5, 5, 5, 7},        // unchanged
      {1, 5, 5, 4, 4, 1},        // sees the spike at (5, 5) through (x+1, z+1)
      {1, 5, 5, 5, 4, 8.0 / 7},  // and the new value of (4, 4)
      {1, 5, 5, 6, 4, 8.0 / 49}, // carries along x through the pass
      {0.5f, 5, 5, 4, 4, 0.5},   // blended
      {1, 9, 0, 0, 0, 1},        // (9, 0) is the x - 1 neighbour of (0, 0)
      {1, 0, 9, 0, 0, 1},        // (0, 9) is the z - 1 neighbour of (0, 0)
  };
  for (const Case& c : cases) {
    auto t = Layer(10, 1, 0);
    t->land[c.spikeX][c.spikeZ].height = 7;
    // Cells change in place, so later cells read earlier results: (5, 4) sees the new 1 at (4, 4)
    // plus the spike, (1 + 7) / 7, and (6, 4) then gets 8/7 ÷ 7. Neighbours wrap with period 10
    // here.
    t->smooth(c.amount);
    EXPECT_NEAR(t->land[c.x][c.z].height, c.expect, 1e-6) << c.amount << " " << c.x << "," << c.z;
  }
  // A flat 3 stays 3 everywhere, the wrapped corner (9, 9) included.
  auto t = Layer(10, 1, 3);
  t->smooth(1);
  EXPECT_EQ(t->land[9][9].height, 3);
}

TEST(TerrainSculpt, Cases) {
  struct Case {
    const char* what;
    float strata;
    int32_t x, target, z, radius;
    float strength, floor;
    float centre;         // height of the centre afterwards
    float cornerTint;     // red2 of cell (x + 1, z + 1) afterwards
  } cases[] = {
      {"pull limited to 2", 1, 5, 100, 5, 1, 1, -100, 2, float(-(double(0.01f) + double(0.02f)))},
      {"floor of other", 1, 5, -100, 5, 1, 1, 100, 2, float(-(double(0.01f) + double(0.02f)))},
      {"detail strata halves t0", 2, 5, 100, 5, 1, 1, -100, 2,
       float(-(double(0.01f) + double(0.02f) * 0.5))},
      {"base strata untouched", 3, 5, 100, 5, 1, 1, -100, 0, 0},
      {"radius 0 untouched", 1, 5, 100, 5, 0, 1, -100, 0, 0},
  };
  for (const Case& c : cases) {
    auto t = Layer(10, c.strata, 0);
    auto other = Layer(10, 1, c.floor);
    // The centre moves at most 2 per call: by 2 toward target 100, and also by 2 upward when the
    // other layer's floor of 100 is above it. Strata 2 halves the second tint term, strata 3 and
    // radius 0 change nothing, and the cell two away lies outside radius 1.
    t->Sculpt(c.x, c.target, c.z, c.radius, c.strength, *other);
    EXPECT_EQ(t->land[c.x][c.z].height, c.centre) << c.what;
    EXPECT_EQ(t->land[c.x + 1][c.z + 1].red2, c.cornerTint) << c.what;
    EXPECT_EQ(t->land[c.x + 2][c.z].height, 0) << c.what;
  }
  // Centre tint step 0.01; a weak pull moves by the blended average.
  auto t = Layer(10, 1, 0);
  auto other = Layer(10, 1, -100);
  // With strength 0.5 toward 1, the centre's neighbour (4, 4) moves by 0.5 × 0.5 / 7 and the
  // centre tint drops by 0.01.
  t->Sculpt(5, 1, 5, 1, 0.5f, *other);
  EXPECT_EQ(t->land[4][4].height, float(0.5 * 0.5 / 7));
  EXPECT_EQ(t->land[5][5].red2, float(0 - double(0.01f)));
  // Off the map: nothing.
  for (int32_t x : {-1, 10}) {
    // An x or z of -1 or maxTiles is off the map and leaves every cell at 0.
    auto u = Layer(10, 1, 0);
    u->Sculpt(x, 100, 5, 1, 1, *other);
    u->Sculpt(5, 100, x, 1, 1, *other);
    for (int32_t i = 0; i < 10; ++i)
      for (int32_t j = 0; j < 10; ++j) ASSERT_EQ(u->land[i][j].height, 0);
  }
  // Wrap with period maxTiles - 1: around (0, 0) the patch reaches 8, not 9.
  auto w = Layer(10, 1, 0);
  w->Sculpt(0, 100, 0, 1, 1, *other);
  EXPECT_EQ(w->land[8][8].height, 2);
  EXPECT_EQ(w->land[9][9].height, 0);
  EXPECT_EQ(w->land[1][1].height, 2);
}

TEST(TerrainWater, InitWaterDrawsThreePerCell) {
  struct Case {
    float level, range;
  } cases[] = {{1, 0.2f}, {0, 0.2f}, {-3, 1.5f}};
  for (const Case& c : cases) {
    TTerrain t;
    t.Init(0, 64);
    SeedRnd(21);
    // Three draws per cell over the whole 64 × 64 block, whatever maxTiles is: speed d1 × 0.5
    // raised to at least 0.1, a negative sign when d2 ≤ 0.5, and height level + range × d3.
    t.InitWater(c.level, c.range);
    EXPECT_EQ(DrawsSince(21), 64 * 64 * 3);
    EXPECT_EQ(t.isWater, 1);
    EXPECT_EQ(t.waterHeight, c.level);
    // min_height and max_height lie range below and above the level.
    EXPECT_EQ(t.min_height, float(double(c.level) - c.range));
    EXPECT_EQ(t.max_height, float(double(c.level) + c.range));
    SeedRnd(21);
    const double d1 = RndDraw(), d2 = RndDraw(), d3 = RndDraw();
    float speed = float(d1 * 0.5);
    if (speed < 0.1f) speed = 0.1f;
    EXPECT_EQ(t.land[0][0].direction, d2 <= 0.5 ? -speed : speed);
    EXPECT_EQ(t.land[0][0].height, float(c.level + double(c.range) * d3));
    for (int32_t x = 0; x < 64; ++x) {
      for (int32_t z = 0; z < 64; ++z) {
        const TTerrainItem& cell = t.land[x][z];
        ASSERT_GE(std::fabs(cell.direction), 0.1f);
        ASSERT_LT(std::fabs(cell.direction), 0.5f);
        ASSERT_GE(cell.height, c.level);
        ASSERT_LT(cell.height, c.level + c.range);
      }
    }
  }
  // Independent of maxTiles: a small layer fills the whole 64 x 64 block.
  TTerrain small;
  // maxTiles 10 here, yet the corner (63, 63) still gets a direction.
  small.Init(0, 10);
  small.InitWater(0, 0.2f);
  EXPECT_NE(small.land[63][63].direction, 0);
}

TEST(TerrainWater, UpdateMovesBouncesAndTints) {
  struct Case {
    float height, direction, dt, expectHeight, expectDirection;
  } cases[] = {
      {0.45f, 0.1f, 1, 0.5f, -0.1f},    // clamped to the bound, reversed
      {-0.45f, -0.1f, 1, -0.5f, 0.1f},  // lower bound
      {0.1f, 0.2f, 0.02f, float(double(0.1f) + double(0.2f) * double(0.02f)), 0.2f},
      {0.5f, 0, 1, 0.5f, 0},            // on the bound, not beyond
  };
  auto ground = Layer(64, 3, 5);
  ground->land[1][1].height = -10;
  for (const Case& c : cases) {
    TTerrain w;
    w.Init(0, 64);
    w.InitWater(0, 0.5f);
    w.land[0][0].height = c.height;
    w.land[0][0].direction = c.direction;
    SeedRnd(3);
    // Water moves by direction × dt. Past min or max it is clamped and the direction reversed, so
    // 0.45 + 0.1 = 0.55 becomes 0.5 with direction −0.1; a height exactly on the bound is kept. No
    // draws are taken.
    w.update(c.dt, *ground);
    EXPECT_EQ(DrawsSince(3), 0);
    EXPECT_EQ(w.land[0][0].height, c.expectHeight) << c.height;
    EXPECT_EQ(w.land[0][0].direction, c.expectDirection) << c.height;
    // Tints follow the ground cell at the same place, 0.01 per unit: ground height 5 at (0, 0)
    // sets red2, and −10 at (1, 1) sets blue2.
    EXPECT_EQ(w.land[0][0].red2, float(5 * double(0.01f)));
    EXPECT_EQ(w.land[1][1].blue2, float(-10 * double(0.01f)));
  }
  // A land layer only decays its tints.
  auto land = Layer(64, 1, 2);
  land->land[3][3].green2 = 1;
  land->land[3][3].direction = 1;
  // A layer that is not water ignores direction, and its green2 of 1 decays to 0.3 after dt 1.
  land->update(1, *ground);
  EXPECT_EQ(land->land[3][3].green2, 0.3f);
  EXPECT_EQ(land->land[3][3].height, 2);
}

TEST(TerrainCopy, DirectionAndHeight) {
  auto t = Layer(10, 1, 4);
  t->HeightToDirection();
  EXPECT_EQ(t->land[9][9].direction, 4);
  t->land[2][2].direction = -1;
  t->DirectionToHeight();
  EXPECT_EQ(t->land[2][2].height, -1);
  // The copies cover the used square only, so (10, 10), outside it, keeps direction 0.
  EXPECT_EQ(t->land[10][10].direction, 0);
}

TEST(TerrainPerlin, WildArgumentsStayDefined) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float maxHeight;
    int32_t count, jitter;
  } cases[] = {{3e9f, 3, 0}, {-3e9f, 3, 1}, {kNaN, 3, 0}, {5, -4, 0},
               {5, 0, INT32_MIN}, {5, 2, INT32_MAX}};
  for (const Case& c : cases) {
    auto t = Layer(30);
    t->Perlin(c.maxHeight, c.count, 50, 3, c.jitter);
    // Huge, negative and NaN heights, a negative count and extreme jitters must still leave a
    // number at (0, 0).
    EXPECT_FALSE(std::isnan(t->land[0][0].height)) << c.maxHeight;
  }
}
