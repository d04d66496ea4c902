// Next Part, NextPoint and the recentring when point mode ends, on the design.
#include <gtest/gtest.h>

#include <cmath>

#include "designer/commands.h"
#include "tests/designer/design_checks.h"

namespace {

using DesignerSelection = DefaultDesignTest;

// The default design has three parts; after the last one the selection returns to 0, the whole
// design, before it starts over.
TEST_F(DesignerSelection, NextPartCyclesPartsAndDesign) {
  for (const int expected : {1, 2, 3, 0, 1}) {
    apply(next_part);
    EXPECT_EQ(design.current_part, expected);
    EXPECT_EQ(design.point_mode, 0);
  }
}

// The first press only enters point mode and keeps the current vertex; later presses advance and
// wrap after the fourth.
TEST_F(DesignerSelection, NextPointResumesLastVertex) {
  apply(next_point);
  EXPECT_EQ(design.point_mode, 1);
  EXPECT_EQ(design.current_point, 0);
  for (const int expected : {1, 2, 3, 0, 1, 2}) {
    apply(next_point);
    EXPECT_EQ(design.current_point, expected);
  }
  apply(next_part);  // leaves point mode with the whole design selected
  EXPECT_EQ(design.point_mode, 0);
  EXPECT_EQ(design.current_part, 0);
  apply(next_part);
  apply(next_part);
  EXPECT_EQ(design.current_part, 2);
  // Vertex 2 was current when point mode ended, so it is selected again instead of 3, and
  // current_part drops from 2 to 0.
  apply(next_point);
  EXPECT_EQ(design.point_mode, 1);
  EXPECT_EQ(design.current_part, 0);
  EXPECT_EQ(design.current_point, 2);
}

TEST_F(DesignerSelection, LeavingPointModeRecentresInPlace) {
  const std::vector<ScreenPoint> pixels_before = [] {
    std::vector<ScreenPoint> pixels;
    for (int i = 0; i < design.point_count; ++i)
      pixels.push_back(design_to_screen(design.points[i].x, design.points[i].y));
    return pixels;
  }();
  // Entering and leaving point mode is enough to trigger the recentring, even though no vertex was
  // edited.
  apply(next_point);
  apply(next_part);  // centre (2, 0)
  expect_points({{4, -120}, {18, 120}, {-8, 120}, {-14, -120}});
  // The vertices lose 2 in x, and the base part's move gains it, 320 to 322, so the picture stays
  // put.
  expect_move(0, 322, 350);
  expect_move(1, -7.1f, -156);  // trunc(1.29999) = 1
  expect_move(2, -48, -40);
  expect_move(3, 47, -38);
  for (int i = 0; i < design.point_count; ++i) {
    const ScreenPoint p = design_to_screen(design.points[i].x, design.points[i].y);
    EXPECT_EQ(p.x, pixels_before[i].x);
    EXPECT_EQ(p.y, pixels_before[i].y);
  }
  // Centred already: a second round trip changes nothing.
  const Design centred = design;
  // The x values 4, 18, -8 and -14 now sum to 0, so there is nothing left to shift.
  apply(next_point);
  apply(next_part);
  EXPECT_TRUE(same_bits(design.points, centred.points));
  EXPECT_TRUE(same_bits(design.parts, centred.parts));
}

TEST_F(DesignerSelection, RecentringFarFromTheOriginDoesNotWrap) {
  // The sums leave 16 bits: 4 x 30005 = 120020.
  const DesignPoint far[] = {{30000, 0}, {30000, 10}, {30010, 0}, {30010, 10}};
  for (int i = 0; i < 4; ++i) design.points[i] = far[i];
  const Design start = design;
  apply(next_point);
  apply(next_part);
  expect_points({{-5, -5}, {-5, 5}, {5, -5}, {5, 5}});
  // The centre is (30005, 5), so the base move goes from (320, 350) to (30325, 355).
  expect_move(0, 30325, 355);
  for (int k = 1; k <= 3; ++k) {
    // Each copy stays within a design unit of where it was.
    const PartMatrix& m = design.matrices[k];
    // This is where the part put the old centre. That centre is now the origin, which the part
    // places at its move, and adding the centre back undoes the base part's shift. Moves are
    // truncated, hence the tolerance of 1.
    const double old_x = m.a * 30005.0 + m.b * 5.0 + start.parts[k].move_x;
    const double old_y = m.c * 30005.0 + m.d * 5.0 + start.parts[k].move_y;
    EXPECT_NEAR(design.parts[k].move_x + 30005.0, old_x, 1.0);
    EXPECT_NEAR(design.parts[k].move_y + 5.0, old_y, 1.0);
  }
}

TEST_F(DesignerSelection, RecentringNonFiniteStaysFinite) {
  design.points[0] = {std::nanf(""), INFINITY};
  // With NaN and both infinities among the coordinates no finite average exists, yet every move,
  // the base part's included, must stay finite.
  design.points[1] = {-INFINITY, 1e30f};
  apply(next_point);
  apply(next_part);
  for (int slot = 0; slot <= design.part_count; ++slot) {
    EXPECT_TRUE(std::isfinite(design.parts[slot].move_x)) << slot;
    EXPECT_TRUE(std::isfinite(design.parts[slot].move_y)) << slot;
  }
}

}  // namespace
