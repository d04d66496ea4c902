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

// The weights and thresholds of the current design.
PaintSelection prepare_paint_selection();
