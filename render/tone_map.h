// The density method's picture from its hit counts: log-density with a
// gamma and a brightness, coloured through a ramp by each pixel's mean colour
// coordinate, box-filtered down from the supersampled grid (or first
// smoothed), over a background or with alpha.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "render/engine/density_engine.h"
#include "render/render_colors.h"

constexpr double tone_gamma = 2.2;

struct ToneLook {
  double gamma = tone_gamma;
  double brightness = 1;
  Rgb background = {};
  bool transparent = false;  // RGBA, the alpha the light, instead of over the background
};

struct SmoothedDensity;

struct ToneMap {
  const DensityGrid* grid = nullptr;
  const SmoothedDensity* smoothed = nullptr;  // when given, the picture is made from it
  uint32_t factor = 1;                        // grid pixels per picture pixel, each way
  ColorRamp ramp = {};
  ToneLook look;
  // brightness of a count: min(1, brightness (log(1 + count) / log(1 + max count))^(1 / gamma))
  double log_max = 0;
  std::vector<float> brightness_table;  // for the small counts that most pixels hold
  std::array<std::array<float, 3>, 256> ramp_floats{};  // the ramp as the sums take it
  std::array<uint32_t, 256> ramp_words{};  // the ramp as red | green << 8 | blue << 16, for lanes
  // For a count below 4096, (n * place_factors[count]) >> 40 is n / count, for n below 2^20.
  std::vector<uint64_t> place_factors;
};

ToneMap make_tone_map(const DensityGrid& grid, uint32_t factor, const ColorRamp& ramp,
                      const ToneLook& look = {});

// The light of a mean count per grid pixel, 0 to 1.
float tone_brightness(const ToneMap& tone, double count);

// Row y of the picture: width = grid width / factor pixels of 3 bytes (4 when transparent).
void tone_row(const ToneMap& tone, uint32_t y, uint8_t* rgb);
