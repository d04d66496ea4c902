// Binning hits by tile and counting a tile's share under its lock.
#include "render/engine/density_tiles.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "common/uninitialised_array.h"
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
// A lone worker asks for its queues' lines this many hits before it writes them.
constexpr uint32_t bin_ahead = 32;

// Room for `buckets` buckets of `capacity` hits each, from a place aligned to their size, and
// for the hits asked for ahead of the last bucket's end.
size_t aligned_room(size_t buckets, uint32_t capacity) {
  return (buckets + 1) * capacity + bin_ahead;
}

// The first place in `room` (of aligned_room hits) that is a multiple of capacity hits.
uint32_t* aligned_in(uint32_t* room, uint32_t capacity) {
  const uintptr_t size = uintptr_t{capacity} * sizeof(uint32_t);
  const uintptr_t at = reinterpret_cast<uintptr_t>(room);
  return room + ((size - at % size) % size) / sizeof(uint32_t);
}

uint32_t bucket_hits_for(uint32_t tiles, unsigned threads) {
  const size_t room = std::min(bucket_room_bytes, all_buckets_bytes / std::max(threads, 1u));
  return std::bit_floor(static_cast<uint32_t>(
      std::clamp<size_t>(room / 4 / tiles, least_bucket_hits, most_bucket_hits)));
}

// A quarter of a tile's share of the points or up to twice that, a power of two and so whole
// buckets. Larger queues fetch the tiles' cells fewer times, but the lit tiles' queues are fresh
// pages, which the system must find and zero for every run. With half a share, 10^8 points of
// a poster on 15 threads took a tenth less CPU, but two runs in three took 0.2 s or more, the
// system's part doubled, against one in six with a quarter (medians 0.24 s and 0.15 s).
uint32_t queue_hits_for(uint64_t points, uint32_t tiles, uint32_t bucket_hits) {
  const uint64_t share = points / tiles / 4;
  const uint32_t hits =
      static_cast<uint32_t>(std::clamp<uint64_t>(share, least_queue_hits, most_queue_hits));
  return std::max(bucket_hits, std::bit_ceil(hits));
}

// A bucket's hits into a queue past the caches: the queue is read only once full, long after,
// and a store past the caches need not read the line first.
void copy_past_caches(uint32_t* to, const uint32_t* from, uint32_t count) {
#if defined(__x86_64__)
  if (reinterpret_cast<uintptr_t>(to) % 16 == 0 && count % 4 == 0) {
    for (uint32_t i = 0; i < count; i += 4) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
    return;
  }
#endif
  std::memcpy(to, from, size_t{count} * sizeof(uint32_t));
}

// Orders the stores past the caches before the lock's release, for the thread that takes the
// queue next.
void end_copies() {
#if defined(__x86_64__)
  _mm_sfence();
#endif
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
  pool_.assign_zeros(aligned_room(queues, queue_hits_));
  free_.reserve(queues);
  for (size_t q = queues; q-- > 0;) free_.push_back(aligned_pool() + q * queue_hits_);
}

uint32_t* DensityTiles::aligned_pool() { return aligned_in(pool_.data(), queue_hits_); }

TileBuckets DensityTiles::make_buckets() {
  TileBuckets buckets;
  if (alone_) {
    buckets.capacity = queue_hits_;
    buckets.first = aligned_pool();
  } else {
    buckets.capacity = bucket_hits_;
    buckets.own = uninitialised_array<uint32_t>(aligned_room(tiles_, buckets.capacity));
    buckets.first = aligned_in(buckets.own.get(), buckets.capacity);
  }
  buckets.next.resize(tiles_);
  for (uint32_t tile = 0; tile < tiles_; ++tile) {
    buckets.next[tile] = buckets.first + size_t{tile} * buckets.capacity;
  }
  return buckets;
}

