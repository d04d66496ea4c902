// Binning hits by tile and counting a tile's share under its lock.
#include "render/engine/density_tiles.h"

#include <algorithm>

#include "render/engine/density_engine.h"
#include "render/engine/density_walk.h"

namespace density {

DensityTiles::DensityTiles(DensityGrid& grid)
    : cells_(grid.cells.data()),
      pixels_(grid.cells.size()),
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

void DensityTiles::place_many(DensityGrid& grid) {
  grid.many_first.assign(size_t{tiles_} + 1, 0);
  size_t many = 0;
  for (uint32_t tile = 0; tile < tiles_; ++tile) {
    grid.many_first[tile] = static_cast<uint32_t>(many);  // fewer than the pixels
    many += banks_[tile].size();
  }
  grid.many_first[tiles_] = static_cast<uint32_t>(many);
  grid.many.assign(many, {});
  grid.tile_hit = touched_;
}

void DensityTiles::finish(uint32_t first, uint32_t end, DensityGrid& grid) {
  std::vector<uint32_t> banked;
  for (uint32_t tile = first; tile < end; ++tile) {
    // In pixel order, so that the grid is the same whichever thread banked first.
    banked.clear();
    for (const auto& entry : banks_[tile]) banked.push_back(entry.first);
    std::sort(banked.begin(), banked.end());
    uint32_t* cells = cells_ + (size_t{tile} << tile_shift);
    DensityPixel* many = grid.many.data() + grid.many_first[tile];
    for (uint32_t place = 0; place < banked.size(); ++place) {
      const uint32_t at = banked[place];
      const PixelTotals& bank = banks_[tile].at(at);
      const uint32_t cell = cells[at];
      const PixelTotals totals = {bank.hits + (cell >> 20),
                                  bank.color_sum + (cell & cell_color_mask)};
      finish_pixel(totals, many[place].count, many[place].color_sum);
      cells[at] = many_mark | place;
    }
  }
}

}  // namespace density
