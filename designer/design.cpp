// The default tree and the part maths.
#include "designer/design.h"

#include "common/convert.h"

// The matrices, base_inverse and aspect stay zero here, so update_part_matrix must run for slots 0
// to 3, and aspect be set, before points are mapped.
Design default_design() {
  Design d;
  d.parts[0] = {1.0f, 1.0f, 0.0f, 0.0f, 320.0f, 350.0f};
  d.parts[1] = {0.65f, 0.56f, 6.28f, 6.28f, -6.1f, -156.0f};
  d.parts[2] = {0.57f, 0.77f, 5.52f, 5.52f, -46.0f, -40.0f};
  d.parts[3] = {0.58f, 0.82f, 0.44f, 0.44f, 48.0f, -38.0f};
  d.part_count = 3;
  d.points[0] = {6.0f, -120.0f};
  d.points[1] = {20.0f, 120.0f};
  d.points[2] = {-6.0f, 120.0f};
  d.points[3] = {-12.0f, -120.0f};
  d.point_count = 4;
  constexpr int16_t tree_colors[color_levels] = {6, 6, 14, 14, 10, 2};
  // Rows 1 to 9 are filled although only three parts exist; rows 10 to 19 stay 0.
  for (int row = 1; row <= 9; ++row)
    for (int level = 0; level < color_levels; ++level) d.colors[row][level] = tree_colors[level];
  d.level_count = 5;
  d.move_step = 16;
  d.marker_size = 64;
  d.size_step = 0.16f;
  d.spin_step = 0.1963495f;
  return d;
}

Design design = default_design();

void update_part_matrix(int slot) {
  PartMatrix& m = design.matrices[slot];
  m = part_matrix(design.parts[slot]);
  if (slot != 0) return;
  // Widening to double keeps the products from being rounded to float before they are subtracted.
  float det = static_cast<float>(double{m.a} * m.d - double{m.b} * m.c);
  // A base size of 0 makes the determinant 0, and the substitute avoids dividing by it. With sizes
  // 2 and 4 and no spin, det is 8, so the inverse has a = 4/8 = 0.5 and d = 2/8 = 0.25.
  if (det == 0.0f) det = det_substitute;
  design.base_inverse.a = static_cast<float>(m.d / double{det});
  design.base_inverse.b = static_cast<float>(-m.b / double{det});
  design.base_inverse.c = static_cast<float>(-m.c / double{det});
  design.base_inverse.d = static_cast<float>(m.a / double{det});
}

DesignPoint part_map(int slot, double x, double y) {
  const PartMatrix& m = design.matrices[slot];
  const PartTransform& p = design.parts[slot];
  return {static_cast<float>(m.a * x + m.b * y + p.move_x),
          static_cast<float>(m.c * x + m.d * y + p.move_y)};
}

ScreenPoint design_to_screen(double x, double y) { return design_to_screen(design, x, y); }

ScreenPoint design_to_screen(const Design& d, double x, double y) {
  const PartMatrix& m = d.matrices[0];
  const PartTransform& p = d.parts[0];
  // Only y is scaled by aspect, after move_y is added, so the translation is scaled too.
  return {trunc_to_int16(m.a * x + m.b * y + p.move_x),
          trunc_to_int16((m.c * x + m.d * y + p.move_y) * d.aspect)};
}

DesignPoint screen_delta_to_design(double dx, double dy) {
  const PartMatrix& m = design.base_inverse;
  // A displacement has no origin, so the base part's move is not subtracted.
  return {static_cast<float>(m.a * dx + m.b * dy), static_cast<float>(m.c * dx + m.d * dy)};
}
