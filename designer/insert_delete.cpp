// Insert and Delete: adding and removing parts in part mode and vertices of
// the seed polygon in point mode. Refusals beep and change nothing.
#include <algorithm>
#include <iterator>

#include "common/convert.h"
#include "designer/commands.h"
#include "designer/design.h"
#include "designer/outline.h"
#include "screen/screen.h"

namespace {

// A part takes its parameters, its matrix and its colour row when it moves.
void copy_slot(int to, int from) {
  design.parts[to] = design.parts[from];
  design.matrices[to] = design.matrices[from];
  std::copy(std::begin(design.colors[from]), std::end(design.colors[from]),
            std::begin(design.colors[to]));
}

// Halfway from own toward other, or one move_step on when they coincide.
void place_between(float& own_x, float& own_y, double other_x, double other_y) {
  if (own_x == other_x && own_y == other_y) {
    own_x = static_cast<float>(double{own_x} + design.move_step);
    own_y = static_cast<float>(double{own_y} + design.move_step);
    return;
  }
  own_x = static_cast<float>((own_x + other_x) / midpoint_divisor);
  own_y = static_cast<float>((own_y + other_y) / midpoint_divisor);
}

// The new vertex goes in before the selected one, halfway toward the
// previous vertex taken to whole units, and is selected.
void insert_point() {
  if (design.point_count >= max_points) {
    beep();
    return;
  }
  erase_outline();
  const int count = ++design.point_count;
  const int selected = design.current_point;
  for (int k = count - 1; k > selected; --k) design.points[k] = design.points[k - 1];
  const int previous = selected > 0 ? selected - 1 : count - 1;
  const double tx = trunc_to_int16(design.points[previous].x);
  const double ty = trunc_to_int16(design.points[previous].y);
  DesignPoint& p = design.points[selected];
  place_between(p.x, p.y, tx, ty);
}

// The new part is a copy of the selected one (with the whole design
// selected: of part 1, made unturned and square), halfway toward the
// previous part, selected at the selected index; later parts move up.
void insert_part() {
  if (design.part_count >= max_parts) {
    beep();
    return;
  }
  if (design.part_count == 0) {
    // Part 1 returns as slot 1 last held it.
    design.part_count = 1;
    design.current_part = 1;
    return;
  }
  const int count = ++design.part_count;
  for (int k = count; k > design.current_part; --k) {
    if (k == 1) {
      PartTransform& first = design.parts[1];
      first.spin_x = 0.0f;
      first.spin_y = 0.0f;
      first.size_x = first.size_y;
      update_part_matrix(1);
    } else {
      copy_slot(k, k - 1);
    }
  }
  if (design.current_part == 0) design.current_part = 1;
  const int selected = design.current_part;
  const int previous = selected > 1 ? selected - 1 : design.part_count;
  PartTransform& part = design.parts[selected];
  place_between(part.move_x, part.move_y, design.parts[previous].move_x,
                design.parts[previous].move_y);
}

// The polygon keeps at least one vertex. The selection stays on the same
// index, or on the new last vertex when the last one went.
void delete_point() {
  if (design.point_count <= 1) {
    beep();
    return;
  }
  --design.point_count;
  if (design.current_point == design.point_count) {
    --design.current_point;
    return;
  }
  for (int k = design.current_point; k < design.point_count; ++k)
    design.points[k] = design.points[k + 1];
}

// With the whole design selected the last part goes and part 1 is selected;
// otherwise the selected part goes and the later ones move down.
void delete_part() {
  if (design.part_count == 0) {
    beep();
    return;
  }
  --design.part_count;
  if (design.part_count > 0) {
    if (design.current_part == 0) {
      design.current_part = 1;
    } else {
      for (int k = design.current_part; k <= design.part_count; ++k) copy_slot(k, k + 1);
    }
  }
  if (design.current_part > design.part_count) --design.current_part;
}

}  // namespace

void insert_selection() {
  if (design.point_mode != 0) {
    insert_point();
  } else {
    insert_part();
  }
}

// The outline is erased first, under the counts it was drawn with, even when
// the delete is then refused.
void delete_selection() {
  erase_outline();
  if (design.point_mode != 0) {
    delete_point();
  } else {
    delete_part();
  }
}
