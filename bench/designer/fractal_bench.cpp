// Draw and Paint on the headless backend, untraced, as the key loop runs them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "designer/design.h"
#include "designer/designer.h"
#include "designer/fractal.h"
#include "designer/program.h"
#include "screen/headless.h"
#include "screen/headless_run.h"
#include "screen/screen.h"
#include "tests/support/full_design.h"
#include "tests/support/reset_designer.h"

namespace {

// The state start-up leaves, then the picture sequence's whole-screen clip.
void prepare(void (*load)()) {
  reset_designer();
  if (load) load();
  start_headless({});
  set_trace(nullptr);
  set_video_mode(video_mode_vga);
  design.aspect = 1.0f;
  for (int slot = 0; slot <= design.part_count; ++slot) update_part_matrix(slot);
  clear_screen(clear_whole_screen);
  set_clip_region(0, 0, 639, 479);
}

int64_t outline_count() {
  int64_t total = 0, level = 1;
  for (int l = 0; l <= design.level_count; ++l, level *= design.part_count) total += level;
  return total;
}

void draw(benchmark::State& state, void (*load)()) {
  prepare(load);
  const PartMatrix& m = design.matrices[0];
  for (auto _ : state) {
    set_color(design.colors[1][0]);
    draw_fractal(m.a, m.b, m.c, m.d, design.parts[0].move_x, design.parts[0].move_y,
                 design.level_count);
  }
  state.counters["outlines/s"] = benchmark::Counter(
      static_cast<double>(outline_count() * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawFullDesign(benchmark::State& state) { draw(state, load_full_design); }

// The largest design as the keys build it, through the program's own key
// loop: the script without its final Draw.
void build_from_keys() {
  std::ifstream in(LARGEST_DESIGN_KEYS);
  std::ostringstream text;
  text << in.rdbuf();
  std::string keys = text.str();
  const size_t draw = keys.find_last_of("dD");
  if (draw != std::string::npos) keys.erase(draw);
  std::vector<ScriptKey> script;
  std::string error;
  if (!parse_key_script(keys, script, error)) {
    std::fprintf(stderr, "%s: %s\n", LARGEST_DESIGN_KEYS, error.c_str());
    std::exit(1);
  }
  run_headless_program(designer_main, std::move(script), nullptr);
}

// The test of the script checks that it builds 19 parts and 19 vertices.
void BM_DrawKeyBuiltDesign(benchmark::State& state) { draw(state, build_from_keys); }
void BM_DrawDefaultTree(benchmark::State& state) { draw(state, nullptr); }

// The poll Draw makes once per outline, as many times as the full design has outlines.
void BM_KeyPolls(benchmark::State& state) {
  prepare(load_full_design);
  const int64_t polls = outline_count();
  for (auto _ : state) {
    int64_t waiting = 0;
    for (int64_t i = 0; i < polls; ++i) waiting += key_pressed();
    benchmark::DoNotOptimize(waiting);
  }
  state.counters["polls/s"] = benchmark::Counter(static_cast<double>(polls * state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void BM_PaintDefaultTree(benchmark::State& state) {
  prepare(nullptr);
  for (auto _ : state) paint_fractal();
  state.counters["points/s"] = benchmark::Counter(9999.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_PaintFullDesign(benchmark::State& state) {
  prepare(load_full_design);
  for (auto _ : state) paint_fractal();
  state.counters["points/s"] = benchmark::Counter(9999.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_DrawFullDesign)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawKeyBuiltDesign)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawDefaultTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyPolls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDefaultTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFullDesign)->Unit(benchmark::kMicrosecond);
