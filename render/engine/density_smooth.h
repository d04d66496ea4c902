// --smooth: adaptive density estimation. Each picture pixel's hits are
// spread by a Gaussian whose width falls with the square root of their
// number, so that thin regions lose their grain and dense ones stay sharp.
#pragma once
#include <cstdint>
#include <vector>

#include "render/engine/density_engine.h"

// The widest spread, in picture pixels, for a pixel of one hit; at
// smooth_sharp_hits hits and more a pixel keeps its hits to itself.
constexpr double smooth_widest_sigma = 3;
constexpr double smooth_sharp_hits = 36;

struct SmoothedDensity {
  uint32_t width = 0, height = 0;  // the picture's
  std::vector<float> counts;       // per picture pixel: the mean hits of its grid pixels
  std::vector<float> color_sums;   // the colour sums that go with them
};

// The grid box-filtered down by factor and spread, on up to threads threads;
// the result does not depend on their number.
SmoothedDensity smooth_density(const DensityGrid& grid, uint32_t factor, unsigned threads);
