// Points a second of the density engine on the designer's built-in tree, beside the plain
// chaos game (one point, one counter per pixel) on one thread and on every thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "bench/render/plain_chaos_game.h"
#include "common/part.h"
#include "render/engine/density_engine.h"

namespace {

// Times both ways of plotting the same picture: density_engine and plain_loop each take their maps
// from tree_maps before the timed loop starts, the latter by way of plain_maps. Points and threads
// come from the arguments that cases sets, and points are reported as items, so items per second
// are points a second. The grid is the 640 x 480 screen enlarged 6.4 times both ways, which is why
// one scale serves x and y; the two sizes must change together.
constexpr uint32_t grid_width = 4096;
constexpr uint32_t grid_height = 3072;

struct TreeMap {
  double a, b, c, d, e, f;
  uint32_t threshold;
};

// The built-in tree's parts, carried from design units into the grid by the designer's base map
// (x + 320, y + 350 on its 640 x 480 screen) and the scale of the grid.
std::vector<TreeMap> tree_maps() {
  const PartTransform parts[3] = {{0.65f, 0.56f, 6.28f, 6.28f, -6.1f, -156.0f},
                                  {0.57f, 0.77f, 5.52f, 5.52f, -46.0f, -40.0f},
                                  {0.58f, 0.82f, 0.44f, 0.44f, 48.0f, -38.0f}};
  const double scale = grid_width / 640.0, origin_x = 320.0, origin_y = 350.0;
  std::vector<TreeMap> maps;
  double weights[3], total = 0;
  for (int k = 0; k < 3; ++k) {
    const PartMatrix m = part_matrix(parts[k]);
    TreeMap t;
    t.a = m.a;
    t.b = m.b;
    t.c = m.c;
    t.d = m.d;
    // The part turns about the design's origin, so the grid point is taken back to design units,
    // mapped and carried forward again; the scale cancels in a to d and stays only in the offsets.
    t.e = scale * (parts[k].move_x + origin_x - (t.a * origin_x + t.b * origin_y));
    t.f = scale * (parts[k].move_y + origin_y - (t.c * origin_x + t.d * origin_y));
    // A part is weighted by the area its matrix leaves of a unit square; fabs keeps a mirroring
    // part's weight positive.
    weights[k] = std::fabs(t.a * t.d - t.b * t.c);
    total += weights[k];
    maps.push_back(t);
  }
  double sum = 0;
  for (int k = 0; k < 3; ++k) {
    sum += weights[k];
    // Thresholds are running totals over the 32-bit range: a sum of half the total gives
    // 2147483648. The last sum is the whole, 4294967296, which no uint32_t holds, hence the cap.
    maps[k].threshold = static_cast<uint32_t>(std::min(sum / total * 4294967296.0, 4294967295.0));
  }
  return maps;
}

unsigned thread_count(int64_t asked) {
  // hardware_concurrency may return 0 when the count is unknown; max then leaves one thread.
  return asked > 0 ? static_cast<unsigned>(asked)
                   : std::max(1u, std::thread::hardware_concurrency());
}

void density_engine(benchmark::State& state) {
  DensityJob job;
  int k = 0;
  for (const TreeMap& t : tree_maps()) {
    job.maps.push_back(
        {t.a, t.b, t.c, t.d, t.e, t.f, t.threshold, static_cast<uint8_t>(k++ * 127)});
  }
  job.width = grid_width;
  job.height = grid_height;
  job.points = static_cast<uint64_t>(state.range(0));
  job.seed = 1;
  job.threads = thread_count(state.range(1));
  DensityGrid grid;
  for (auto _ : state) {
    run_density(job, grid);
    benchmark::DoNotOptimize(grid.cells.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

PlainMaps plain_maps() {
  PlainMaps p;
  const std::vector<TreeMap> maps = tree_maps();
  for (int k = 0; k < 3; ++k) {
    p.a[k] = maps[k].a;
    p.b[k] = maps[k].b;
    p.c[k] = maps[k].c;
    p.d[k] = maps[k].d;
    p.e[k] = maps[k].e;
    p.f[k] = maps[k].f;
  }
  // The third threshold is the top of the range, so two bounds part the three maps.
  p.threshold[0] = maps[0].threshold;
  p.threshold[1] = maps[1].threshold;
  return p;
}

void plain_loop(benchmark::State& state) {
  const PlainMaps maps = plain_maps();
  const auto points = static_cast<uint64_t>(state.range(0));
  const unsigned threads = thread_count(state.range(1));
  std::vector<uint32_t> counts;
  for (auto _ : state) {
    counts.assign(size_t{grid_width} * grid_height, 0);
    if (threads == 1) {
      plain_chaos_game(&maps, points, 2463534242u, grid_width, grid_height, counts.data());
    } else {
      std::vector<std::jthread> running;
      for (unsigned i = 0; i < threads; ++i) {
        // The first threads take the remainder: 100,000,000 points on 3 threads make 33,333,334,
        // 33,333,333 and 33,333,333.
        const uint64_t share = points / threads + (i < points % threads ? 1 : 0);
        // share and i are copied because they change or end while the thread runs. The jthreads
        // join as running goes out of scope, so the counts are complete before they are used or
        // cleared.
        running.emplace_back([&, share, i] {
          plain_chaos_game_shared(&maps, share, 2463534242u + 7919u * i, grid_width, grid_height,
                                  counts.data());
        });
      }
    }
    benchmark::DoNotOptimize(counts.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// threads 0: every core.
void cases(benchmark::internal::Benchmark* b) {
  // Wall-clock time is needed because the work is done on other threads, whose time the main
  // thread's CPU clock leaves out.
  b->ArgNames({"points", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  for (const int64_t points : {100'000'000, 1'000'000'000}) {
    b->Args({points, 1})->Args({points, 0});
  }
}

BENCHMARK(density_engine)->Apply(cases);
BENCHMARK(plain_loop)->Apply(cases);

}  // namespace

BENCHMARK_MAIN();
