// Filling a design from an exported file: the maps, base part, colours and
// levels that Paint reads, and the sizes, spins, seed polygon and selection
// that editing goes on from.
#include "ifs/design_ifs.h"

#include "ifs/part_axes.h"

static_assert(ifs_color_levels == color_levels, "a file holds every level of a part's colours");

namespace {

// A slot's sizes and spins: as the file gives them, or, from a file written
// before it gave them, as near as its matrix allows.
void set_axes(const DesignerLook& look, size_t slot, const PartMatrix& m, PartTransform& part) {
  if (slot < look.axes.size() && look.axes[slot]) {
    const auto& [size_x, size_y, spin_x, spin_y] = *look.axes[slot];
    part.size_x = size_x;
    part.size_y = size_y;
    part.spin_x = spin_x;
    part.spin_y = spin_y;
    return;
  }
  const PartAxes axes = part_axes(m.a, m.b, m.c, m.d, slot == 0);
  part.size_x = axes.part.size_x;
  part.size_y = axes.part.size_y;
  part.spin_x = axes.part.spin_x;
  part.spin_y = axes.part.spin_y;
}

}  // namespace

Design design_from_ifs(const IfsDesign& file) {
  const DesignerLook& look = *file.look;
  Design d = default_design();
  d.part_count = static_cast<int16_t>(file.maps.size());
  d.matrices[0] = {look.base[0], look.base[1], look.base[2], look.base[3]};
  d.parts[0].move_x = look.base[4];
  d.parts[0].move_y = look.base[5];
  set_axes(look, 0, d.matrices[0], d.parts[0]);
  for (size_t i = 0; i < file.maps.size(); ++i) {
    const auto& m = file.maps[i].single;
    d.matrices[i + 1] = {m[0], m[1], m[2], m[3]};
    d.parts[i + 1].move_x = m[4];
    d.parts[i + 1].move_y = m[5];
    set_axes(look, i + 1, d.matrices[i + 1], d.parts[i + 1]);
    for (int level = 0; level < color_levels; ++level) {
      d.colors[i + 1][level] = look.colors[i][static_cast<size_t>(level)];
    }
  }
  if (!look.points.empty()) {
    d.point_count = static_cast<int16_t>(look.points.size());
    for (size_t i = 0; i < look.points.size(); ++i) {
      d.points[i] = {look.points[i][0], look.points[i][1]};
    }
  }
  d.level_count = static_cast<int16_t>(look.level_count);
  d.aspect = look.aspect;
  return d;
}

std::array<uint32_t, ifs_palette_size> palette_from_ifs(const DesignerLook& look) {
  std::array<uint32_t, ifs_palette_size> palette{};
  for (size_t i = 0; i < palette.size(); ++i) {
    const auto& entry = look.palette[i];
    palette[i] = uint32_t{entry[0]} | uint32_t{entry[1]} << 8 | uint32_t{entry[2]} << 16;
  }
  return palette;
}
