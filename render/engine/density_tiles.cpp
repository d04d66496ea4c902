// Binning hits by tile and counting a tile's share under its lock.
#include "render/engine/density_tiles.h"

#include <algorithm>
#include <cstring>

#include "render/engine/density_engine.h"
#include "render/engine/density_walk.h"

namespace density {

namespace {

// A thread's buckets take at most this much room (less when there are very many threads), and
// a bucket at least a cache line. Only a bucket's last cache line is written to at a time, so
// they need not all fit in L2; but the more hits a bucket holds, the fewer times a tile's queue
// is asked for by every thread.
constexpr size_t bucket_room_bytes = size_t{2} << 20, all_buckets_bytes = size_t{64} << 20;
constexpr uint32_t least_bucket_hits = 16, most_bucket_hits = 256;
// A queue holds at most half a hit a cell (8 a cache line of cells: more gain little and take
// more fresh memory), and at least enough that a tile's hits are counted in few goes.
constexpr uint32_t most_queue_hits = tile_pixels / 2, least_queue_hits = 256;

constexpr size_t page_cells = 4096 / sizeof(uint32_t);  // of the smallest page

uint32_t bucket_hits_for(uint32_t tiles, unsigned threads) {
  const size_t room = std::min(bucket_room_bytes, all_buckets_bytes / std::max(threads, 1u));
  return static_cast<uint32_t>(
      std::clamp<size_t>(room / 4 / tiles, least_bucket_hits, most_bucket_hits));
}

// About a quarter of a tile's share of the points, in whole buckets.
uint32_t queue_hits_for(uint64_t points, uint32_t tiles, uint32_t bucket_hits) {
  const uint64_t share = points / tiles / 4;
  const uint32_t hits =
      static_cast<uint32_t>(std::clamp<uint64_t>(share, least_queue_hits, most_queue_hits));
  return std::max(bucket_hits, hits / bucket_hits * bucket_hits);
}

}  // namespace

DensityTiles::DensityTiles(DensityGrid& grid, uint64_t points, unsigned threads)
    : cells_(grid.cells.data()),
      pixels_(grid.cells.size()),
      tiles_(static_cast<uint32_t>((pixels_ + tile_pixels - 1) >> tile_shift)),
      bucket_hits_(bucket_hits_for(tiles_, threads)),
      queue_hits_(queue_hits_for(points, tiles_, bucket_hits_)),
      alone_(threads <= 1),
      queues_(new Queue[tiles_]),
      locks_(new std::mutex[tiles_]),
      banks_(tiles_),
      touched_(tiles_),
      most_(tiles_) {
  const size_t queues = size_t{tiles_} + std::max(threads, 1u);
  pool_.assign_zeros(queues * queue_hits_);
  free_.reserve(queues);
  for (size_t q = queues; q-- > 0;) free_.push_back(pool_.data() + q * queue_hits_);
}

TileBuckets DensityTiles::make_buckets() {
  TileBuckets buckets;
  if (alone_) {
    buckets.capacity = queue_hits_;
    buckets.hits = pool_.data();
  } else {
    buckets.capacity = bucket_hits_;
    buckets.own.resize(size_t{buckets.capacity} * tiles_);
    buckets.hits = buckets.own.data();
  }
  buckets.filled.resize(tiles_);
  return buckets;
}

template <bool Alone>
void DensityTiles::bin(const uint32_t* tiles, const uint32_t* hits, size_t count,
                       TileBuckets& buckets) {
  const uint32_t capacity = buckets.capacity;
  uint32_t* binned = buckets.hits;
  uint32_t* filled = buckets.filled.data();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t tile = tiles[i];
    if (tile == outside_grid) continue;
    const uint32_t n = filled[tile];
    uint32_t* bucket = binned + size_t{tile} * capacity;
    if constexpr (Alone) {
      // The queues are far from the caches: their next lines are asked for before the hits
      // reach them, so that a store seldom waits for memory.
      constexpr uint32_t ahead = 32;
      __builtin_prefetch(bucket + std::min(n + ahead, capacity - 1), 1);
    }
    bucket[n] = hits[i];
    if (n + 1 < capacity) {
      filled[tile] = n + 1;
      continue;
    }
    if constexpr (Alone) {
      count_tile(tile, bucket, capacity);
    } else {
      queue(tile, bucket, capacity);
    }
    filled[tile] = 0;
  }
}

