// A matrix as a part's two axes: each column a size and a turn, reflections
// as turns that differ by a half, and the designer's limits on sizes.
#include "ifs/part_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "designer/design.h"

namespace {

// Hands part_axes four matrix entries, compares the sizes and turns it returns with worked values,
// then sends the part back through part_matrix and expects the same entries within 1e-7. In the
// skewed row the second column is 0.4 over 0.3, so its size is the hypotenuse, 0.5. The second
// test covers the columns that cannot make that way back, one of zeros and one longer than the
// cap, which are told by a flag for each axis.
constexpr float pi = std::numbers::pi_v<float>;

TEST(PartAxes, EachColumnIsASizeAndATurn) {
  const struct {
    const char* what;
    double a, b, c, d;
    PartTransform expected;
  } cases[] = {
      {"half size", 0.5, 0, 0, 0.5, {0.5f, 0.5f, 0, 0, 0, 0}},
      {"a quarter turn", 0, -0.5, 0.5, 0, {0.5f, 0.5f, pi / 2, pi / 2, 0, 0}},
      {"a three-quarter turn", 0, 0.25, -0.25, 0, {0.25f, 0.25f, 3 * pi / 2, 3 * pi / 2, 0, 0}},
      {"upside down", 0.5, 0, 0, -0.5, {0.5f, 0.5f, 0, pi, 0, 0}},
      {"mirrored in x = y", 0, 0.5, 0.5, 0, {0.5f, 0.5f, pi / 2, 3 * pi / 2, 0, 0}},
      {"skewed",
       0.3,
       0.4,
       0,
       0.3,
       {0.3f, 0.5f, 0, static_cast<float>(2 * std::numbers::pi - std::atan2(0.4, 0.3)), 0, 0}},
  };
  for (const auto& c : cases) {
    const PartAxes axes = part_axes(c.a, c.b, c.c, c.d);
    EXPECT_FLOAT_EQ(axes.part.size_x, c.expected.size_x) << c.what;
    EXPECT_FLOAT_EQ(axes.part.size_y, c.expected.size_y) << c.what;
    EXPECT_FLOAT_EQ(axes.part.spin_x, c.expected.spin_x) << c.what;
    EXPECT_FLOAT_EQ(axes.part.spin_y, c.expected.spin_y) << c.what;
    // A turn of -0.0 compares equal to 0 in the checks above, so the sign bit needs its own check.
    EXPECT_FALSE(std::signbit(axes.part.spin_x)) << c.what;
    EXPECT_LT(axes.part.spin_x, full_turn) << c.what;
    EXPECT_LT(axes.part.spin_y, full_turn) << c.what;
    const PartMatrix m = part_matrix(axes.part);
    EXPECT_NEAR(m.a, c.a, 1e-7) << c.what;
    EXPECT_NEAR(m.b, c.b, 1e-7) << c.what;
    EXPECT_NEAR(m.c, c.c, 1e-7) << c.what;
    EXPECT_NEAR(m.d, c.d, 1e-7) << c.what;
    EXPECT_FALSE(axes.x_collapsed || axes.y_collapsed || axes.x_capped || axes.y_capped);
  }
}

TEST(PartAxes, CollapsedAxisSmallestSizeLongOneCap) {
  // The first column is all zeros and so has no direction: its size is raised to size_floor and
  // its turn is 0.
  const PartAxes stem = part_axes(0, 0, 0, 0.16);  // the fern's stem
  EXPECT_TRUE(stem.x_collapsed);
  EXPECT_FALSE(stem.y_collapsed);
  EXPECT_EQ(stem.part.size_x, size_floor);
  EXPECT_EQ(stem.part.spin_x, 0.0f);
  EXPECT_FLOAT_EQ(stem.part.size_y, 0.16f);
  const PartAxes point = part_axes(0, 0, 0, 0);
  EXPECT_TRUE(point.x_collapsed && point.y_collapsed);
  EXPECT_EQ(point.part.size_y, size_floor);
  const PartAxes grown = part_axes(1.5, 0, 0, 0.998);  // 0.998 itself is no more than the cap
  EXPECT_TRUE(grown.x_capped);
  EXPECT_FALSE(grown.y_capped);
  EXPECT_EQ(grown.part.size_x, size_cap);
  EXPECT_EQ(grown.part.size_y, 0.998f);
}

}  // namespace
