// The whole render command as users run it: the built-in tree exported by replay, a 4096 x 3072
// density poster (its grid supersampled 3 times each way) written as a PNG, timed end to end as a
// child process, beside the plain chaos game counting the same grid from its allocation on; and
// the paint method's poster beside the plain loop on the picture's own grid.
// Each case runs several times; the median and the minimum are the figures to quote.
// ARBORIA_BENCH_RENDER names another render program to time, such as an older build.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/render/plain_chaos_game.h"
#include "common/part.h"

extern char** environ;

namespace {

constexpr uint32_t poster_width = 4096, poster_height = 3072, supersampling = 3;
constexpr char points_counter[] = "points";

// The min rows' points a second over the minimum time. Google Benchmark takes each statistic of
// every counter as of the time, so its min row has the least of the repetitions' rates: the
// points over the longest time. Each run also counts its points, the same in every repetition and
// so in every row, to divide by the row's time; that count is not shown.
class MinRateReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& reports) override {
    std::vector<Run> shown = reports;
    for (Run& run : shown) {
      const auto points = run.counters.find(points_counter);
      if (points == run.counters.end()) continue;
      const auto rate = run.counters.find("items_per_second");
      const double seconds =
          run.iterations > 0 ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" &&
          rate != run.counters.end() && seconds > 0) {
        rate->second.value = points->second.value / seconds;
      }
      run.counters.erase(points);
    }
    ConsoleReporter::ReportRuns(shown);
  }
};

unsigned thread_count(int64_t asked) {
  return asked > 0 ? static_cast<unsigned>(asked)
                   : std::max(1u, std::thread::hardware_concurrency());
}

int run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder with the exported tree, for the whole run of the benchmark.
const std::string& work_folder() {
  static const std::string folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "bench_render.XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) return std::string();
    if (run({REPLAY_PATH, "designer", "--export-ifs", name + "/tree.ifs"}) != 0)
      return std::string();
    std::atexit([] { std::filesystem::remove_all(work_folder()); });
    return name;
  }();
  return folder;
}

// The points of a run: its items a second, and the points themselves for MinRateReporter.
void count_points(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters[points_counter] = static_cast<double>(state.iterations() * state.range(0));
}

// Whether a case runs once untimed before its first repetition. Fresh pages can cost a short run
// far more than its work: this machine's host takes back memory that has been free for a second
// or two and must then supply it again, so the first run after a pause can take 10 times as long
// as the next. A case shorter than about a second is therefore timed as a user's second run
// finds the system, on either side; a long one pays the same on both and is timed as it comes.
bool warm_up_first(const char* what, const benchmark::State& state) {
  const bool short_case = state.range(0) <= 1'000'000 ||
                          (state.range(0) <= 100'000'000 && thread_count(state.range(1)) > 1);
  static std::set<std::string> warmed;
  return short_case && warmed
                           .insert(std::string(what) + "/" + std::to_string(state.range(0)) + "/" +
                                   std::to_string(state.range(1)))
                           .second;
}

// render with the method, for points and threads of the state's arguments.
void time_command(benchmark::State& state, const char* method) {
  const std::string& folder = work_folder();
  if (folder.empty()) {
    state.SkipWithError("replay could not export the tree");
    return;
  }
  const auto points = static_cast<uint64_t>(state.range(0));
  const char* other = std::getenv("ARBORIA_BENCH_RENDER");
  const std::vector<std::string> arguments = {
      other != nullptr ? other : RENDER_PATH,
      folder + "/tree.ifs",
      "--size",
      std::to_string(poster_width) + "x" + std::to_string(poster_height),
      "--points",
      std::to_string(points),
      "--threads",
      std::to_string(thread_count(state.range(1))),
      "--method",
      method,
      "--output",
      folder + "/poster.png"};
  if (warm_up_first(method, state) && run(arguments) != 0) {
    state.SkipWithError("render failed");
    return;
  }
  for (auto _ : state) {
    // Each run makes a new poster: putting one in place of the last run's, whose pages the
    // system may still be writing to the disk, first waits for that writing to end.
    state.PauseTiming();
    std::filesystem::remove(arguments.back());
    state.ResumeTiming();
    if (run(arguments) != 0) {
      state.SkipWithError("render failed");
      return;
    }
  }
  count_points(state);
}

void whole_command(benchmark::State& state) { time_command(state, "density"); }
void whole_paint_command(benchmark::State& state) { time_command(state, "paint"); }

