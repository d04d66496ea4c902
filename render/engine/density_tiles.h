// The shared grid while the chaos game runs: hits binned by tile and counted into compact cells
// that the tile's lock guards, then turned into counts and colour sums at the end.
//
// While the game runs, the grid holds a 4-byte cell for each pixel (density_cells.h), so that a
// hit touches 4 bytes. Each time a cell wraps, its 4096 hits go to the tile's bank, a map from
// pixel to totals; few pixels ever take that many hits. At the end the banked pixels become
// the grid's many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "render/engine/density_cells.h"

struct DensityGrid;

namespace density {

struct PixelTotals {
  uint64_t hits = 0;
  uint64_t color_sum = 0;
};

// A pixel's count and colour sum from its totals: the count saturates, and the sum is then
// scaled with it so that sum / count stays the mean colour.
inline void finish_pixel(const PixelTotals& totals, uint32_t& count, uint64_t& color_sum) {
  if (totals.hits <= UINT32_MAX) {
    count = static_cast<uint32_t>(totals.hits);
    color_sum = totals.color_sum;
    return;
  }
  count = UINT32_MAX;
  const unsigned __int128 scaled =
      static_cast<unsigned __int128>(totals.color_sum) * UINT32_MAX / totals.hits;
  color_sum = static_cast<uint64_t>(scaled);
}

// The cell of a pixel of these few hits (below 4096) and colour sum (within the cell's bits).
inline uint32_t packed_cell(uint32_t hits, uint32_t color_sum) { return hits << 20 | color_sum; }

// One thread's hits, binned by tile until a tile's bucket is full: then that tile is counted
// at one go, while its cells are in the cache. A few MB, whatever the grid.
struct TileBuckets {
  // Bucket t at [t * capacity, (t + 1) * capacity): pixel within the tile << 8 | colour.
  std::vector<uint32_t> hits;
  std::vector<uint32_t> filled;  // hits in each bucket
  uint32_t capacity = 0;
};

class DensityTiles {
 public:
  // The grid's cells must have their size and hold zeros.
  explicit DensityTiles(DensityGrid& grid);

  uint32_t tiles() const { return tiles_; }

  // Buckets for about `hits` hits in all, and at least a few cache lines a tile.
  TileBuckets make_buckets(size_t hits) const;

  // Bins hits as walk() writes them (those with tile outside_grid are skipped), counting the
  // buckets that fill up.
  void add(const uint32_t* tiles, const uint32_t* hits, size_t count, TileBuckets& buckets);

  // Counts what the buckets still hold.
  void add_rest(TileBuckets& buckets);

  // Makes room for the grid's many, and says which tiles took hits. No thread may be adding.
  void place_many(DensityGrid& grid);
  // Then turns the banks of tiles [first, end) into the grid's many, marking their cells.
  void finish(uint32_t first, uint32_t end, DensityGrid& grid);

 private:
  void count_bucket(uint32_t tile, TileBuckets& buckets);
  void count_tile(uint32_t tile, const uint32_t* hits, size_t count);

  uint32_t* cells_;
  size_t pixels_;
  uint32_t tiles_;
  std::unique_ptr<std::mutex[]> locks_;
  // Per tile, under its lock: the hits of the cells that wrapped, by pixel within the tile.
  std::vector<std::unordered_map<uint32_t, PixelTotals>> banks_;
  std::vector<uint8_t> touched_;  // per tile, under its lock: whether it took any hit
};

}  // namespace density
