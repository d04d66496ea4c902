// The designer's own Paint of a design read from a file, on the headless
// screen that start-up prepares.
#include "render/faithful.h"

#include <array>
#include <cstdint>

#include "common/rand.h"
#include "designer/design.h"
#include "designer/fractal.h"
#include "ifs/design_ifs.h"
#include "screen/headless_run.h"
#include "screen/memory_screen.h"
#include "screen/screen.h"

namespace {

// What the designer does for P on a screen that start-up prepared.
int paint_program(const std::array<uint32_t, ifs_palette_size>& palette) {
  set_video_mode(video_mode_vga);
  remap_all_palette(palette.data());
  clear_screen(clear_whole_screen);
  set_clip_region(0, 0, screen_width - 1, screen_height - 1);
  set_color(design.colors[1][0]);
  paint_fractal();
  return 0;
}
}  // namespace

std::string faithful_problem(const IfsDesign& file) {
  if (!file.look) {
    return "--faithful paints only designs exported by replay --export-ifs (with their "
           "'; arboria' lines)";
  }
  if (file.maps.size() > static_cast<size_t>(max_parts)) {
    return "--faithful: the designer holds at most 19 parts, and this design has " +
           std::to_string(file.maps.size());
  }
  return "";
}

void paint_as_designer(const IfsDesign& file) {
  design = design_from_ifs(file);
  const std::array<uint32_t, ifs_palette_size> palette = palette_from_ifs(*file.look);
  common::set_rand_state(1);
  run_headless_program([&palette] { return paint_program(palette); }, {}, nullptr);
}
