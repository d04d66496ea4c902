// Grow, Shrink, Stretch, Squish, Spin, Skew and the arrow keys: reshaping the
// selected part, or in point mode the seed polygon.
#include "designer/commands.h"
#include "designer/design.h"

namespace {

// 1 + size_step, formed in double: the factor of every size step.
double size_factor() { return 1.0 + double{design.size_step}; }

// A size after Grow or Stretch; only the base part (slot 0) may exceed the cap.
float grown(float size, int slot) {
  const double product = size * size_factor();
  if (slot > 0 && product > size_cap_limit) return size_cap;
  return static_cast<float>(product);
}

// A size after Shrink or Squish; an exact zero is floored so it can grow again.
float shrunk(float size) {
  const double quotient = size / size_factor();
  if (quotient == 0.0) return size_floor;
  return static_cast<float>(quotient);
}

// An angle turned by +spin_step or -spin_step. The wrap is tested on the
// unrounded value and applied to the stored one; full_turn is not 2 pi.
float turned(float angle, bool forward) {
  const double step = design.spin_step;
  const double exact = forward ? angle + step : angle - step;
  const float stored = static_cast<float>(exact);
  if (forward && exact >= full_turn_limit) return static_cast<float>(stored - double{full_turn});
  if (!forward && exact < 0.0) return static_cast<float>(stored + double{full_turn});
  return stored;
}

// Point mode: gives each used vertex the base part's map modified by the
// angle steps and size factors, seen back through base_inverse, so the
// polygon changes on screen as the whole picture would in part mode.
void reshape_points(float spin_x_step, float spin_y_step, float factor_x, float factor_y) {
  const PartTransform& base = design.parts[0];
  PartTransform modified = base;
  modified.spin_x = static_cast<float>(double{base.spin_x} + spin_x_step);
  modified.spin_y = static_cast<float>(double{base.spin_y} + spin_y_step);
  modified.size_x = static_cast<float>(double{base.size_x} * factor_x);
  modified.size_y = static_cast<float>(double{base.size_y} * factor_y);
  const PartMatrix m = part_matrix(modified);
  const PartMatrix& inverse = design.base_inverse;
  // Only the used vertices: the others keep the values they last held.
  for (int i = 0; i < design.point_count; ++i) {
    DesignPoint& p = design.points[i];
    const float u = static_cast<float>(double{m.a} * p.x + double{m.b} * p.y);
    const float v = static_cast<float>(double{m.c} * p.x + double{m.d} * p.y);
    p.x = static_cast<float>(double{inverse.a} * u + double{inverse.b} * v);
    p.y = static_cast<float>(double{inverse.c} * u + double{inverse.d} * v);
  }
}

void resize(bool grow_sizes, bool both_axes) {
  if (design.point_mode != 0) {
    const float factor = static_cast<float>(grow_sizes ? size_factor() : 1.0 / size_factor());
    reshape_points(0.0f, 0.0f, factor, both_axes ? factor : 1.0f);
    return;
  }
  const int slot = design.current_part;
  PartTransform& part = design.parts[slot];
  part.size_x = grow_sizes ? grown(part.size_x, slot) : shrunk(part.size_x);
  if (both_axes) part.size_y = grow_sizes ? grown(part.size_y, slot) : shrunk(part.size_y);
  update_part_matrix(slot);
}

void turn(bool forward, bool both_axes) {
  if (design.point_mode != 0) {
    const float step = forward ? design.spin_step : -design.spin_step;
    reshape_points(step, both_axes ? step : 0.0f, 1.0f, 1.0f);
    return;
  }
  const int slot = design.current_part;
  PartTransform& part = design.parts[slot];
  part.spin_x = turned(part.spin_x, forward);
  if (both_axes) part.spin_y = turned(part.spin_y, forward);
  update_part_matrix(slot);
}

}  // namespace

void grow() { resize(true, true); }
void shrink() { resize(false, true); }
void stretch() { resize(true, false); }
void squish() { resize(false, false); }
void spin_forward() { turn(true, true); }
void spin_backward() { turn(false, true); }
void skew_forward() { turn(true, false); }
void skew_backward() { turn(false, false); }

// The base part moves by whole screen units; a part or a vertex moves by the
// design displacement that shows as (dx, dy) on the screen.
void move_selection(int16_t dx, int16_t dy) {
  if (design.point_mode != 0) {
    DesignPoint& p = design.points[design.current_point];
    const DesignPoint delta = screen_delta_to_design(dx, dy);
    p.x = static_cast<float>(double{p.x} + delta.x);
    p.y = static_cast<float>(double{p.y} + delta.y);
    return;
  }
  PartTransform& part = design.parts[design.current_part];
  if (design.current_part > 0) {
    const DesignPoint delta = screen_delta_to_design(dx, dy);
    part.move_x = static_cast<float>(double{part.move_x} + delta.x);
    part.move_y = static_cast<float>(double{part.move_y} + delta.y);
    return;
  }
  part.move_x = static_cast<float>(double{part.move_x} + dx);
  part.move_y = static_cast<float>(double{part.move_y} + dy);
}
