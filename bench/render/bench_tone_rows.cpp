// Tone rows of a dense poster's band: 85 rows of a 4096-pixel-wide picture supersampled three
// times each way (12288 cells a grid row), made by each build of the rows this processor has.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "render/tone_rows.h"

namespace {

constexpr uint32_t picture_width = 4096;
constexpr uint32_t band_rows = 85;
constexpr uint32_t factor = 3;

// A grid of which 40% of cells are empty, the others holding hits_mean hits on average (a
// geometric distribution), one in ten thousand 4096 or more. At 10^8 points the tree's
// poster has nearly all its counts below 16; at 10^9 below 64.
DensityGrid band_grid(double hits_mean) {
  constexpr double empty = 0.4;
  const uint32_t width = picture_width * factor, height = band_rows * factor;
  std::mt19937 random(1);
  std::uniform_real_distribution<double> share(0, 1);
  std::geometric_distribution<uint32_t> few(1 / hits_mean);
  std::uniform_int_distribution<uint32_t> many(4096, 100000);
  std::uniform_int_distribution<uint32_t> color(0, 255);
  std::vector<uint32_t> counts(size_t{width} * height);
  std::vector<uint64_t> sums(counts.size());
  for (size_t at = 0; at < counts.size(); ++at) {
    const double kind = share(random);
    if (kind < empty) continue;
    counts[at] = kind < empty + 0.0001 ? many(random) : std::min(4095u, 1 + few(random));
    sums[at] = uint64_t{counts[at]} * color(random);
  }
  return density_grid_of(width, height, counts, sums);
}

void tone_rows(benchmark::State& state) {
  const std::vector<ToneBuild> builds = tone_builds();
  const auto build = static_cast<size_t>(state.range(0));
  if (build >= builds.size()) return state.SkipWithError("this processor has no such build");
  const DensityGrid grid = band_grid(static_cast<double>(state.range(1)));
  ColorRamp ramp{};
  for (size_t i = 0; i < ramp.size(); ++i) {
    ramp[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 128};
  }
  const ToneMap tone = make_tone_map(grid, factor, ramp, {tone_gamma, 1, {0, 0, 0}, false});
  std::vector<uint8_t> rgb(size_t{picture_width} * 3);
  for (auto _ : state) {
    for (uint32_t y = 0; y < band_rows; ++y) {
      plain_tone_row(tone, y, rgb.data(), builds[build]);
      benchmark::DoNotOptimize(rgb.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * picture_width * band_rows);
  state.SetLabel(builds[build] == ToneBuild::portable ? "portable"
                 : builds[build] == ToneBuild::avx2   ? "avx2"
                                                      : "avx512");
}

// Builds 0 (portable), 1 and 2 (the vector builds, where there are); 2 and 20 hits a lit cell.
BENCHMARK(tone_rows)
    ->ArgNames({"build", "hits"})
    ->ArgsProduct({{0, 1, 2}, {2, 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
