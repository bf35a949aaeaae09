/*
 * Shapes and colours a square grid of terrain cells (land[x][z], used up to maxTiles on each side)
 * with seeded random passes. Init resets the square; Perlin raises heights along random control
 * lines; NoiseAdd, Chop, smooth and Sculpt reshape them; Merge and SwapMerge combine two terrains
 * cell by cell. The colour passes (SetColor, DarkenOceans, DarkenHeights, AddFlats) read heights
 * when they are called, so shaping done later does not recolour. For water, InitWater gives a 64
 * by 64 block random heights and vertical speeds, and update moves them between min_height and
 * max_height, while the red2/green2/blue2 tints that Sculpt lowers decay on each call.
 */
#include "mglterrain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime.h"

void InitMGLTerrainUnit() {
  static bool done = false;
  if (done) return;
  done = true;
}

namespace {

// The water block that InitWater and update work on.
constexpr int32_t kWaterBlock = 64;

// Decimal constants are single-precision values, used in double arithmetic.
constexpr double F(float v) { return static_cast<double>(v); }

}  // namespace

int32_t TTerrain::Init(float strata, int32_t tiles) {
  // maxTiles is clamped to between 10 and kSide-1 (5 becomes 10); only that square is reset.
  // Colours, direction and the tints keep their old values.
  maxTiles = tiles;
  if (maxTiles < 10) maxTiles = 10;
  if (maxTiles >= TTerrainGrid::kSide) maxTiles = TTerrainGrid::kSide - 1;
  for (int32_t x = 0; x < maxTiles; ++x) {
    for (int32_t z = 0; z < maxTiles; ++z) {
      TTerrainItem& c = land[x][z];
      c.height = 0;
      c.strata = strata;
      c.model = -1;
    }
  }
  isWater = 0;
  return 0;
}

int32_t TTerrain::InitWater(float level, float range) {
  // Speed is half of d1 but at least 0.1 (d1 = 0.1 gives 0.05, which becomes 0.1); d2 picks the
  // sign. min_height and max_height bound the motion in update.
  isWater = 1;
  waterHeight = level;
  min_height = static_cast<float>(F(level) - range);
  max_height = static_cast<float>(F(level) + range);
  for (int32_t x = 0; x < kWaterBlock; ++x) {
    for (int32_t z = 0; z < kWaterBlock; ++z) {
      const double d1 = RndDraw();
      const double d2 = RndDraw();
      const double d3 = RndDraw();
      float speed = static_cast<float>(d1 * F(0.5f));
      if (speed < 0.1f) speed = 0.1f;
      TTerrainItem& c = land[x][z];
      c.direction = d2 <= F(0.5f) ? -speed : speed;
      c.height = static_cast<float>(F(level) + F(range) * d3);
    }
  }
  return 0;
}

namespace {

// Merged height of a cell whose other height b beats this height a.
float MergedHeight(float a, float b) {
  // A non-negative winner is used as it is. A negative one is blended toward a by f = -b/4: a =
  // -6, b = -2 gives f = 0.5 and a height of -4.
  if (b >= 0) return b;
  const double f = -F(b) * 0.25;
  return static_cast<float>((1 - f) * b + f * a);
}

void TakeCell(TTerrainItem& to, const TTerrainItem& from, float height) {
  // Only height, colour and strata are taken; direction, model and the tints of the destination
  // stay.
  to.height = height;
  to.red = from.red;
  to.green = from.green;
  to.blue = from.blue;
  to.strata = from.strata;
}

}  // namespace

// Where other stands higher, this cell takes other's colour, strata and merged height; other is
// never written, and a null other does nothing.
int32_t TTerrain::Merge(TTerrain* other) {
  if (!other) return 0;
  for (int32_t z = 0; z < maxTiles; ++z) {
    for (int32_t x = 0; x < maxTiles; ++x) {
      TTerrainItem& c = land[x][z];
      const TTerrainItem& o = other->land[x][z];
      if (o.height > c.height) TakeCell(c, o, MergedHeight(c.height, o.height));
    }
  }
  return 0;
}

int32_t TTerrain::SwapMerge(TTerrain* other) {
  if (!other) return 0;
  for (int32_t z = 0; z < maxTiles; ++z) {
    for (int32_t x = 0; x < maxTiles; ++x) {
      TTerrainItem& c = land[x][z];
      TTerrainItem& o = other->land[x][z];
      // The copy is needed because c may be overwritten before other receives this cell's previous
      // height, colour and strata.
      const TTerrainItem before = c;
      if (o.height > c.height) TakeCell(c, o, MergedHeight(c.height, o.height));
      TakeCell(o, before, before.height);
    }
  }
  return 0;
}

