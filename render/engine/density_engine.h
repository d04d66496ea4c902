// The density engine: hit counts of the chaos game on a grid, on every core.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/engine/density_cells.h"
#include "render/engine/grid_array.h"

// One map of the system, in grid pixel units: x' = a x + b y + e, y' = c x + d y + f,
// where grid pixel (i, j) covers [i, i+1) x [j, j+1) and y grows downward.
struct DensityMap {
  double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  // Cumulative selection: for a uniform 32-bit r the first map with r < threshold is taken,
  // so map k covers [threshold of k-1, threshold of k); the last map takes every r at or above
  // the one before it, and its own threshold is not read. Thresholds never decrease.
  uint32_t threshold = 0;
  uint8_t color = 0;  // the map's place 0..255 on the palette ramp
};

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool density_build_has_threads = false;
#else
inline constexpr bool density_build_has_threads = true;
#endif

struct DensityJob {
  std::vector<DensityMap> maps;    // 1..255 maps, all numbers finite
  uint32_t width = 0, height = 0;  // the grid: each 1..65536, not both 65536
  uint64_t points = 0;             // moves plotted, after each stream's warm-up
  uint64_t seed = 0;
  // Where every stream starts, in grid pixel units: a point of the attractor (the fixed point
  // of a contracting map) keeps the warm-up's first moves from leaving a trail to it.
  double start_x = 0, start_y = 0;
  unsigned threads = 0;  // 0: every core
  // Moves and counts on the caller's thread, with no thread beside it to make pages ready or
  // to watch: the page's build has none. threads is then taken as 1.
  bool caller_thread_only = !density_build_has_threads;
  const std::atomic<bool>* cancel = nullptr;  // may be set from a signal handler: stop soon
  // Called now and then on the caller's thread, at most ten times a second, and once at the end.
  std::function<void(uint64_t points_done)> progress;
};

// A pixel's hits, saturating at UINT32_MAX, and the sum of their colour coordinates (0..255).
// Where the count saturated, the sum is scaled to that count, so that color_sum / count stays
// the mean colour.
struct DensityPixel {
  uint32_t count = 0;
  uint64_t color_sum = 0;
  friend bool operator==(const DensityPixel&, const DensityPixel&) = default;
};

struct DensityGrid {
  uint32_t width = 0, height = 0;
  // Per grid pixel, row after row, as density_cells.h lays it out: the hits and colour sum of
  // a pixel of fewer than 4096 hits, 0 for none, or the mark of one of the many.
  GridArray<uint32_t> cells;
  // The pixels of 4096 hits or more, tile after tile (tiles of density::tile_pixels pixels),
  // in pixel order within a tile; many_first[t] is the first of tile t, many_first[tiles] the end.
  std::vector<DensityPixel> many;
  std::vector<uint32_t> many_first;
  std::vector<uint8_t> tile_hit;  // per tile: whether any hit landed in it
  uint32_t largest = 0;           // the largest count of any pixel

  DensityPixel pixel(size_t at) const {
    const uint32_t cell = cells[at];
    if (cell >= density::cell_hit) return {cell >> 20, cell & density::cell_color_mask};
    if (cell == 0) return {};
    return many[many_first[at >> density::tile_shift] + (cell & density::many_place_mask)];
  }
  // Whether grid pixels [from, end) took no hit at all (a quick look, by tile).
  bool empty_between(size_t from, size_t end) const {
    if (tile_hit.empty()) return false;
    for (size_t t = from >> density::tile_shift; t <= (end - 1) >> density::tile_shift; ++t) {
      if (tile_hit[t]) return false;
    }
    return true;
  }
};

// A grid holding these counts and colour sums (one each a pixel), as a run would leave it.
DensityGrid density_grid_of(uint32_t width, uint32_t height, const std::vector<uint32_t>& counts,
                            const std::vector<uint64_t>& color_sums);

// Runs the chaos game: every stream starts at the job's start with colour coordinate c set to the
// first map's colour; after each move by map k, c = (c + color of k + 1) / 2 in integers. Each
// stream makes 20 moves before it plots. The grid is the same whatever the number of threads.
// Returns false when cancelled (the grid then holds nothing useful). A job that breaks the rules
// above throws std::invalid_argument, saying what is wrong, and leaves the grid alone.
bool run_density(const DensityJob& job, DensityGrid& grid);
