// The density method's tone map: hit counts to brightness on a log scale
// with a gamma, coloured by the ramp at each pixel's mean colour place, and
// blocks of the supersampled grid averaged into one picture pixel.
#include "render/tone_map.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

ColorRamp white_ramp() {
  ColorRamp ramp{};
  ramp.fill({255, 255, 255});
  return ramp;
}

TEST(ToneMap, HitCountsGiveTheirBrightness) {
  // A grid of two pixels, count and the grid's largest count: the first
  // pixel's brightness, in white, is 255 (log(1 + count) / log(1 + largest))^(1 / 2.2).
  const struct {
    uint32_t largest;
    uint32_t count;
    uint8_t value;
  } cases[] = {
      {0, 0, 0},  // nothing hit at all
      {1, 0, 0},
      {1, 1, 255},
      {1000000, 1, 65},
      {1000000, 2, 81},
      {1000000, 3, 90},
      {1000000, 10, 115},
      {1000000, 100, 155},
      {1000000, 1000, 186},
      {1000000, 10000, 212},
      {1000000, 65535, 231},  // the last count of the table of small counts
      {1000000, 65536, 231},  // the first worked out on its own
      {1000000, 100000, 235},
      {1000000, 999999, 255},
      {1000000, 1000000, 255},
      {4294967295u, 4294967295u, 255},  // a saturated count
  };
  for (const auto& [largest, count, value] : cases) {
    const DensityGrid grid = density_grid_of(2, 1, {count, largest}, {0, 0});
    const ToneMap tone = make_tone_map(grid, 1, white_ramp());
    std::array<uint8_t, 6> rgb{};
    tone_row(tone, 0, rgb.data());
    const std::array<uint8_t, 3> expected = {value, value, value};
    EXPECT_EQ((std::array<uint8_t, 3>{rgb[0], rgb[1], rgb[2]}), expected)
        << count << " of " << largest;
  }
}

TEST(ToneMap, ColoursByTheMeanPlaceAndAveragesEachBlock) {
  ColorRamp ramp{};
  for (size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 128};
  // Two rows of four: with factor 2, two picture pixels of 2 x 2 grid pixels.
  // Left: two of four hit at places 10 and 30, fully bright. Right: one hit
  // four times at places that sum to 10, whose mean 2.5 rounds to 3.
  const DensityGrid grid =
      density_grid_of(4, 2, {4, 0, 4, 0, 0, 4, 0, 0}, {40, 0, 10, 0, 0, 120, 0, 0});
  const ToneMap tone = make_tone_map(grid, 2, ramp);
  std::array<uint8_t, 6> rgb{};
  tone_row(tone, 0, rgb.data());
  EXPECT_EQ(rgb, (std::array<uint8_t, 6>{10, 118, 64, 1, 63, 32}));

  // Factor 1: the pixel at mean place 3 shows the ramp's colour there.
  const ToneMap fine = make_tone_map(grid, 1, ramp);
  std::array<uint8_t, 12> row{};
  tone_row(fine, 0, row.data());
  EXPECT_EQ(row, (std::array<uint8_t, 12>{10, 245, 128, 0, 0, 0, 3, 252, 128, 0, 0, 0}));
}

}  // namespace