namespace {

void ScaleColour(TTerrainItem& c, double factor) {
  c.red = static_cast<float>(c.red * factor);
  c.green = static_cast<float>(c.green * factor);
  c.blue = static_cast<float>(c.blue * factor);
}

}  // namespace

int32_t TTerrain::SetColor(float r, float g, float b) {
  for (int32_t x = 0; x < maxTiles; ++x) {
    for (int32_t z = 0; z < maxTiles; ++z) {
      TTerrainItem& c = land[x][z];
      double factor = 1;
      // Cells above -1 get the plain colour; lower ones are dimmed by 1 + 0.1h, floored at 0.2: h
      // = -3 gives 0.7, and h = -10 gives 0, which is raised to 0.2.
      if (!(c.height > -1)) {
        factor = 1 + F(0.1f) * c.height;
        if (factor < F(0.2f)) factor = F(0.2f);
      }
      c.red = static_cast<float>(r * factor);
      c.green = static_cast<float>(g * factor);
      c.blue = static_cast<float>(b * factor);
    }
  }
  return 0;
}

int32_t TTerrain::DarkenOceans() {
  for (int32_t x = 0; x < maxTiles; ++x) {
    for (int32_t z = 0; z < maxTiles; ++z) {
      TTerrainItem& c = land[x][z];
      if (!(c.height < waterHeight)) continue;
      // This multiplies the existing colour, so repeated calls compound: h = -5 gives 0.8, and a
      // positive height still under waterHeight (h = 5) gives 1.2.
      double factor = 1 + F(0.04f) * c.height;
      if (factor < F(0.2f)) factor = F(0.2f);
      ScaleColour(c, factor);
    }
  }
  return 0;
}

int32_t TTerrain::DarkenHeights() {
  for (int32_t x = 0; x < maxTiles; ++x) {
    for (int32_t z = 0; z < maxTiles; ++z) {
      TTerrainItem& c = land[x][z];
      if (!(c.height > waterHeight)) continue;
      // A cell 4 above waterHeight is scaled by 0.8.
      ScaleColour(c, 1 - F(0.05f) * (F(c.height) - waterHeight));
    }
  }
  return 0;
}

int32_t TTerrain::AddFlats(float r, float g, float b, float tolerance) {
  // The loops stop one short so that x+1 and z+1 stay in the square; the last row and column never
  // get the flat colour. Heights 10, 10.3 and 10.6 give a mean of 10.3, which is 0.3 from the
  // cell, so a tolerance of 0.5 marks it flat.
  for (int32_t x = 0; x < maxTiles - 1; ++x) {
    for (int32_t z = 0; z < maxTiles - 1; ++z) {
      TTerrainItem& c = land[x][z];
      if (!(c.height > waterHeight)) continue;
      const double mean = (F(c.height) + land[x][z + 1].height + land[x + 1][z].height) / 3;
      if (std::fabs(mean - c.height) < tolerance) {
        c.red = r;
        c.green = g;
        c.blue = b;
      }
    }
  }
  return 0;
}

int32_t TTerrain::Chop(float level) {
  for (int32_t z = 0; z < maxTiles; ++z) {
    for (int32_t x = 0; x < maxTiles; ++x) {
      TTerrainItem& c = land[x][z];
      if (!(c.height > level)) continue;
      const double d = RndDraw();
      // A cell above level drops below it by up to 0.3 of its excess: h = 20, level = 10, d = 0.5
      // gives 8.5.
      c.height = static_cast<float>(level - F(0.3f) * (F(c.height) - level) * d);
    }
  }
  return 0;
}

