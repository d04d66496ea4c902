// Next Part and NextPoint: moving the selection, entering and leaving point
// mode, and recentring the design when point mode is left.
#include <cmath>
#include <cstdint>

#include "designer/commands.h"
#include "designer/design.h"

namespace {

// Truncates toward zero into 32 bits, saturating, NaN as 0. Far-off vertices
// then neither wrap nor leave the design where it was not.
int32_t trunc_to_int32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int32_t saturated_difference(int32_t a, int32_t b) {
  const int64_t difference = int64_t{a} - b;
  if (difference > INT32_MAX) return INT32_MAX;
  if (difference < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(difference);
}

// Moves the design origin to the centre of the vertices without moving the
// picture: the polygon shifts by -centre, each part's move makes up for what
// its matrix does to that shift, and the base move shifts the screen back.
// Only the truncations to whole units can move anything.
void recentre_design() {
  int32_t sx = 0;
  int32_t sy = 0;
  for (int i = 0; i < design.point_count; ++i) {
    sx = trunc_to_int32(double{design.points[i].x} + sx);
    sy = trunc_to_int32(double{design.points[i].y} + sy);
  }
  sx /= design.point_count;
  sy /= design.point_count;
  for (int i = 0; i < design.point_count; ++i) {
    DesignPoint& p = design.points[i];
    p.x = static_cast<float>(double{p.x} - sx);
    p.y = static_cast<float>(double{p.y} - sy);
  }
  for (int k = 1; k <= design.part_count; ++k) {
    const PartMatrix& m = design.matrices[k];
    const int32_t tx = trunc_to_int32(double{m.a} * sx + double{m.b} * sy);
    const int32_t ty = trunc_to_int32(double{m.c} * sx + double{m.d} * sy);
    PartTransform& part = design.parts[k];
    part.move_x = static_cast<float>(double{part.move_x} - saturated_difference(sx, tx));
    part.move_y = static_cast<float>(double{part.move_y} - saturated_difference(sy, ty));
  }
  const PartMatrix& base = design.matrices[0];
  const int32_t tx = trunc_to_int32(double{base.a} * sx + double{base.b} * sy);
  const int32_t ty = trunc_to_int32(double{base.c} * sx + double{base.d} * sy);
  PartTransform& base_part = design.parts[0];
  base_part.move_x = static_cast<float>(double{base_part.move_x} + tx);
  base_part.move_y = static_cast<float>(double{base_part.move_y} + ty);
}

}  // namespace

// Part mode: the next slot, wrapping to the whole design. Point mode: back
// to part mode with the whole design selected.
void next_part() {
  if (design.point_mode != 0) {
    design.point_mode = 0;
    recentre_design();
    return;
  }
  ++design.current_part;
  if (design.current_part > design.part_count) design.current_part = 0;
}

// Part mode: into point mode on the vertex selected there last. Point mode:
// the next vertex.
void next_point() {
  if (design.point_mode == 0) {
    design.point_mode = 1;
    design.current_part = 0;
  } else {
    ++design.current_point;
  }
  if (design.current_point >= design.point_count) design.current_point = 0;
}
