// Grow, Shrink, Stretch, Squish, Spin, Skew and the arrows on the design.
#include <gtest/gtest.h>

#include <cmath>

#include "designer/commands.h"
#include "tests/designer/design_checks.h"

namespace {

using DesignerReshape = DefaultDesignTest;

// Repeats a command, checking the design's invariants after each press.
void press(void (*command)(), int times = 1) {
  // The snapshot is taken anew for each press, so the invariants compare the design with its state
  // just before that press and a break in the middle of a long series is caught at its step.
  for (int i = 0; i < times; ++i) {
    const Design before = design;
    command();
    expect_design_invariants(before);
  }
}

// Expected sizes are floats so that EXPECT_EQ can demand the exact rounded value the command
// stores.
struct Sizes {
  float size_x;
  float size_y;
};

// Each press multiplies both sizes by 1.16, starting from 0.65 and 0.56. The third press would
// take size_x to 0.87464 x 1.16 = 1.0146, so it stops at 0.998, while size_y gets there one press
// later. The last row shows that a further press leaves the capped sizes alone.
TEST_F(DesignerReshape, GrowOnAPartIsCappedPerAxis) {
  design.current_part = 1;
  // 0.754, 0.87464, 0.998 for size_x; 0.6496, 0.753536, 0.8741018 and then
  // the cap for size_y.
  const Sizes expected[] = {{0.753999949f, 0.649600029f},
                            {0.874639928f, 0.753536046f},
                            {0.998f, 0.874101818f},
                            {0.998f, 0.998f},
                            {0.998f, 0.998f}};
  // The design is not reset between rows, so each row depends on the presses before it.
  for (const Sizes& sizes : expected) {
    press(grow);
    EXPECT_EQ(design.parts[1].size_x, sizes.size_x);
    EXPECT_EQ(design.parts[1].size_y, sizes.size_y);
  }
}

TEST_F(DesignerReshape, GrowOnTheBasePartHasNoCap) {
  const float expected[] = {1.16f, 1.3456f, 1.56089604f};
  for (float size : expected) {
    press(grow);
    EXPECT_EQ(design.parts[0].size_x, size);
    EXPECT_EQ(design.parts[0].size_y, size);
  }
  // Stretch multiplies size_x alone: three grows and ten stretches give 1.16^13, about 6.89, far
  // past the 0.998 that stops a part.
  press(stretch, 10);
  EXPECT_GT(design.parts[0].size_x, 6.8f);
}

TEST_F(DesignerReshape, ShrinkOfAZeroSizeGivesTheFloor) {
  struct Case {
    void (*command)();
    Sizes expected;
  };
  // Squish leaves size_y at 0 because it touches size_x only; shrink lifts both sizes to the
  // floor.
  const Case cases[] = {{shrink, {0.00002f, 0.00002f}}, {squish, {0.00002f, 0.0f}}};
  for (const Case& c : cases) {
    start_with_default_design();
    design.current_part = 1;
    design.parts[1].size_x = 0.0f;
    design.parts[1].size_y = 0.0f;
    // The sizes were written straight into the part, so its matrix has to be recomputed before a
    // command runs and the invariants are checked.
    update_part_matrix(1);
    press(c.command);
    EXPECT_EQ(design.parts[1].size_x, c.expected.size_x);
    EXPECT_EQ(design.parts[1].size_y, c.expected.size_y);
  }
  // A positive size only approaches zero.
  design.parts[1].size_x = 1e-45f;
  // 1e-45f is the smallest positive float. Divided by 1.16 it is still nearer to itself than to 0,
  // so it rounds back to the same value on every press and the floor for zero is not used.
  press(squish, 3);
  EXPECT_EQ(design.parts[1].size_x, 1e-45f);
}

TEST_F(DesignerReshape, SquishAndStretchChangeOnlySizeX) {
  struct Case {
    void (*command)();
    float size_x;
  };
  // From 0.65, stretch gives 0.65 x 1.16 = 0.754 and squish gives 0.65 / 1.16 = 0.5603448.
  const Case cases[] = {{stretch, 0.753999949f}, {squish, 0.560344815f}};
  for (const Case& c : cases) {
    start_with_default_design();
    design.current_part = 1;
    const PartTransform before = design.parts[1];
    press(c.command);
    EXPECT_EQ(design.parts[1].size_x, c.size_x);
    EXPECT_EQ(design.parts[1].size_y, before.size_y);
    EXPECT_EQ(design.parts[1].spin_x, before.spin_x);
    EXPECT_EQ(design.parts[1].spin_y, before.spin_y);

    // In point mode with an unturned base part only x coordinates change.
    start_with_default_design();
    // From here the same command works on the vertices instead of a part. The check that every x
    // changes needs vertices with x other than 0, since scaling keeps 0 at 0.
    next_point();
    const Design old = design;
    press(c.command);
    for (int i = 0; i < design.point_count; ++i) {
      EXPECT_EQ(design.points[i].y, old.points[i].y);
      EXPECT_NE(design.points[i].x, old.points[i].x);
    }
  }
}

// A step is about 0.19635 and full_turn about 6.283853, slightly more than 2 pi. Part 1 starts at
// 6.28, so one step forward gives 6.47635, which wraps to 0.1925. From 0, 32 steps reach 6.283186,
// still below full_turn, and the 33rd wraps.
TEST_F(DesignerReshape, SpinAndSkewWrapAtFullTurn) {
  struct Case {
    const char* what;
    int slot;
    void (*command)();
    int presses;
    float spin_x;
    float spin_y;
  };
  const Case cases[] = {
      {"Spin + on part 1 (6.28)", 1, spin_forward, 1, 0.192496777f, 0.192496777f},
      {"Spin - from 0", 0, spin_backward, 1, 6.08750343f, 6.08750343f},
      {"32 Spin + from 0 do not wrap", 0, spin_forward, 32, 6.28318644f, 6.28318644f},
      {"the 33rd wraps by full_turn", 0, spin_forward, 33, 0.195683002f, 0.195683002f},
      {"Spin + then - returns to 0", 0,
       [] {
         // Both calls count as one press, so the invariants are checked after the pair and not
         // between its halves.
         spin_forward();
         spin_backward();
       },
       1, 0.0f, 0.0f},
      // The unrounded sum 6.2838529 stays below full_turn; its rounding does not.
      {"Spin - then + does not wrap", 0,
       [] {
         spin_backward();
         spin_forward();
       },
       1, 6.28385305f, 6.28385305f},
      {"Skew ; turns the x axis only", 1, skew_forward, 1, 0.192496777f, 6.28f},
      {"Skew ' from 0", 0, skew_backward, 1, 6.08750343f, 0.0f},
  };
  for (const Case& c : cases) {
    start_with_default_design();
    design.current_part = static_cast<int16_t>(c.slot);
    const PartTransform before = design.parts[c.slot];
    press(c.command, c.presses);
    const PartTransform& after = design.parts[c.slot];
    EXPECT_EQ(after.spin_x, c.spin_x) << c.what;
    EXPECT_EQ(after.spin_y, c.spin_y) << c.what;
    EXPECT_EQ(after.size_x, before.size_x) << c.what;
    EXPECT_EQ(after.move_x, before.move_x) << c.what;
  }
}

// The screen pixels of the used vertices.
std::vector<std::pair<int, int>> vertex_pixels() {
  std::vector<std::pair<int, int>> pixels;
  for (int i = 0; i < design.point_count; ++i) {
    // The conversion goes through the base part, so a reshaped base part and reshaped vertices
    // both show up in these pixels.
    const ScreenPoint p = design_to_screen(design.points[i].x, design.points[i].y);
    pixels.emplace_back(p.x, p.y);
  }
  return pixels;
}

// A base part that is turned, skewed and stretched, so that point-mode
// reshaping must apply the modified map and the inverse in the right order.
void turn_and_stretch_the_base() {
  // Starting from an unturned base of size 1, this leaves spin_x at three steps and spin_y at two,
  // so the axes are no longer at right angles, and sizes of about 1.3456 and 1.16.
  spin_forward();
  spin_forward();
  skew_forward();
  stretch();
  grow();
}

// Each command runs twice from the same start, once on the base part and once on the vertices, and
// the two pictures must agree.
TEST_F(DesignerReshape, PointModeReshapesAsTheBasePart) {
  void (*const commands[])() = {grow,         shrink,        stretch,      squish,
                                spin_forward, spin_backward, skew_forward, skew_backward};
  for (auto command : commands) {
    start_with_default_design();
    turn_and_stretch_the_base();
    const Design start = design;
    command();  // part mode, base part selected: the whole picture
    const auto expected = vertex_pixels();

    // Restoring the whole design also undoes the part-mode command, so next_point enters point
    // mode from the same base part.
    design = start;
    next_point();
    press(command);
    // Slot 0 is the base part and the other parts follow it, hence the inclusive bound. Point mode
    // may change vertices only, so these must match bit for bit.
    for (int slot = 0; slot <= design.part_count; ++slot) {
      EXPECT_TRUE(same_bits(design.parts[slot], start.parts[slot]));
      EXPECT_TRUE(same_bits(design.matrices[slot], start.matrices[slot]));
    }
    EXPECT_TRUE(same_bits(design.base_inverse, start.base_inverse));
    const auto pixels = vertex_pixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
      // Vertices pass through the map and its inverse in rounded arithmetic, which can tip a
      // coordinate into the neighbouring pixel.
      EXPECT_NEAR(pixels[i].first, expected[i].first, 1);
      EXPECT_NEAR(pixels[i].second, expected[i].second, 1);
    }
  }
}

