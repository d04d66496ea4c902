// The paint method's picture while the chaos game runs: each thread bins its hits by tile of
// the picture and keeps a full bin at one go, under the tile's lock when threads share it.
//
// A cell holds (c + 1) << colour_bits | colour code, c being the chunk of the last point kept
// there, 0 where none was. A hit replaces the cell unless the cell's chunk is later: chunks are
// kept in any order, but each chunk's hits in the order of its points, so every cell ends with
// the last point of the last chunk that reached it, whatever the threads. Cells are 2 bytes
// where the chunks and colours fit, else 4.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace paint {

constexpr unsigned tile_shift = 16;  // 65536 cells, 256 KB
constexpr uint32_t tile_cells = uint32_t{1} << tile_shift;

// The cell after a hit of value (chunk + 1) << colour_bits | colour code; color_mask has the
// colour bits set.
template <class Cell>
Cell kept_cell(Cell cell, Cell hit, Cell color_mask) {
  return (hit | color_mask) >= cell ? hit : cell;
}

// A binned hit in 4 bytes: cell within the tile << 11 | lane << colour_bits | colour code, the
// lane's chunk being that of the group named by the bin's last group mark before it.
constexpr uint32_t group_mark = uint32_t{1} << 31;  // | the group's number
constexpr unsigned hit_cell_shift = 11;
constexpr uint32_t hit_lane_color = (uint32_t{1} << hit_cell_shift) - 1;

class PaintTiles {
 public:
  // Either cells must hold zeros, and colour_bits be at most 8; shared when several threads
  // keep hits. Groups are of group_chunks chunks, numbered from chunk 0.
  PaintTiles(uint16_t* narrow, uint32_t* wide, size_t count, unsigned color_bits, bool shared,
             uint32_t group_chunks);

  size_t tiles() const { return tiles_; }
  unsigned color_bits() const { return color_bits_; }
  // Keeps binned hits of one thread, in order, the first a group mark.
  void keep(size_t tile, const uint32_t* hits, size_t count);

 private:
  template <class Cell>
  void keep_in(Cell* cells, const uint32_t* hits, size_t count) const;

  uint16_t* narrow_;
  uint32_t* wide_;
  size_t tiles_;
  unsigned color_bits_;
  uint32_t group_chunks_;
  std::unique_ptr<std::mutex[]> locks_;  // none for a thread alone
};

// Hits gathered a cache line at a time before they go to a bin.
constexpr uint32_t line_hits = 16;
struct alignas(64) HitLine {
  uint32_t hits[line_hits];
};

// One thread's bins, 2 to 32 MB whatever the picture. Each bin's newest hits wait in a line of
// their own, all of which stay in L1, and go to the bin a whole line at once, past the caches.
class PaintBins {
 public:
  // For about `hits` hits, on one of `threads` threads.
  PaintBins(PaintTiles& tiles, uint64_t hits, unsigned threads);

  // The hits from now on are of this group's chunks: every bin takes the group's mark, which
  // costs a few marks a group and spares each hit a look at its bin's last mark.
  void start_group(uint32_t group) {
    group_ = group;
    for (size_t tile = 0; tile < tiles_.tiles(); ++tile) put(tile, group_mark | group);
  }

  // A hit of the group's chunk lane, of a colour code.
  void add(uint32_t cell, uint32_t lane, uint8_t color) {
    put(cell >> tile_shift,
        (cell & (tile_cells - 1)) << hit_cell_shift | lane << color_bits_ | color);
  }
  // Keeps what the bins and their lines still hold.
  void flush();

 private:
  void put(size_t tile, uint32_t hit) {
    uint32_t& waiting = waiting_[tile];
    lines_[tile].hits[waiting] = hit;
    if (++waiting == line_hits) {
      waiting = 0;
      bin_line(tile);
    }
  }
  void bin_line(size_t tile);
  HitLine* bin(size_t tile) { return bins_.get() + tile * (capacity_ / line_hits); }

  PaintTiles& tiles_;
  unsigned color_bits_;
  uint32_t capacity_;                 // hits a bin, a whole number of lines
  std::unique_ptr<HitLine[]> bins_;   // bin t's lines from t * capacity / line_hits
  std::unique_ptr<HitLine[]> lines_;  // the waiting hits of each bin
  std::unique_ptr<uint32_t[]> waiting_;
  std::unique_ptr<uint32_t[]> filled_;  // hits in each bin
  uint32_t group_ = 0;
};

}  // namespace paint
