// The shared grid while the chaos game runs: hits binned by tile, first by each thread, then in
// the tile's queue for every thread, and counted into compact cells that the tile's lock guards
// a full queue at a time.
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
#include "render/engine/grid_array.h"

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

// One thread's hits, binned by tile in a few cache lines a tile, at home in L2; a full bucket
// goes to the tile's queue, shared by every thread. A lone worker's buckets are the queues
// themselves: nothing to hand over and no lock to take.
struct TileBuckets {
  // Bucket t at [t * capacity, (t + 1) * capacity) from first: pixel within the tile << 8 |
  // colour. capacity is a power of two and each bucket starts at a multiple of its size, so
  // that where a bucket ends shows in the bits of its next place.
  uint32_t* first = nullptr;
  // The room of hits, unless they are the queues; left as the system gives it, for the thread
  // that bins to write first.
  std::unique_ptr<uint32_t[]> own;
  std::vector<uint32_t*> next;  // per tile: where its next hit goes
  uint32_t capacity = 0;
};

class DensityTiles {
 public:
  // The grid's cells must have their size and hold zeros. points and threads size the queues:
  // the more hits a tile's queue holds, the fewer times its cells come from memory. With one
  // thread adding, make_buckets is asked once.
  DensityTiles(DensityGrid& grid, uint64_t points, unsigned threads);

  uint32_t tiles() const { return tiles_; }

  TileBuckets make_buckets();

  // Bins hits as walk() writes them (those with tile outside_grid are skipped), queueing the
  // buckets that fill up.
  void add(const uint32_t* tiles, const uint32_t* hits, size_t count, TileBuckets& buckets);

  // Queues what the buckets still hold.
  void add_rest(TileBuckets& buckets);

  // While others may still add: counts what every queue holds, from tile `from` on round the
  // grid, so that a thread with no more hits to add takes on the counting left for the end.
  void count_queued(uint32_t from);

  // Once no thread is adding: counts what the queues of tiles [first, end) still hold.
  void count_rest(uint32_t first, uint32_t end);
  // Then makes room for the grid's many, and says which tiles took hits.
  void place_many(DensityGrid& grid);
  // Then turns the banks of tiles [first, end) into the grid's many, marking their cells.
  // Returns the largest count of those many.
  uint32_t finish(uint32_t first, uint32_t end, DensityGrid& grid);

 private:
  // A tile's queue: hits of every thread, counted at one go when it is full, so that the
  // tile's cells are fetched once for many hits.
  struct Queue {
    std::mutex lock;
    uint32_t* hits = nullptr;  // one of the pool's queues, taken at the first hit
    uint32_t filled = 0;
  };

  void queue(uint32_t tile, const uint32_t* hits, uint32_t count);
  // Counts a queue taken from a tile, under the tile's lock, and gives it back.
  void count_taken(uint32_t tile, uint32_t* hits, uint32_t count);
  uint32_t* take_queue();
  uint32_t* aligned_pool();
  void give_back(uint32_t* hits);
  void count_tile(uint32_t tile, const uint32_t* hits, size_t count);
  // A cell that wrapped, leaving `wrapped`: its 4096 hits go to the bank and the cell to 0.
  [[gnu::noinline]] void bank(uint32_t tile, uint32_t at, uint32_t wrapped);
  template <bool Alone>
  void bin(const uint32_t* tiles, const uint32_t* hits, size_t count, TileBuckets& buckets);

  uint32_t* cells_;
  size_t pixels_;
  uint32_t tiles_;
  uint32_t bucket_hits_;  // a thread's bucket for a tile
  uint32_t queue_hits_;   // a tile's queue
  bool alone_;            // one thread adds: its buckets are the queues
  std::unique_ptr<Queue[]> queues_;
  // A queue for every tile and one for every thread that counts a full one: fresh pages,
  // touched only for the tiles hit.
  GridArray<uint32_t> pool_;
  std::mutex free_lock_;
  std::vector<uint32_t*> free_;          // under free_lock_
  std::unique_ptr<std::mutex[]> locks_;  // per tile: its cells, bank and touched flag
  // Per tile, under its lock: the hits of the cells that wrapped, by pixel within the tile.
  std::vector<std::unordered_map<uint32_t, PixelTotals>> banks_;
  std::vector<uint8_t> touched_;  // per tile, under its lock: whether it took any hit
  std::vector<uint32_t> most_;    // per tile, under its lock: the largest value a cell took
};

}  // namespace density
