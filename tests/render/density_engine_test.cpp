// The density engine: the same grid on any number of threads, every landing counted once,
// points off the grid dropped, cancellation, saturating counts and refused jobs.
#include "render/engine/density_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "render/engine/density_tiles.h"

namespace {

// A map that sends every point to (x, y): its pixel takes every move made with it.
DensityMap constant_map(double x, double y, uint8_t color, uint32_t threshold = 0) {
  return {0, 0, 0, 0, x, y, threshold, color};
}

// The Sierpinski triangle filling a size x size grid, all of it inside.
std::vector<DensityMap> triangle_maps(double size) {
  const double h = size / 2;
  return {{0.5, 0, 0, 0.5, 0, 0, 1431655765u, 0},
          {0.5, 0, 0, 0.5, h, 0, 2863311530u, 128},
          {0.5, 0, 0, 0.5, 0, h, 0, 255}};
}

// Twelve maps: the many-maps way of choosing one, with thresholds of every spacing. Map k turns
// by k / 2 radians about its fixed point, on a circle round the middle of a 200 x 160 grid.
std::vector<DensityMap> twelve_maps() {
  std::vector<DensityMap> maps;
  uint32_t threshold = 0;
  for (int k = 0; k < 12; ++k) {
    threshold += static_cast<uint32_t>(100'000'000 + 20'000'000 * k);
    const double turn = 0.5 * k, a = 0.4 * std::cos(turn), c = 0.4 * std::sin(turn);
    const double x = 100 + 40 * std::cos(turn), y = 80 + 40 * std::sin(turn);
    maps.push_back({a, -c, c, a, x - (a * x - c * y), y - (c * x + a * y), threshold,
                    static_cast<uint8_t>(20 * k)});
  }
  return maps;
}

uint64_t total_hits(const DensityGrid& grid) {
  uint64_t total = 0;
  for (size_t at = 0; at < grid.cells.size(); ++at) total += grid.pixel(at).count;
  return total;
}

uint32_t largest_count(const DensityGrid& grid) {
  uint32_t largest = 0;
  for (size_t at = 0; at < grid.cells.size(); ++at) {
    largest = std::max(largest, grid.pixel(at).count);
  }
  return largest;
}

DensityGrid run(const DensityJob& job) {
  DensityGrid grid;
  EXPECT_TRUE(run_density(job, grid));
  return grid;
}

TEST(DensityEngine, GivesTheSameGridOnAnyNumberOfThreads) {
  DensityJob tree;  // several chunks, the last one short of a whole step of the streams
  tree.maps = triangle_maps(200);
  tree.maps[1].a = 0.45;
  tree.width = 200;
  tree.height = 150;
  tree.points = 3 * (uint64_t{1} << 20) + 12345;
  tree.seed = 42;
  DensityJob many = tree;
  many.maps = twelve_maps();
  many.width = 200;
  many.height = 160;
  DensityJob wide = tree;  // tiles whose queues fill up several times
  wide.maps = triangle_maps(1000);
  wide.width = 1000;
  wide.height = 1000;
  DensityJob short_wide = wide;  // one chunk: a lone walker, and more threads to finish
  short_wide.points = 500'000;
  for (DensityJob job : {tree, many, wide, short_wide}) {
    job.threads = 1;
    const DensityGrid one = run(job);
    EXPECT_GT(total_hits(one), job.points / 2);
    job.caller_thread_only = true;
    const DensityGrid alone = run(job);
    EXPECT_EQ(alone.cells, one.cells) << "on the caller's thread";
    EXPECT_EQ(alone.many, one.many) << "on the caller's thread";
    job.caller_thread_only = false;
    for (const unsigned threads : {3u, 8u}) {
      job.threads = threads;
      const DensityGrid more = run(job);
      EXPECT_EQ(more.cells, one.cells) << threads << " threads";
      EXPECT_EQ(more.many, one.many) << threads << " threads";
      EXPECT_EQ(more.many_first, one.many_first) << threads << " threads";
      EXPECT_EQ(more.largest, one.largest) << threads << " threads";
    }
  }
}

TEST(DensityEngine, CountsEveryPointThatLandsInside) {
  // One tile; several, whose queues fill up. One thread counts its queues itself.
  for (const uint32_t size : {64u, 1000u}) {
    for (const unsigned threads : {1u, 4u}) {
      DensityJob job;
      job.maps = triangle_maps(size);
      job.width = size;
      job.height = size;
      job.points = size == 64 ? 1'000'003 : 4'000'003;
      job.threads = threads;
      const DensityGrid grid = run(job);
      EXPECT_EQ(grid.width, size);
      EXPECT_EQ(grid.height, size);
      EXPECT_EQ(total_hits(grid), job.points) << size << ", " << threads;
      EXPECT_EQ(grid.largest, largest_count(grid)) << size << ", " << threads;
      EXPECT_EQ(grid.pixel(size_t{size} * size - 1).count, 0u);  // the corner left empty
    }
  }
}

TEST(DensityEngine, CountsHitsInPixelsDropsTheRest) {
  struct Case {
    double x, y;
    int pixel;  // -1: off the 4 x 3 grid
  };
  const Case cases[] = {
      {0, 0, 0},          {3.999, 2.999, 11}, {1.5, 2, 9},    {4, 0, -1},
      {0, 3, -1},         {-0.001, 1, -1},    {1, -1e-6, -1}, {1e30, 1, -1},
      {-1e30, -1e30, -1}, {1e300, 1, -1},     {1, -1e300, -1}};  // past a float's range
  for (const Case& c : cases) {
    DensityJob job;
    job.maps = {constant_map(c.x, c.y, 200)};
    job.width = 4;
    job.height = 3;
    job.points = 5000;
    const DensityGrid grid = run(job);
    for (int p = 0; p < 12; ++p) {
      const uint32_t expected = p == c.pixel ? 5000u : 0u;
      const DensityPixel pixel = grid.pixel(static_cast<size_t>(p));
      EXPECT_EQ(pixel.count, expected) << c.x << ", " << c.y << " pixel " << p;
      EXPECT_EQ(pixel.color_sum, uint64_t{expected} * 200) << c.x << ", " << c.y;
    }
  }
}

TEST(DensityEngine, BlendsTheColourOfEachMoveIntoTheStream) {
  // Half the moves land in pixel 0 with colour 255, half off the grid with colour 0; a stream's
  // colour is then (c + 255 + 1) / 2 after a move that lands, whatever came before, from 128 up.
  DensityJob job;
  job.maps = {constant_map(0.5, 0.5, 255, 1u << 31), constant_map(-9, 0, 0)};
  job.width = 2;
  job.height = 1;
  job.points = 100'000;
  const DensityGrid grid = run(job);
  const DensityPixel lit = grid.pixel(0);
  EXPECT_GT(lit.count, 45'000u);
  EXPECT_LT(lit.count, 55'000u);
  EXPECT_EQ(grid.pixel(1).count, 0u);
  EXPECT_GE(lit.color_sum, uint64_t{lit.count} * 128);
  EXPECT_LE(lit.color_sum, uint64_t{lit.count} * 255);
}

TEST(DensityEngine, KeepsCountingAPixelPastItsCompactCell) {
  DensityJob job;  // far more hits in one pixel than a cell holds before it is banked
  job.maps = {constant_map(0.5, 0.5, 200)};
  job.width = 1;
  job.height = 1;
  job.points = 3'000'017;
  job.threads = 4;
  const DensityGrid grid = run(job);
  EXPECT_EQ(grid.pixel(0), (DensityPixel{static_cast<uint32_t>(job.points), job.points * 200}));
  EXPECT_EQ(grid.largest, job.points);
}

TEST(DensityEngine, GridOfCountsGivesEachPixelBack) {
  // Four tiles of pixels: few hits, many, a saturated count; the third tile empty.
  constexpr size_t tile = density::tile_pixels;
  const uint32_t width = 1024, height = static_cast<uint32_t>(4 * tile / width);
  std::vector<uint32_t> counts(size_t{width} * height, 0);
  std::vector<uint64_t> sums(counts.size(), 0);
  const struct {
    size_t at;
    uint32_t count;
    uint64_t sum;
  } lit[] = {{0, 1, 255},
             {7, 4095, 4095 * 255},
             {8, 4096, 4096 * 3},
             {9, 2, 0},
             {tile + 4464, 100'000, 7},
             {4 * tile - 1, UINT32_MAX, 1ull << 40},
             {4 * tile - 2, 3, 600}};
  for (const auto& p : lit) {
    counts[p.at] = p.count;
    sums[p.at] = p.sum;
  }
  const DensityGrid grid = density_grid_of(width, height, counts, sums);
  for (const auto& p : lit) EXPECT_EQ(grid.pixel(p.at), (DensityPixel{p.count, p.sum})) << p.at;
  EXPECT_EQ(grid.largest, UINT32_MAX);
  EXPECT_EQ(total_hits(grid), uint64_t{4096} + 4095 + 2 + 1 + 100'000 + UINT32_MAX + 3)
      << "none else";
  EXPECT_TRUE(grid.empty_between(2 * tile, 3 * tile));
  EXPECT_FALSE(grid.empty_between(2 * tile, 3 * tile + 1));
  EXPECT_FALSE(grid.empty_between(tile + 4464, tile + 4465));
}

TEST(DensityEngine, SaturatesCountsAndKeepsTheMeanColour) {
  uint32_t count = 0;
  uint64_t color_sum = 0;
  const uint64_t hits = (uint64_t{1} << 32) + 12345;
  density::finish_pixel({hits, hits * 200}, count, color_sum);
  EXPECT_EQ(count, UINT32_MAX);
  EXPECT_EQ(color_sum, uint64_t{UINT32_MAX} * 200);
  density::finish_pixel({UINT32_MAX, uint64_t{UINT32_MAX} * 7}, count, color_sum);
  EXPECT_EQ(count, UINT32_MAX);
  EXPECT_EQ(color_sum, uint64_t{UINT32_MAX} * 7);
}

TEST(DensityEngine, StopsAndReturnsFalseWhenCancelled) {
  // On every core, on one, and on the caller's thread alone (which reports progress between
  // chunks).
  const struct {
    unsigned threads;
    bool caller_thread_only;
  } runs[] = {{0, false}, {1, false}, {1, true}};
  for (const auto [threads, caller_thread_only] : runs) {
    for (const bool before_start : {true, false}) {
      std::atomic<bool> cancel = before_start;
      DensityJob job;
      job.maps = triangle_maps(512);
      job.width = 512;
      job.height = 512;
      job.points = uint64_t{1} << 40;  // hours of work unless it stops
      job.threads = threads;
      job.caller_thread_only = caller_thread_only;
      job.cancel = &cancel;
      job.progress = [&](uint64_t) { cancel = true; };
      DensityGrid grid;
      EXPECT_FALSE(run_density(job, grid))
          << threads << " threads, " << caller_thread_only << ", " << before_start;
    }
  }
}

TEST(DensityEngine, RefusesABadJobAndLeavesTheGridAlone) {
  struct Case {
    const char* what;
    void (*spoil)(DensityJob&);
  };
  const Case cases[] = {
      {"no maps", [](DensityJob& j) { j.maps.clear(); }},
      {"256 maps", [](DensityJob& j) { j.maps.resize(256, j.maps[0]); }},
      {"not finite", [](DensityJob& j) { j.maps[1].e = std::numeric_limits<double>::infinity(); }},
      {"NaN", [](DensityJob& j) { j.maps[2].d = std::nan(""); }},
      {"thresholds", [](DensityJob& j) { j.maps[1].threshold = j.maps[0].threshold - 1; }},
      {"no width", [](DensityJob& j) { j.width = 0; }},
      {"too high", [](DensityJob& j) { j.height = 65537; }},
      {"both 65536", [](DensityJob& j) { j.width = j.height = 65536; }},
  };
  for (const Case& c : cases) {
    DensityJob job;
    job.maps = triangle_maps(8);
    job.width = 8;
    job.height = 8;
    job.points = 1000;
    c.spoil(job);
    DensityGrid grid;
    grid.width = 3;
    grid.cells = {1, 2, 3};
    EXPECT_THROW(run_density(job, grid), std::invalid_argument) << c.what;
    EXPECT_EQ(grid.width, 3u) << c.what;
    EXPECT_EQ(grid.cells, (std::vector<uint32_t>{1, 2, 3})) << c.what;
  }
}

}  // namespace