int32_t TTerrain::Perlin(float maxHeight, int32_t count, int32_t negPercent, int32_t seed,
                         int32_t jitter) {
  // A seed of -1 takes the clock, so each run differs; any other seed repeats the same terrain.
  // The line pass fills whole x columns along z, and the band pass then fills the columns between
  // them.
  SeedRnd(seed == -1 ? MilliSecs() : seed);
  // Kept above INT32_MIN so that a negated magnitude stays in range.
  const int32_t H = std::max(TruncToInt(maxHeight), -INT32_MAX);
  const int32_t half = TruncToInt(jitter * 0.5);
  const size_t points = count >= 0 ? static_cast<size_t>(count) + 1 : 0;
  std::vector<int32_t> value(points), position(points);
  // Line positions L0..Lm; grows as lines are placed, so any count fits.
  std::vector<int32_t> lines{0};
  const int32_t last = maxTiles - 1;

  // Line pass: control points along z on each line, joined by straight lines.
  int32_t x = 0;
  do {
    int64_t z = 0;
    for (size_t k = 0; k < points; ++k) {
      const int32_t d = Rand(100, 1);
      // A draw above negPercent makes a positive point, so a larger negPercent gives more negative
      // points.
      value[k] = d > negPercent ? Rand(H, 1) : -Rand(H, 1);
      // A position past the grid is clamped to maxTiles here and handled in the next loop.
      position[k] = z < maxTiles ? static_cast<int32_t>(z) : maxTiles;
      z += 12 + Rand(20, 1);
    }
    TTerrainItem* line = land[x];
    for (size_t k = 0; k < points; ++k) {
      if (position[k] < maxTiles) {
        line[position[k]].height = static_cast<float>(value[k]);
      } else {
        // Every point beyond the grid lands on the last cell with value[0], so each line ends at
        // its first cell's height; later such points have n = 0 and are skipped.
        position[k] = last;
        line[last].height = static_cast<float>(value[0]);
      }
      if (k == 0) continue;
      const int32_t from = position[k - 1];
      const int32_t n = position[k] - from;
      // For n of at least 2, cells are stepped linearly: heights 0 at z = 0 and 30 at z = 15 give
      // a step of 2, so 2, 4, ..., 30.
      if (n <= 1) continue;
      const float step = static_cast<float>((F(line[position[k]].height) - line[from].height) / n);
      float running = line[from].height;
      for (int32_t s = 1; s <= n; ++s) {
        running += step;
        line[from + s].height = running;
      }
    }
    x += 12 + Rand(20, 1);
    // The line at or past maxTiles is still recorded; the band pass turns it into 0.
    lines.push_back(x);
  } while (x < maxTiles);

  // Band pass: join the lines across x, with a random offset per cell.
  const size_t m = lines.size() - 1;
  for (size_t r = 1; r <= m; ++r) {
    // The final line becomes column 0, and n wraps: from = 40 with maxTiles = 64 gives n = 64 - 40
    // - 1 = 23, filling cells 41 to 63 toward column 0's heights.
    if (lines[r] >= maxTiles) lines[r] = 0;
    const int32_t from = lines[r - 1];
    int32_t n = lines[r] - from;
    if (n < 0) n = maxTiles + n - 1;
    for (int32_t z = 0; z < maxTiles; ++z) {
      if (n <= 1) continue;
      const float step =
          static_cast<float>((F(land[lines[r]][z].height) - land[from][z].height) / n);
      float running = land[from][z].height;
      for (int32_t s = 1; s <= n; ++s) {
        running += step;
        // The offset is added only to the written cell, not to running, so the noise does not
        // build up along the band.
        const double offset = static_cast<double>(Rand(jitter, 1)) - half;
        land[from + s][z].height = static_cast<float>(F(running) + offset);
      }
    }
  }
  return 0;
}

int32_t TTerrain::NoiseAdd(float amount) {
  for (int32_t z = 0; z < maxTiles; ++z) {
    for (int32_t x = 0; x < maxTiles; ++x) {
      TTerrainItem& c = land[x][z];
      c.height = static_cast<float>(c.height + F(amount) * RndDraw());
    }
  }
  return 0;
}

