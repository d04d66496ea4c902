// The density method's tone map: hit counts to brightness on a log scale
// with a gamma, coloured by the ramp at each pixel's mean colour place, and
// blocks of the supersampled grid averaged into one picture pixel.
#include "render/tone_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "render/tone_rows.h"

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

// A grid's counts and colour sums, as density_grid_of takes them.
struct GridCounts {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> counts;
  std::vector<uint64_t> color_sums;
};

// A ramp whose every place has colours of its own, so that a wrong place shows.
ColorRamp distinct_ramp() {
  ColorRamp ramp{};
  for (size_t i = 0; i < ramp.size(); ++i) {
    ramp[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
               static_cast<uint8_t>(i * 37 % 256)};
  }
  return ramp;
}

// Every row of the tone map made by each vector build, against the portable build's.
void expect_builds_agree(const GridCounts& counts, uint32_t factor, const ToneLook& look) {
  const std::vector<ToneBuild> builds = tone_builds();
  if (builds.size() == 1) GTEST_SKIP() << "this processor has no vector build of the tone rows";
  const DensityGrid grid =
      density_grid_of(counts.width, counts.height, counts.counts, counts.color_sums);
  const ToneMap tone = make_tone_map(grid, factor, distinct_ramp(), look);
  const size_t row_bytes = size_t{counts.width / factor} * (look.transparent ? 4 : 3);
  std::vector<uint8_t> expected(row_bytes), made(row_bytes);
  for (uint32_t y = 0; y < counts.height / factor; ++y) {
    plain_tone_row(tone, y, expected.data(), ToneBuild::portable);
    for (const ToneBuild build : builds) {
      std::fill(made.begin(), made.end(), uint8_t{0xa5});
      plain_tone_row(tone, y, made.data(), build);
      ASSERT_EQ(made, expected) << "build " << static_cast<int>(build) << ", row " << y;
    }
  }
}

TEST(ToneMap, VectorRowsMakeThePortableRowsBytes) {
  // Random grids of every kind of cell: empty, a few hits (up to the largest count and colour
  // sum a cell packs), and the many of 4096 hits or more, some past the table of small counts.
  const struct {
    uint32_t factor;
    uint32_t width, height;  // picture pixels
    Rgb background;
    bool transparent;
    double empty, many;  // shares of the cells
    uint32_t most;       // hits of the others: 1 to most
  } cases[] = {
      {1, 37, 5, {0, 0, 0}, false, 0.5, 0.05, 4095},
      {1, 64, 3, {255, 255, 255}, false, 0.1, 0.1, 4095},
      {2, 29, 4, {12, 200, 99}, false, 0.3, 0.02, 4095},
      {2, 40, 3, {0, 0, 0}, true, 0.6, 0.05, 4095},
      {3, 35, 4, {255, 255, 255}, false, 0.4, 0.01, 4095},
      {3, 17, 3, {7, 8, 9}, true, 0.2, 0.1, 4095},
      {4, 23, 3, {250, 128, 3}, false, 0.5, 0.03, 4095},
      {4, 33, 2, {0, 0, 0}, true, 0.0, 0.2, 4095},
      {3, 48, 3, {0, 0, 0}, false, 0.97, 0.0, 4095},  // mostly ground: runs of it skipped
      // The few hits of most cells of a poster, and the lights of small counts.
      {3, 70, 4, {0, 0, 0}, false, 0.3, 0.0, 15},
      {2, 50, 3, {255, 255, 255}, true, 0.2, 0.0, 31},
      {1, 90, 3, {30, 60, 90}, false, 0.1, 0.001, 63},
  };
  std::mt19937 random(5);
  for (const auto& c : cases) {
    GridCounts counts{c.width * c.factor, c.height * c.factor, {}, {}};
    const size_t cells = size_t{counts.width} * counts.height;
    std::uniform_real_distribution<double> share(0, 1);
    std::uniform_int_distribution<uint32_t> few(1, c.most), many(4096, 200000);
    for (size_t at = 0; at < cells; ++at) {
      const double kind = share(random);
      uint32_t count = 0;
      if (kind >= c.empty) count = kind < c.empty + c.many ? many(random) : few(random);
      if (at == 1) count = c.most;  // at the largest colour sum
      if (at == 2 && c.many > 0) count = UINT32_MAX;
      const uint64_t sum =
          at == 1 ? uint64_t{count} * 255
                  : std::uniform_int_distribution<uint64_t>(0, uint64_t{count} * 255)(random);
      counts.counts.push_back(count);
      counts.color_sums.push_back(sum);
    }
    SCOPED_TRACE(testing::Message() << "factor " << c.factor << ", " << c.width << " wide");
    expect_builds_agree(counts, c.factor, {tone_gamma, 1, c.background, c.transparent});
  }
}

TEST(ToneMap, VectorRowsFindEveryPackedCountsPlace) {
  // Every count a cell packs, with colour sums at the ends of their range and on either side
  // of where the mean place steps up; transparent, so that each pixel shows its place's colour.
  GridCounts counts{4096, 0, {}, {}};
  for (uint32_t count = 1; count < 4096; ++count) {
    const uint64_t most = uint64_t{count} * 255;
    for (const uint64_t place : {1u, 2u, 100u, 128u, 254u, 255u}) {
      for (const uint64_t step : {place * count - count / 2 - 1, place * count - count / 2}) {
        counts.counts.push_back(count);
        counts.color_sums.push_back(std::min(step, most));
      }
    }
    for (const uint64_t sum : {uint64_t{0}, uint64_t{1}, most - 1, most}) {
      counts.counts.push_back(count);
      counts.color_sums.push_back(sum);
    }
  }
  counts.height = static_cast<uint32_t>((counts.counts.size() + counts.width - 1) / counts.width);
  counts.counts.resize(size_t{counts.width} * counts.height, 0);
  counts.color_sums.resize(counts.counts.size(), 0);
  expect_builds_agree(counts, 1, {tone_gamma, 1, {0, 0, 0}, true});
}

}  // namespace
