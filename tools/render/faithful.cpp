// The design global filled from the file: just what Paint reads (the parts'
// matrices and moves, the base part, aspect, colours and level count).
#include "tools/render/faithful.h"

#include "common/rand.h"
#include "designer/design.h"
#include "designer/render.h"
#include "screen/headless_run.h"
#include "screen/memory_screen.h"
#include "screen/screen.h"

namespace {

// Relies on faithful_problem having accepted the file: the look is dereferenced unchecked. Slot 0
// is the base part, so map i lands in slot i + 1, and map 0 becomes part 1.
void load_design(const IfsDesign& file) {
  const DesignerLook& look = *file.look;
  // Starting from the default leaves nothing of an earlier design in the fields not set below.
  design = default_design();
  design.part_count = static_cast<int16_t>(file.maps.size());
  design.matrices[0] = {look.base[0], look.base[1], look.base[2], look.base[3]};
  design.parts[0].move_x = look.base[4];
  design.parts[0].move_y = look.base[5];
  for (size_t i = 0; i < file.maps.size(); ++i) {
    const auto& m = file.maps[i].single;
    design.matrices[i + 1] = {m[0], m[1], m[2], m[3]};
    design.parts[i + 1].move_x = m[4];
    design.parts[i + 1].move_y = m[5];
    for (int level = 0; level < color_levels; ++level) {
      design.colors[i + 1][level] = look.colors[i][static_cast<size_t>(level)];
    }
  }
  design.level_count = static_cast<int16_t>(look.level_count);
  design.aspect = look.aspect;
}

// paint_program takes no arguments, so the design reaches it through this pointer, which is set
// only for the length of the run.
const IfsDesign* painted = nullptr;

// What the designer does for P on a screen that start-up prepared.
int paint_program() {
  set_video_mode(video_mode_vga);
  uint32_t palette[designer_palette_size];
  for (size_t i = 0; i < designer_palette_size; ++i) {
    const auto& entry = painted->look->palette[i];
    // The first component takes the lowest byte: {63, 0, 21} becomes 0x15003F.
    palette[i] = uint32_t{entry[0]} | uint32_t{entry[1]} << 8 | uint32_t{entry[2]} << 16;
  }
  remap_all_palette(palette);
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
  // The reader allows up to 255 maps, and load_design copies them all without a check of its own.
  if (file.maps.size() > static_cast<size_t>(max_parts)) {
    return "--faithful: the designer holds at most 19 parts, and this design has " +
           std::to_string(file.maps.size());
  }
  return "";
}

void paint_as_designer(const IfsDesign& file) {
  load_design(file);
  painted = &file;
  // A fixed state makes the random sequence the same on every call, whatever ran before.
  common::set_rand_state(1);
  run_headless_program(paint_program, {}, nullptr);
  painted = nullptr;
}
