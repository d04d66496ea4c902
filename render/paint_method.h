// --method paint: the designer's colouring at full resolution. Each point
// takes the colour of a random level through the history of the maps
// chosen; a later point covers an earlier one.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "ifs/chaos_game.h"
#include "render/engine/grid_array.h"
#include "render/render_colors.h"
#include "render/render_view.h"

struct PaintJob {
  const ChaosMaps* chaos = nullptr;
  const PaintColors* colors = nullptr;
  View view;
  uint32_t width = 0, height = 0;
  uint64_t points = 0;
  uint64_t seed = 0;
  unsigned threads = 1;
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(uint64_t points_done)> progress;  // from one thread, now and then
  bool narrow_cells = true;  // 2-byte cells where they hold every chunk and colour
};

// Points are cut into chunks of this many, each with the random stream of
// its number, so that the picture does not depend on the threads.
constexpr uint64_t paint_chunk_points = uint64_t{1} << 16;

// The picture run_paint makes. Cell y * width + x holds (c + 1) << color_bits | colour code, c
// being the chunk of the last point plotted there, 0 where none was: in 2 bytes where every
// chunk and colour fit, else in 4.
struct PaintPicture {
  GridArray<uint16_t> narrow;
  GridArray<uint32_t> wide;
  unsigned color_bits = 8;
  std::array<uint8_t, 256> value_of_code{};  // the colour value of each code, 0 of code 0

  size_t size() const { return narrow.empty() ? wide.size() : narrow.size(); }
  uint32_t cell(size_t i) const { return narrow.empty() ? wide[i] : narrow[i]; }
  // The colour value of pixel i, 0 where no point was plotted.
  uint8_t color_value(size_t i) const { return value_of_code[cell(i) & ((1u << color_bits) - 1)]; }
  // (c + 1) << 8 | colour value, whatever the cells.
  uint32_t point(size_t i) const {
    const uint32_t c = cell(i);
    return c == 0 ? 0 : (c >> color_bits) << 8 | color_value(i);
  }
};

// False when cancelled.
bool run_paint(const PaintJob& job, PaintPicture& picture);

// Row y of the picture as RGB, or RGBA with the ground transparent.
void paint_row(const PaintPicture& picture, const PaintColors& colors, uint32_t y, uint32_t width,
               bool alpha, uint8_t* row);
