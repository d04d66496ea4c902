// The density method's picture from its hit counts: log-density with a
// gamma, coloured through a ramp by each pixel's mean colour coordinate, and
// box-filtered down from the supersampled grid.
#pragma once
#include <cstdint>
#include <vector>

#include "render/engine/density_engine.h"
#include "render/render_colors.h"

constexpr double tone_gamma = 2.2;

struct ToneMap {
  const DensityGrid* grid = nullptr;
  uint32_t factor = 1;  // grid pixels per picture pixel, each way
  ColorRamp ramp = {};
  // brightness of a count: (log(1 + count) / log(1 + max count))^(1 / gamma)
  double log_max = 0;
  std::vector<float> brightness_table;  // for the small counts that most pixels hold
};

ToneMap make_tone_map(const DensityGrid& grid, uint32_t factor, const ColorRamp& ramp);

// Row y of the picture: width = grid width / factor pixels of 3 bytes.
void tone_row(const ToneMap& tone, uint32_t y, uint8_t* rgb);
