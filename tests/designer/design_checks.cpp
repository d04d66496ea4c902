// The design's invariants, checked after every command.
#include "tests/designer/design_checks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/reset_designer.h"

// Sets up the global design for the editing tests and checks it after commands. apply copies the
// design, runs the command through run_traced, then has expect_design_invariants compare the
// global with that copy. The expect_ functions read the global, so they describe the state left by
// the latest command.
void start_with_default_design() {
  reset_designer();
  design.aspect = 1.0f;
  for (int slot = 0; slot <= design.part_count; ++slot) update_part_matrix(slot);
}

void expect_design_invariants(const Design& before) {
  const Design& d = design;
  // The counts bound the loops below, so these assertions return before a bad one can index past
  // the arrays.
  ASSERT_GE(d.part_count, 0);
  ASSERT_LE(d.part_count, max_parts);
  ASSERT_GE(d.current_part, 0);
  ASSERT_LE(d.current_part, d.part_count);
  ASSERT_GE(d.point_count, 1);
  ASSERT_LE(d.point_count, max_points);
  ASSERT_GE(d.current_point, 0);
  ASSERT_LT(d.current_point, d.point_count);
  if (d.point_mode != 0) {
    EXPECT_EQ(d.current_part, 0);
  }
  for (int slot = 0; slot <= d.part_count; ++slot)
    EXPECT_TRUE(same_bits(d.matrices[slot], part_matrix(d.parts[slot]))) << "slot " << slot;
  // d refers to the global that the next call rewrites, so the old inverse has to be copied first.
  const PartMatrix inverse = d.base_inverse;
  update_part_matrix(0);  // recomputing must change nothing
  EXPECT_TRUE(same_bits(inverse, d.base_inverse));
  for (float move : {d.parts[0].move_x, d.parts[0].move_y}) {
    // Growth can make a move infinite or NaN, and NaN would fail even against itself.
    if (std::isfinite(move)) {
      EXPECT_EQ(move, std::trunc(move));
    }
  }
  EXPECT_EQ(d.level_count, before.level_count);
  EXPECT_EQ(d.move_step, before.move_step);
  EXPECT_EQ(d.marker_size, before.marker_size);
  EXPECT_EQ(d.size_step, before.size_step);
  EXPECT_EQ(d.spin_step, before.spin_step);
  // The new count decides: after a delete from 3 parts to 2, slot 3 must still hold its old bits.
  for (int slot = d.part_count + 1; slot < part_slots; ++slot) {
    EXPECT_TRUE(same_bits(d.parts[slot], before.parts[slot])) << "slot " << slot;
    EXPECT_TRUE(same_bits(d.matrices[slot], before.matrices[slot])) << "slot " << slot;
    EXPECT_TRUE(same_bits(d.colors[slot], before.colors[slot])) << "slot " << slot;
  }
  for (int i = d.point_count; i < max_points; ++i)
    EXPECT_TRUE(same_bits(d.points[i], before.points[i])) << "vertex " << i;
  for (const auto& row : d.colors) {
    for (int16_t color : row) {
      EXPECT_GE(color, 0);
      EXPECT_LE(color, 15);
    }
  }
}

CallEffect apply(void (*command)()) {
  const Design before = design;
  const CallEffect effect = run_traced(command);
  expect_design_invariants(before);
  return effect;
}

void expect_points(const std::vector<DesignPoint>& expected) {
  // Stops here on a mismatch, before the loop reads vertices beyond the count.
  ASSERT_EQ(design.point_count, static_cast<int16_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(design.points[i].x, expected[i].x) << "vertex " << i;
    EXPECT_EQ(design.points[i].y, expected[i].y) << "vertex " << i;
  }
}

void expect_move(int slot, float x, float y) {
  EXPECT_EQ(design.parts[slot].move_x, x) << "slot " << slot;
  EXPECT_EQ(design.parts[slot].move_y, y) << "slot " << slot;
}
