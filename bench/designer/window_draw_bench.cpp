// Draw of the largest design on the window backend, watched as it grows,
// against the same Draw headless. Needs a display (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "backends/sdl/window_backend.h"
#include "designer/design.h"
#include "designer/fractal.h"
#include "designer/program.h"
#include "screen/headless.h"
#include "screen/screen.h"
#include "tests/support/full_design.h"
#include "tests/support/reset_designer.h"

namespace {

bool window_open = false;

// The state start-up leaves with the largest design, then the picture
// sequence's whole-screen clip.
void prepare_design() {
  reset_designer();
  load_full_design();
  design.aspect = 1.0f;
  for (int slot = 0; slot <= design.part_count; ++slot) update_part_matrix(slot);
  clear_screen(clear_whole_screen);
  set_clip_region(0, 0, 639, 479);
}

void draw_loop(benchmark::State& state) {
  const PartMatrix& m = design.matrices[0];
  for (auto _ : state) {
    clear_screen(clear_whole_screen);
    set_color(design.colors[1][0]);
    draw_fractal(m.a, m.b, m.c, m.d, design.parts[0].move_x, design.parts[0].move_y,
                 design.level_count);
  }
}

void BM_DrawHeadless(benchmark::State& state) {
  start_headless({});
  set_video_mode(video_mode_vga);
  prepare_design();
  draw_loop(state);
}

void BM_DrawInWindow(benchmark::State& state) {
  if (!window_open) {
    // The window keeps its place in the user's settings; the benchmark's goes elsewhere.
    static char settings[] = "/tmp/arboria-bench-XXXXXX";
    if (mkdtemp(settings) != nullptr) setenv("XDG_CONFIG_HOME", settings, 1);
    install_window_backend();
    window_open = set_video_mode(video_mode_vga) != 0;
  }
  if (!window_open) {
    state.SkipWithError("no window could be opened (no display; try xvfb-run)");
    return;
  }
  prepare_design();
  draw_loop(state);
}

}  // namespace

BENCHMARK(BM_DrawHeadless)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DrawInWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DrawHeadless)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DrawInWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0);
