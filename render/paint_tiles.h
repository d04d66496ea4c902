// The paint method's picture while the chaos game runs: each thread bins its hits by tile of
// the picture and keeps a full bin at one go, under the tile's lock when threads share it, while
// the tile's cells are in the cache.
//
// A cell holds (c + 1) << 8 | colour value, c being the chunk of the last point kept there, 0
// where none was. A hit replaces the cell unless the cell's chunk is later: chunks are kept in
// any order, but each chunk's hits in the order of its points, so every cell ends with the last
// point of the last chunk that reached it, whatever the threads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace paint {

constexpr unsigned tile_shift = 16;  // 65536 cells, 256 KB, at home in L2
constexpr uint32_t tile_cells = uint32_t{1} << tile_shift;

// The cell after a hit of value hit (chunk + 1) << 8 | colour.
inline uint32_t kept_cell(uint32_t cell, uint32_t hit) {
  return (hit | 0xffu) >= cell ? hit : cell;
}

class PaintTiles {
 public:
  // cells must hold zeros; shared when several threads keep hits.
  PaintTiles(uint32_t* cells, size_t count, bool shared);

  size_t tiles() const { return tiles_; }
  // Keeps hits (cell within the tile << 32 | value) of one thread, in order.
  void keep(size_t tile, const uint64_t* hits, size_t count);

 private:
  uint32_t* cells_;
  size_t tiles_;
  std::unique_ptr<std::mutex[]> locks_;  // none for a thread alone
};

// One thread's bins, a few MB whatever the picture.
class PaintBins {
 public:
  explicit PaintBins(PaintTiles& tiles);

  void add(uint32_t cell, uint32_t value) {
    const size_t tile = cell >> tile_shift;
    uint32_t& filled = filled_[tile];
    uint64_t* bin = hits_.get() + tile * capacity_;
    bin[filled] = uint64_t{cell & (tile_cells - 1)} << 32 | value;
    if (++filled == capacity_) {
      tiles_.keep(tile, bin, filled);
      filled = 0;
    }
  }
  // Keeps what the bins still hold.
  void flush();

 private:
  PaintTiles& tiles_;
  uint32_t capacity_;
  std::unique_ptr<uint64_t[]> hits_;  // bin t at [t * capacity, (t + 1) * capacity)
  std::unique_ptr<uint32_t[]> filled_;
};

}  // namespace paint
