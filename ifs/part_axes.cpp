// From a matrix to sizes and spins: part_matrix run backwards.
#include "ifs/part_axes.h"

#include <cmath>
#include <numbers>

#include "designer/design.h"

namespace {

struct Axis {
  float size = 0;
  float spin = 0;
  bool collapsed = false;
  bool capped = false;
};

// The axis along (x, y): its length and the angle from +x toward +y.
Axis axis_along(double x, double y, bool capped) {
  const double length = std::sqrt(x * x + y * y);
  if (length == 0 || !std::isfinite(length)) return {size_floor, 0, true, false};
  double angle = std::atan2(y, x);
  if (angle < 0) angle += 2 * std::numbers::pi;
  Axis axis{static_cast<float>(length), static_cast<float>(angle), false, false};
  if (axis.spin == 0) axis.spin = 0;  // no -0
  if (capped && length > size_cap_limit) {
    axis.size = size_cap;
    axis.capped = true;
  }
  return axis;
}

}  // namespace

PartAxes part_axes(double a, double b, double c, double d, bool base_part) {
  // part_matrix carries (1, 0) to size_x (cos, sin) of spin_x and (0, 1) to
  // size_y (-sin, cos) of spin_y: the second column turned back a quarter.
  const Axis x = axis_along(a, c, !base_part);
  const Axis y = axis_along(d, -b, !base_part);
  PartAxes axes;
  axes.part = {x.size, y.size, x.spin, y.spin, 0, 0};
  axes.x_collapsed = x.collapsed;
  axes.y_collapsed = y.collapsed;
  axes.x_capped = x.capped;
  axes.y_capped = y.capped;
  return axes;
}
