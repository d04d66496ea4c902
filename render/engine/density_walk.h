// The moves of the chaos game: sixteen point streams side by side, in single precision (exact
// enough: a grid is at most 65536 pixels wide), each move giving one pixel index or none.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

struct DensityMap;

namespace density {

constexpr unsigned streams_per_chunk = 16;      // point streams of a chunk, moved side by side
constexpr unsigned walk_warm_up_moves = 20;     // moves of a stream before it plots
constexpr uint32_t outside_grid = 0xFFFFFFFFu;  // the tile of a point off the grid
constexpr unsigned max_walk_maps = 255;

// The job's maps in the form the moves read them. Tables are padded up to the next size the
// moves are built for, with copies of the last map (whose threshold never excludes anything).
struct WalkMaps {
  unsigned count = 0;     // maps in use
  unsigned selector = 0;  // maps the padded tables hold: 2, 4, 8, or 256 (looked up)
  std::array<float, 256> a{}, b{}, c{}, d{}, e{}, f{};
  std::array<uint32_t, 256> threshold{};
  std::array<uint32_t, 256> color{};
  // The first 8 maps again, each number repeated across a vector's lanes, for the few-maps
  // selectors.
  struct Repeated {
    std::array<float, 8> a, b, c, d, e, f;
    std::array<uint32_t, 8> color;
  };
  std::array<Repeated, 8> few{};
  // For the looked-up selector: the map of the smallest r with these top 12 bits.
  std::array<uint8_t, 4096> first_map{};
  float start_x = 0, start_y = 0;  // every stream's first point
  float width = 0, height = 0;     // the grid, for the bounds test
  uint32_t grid_width = 0;
};

// A finite double as the moves hold it: past a float's range, the largest float of its sign,
// where a plain conversion would be undefined.
inline float walk_float(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -largest, largest));
}

WalkMaps prepare_walk_maps(const std::vector<DensityMap>& maps, uint32_t width, uint32_t height);

// The state of a chunk's streams, lane l of each array being stream l.
struct alignas(64) WalkStreams {
  std::array<float, streams_per_chunk> x{}, y{};
  std::array<uint32_t, streams_per_chunk> color{};
  std::array<std::array<uint32_t, streams_per_chunk>, 4> random{};  // xorshift128 words
};

// Seeds the chunk's streams at the job's start and makes their warm-up moves.
void start_streams(const WalkMaps& maps, uint64_t seed, uint64_t chunk, WalkStreams& streams);

// Moves every stream `steps` times and writes, for step s and stream l at
// [s * streams_per_chunk + l], the tile the point lands in (or outside_grid) to `tiles`, and
// (the pixel within that tile) << 8 | (the colour coordinate) to `hits`. In the last step only
// streams below `plotting_in_last` plot; the others write outside_grid.
void walk(const WalkMaps& maps, WalkStreams& streams, uint32_t steps, unsigned plotting_in_last,
          uint32_t* tiles, uint32_t* hits);

}  // namespace density