void DensityTiles::add(const uint32_t* tiles, const uint32_t* hits, size_t count,
                       TileBuckets& buckets) {
  if (alone_) return bin<true>(tiles, hits, count, buckets);
  bin<false>(tiles, hits, count, buckets);
}

void DensityTiles::add_rest(TileBuckets& buckets) {
  for (uint32_t tile = 0; tile < tiles_; ++tile) {
    const uint32_t n = buckets.filled[tile];
    const uint32_t* bucket = buckets.hits + size_t{tile} * buckets.capacity;
    if (n > 0 && alone_) count_tile(tile, bucket, n);
    if (n > 0 && !alone_) queue(tile, bucket, n);
    buckets.filled[tile] = 0;
  }
}

uint32_t* DensityTiles::take_queue() {
  std::lock_guard lock(free_lock_);
  uint32_t* hits = free_.back();  // never empty: a queue for each tile and counting thread
  free_.pop_back();
  return hits;
}

void DensityTiles::give_back(uint32_t* hits) {
  std::lock_guard lock(free_lock_);
  free_.push_back(hits);
}

void DensityTiles::queue(uint32_t tile, const uint32_t* hits, uint32_t count) {
  Queue& q = queues_[tile];
  uint32_t* full = nullptr;
  uint32_t full_count = 0;
  {
    std::lock_guard lock(q.lock);
    if (q.hits == nullptr) q.hits = take_queue();
    if (q.filled + count > queue_hits_) {
      full = q.hits;
      full_count = q.filled;
      q.hits = take_queue();
      q.filled = 0;
    }
    std::memcpy(q.hits + q.filled, hits, size_t{count} * sizeof(uint32_t));
    q.filled += count;
  }
  if (full == nullptr) return;
  {
    std::lock_guard lock(locks_[tile]);
    count_tile(tile, full, full_count);
  }
  give_back(full);
}

void DensityTiles::count_rest(uint32_t first, uint32_t end) {
  for (uint32_t tile = first; tile < end; ++tile) {
    Queue& q = queues_[tile];
    if (q.filled > 0) count_tile(tile, q.hits, q.filled);
    q.filled = 0;
  }
}

// The caller holds the tile's lock, or is the one thread adding.
void DensityTiles::count_tile(uint32_t tile, const uint32_t* hits, size_t count) {
  uint32_t most = most_[tile];
  uint32_t* cells = cells_ + (size_t{tile} << tile_shift);
  if (!touched_[tile]) {
    // The tile's fresh pages are first written, each at a cell of its own that holds zero: a
    // hit's read first would map the system's shared zero page, which its write must then
    // replace, flushing the address translations of every core the threads run on.
    const size_t size = std::min(size_t{tile_pixels}, pixels_ - (size_t{tile} << tile_shift));
    for (size_t at = 0; at < size; at += page_cells) cells[at] = 0;
    cells[size - 1] = 0;
    touched_[tile] = 1;
  }
  constexpr size_t ahead = 64;  // hits whose cells are asked for before they are needed
  for (size_t i = 0; i < count; ++i) {
    if (i + ahead < count) __builtin_prefetch(cells + (hits[i + ahead] >> 8), 1);
    const uint32_t hit = hits[i];
    const uint32_t at = hit >> 8;
    const uint32_t before = cells[at];
    const uint32_t after = before + cell_hit + (hit & 0xFFu);
    cells[at] = after;
    most = std::max(most, after);
    // The 4096th hit carries the count out of the word, leaving the colour sum of 4096 hits.
    if (after < before) [[unlikely]] {
      PixelTotals& bank = banks_[tile][at];
      bank.hits += hits_per_wrap;
      bank.color_sum += after;
      cells[at] = 0;
    }
  }
  most_[tile] = most;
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
  // Without a cell that wrapped, the largest value a cell took is the largest it holds; with
  // one, a pixel of the many has the most hits.
  grid.largest = 0;
  for (const uint32_t most : most_) grid.largest = std::max(grid.largest, most >> 20);
}

uint32_t DensityTiles::finish(uint32_t first, uint32_t end, DensityGrid& grid) {
  uint32_t largest = 0;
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
      largest = std::max(largest, many[place].count);
      cells[at] = many_mark | place;
    }
  }
  return largest;
}

}  // namespace density