// The tree's parts in the poster grid's pixels, as render places it: the fit of the exported
// design scales the designer's screen, so the plain loop takes the designer's view scaled to the
// grid, which lands the tree in the same cells, give or take the margin.
PlainMaps plain_maps(uint32_t grid_width) {
  const PartTransform parts[3] = {{0.65f, 0.56f, 6.28f, 6.28f, -6.1f, -156.0f},
                                  {0.57f, 0.77f, 5.52f, 5.52f, -46.0f, -40.0f},
                                  {0.58f, 0.82f, 0.44f, 0.44f, 48.0f, -38.0f}};
  const double scale = grid_width / 640.0, origin_x = 320.0, origin_y = 350.0;
  PlainMaps p{};
  double weights[3], total = 0;
  for (int k = 0; k < 3; ++k) {
    const PartMatrix m = part_matrix(parts[k]);
    p.a[k] = m.a;
    p.b[k] = m.b;
    p.c[k] = m.c;
    p.d[k] = m.d;
    p.e[k] = scale * (parts[k].move_x + origin_x - (m.a * origin_x + m.b * origin_y));
    p.f[k] = scale * (parts[k].move_y + origin_y - (m.c * origin_x + m.d * origin_y));
    weights[k] = std::fabs(double{m.a} * m.d - double{m.b} * m.c);
    total += weights[k];
  }
  p.threshold[0] = static_cast<uint32_t>(weights[0] / total * 4294967295.0);
  p.threshold[1] = static_cast<uint32_t>((weights[0] + weights[1]) / total * 4294967295.0);
  return p;
}

// On the density's supersampled grid, or with grid_factor 1 on the paint method's picture.
void plain_loop_on(benchmark::State& state, uint32_t grid_factor) {
  const uint32_t width = poster_width * grid_factor, height = poster_height * grid_factor;
  const PlainMaps maps = plain_maps(width);
  const auto points = static_cast<uint64_t>(state.range(0));
  const unsigned threads = thread_count(state.range(1));
  const auto count = [&] {
    // calloc's pages come zeroed from the system as they are first touched.
    auto* counts = static_cast<uint32_t*>(std::calloc(size_t{width} * height, sizeof(uint32_t)));
    if (threads == 1) {
      plain_chaos_game(&maps, points, 2463534242u, width, height, counts);
    } else {
      std::vector<std::jthread> running;
      for (unsigned i = 0; i < threads; ++i) {
        const uint64_t share = points / threads + (i < points % threads ? 1 : 0);
        running.emplace_back([&, share, i] {
          plain_chaos_game_shared(&maps, share, 2463534242u + 7919u * i, width, height, counts);
        });
      }
    }
    benchmark::DoNotOptimize(counts);
    std::free(counts);
  };
  if (warm_up_first(grid_factor == 1 ? "plain on picture" : "plain", state)) count();
  for (auto _ : state) count();
  count_points(state);
}

// threads 0: every core. 10^6 points show the fixed cost of a run. The short cases, where a
// moment's load on the machine weighs most, run more times than the long ones.
void timed_as(benchmark::internal::Benchmark* b, int repetitions) {
  b->ArgNames({"points", "threads"})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(repetitions)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true);
}
void short_cases(benchmark::internal::Benchmark* b) {
  timed_as(b, 7);
  b->Args({1'000'000, 0})->Args({100'000'000, 0});
}
void long_cases(benchmark::internal::Benchmark* b) {
  timed_as(b, 3);
  b->Args({100'000'000, 1})->Args({1'000'000'000, 1})->Args({1'000'000'000, 0});
}

void plain_loop(benchmark::State& state) { plain_loop_on(state, supersampling); }
void plain_loop_on_picture(benchmark::State& state) { plain_loop_on(state, 1); }

BENCHMARK(whole_command)->Apply(short_cases);
BENCHMARK(plain_loop)->Apply(short_cases);
BENCHMARK(whole_paint_command)->Apply(short_cases);
BENCHMARK(plain_loop_on_picture)->Apply(short_cases);
BENCHMARK(whole_command)->Apply(long_cases);
BENCHMARK(plain_loop)->Apply(long_cases);
BENCHMARK(whole_paint_command)->Apply(long_cases);
BENCHMARK(plain_loop_on_picture)->Apply(long_cases);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MinRateReporter reporter(isatty(STDOUT_FILENO) != 0 ? MinRateReporter::OO_Color
                                                      : MinRateReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
