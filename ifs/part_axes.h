// A 2 x 2 matrix as the designer's part holds it: a size and a turn for each
// axis, the columns of the matrix (reflections need no more, the two turns
// being free).
#pragma once
#include <string>

#include "common/part.h"

struct PartAxes {
  PartTransform part;                             // sizes and spins; the moves are left at zero
  bool x_collapsed = false, y_collapsed = false;  // the column had no length
  bool x_capped = false, y_capped = false;        // the column was longer than size_cap
};

// The axes of the matrix (a b / c d): size_x = |(a, c)|, spin_x its angle,
// size_y = |(b, d)|, spin_y the angle that turns (0, 1) onto it, each spin
// from 0 up to a whole turn. A column of no length keeps size_floor, the
// smallest size Shrink leaves, turned by 0; one longer than size_cap is cut
// to it, as Grow would, but for the base part, which has no cap.
PartAxes part_axes(double a, double b, double c, double d, bool base_part = false);