template <bool Alone>
void DensityTiles::bin(const uint32_t* tiles, const uint32_t* hits, size_t count,
                       TileBuckets& buckets) {
  const uint32_t capacity = buckets.capacity;
  const uintptr_t bucket_mask = uintptr_t{capacity} * sizeof(uint32_t) - 1;
  uint32_t** next = buckets.next.data();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t tile = tiles[i];
    if (tile == outside_grid) continue;
    uint32_t* at = next[tile];
    // The queues are far from the caches: their next lines are asked for before the hits
    // reach them, so that a store seldom waits for memory. (The room goes on past the last
    // bucket for it.)
    if constexpr (Alone) __builtin_prefetch(at + bin_ahead, 1);
    *at++ = hits[i];
    next[tile] = at;
    if ((reinterpret_cast<uintptr_t>(at) & bucket_mask) != 0) [[likely]]
      continue;
    at -= capacity;
    next[tile] = at;
    if constexpr (Alone) {
      count_tile(tile, at, capacity);
    } else {
      queue(tile, at, capacity);
    }
  }
}

void DensityTiles::add(const uint32_t* tiles, const uint32_t* hits, size_t count,
                       TileBuckets& buckets) {
  if (alone_) return bin<true>(tiles, hits, count, buckets);
  bin<false>(tiles, hits, count, buckets);
}

void DensityTiles::add_rest(TileBuckets& buckets) {
  for (uint32_t tile = 0; tile < tiles_; ++tile) {
    const uint32_t* bucket = buckets.first + size_t{tile} * buckets.capacity;
    const auto n = static_cast<uint32_t>(buckets.next[tile] - bucket);
    if (n > 0 && alone_) count_tile(tile, bucket, n);
    if (n > 0 && !alone_) queue(tile, bucket, n);
    buckets.next[tile] = buckets.first + size_t{tile} * buckets.capacity;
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
    copy_past_caches(q.hits + q.filled, hits, count);
    q.filled += count;
    end_copies();
  }
  if (full != nullptr) count_taken(tile, full, full_count);
}

void DensityTiles::count_taken(uint32_t tile, uint32_t* hits, uint32_t count) {
  {
    std::lock_guard lock(locks_[tile]);
    count_tile(tile, hits, count);
  }
  give_back(hits);
}

void DensityTiles::count_queued(uint32_t from) {
  if (alone_) return;  // a lone thread's queues are counted as they fill
  for (uint32_t k = 0; k < tiles_; ++k) {
    const uint32_t tile = (from + k) % tiles_;
    Queue& q = queues_[tile];
    uint32_t* taken = nullptr;
    uint32_t count = 0;
    {
      std::lock_guard lock(q.lock);
      if (q.filled == 0) continue;
      taken = q.hits;
      count = q.filled;
      q.hits = take_queue();
      q.filled = 0;
    }
    count_taken(tile, taken, count);
  }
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
  // Hits whose cells are asked for before they are needed; the last few need not ask.
  constexpr size_t ahead = 64;
  const size_t asking = count > ahead ? count - ahead : 0;
  const auto count_hit = [&](uint32_t hit) {
    const uint32_t at = hit >> 8;
    uint32_t after = 0;
    // The 4096th hit carries the count out of the word, leaving the colour sum of 4096 hits.
    const bool wrapped = __builtin_add_overflow(cells[at], cell_hit + (hit & 0xFFu), &after);
    cells[at] = after;
    if (wrapped) [[unlikely]] {
      bank(tile, at, after);
    }
    most = std::max(most, after);  // a wrapped cell's count of 0 leaves it as it was
  };
  for (size_t i = 0; i < asking; ++i) {
    __builtin_prefetch(cells + (hits[i + ahead] >> 8), 1);
    count_hit(hits[i]);
  }
  for (size_t i = asking; i < count; ++i) count_hit(hits[i]);
  most_[tile] = most;
}

// Out of count_tile's loop, which then keeps the pixel in a register.
void DensityTiles::bank(uint32_t tile, uint32_t at, uint32_t wrapped) {
  PixelTotals& totals = banks_[tile][at];
  totals.hits += hits_per_wrap;
  totals.color_sum += wrapped;
  cells_[(size_t{tile} << tile_shift) + at] = 0;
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