TEST_F(DesignerReshape, PointModeGrowShrinkReturns) {
  turn_and_stretch_the_base();
  next_point();
  const Design start = design;
  press(grow);
  // Without this check the round trip would also pass if neither command did anything.
  EXPECT_NE(design.points[0].x, start.points[0].x);
  press(shrink);
  for (int i = 0; i < design.point_count; ++i) {
    EXPECT_NEAR(design.points[i].x, start.points[i].x, 1e-4);
    EXPECT_NEAR(design.points[i].y, start.points[i].y, 1e-4);
  }
  EXPECT_TRUE(same_bits(design.parts, start.parts));
}

TEST_F(DesignerReshape, ArrowsMoveBaseWholeOthersByInverse) {
  struct Arrow {
    int16_t dx;
    int16_t dy;
  };
  const Arrow arrows[] = {{0, -16}, {0, 16}, {-16, 0}, {16, 0}};
  for (const Arrow& arrow : arrows) {
    start_with_default_design();
    turn_and_stretch_the_base();
    const Design start = design;
    move_selection(arrow.dx, arrow.dy);
    EXPECT_EQ(design.parts[0].move_x, start.parts[0].move_x + arrow.dx);
    EXPECT_EQ(design.parts[0].move_y, start.parts[0].move_y + arrow.dy);
    // The base part moves in screen units, but other parts and vertices lie inside its map, so
    // their step is the arrow taken back through the base part's inverse.
    const DesignPoint step = screen_delta_to_design(arrow.dx, arrow.dy);
    // A step of almost zero would make the comparisons below pass without any movement.
    EXPECT_GT(std::abs(step.x) + std::abs(step.y), 1.0f);

    // Part 1's origin moves by the step on the screen.
    design = start;
    design.current_part = 1;
    move_selection(arrow.dx, arrow.dy);
    const PartTransform& part = design.parts[1];
    // The sum is formed in double and rounded once to float; adding in float could differ in the
    // last bit.
    EXPECT_EQ(part.move_x, static_cast<float>(double{start.parts[1].move_x} + step.x));
    EXPECT_EQ(part.move_y, static_cast<float>(double{start.parts[1].move_y} + step.y));
    // Mapping the old and new origin through the base part must give back the arrow's own distance
    // on the screen.
    const DesignPoint from = part_map(0, start.parts[1].move_x, start.parts[1].move_y);
    const DesignPoint to = part_map(0, part.move_x, part.move_y);
    EXPECT_NEAR(to.x - from.x, arrow.dx, 1e-3);
    EXPECT_NEAR(to.y - from.y, arrow.dy, 1e-3);
    EXPECT_TRUE(same_bits(design.parts[0], start.parts[0]));

    // So does the selected vertex, and only it.
    design = start;
    // The first call enters point mode at vertex 0 and the second goes on to vertex 1, the one
    // expected to move.
    next_point();
    next_point();
    move_selection(arrow.dx, arrow.dy);
    EXPECT_EQ(design.points[1].x, static_cast<float>(double{start.points[1].x} + step.x));
    EXPECT_EQ(design.points[1].y, static_cast<float>(double{start.points[1].y} + step.y));
    EXPECT_TRUE(same_bits(design.points[0], start.points[0]));
    EXPECT_TRUE(same_bits(design.points[2], start.points[2]));
  }
}

TEST_F(DesignerReshape, UnboundedAndNonFiniteStayHarmless) {
  // 1.16^n passes the largest float, about 3.4e38, near the 598th press, so 700 presses reach
  // infinity.
  press(grow, 700);  // the base part grows to infinity
  EXPECT_TRUE(std::isinf(design.parts[0].size_x));
  void (*const commands[])() = {grow,
                                shrink,
                                stretch,
                                squish,
                                spin_forward,
                                spin_backward,
                                skew_forward,
                                skew_backward,
                                next_point,
                                next_part,
                                [] { move_selection(16, 0); }};
  // next_part leaves point mode with the base part selected, so every round starts from the same
  // selection. The checks inside press are what these rounds test.
  for (int round = 0; round < 3; ++round)
    for (auto command : commands) press(command);
  design.parts[0].spin_x = std::nanf("");
  update_part_matrix(0);
  for (auto command : commands) press(command);
  EXPECT_TRUE(std::isnan(design.parts[0].spin_x));  // NaN stays NaN, unwrapped
}

}  // namespace
