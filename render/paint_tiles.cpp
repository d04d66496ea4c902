// Binning hits by tile and keeping a bin under its tile's lock.
#include "render/paint_tiles.h"

#include <algorithm>

namespace paint {

namespace {

// A thread's hits in its bins, 8 bytes each: 8 MB a thread in all.
constexpr size_t bins_budget_hits = size_t{1} << 20;
constexpr size_t most_bin_hits = 8192, least_bin_hits = 64;

size_t bin_hits(size_t tiles) {
  return std::clamp(bins_budget_hits / tiles, least_bin_hits, most_bin_hits);
}

}  // namespace

PaintTiles::PaintTiles(uint32_t* cells, size_t count, bool shared)
    : cells_(cells),
      tiles_((count + tile_cells - 1) >> tile_shift),
      locks_(shared ? new std::mutex[tiles_] : nullptr) {}

void PaintTiles::keep(size_t tile, const uint64_t* hits, size_t count) {
  uint32_t* cells = cells_ + (tile << tile_shift);
  constexpr size_t ahead = 32;  // hits whose cells are asked for before they are needed
  const auto keep_all = [&] {
    for (size_t i = 0; i < count; ++i) {
      if (i + ahead < count) __builtin_prefetch(cells + (hits[i + ahead] >> 32), 1);
      uint32_t& cell = cells[hits[i] >> 32];
      cell = kept_cell(cell, static_cast<uint32_t>(hits[i]));
    }
  };
  if (!locks_) return keep_all();
  std::lock_guard lock(locks_[tile]);
  keep_all();
}

PaintBins::PaintBins(PaintTiles& tiles)
    : tiles_(tiles),
      capacity_(static_cast<uint32_t>(bin_hits(tiles.tiles()))),
      hits_(new uint64_t[tiles.tiles() * capacity_]),
      filled_(new uint32_t[tiles.tiles()]()) {}

void PaintBins::flush() {
  for (size_t tile = 0; tile < tiles_.tiles(); ++tile) {
    if (filled_[tile] == 0) continue;
    tiles_.keep(tile, hits_.get() + tile * capacity_, filled_[tile]);
    filled_[tile] = 0;
  }
}

}  // namespace paint
