// --method paint: the designer's colouring at full resolution. Each point
// takes the colour of a random level through the history of the maps
// chosen; a later point covers an earlier one.
#pragma once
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
};

// Points are cut into chunks of this many, each with the random stream of
// its number, so that the picture does not depend on the threads.
constexpr uint64_t paint_chunk_points = uint64_t{1} << 16;

// pixels[y * width + x]: (c + 1) << 8 | colour value, c being the chunk of
// the last point plotted there; 0 where none was.
using PaintPicture = GridArray<uint32_t>;

// False when cancelled.
bool run_paint(const PaintJob& job, PaintPicture& pixels);

// The colour of a pixel of run_paint's result.
inline const Rgb& painted_color(const PaintColors& colors, uint32_t pixel) {
  return pixel == 0 ? colors.background : colors.rgb[pixel & 0xff];
}
