// Binning hits by tile and keeping a bin under its tile's lock.
#include "render/paint_tiles.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paint {

namespace {

// Hits in all threads' bins, 4 bytes each: large bins find more hits of a tile's cache line
// at once, but their memory is fresh pages that the system first has to clear.
constexpr uint64_t all_bins_hits = uint64_t{1} << 25;
constexpr uint64_t most_thread_hits = uint64_t{1} << 23, least_thread_hits = uint64_t{1} << 19;
constexpr uint64_t most_bin_hits = 32768, least_bin_hits = 64;

uint64_t bin_hits(size_t picture_tiles, uint64_t thread_hits, unsigned threads) {
  const uint64_t tiles = std::max<uint64_t>(1, picture_tiles);
  const uint64_t budget =
      std::clamp<uint64_t>(all_bins_hits / threads, least_thread_hits, most_thread_hits);
  // Bins that would never fill would only take memory.
  const uint64_t most = std::clamp<uint64_t>(thread_hits / tiles, least_bin_hits, most_bin_hits);
  return std::clamp<uint64_t>(budget / tiles, least_bin_hits, most) / line_hits * line_hits;
}

// A line written past the caches: the bins are read back only once they are full.
void stream_line(HitLine& to, const HitLine& from) {
#if defined(__SSE2__)
  const auto* in = reinterpret_cast<const __m128i*>(from.hits);
  auto* out = reinterpret_cast<__m128i*>(to.hits);
  for (unsigned i = 0; i < sizeof(HitLine) / sizeof(__m128i); ++i) {
    _mm_stream_si128(out + i, _mm_load_si128(in + i));
  }
#else
  to = from;
#endif
}

// The streamed lines reach memory before they are read.
void end_streaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

PaintTiles::PaintTiles(uint16_t* narrow, uint32_t* wide, size_t count, unsigned color_bits,
                       bool shared, uint32_t group_chunks)
    : narrow_(narrow),
      wide_(wide),
      tiles_((count + tile_cells - 1) >> tile_shift),
      color_bits_(color_bits),
      group_chunks_(group_chunks),
      locks_(shared ? new std::mutex[tiles_] : nullptr) {}

template <class Cell>
void PaintTiles::keep_in(Cell* cells, const uint32_t* hits, size_t count) const {
  constexpr size_t ahead = 64;  // hits whose cells are asked for before they are needed
  const auto color_mask = static_cast<Cell>((1u << color_bits_) - 1);
  uint32_t first_value = 0;  // of the group's first chunk, lane 0, colour 0
  for (size_t i = 0; i < count; ++i) {
    if (i + ahead < count) {
      __builtin_prefetch(cells + ((hits[i + ahead] >> hit_cell_shift) & (tile_cells - 1)), 1);
    }
    const uint32_t hit = hits[i];
    if (hit & group_mark) [[unlikely]] {
      first_value = ((hit & ~group_mark) * group_chunks_ + 1) << color_bits_;
      continue;
    }
    Cell& cell = cells[hit >> hit_cell_shift];
    // Values fit the cells: the picture's owner chose cells that hold every chunk.
    cell = kept_cell(cell, static_cast<Cell>(first_value + (hit & hit_lane_color)), color_mask);
  }
}

void PaintTiles::keep(size_t tile, const uint32_t* hits, size_t count) {
  const size_t first = tile << tile_shift;
  std::unique_lock<std::mutex> lock;
  if (locks_) lock = std::unique_lock(locks_[tile]);
  if (narrow_ != nullptr) return keep_in(narrow_ + first, hits, count);
  keep_in(wide_ + first, hits, count);
}

PaintBins::PaintBins(PaintTiles& tiles, uint64_t hits, unsigned threads)
    : tiles_(tiles),
      color_bits_(tiles.color_bits()),
      capacity_(static_cast<uint32_t>(bin_hits(tiles.tiles(), hits, threads))),
      bins_(new HitLine[tiles.tiles() * capacity_ / line_hits]),
      lines_(new HitLine[tiles.tiles()]),
      waiting_(new uint32_t[tiles.tiles()]()),
      filled_(new uint32_t[tiles.tiles()]()) {}

void PaintBins::bin_line(size_t tile) {
  uint32_t& filled = filled_[tile];
  stream_line(bin(tile)[filled / line_hits], lines_[tile]);
  filled += line_hits;
  if (filled == capacity_) {
    end_streaming();
    tiles_.keep(tile, bin(tile)->hits, filled);
    filled = 0;
    put(tile, group_mark | group_);  // the fresh bin's hits are of the group too
  }
}

void PaintBins::flush() {
  end_streaming();
  for (size_t tile = 0; tile < tiles_.tiles(); ++tile) {
    const uint32_t count = filled_[tile] + waiting_[tile];
    if (count == 0) continue;
    // The waiting hits follow the bin's, which has room for them.
    std::memcpy(bin(tile)->hits + filled_[tile], lines_[tile].hits,
                waiting_[tile] * sizeof(uint32_t));
    tiles_.keep(tile, bin(tile)->hits, count);
    filled_[tile] = waiting_[tile] = 0;
  }
}

}  // namespace paint
