// Binning hits by tile and counting a tile's share under its lock.
#include "render/engine/density_tiles.h"

#include <algorithm>

#include "render/engine/density_engine.h"
#include "render/engine/density_walk.h"

namespace density {

DensityTiles::DensityTiles(DensityGrid& grid)
    : cells_(grid.counts.data()),
      pixels_(grid.counts.size()),
      tiles_(static_cast<uint32_t>((pixels_ + tile_pixels - 1) >> tile_shift)),
      locks_(new std::mutex[tiles_]),
      banks_(tiles_),
      touched_(tiles_) {}

TileBuckets DensityTiles::make_buckets(size_t hits) const {
  TileBuckets buckets;
  buckets.capacity = static_cast<uint32_t>(std::clamp<size_t>(hits / tiles_, 64, tile_pixels));
  buckets.hits.resize(size_t{buckets.capacity} * tiles_);
  buckets.filled.resize(tiles_);
  return buckets;
}

void DensityTiles::add(const uint32_t* tiles, const uint32_t* hits, size_t count,
                       TileBuckets& buckets) {
  const uint32_t capacity = buckets.capacity;
  uint32_t* binned = buckets.hits.data();
  uint32_t* filled = buckets.filled.data();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t tile = tiles[i];
    if (tile == outside_grid) continue;
    const uint32_t n = filled[tile];
    uint32_t* bucket = binned + size_t{tile} * capacity;
    // The bucket's next cache line is asked for before the writes reach it.
    __builtin_prefetch(bucket + std::min(n + 16, capacity - 1), 1);
    bucket[n] = hits[i];
    filled[tile] = n + 1;
    if (n + 1 == capacity) count_bucket(tile, buckets);
  }
}

void DensityTiles::add_rest(TileBuckets& buckets) {
  for (uint32_t tile = 0; tile < tiles_; ++tile) {
    if (buckets.filled[tile] > 0) count_bucket(tile, buckets);
  }
}

void DensityTiles::count_bucket(uint32_t tile, TileBuckets& buckets) {
  {
    std::lock_guard lock(locks_[tile]);
    touched_[tile] = 1;
    count_tile(tile, buckets.hits.data() + size_t{tile} * buckets.capacity, buckets.filled[tile]);
  }
  buckets.filled[tile] = 0;
}

// The caller holds the tile's lock.
void DensityTiles::count_tile(uint32_t tile, const uint32_t* hits, size_t count) {
  uint32_t* cells = cells_ + (size_t{tile} << tile_shift);
  constexpr size_t ahead = 32;  // hits whose cells are asked for before they are needed
  for (size_t i = 0; i < count; ++i) {
    if (i + ahead < count) __builtin_prefetch(cells + (hits[i + ahead] >> 8), 1);
    const uint32_t hit = hits[i];
    const uint32_t at = hit >> 8;
    const uint32_t before = cells[at];
    const uint32_t after = before + cell_hit + (hit & 0xFFu);
    cells[at] = after;
    // The 4096th hit carries the count out of the word, leaving the colour sum of 4096 hits.
    if (after < before) [[unlikely]] {
      PixelTotals& bank = banks_[tile][at];
      bank.hits += hits_per_wrap;
      bank.color_sum += after;
      cells[at] = 0;
    }
  }
}

void DensityTiles::finish(uint32_t first, uint32_t end, DensityGrid& grid) {
  for (uint32_t tile = first; tile < end; ++tile) {
    if (!touched_[tile]) continue;  // its cells, counts and colour sums are zeros already
    const size_t base = size_t{tile} << tile_shift;
    const size_t size = std::min<size_t>(tile_pixels, pixels_ - base);
    uint32_t* counts = grid.counts.data() + base;
    uint64_t* color_sums = grid.color_sums.data() + base;
    for (size_t p = 0; p < size; ++p) {
      const uint32_t cell = counts[p];
      // Ground stays as it is: the colour sums' fresh pages are then never touched there.
      if (cell == 0) continue;
      counts[p] = cell >> 20;
      color_sums[p] = cell & cell_color_mask;
    }
    for (const auto& [at, bank] : banks_[tile]) {
      const PixelTotals totals = {bank.hits + counts[at], bank.color_sum + color_sums[at]};
      finish_pixel(totals, counts[at], color_sums[at]);
    }
  }
}

}  // namespace density
