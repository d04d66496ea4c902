// Paint's weighted choice of parts, exposed so it can be checked on its own.
#pragma once
#include <cstdint>

#include "designer/design.h"

// Index i belongs to part i (1 to part_count); index 0 is unused.
struct PaintSelection {
  float weights[part_slots] = {};  // |det| of each part's matrix
  float total = 0;
  float scale = 0;                          // 32767 / total
  int32_t part_threshold[part_slots] = {};  // cumulative, non-decreasing
};

// Paint colours a point by the part it chose `level` moves before (0 to
// levels - 1), in that part's colour of level + 1. The parts chosen are kept
// in a ring of `levels` entries, the newest at position; this is the entry
// of that earlier part. render's paint method follows the same rule.
template <class Index>
constexpr Index paint_history_entry(Index position, Index level, Index levels) {
  return position >= level ? position - level : position + levels - level;
}
template <class Index>
constexpr Index paint_color_column(Index level) {
  return level + 1;
}

// The weights and thresholds of a design's parts.
PaintSelection prepare_paint_selection(const Design& d);