int32_t TTerrain::Sculpt(int32_t x, int32_t target, int32_t z, int32_t radius, float strength,
                         TTerrain& other) {
  // A centre outside the square, or a radius below 1, does nothing; centres with strata above 2
  // are left alone, and strata exactly 2 halves t0.
  if (radius < 1 || x < 0 || z < 0 || x >= maxTiles || z >= maxTiles) return 0;
  const TTerrainItem& centreCell = land[x][z];
  if (centreCell.strata > 2) return 0;
  const int32_t M = maxTiles - 1;
  const double keep = 1 - F(strength);
  double t0 = 0.5 + F(strength) * 0.5;
  if (centreCell.strata == 2) t0 *= 0.5;
  if (t0 > 1) t0 = 1;
  // Wraps modulo M = maxTiles-1 with a non-negative result (M = 63: -2 gives 61, 64 gives 1), so
  // the +1 neighbours reach at most M and stay inside the square.
  auto wrap = [M](int64_t v) {
    int64_t w = v % M;
    if (w < 0) w += M;
    return static_cast<int32_t>(w);
  };
  for (int64_t v = static_cast<int64_t>(z) - radius; v <= static_cast<int64_t>(z) + radius; ++v) {
    for (int64_t u = static_cast<int64_t>(x) - radius; u <= static_cast<int64_t>(x) + radius;
         ++u) {
      const int32_t c = wrap(v), r = wrap(u);
      const int32_t cm = c == 0 ? M - 1 : c - 1, cp = c + 1;
      const int32_t rm = r == 0 ? M - 1 : r - 1, rp = r + 1;
      TTerrainItem& cell = land[r][c];
      const double h = cell.height;
      const double floor = other.land[r][c].height;
      // The cell is pulled toward target by strength, but not below other's height at that cell,
      // then averaged with six neighbours; the change is limited to 2 per call, so 10 heading for
      // 15 becomes 12.
      const double pulled = h * keep + static_cast<double>(target) * strength;
      const double centre = pulled > floor ? pulled : floor;
      const double sum = centre + land[rm][c].height + land[rp][c].height + land[r][cm].height +
                         land[r][cp].height + land[rp][cm].height + land[rp][cp].height;
      double next = F(strength) * sum / 7 + keep * h;
      if (next < h - 2) next = h - 2;
      if (next > h + 2) next = h + 2;
      cell.height = static_cast<float>(next);
      const double dist = static_cast<double>(std::llabs(u - x) + std::llabs(v - z));
      // The tint drop grows with Manhattan distance: strength 1 gives t0 = 1, and radius 4 with
      // dist 4 gives k = 0.02.
      const double k = F(0.01f) + F(0.02f) * t0 * (dist * 0.5 / radius);
      cell.red2 = static_cast<float>(cell.red2 - k);
      cell.green2 = static_cast<float>(cell.green2 - k);
      cell.blue2 = static_cast<float>(cell.blue2 - k);
    }
  }
  return 0;
}

int32_t TTerrain::smooth(float amount) {
  // Edges wrap both ways. The scan is in place, so later cells read neighbours that are already
  // smoothed. The seven cells are the cell, its four side neighbours and the two diagonals on the
  // x+1 side; amount 1 gives their plain average and 0 changes nothing.
  const int32_t T = maxTiles;
  for (int32_t z = 0; z < T; ++z) {
    const int32_t zm = z == 0 ? T - 1 : z - 1, zp = z == T - 1 ? 0 : z + 1;
    for (int32_t x = 0; x < T; ++x) {
      const int32_t xm = x == 0 ? T - 1 : x - 1, xp = x == T - 1 ? 0 : x + 1;
      const double h = land[x][z].height;
      const double sum = h + land[xm][z].height + land[xp][z].height + land[x][zm].height +
                         land[x][zp].height + land[xp][zm].height + land[xp][zp].height;
      land[x][z].height = static_cast<float>(F(amount) * sum / 7 + (1 - F(amount)) * h);
    }
  }
  return 0;
}

int32_t TTerrain::DirectionToHeight() {
  for (int32_t x = 0; x < maxTiles; ++x)
    for (int32_t z = 0; z < maxTiles; ++z) land[x][z].height = land[x][z].direction;
  return 0;
}

int32_t TTerrain::HeightToDirection() {
  for (int32_t x = 0; x < maxTiles; ++x)
    for (int32_t z = 0; z < maxTiles; ++z) land[x][z].direction = land[x][z].height;
  return 0;
}

int32_t TTerrain::update(float dt, const TTerrain& ground) {
  for (int32_t x = 0; x < maxTiles; ++x) {
    for (int32_t z = 0; z < maxTiles; ++z) {
      TTerrainItem& c = land[x][z];
      // Tints of the whole square fall to 30% on each call whatever dt is (0.1 becomes 0.03).
      c.red2 = static_cast<float>(c.red2 * F(0.3f));
      c.green2 = static_cast<float>(c.green2 * F(0.3f));
      c.blue2 = static_cast<float>(c.blue2 * F(0.3f));
    }
  }
  if (isWater == 0) return 0;
  for (int32_t x = 0; x < kWaterBlock; ++x) {
    for (int32_t z = 0; z < kWaterBlock; ++z) {
      TTerrainItem& c = land[x][z];
      const double g = ground.land[x][z].height;
      // A cell that moves past a bound is clamped to it and its direction is reversed; its tint is
      // then replaced by (ground - waterHeight) * 0.01, so ground 20 below water gives -0.2.
      c.height = static_cast<float>(c.height + F(c.direction) * dt);
      if (c.height > max_height) {
        c.height = max_height;
        c.direction = -c.direction;
      } else if (c.height < min_height) {
        c.height = min_height;
        c.direction = -c.direction;
      }
      const float tint = static_cast<float>((g - waterHeight) * F(0.01f));
      c.red2 = c.green2 = c.blue2 = tint;
    }
  }
  return 0;
}
