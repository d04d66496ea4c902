// Filling a design from an exported file: just what Paint reads.
#include "ifs/design_ifs.h"

static_assert(ifs_color_levels == color_levels, "a file holds every level of a part's colours");

Design design_from_ifs(const IfsDesign& file) {
  const DesignerLook& look = *file.look;
  Design d = default_design();
  d.part_count = static_cast<int16_t>(file.maps.size());
  d.matrices[0] = {look.base[0], look.base[1], look.base[2], look.base[3]};
  d.parts[0].move_x = look.base[4];
  d.parts[0].move_y = look.base[5];
  for (size_t i = 0; i < file.maps.size(); ++i) {
    const auto& m = file.maps[i].single;
    d.matrices[i + 1] = {m[0], m[1], m[2], m[3]};
    d.parts[i + 1].move_x = m[4];
    d.parts[i + 1].move_y = m[5];
    for (int level = 0; level < color_levels; ++level) {
      d.colors[i + 1][level] = look.colors[i][static_cast<size_t>(level)];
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
