// The layout of the density grid's cells: 4 bytes a pixel, a count and a colour sum packed
// together, since most pixels take far fewer hits than a cell holds.
#pragma once

#include <cstdint>

namespace density {

constexpr unsigned tile_shift = 17;  // 131072 pixels a tile: 512 KB of cells, at home in L2
constexpr uint32_t tile_pixels = 1u << tile_shift;
// A cell: (hits mod 4096) << 20 | the colour sum of those hits (at most 4095 * 255).
constexpr uint32_t cell_hit = 1u << 20;
constexpr uint32_t cell_color_mask = cell_hit - 1;
constexpr uint64_t hits_per_wrap = 4096;
// After the run, the cell of a pixel of 4096 hits or more: this mark (a colour sum with no
// hits, which no counted cell holds) | the pixel's place among its tile's entries of the many.
constexpr uint32_t many_mark = 1u << 19;
constexpr uint32_t many_place_mask = tile_pixels - 1;
static_assert(many_place_mask < many_mark && tile_shift + 8 <= 32);

}  // namespace density
